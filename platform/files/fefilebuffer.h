// A buffered byte reader over the binary-file operations: one file at a time.
#pragma once
#include <string_view>

namespace vorn {

constexpr int FileBufferSize = 16384;

// Opens the file for byte reading; kind (a line-end kind) does not change the reading.
// False when the file cannot be opened.
bool fefilebufferopen(std::string_view name, int kind);
// ch = the next byte and eof 0; at the end of the file eof = 1, ch untouched, file closed.
void fefilebuffergetonecharacter(char& ch, int& eof);
// Closes the file when it is still open (a reader that stops before the end).
void fefilebufferclose();

}  // namespace vorn
