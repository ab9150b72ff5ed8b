// The dialog "Next map to be drawn".
#pragma once
#include <string>

namespace vorn {

// The next-section indices of map axes 3..NDim from the user's coordinates; ich 0 when a
// section was confirmed, 1 after Esc or with an empty section chosen.
void gotomap(int& ich);
// The label of map axis a with its hot-key mark and " = ", as the dialog shows it.
std::string gotomaplabel(int a);

}  // namespace vorn
