// The one-line text output window of a running computation.
#pragma once
#include <string_view>

namespace vorn {

// Opens it at (x, y), its lower-left corner (x or y < 0 centres it on the graph window).
void fetxout(float x, float y, std::string_view text);
// Replaces its text, drawing only the characters that changed.
void fetxoutcont(std::string_view text);
// Closes it after a pause of 0.5 s.
void fetxoutend();

}  // namespace vorn
