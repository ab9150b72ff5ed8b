// Lines of a scroll window's contents file.
#pragma once
#include <string>

namespace vorn {

// Line K (1 to SbwNLines(i)) of window I's file, 256 characters; blank when it cannot be read.
std::string fesbwstring(int k, int i);
// Puts the file of window I before its line K (K - 1 lines skipped); false when the file has
// fewer than K - 1 lines or is not open.
bool fesbwseekline(int i, int k);

}  // namespace vorn
