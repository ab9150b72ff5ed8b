// The original and the transformed cell with their volumes in a small listing window.
#pragma once
#include <string>

namespace vorn {

// Opens the window with cell as both the original and the transformed cell.
void cellinfo(const float* cell);
// The transformed cell of the open window.
void cellinfocont(const float* cell);
// The line of one cell: a, b, c (f8.4), the angles (f8.3), the volume (f10.1).
std::string cellinfoline(const float* cell);

}  // namespace vorn
