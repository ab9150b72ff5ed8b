// The read-only attribute of a file: set when none of its write permission bits is set.
#pragma once
#include <string_view>

namespace vorn {

// 1 when the file exists and is read-only, otherwise 0.
int DllReadOnly(std::string_view name);
// Gives the owner write permission; 0 when done.
int DllResetReadOnly(std::string_view name);

}  // namespace vorn
