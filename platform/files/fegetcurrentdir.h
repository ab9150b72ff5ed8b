// The current directory as CurrentDir of baskeys holds it: the path as the disk has it,
// ending with the separator.
#pragma once
#include <string>

namespace vorn {

// CurrentDir = fedirname, with a separator appended when it does not end with one.
void fegetcurrentdir();
// dir = the current directory as the kit reports it (case kept).
void fedirname(std::string& dir);

}  // namespace vorn
