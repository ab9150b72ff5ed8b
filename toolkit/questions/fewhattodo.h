// A row of buttons labelled by the caller under lines of TextInfo.
#pragma once
#include <string>

namespace vorn {

// labels(1..n) (LABELS points at element 1); the pointer starts on button defaultbutton.
// Returns the number of the button pressed. Without graphics the lines go to the console,
// the program waits for Enter and defaultbutton is returned.
int fewhattodo(float x, float y, const std::string* labels, int n, int defaultbutton);

}  // namespace vorn
