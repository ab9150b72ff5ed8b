// Pouring the lines of an information text into lines of a common width.
#pragma once
#include <string>

namespace vorn {

// Reflows lines(1..n) (LINES points at element 1; each element keeps its own length) into
// lines of at most WIDTH characters, at most NMAX of them; n becomes the new count. WIDTH < 1
// takes the mean used length of the non-blank lines plus 1. A line "@" ends the text and is
// put back after the reflowed lines when there is room.
void feformatinfo(std::string* lines, int& n, int width, int nmax);

}  // namespace vorn
