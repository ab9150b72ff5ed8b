// Byte-wise reading of a file by handle.
#pragma once
#include <string_view>

namespace vorn {

// Handle of the opened file; below 1 when the open failed.
int feopenbinaryfile(std::string_view name);
// The number of bytes read into buffer, at most count; 0 at the end, -1 on an error.
int fereadbinaryfile(int handle, char* buffer, int count);
int feclosebinaryfile(int handle);

}  // namespace vorn
