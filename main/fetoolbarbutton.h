// A menu-bar title drawn as a flat, raised or sunk button.
#pragma once
#include <string_view>

namespace vorn {

// The title's cell x1..x2, y1..y2 on the bar; STATE is the state drawn now and becomes
// NEWSTATE (0 flat, -1 raised, 1 sunk). Nothing is drawn when they are equal.
void fetoolbarbutton(float x1, float x2, float y1, float y2, std::string_view text, int& state, int newstate);

}  // namespace vorn
