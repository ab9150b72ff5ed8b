// The console: standard output and input, or a captured buffer and a scripted input in tests.
// End of input reads as an empty line, so nothing waits forever.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Writes one record followed by the line end.
void consolewrite(std::string_view record);
// Reads one line without its line end; false at end of input (line is then empty).
bool consoleread(std::string& line);

// Test hooks: capture of what is written, and a scripted input in place of standard input.
void consolecapturestart();
std::string consolecapturestop();
void consolesetinput(std::string_view text);
void consoleclearinput();

}  // namespace vorn
