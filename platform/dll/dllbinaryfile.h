// Byte-wise reading of files: the platform library's binary-file operations.
#pragma once
#include <string_view>

namespace vorn {

// Handle of the opened file, below 1 when it cannot be opened for reading.
int DllOpenBinaryFile(std::string_view name);
// Reads up to count bytes into buffer: the number read (0 at the end), -1 on an error.
int DllReadBinaryFile(int handle, char* buffer, int count);
// 0 when closed, -1 for a handle that is not open.
int DllCloseBinaryFile(int handle);

}  // namespace vorn
