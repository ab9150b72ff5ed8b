// One page of an information text.
#pragma once
#include <string>

namespace vorn {

// Draws lines(from..to) (LINES points at element 1) left-justified at x in COLOUR, the first
// at y and each following one dy lower, in absolute canvas units.
void festranka(const std::string* lines, int from, int to, float x, float y, float dy, int colour);

}  // namespace vorn
