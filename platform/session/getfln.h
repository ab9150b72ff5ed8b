// The command line: switches "-vorndir" and "-debug", a "@" command file, a structure path.
#pragma once
#include <string_view>

namespace vorn {

void getfln();
// The command line getfln reads: main gives its arguments (an argument holding a blank is
// quoted); tests give a whole line.
void setcommandline(int argc, const char* const* argv);
void setcommandline(std::string_view line);

}  // namespace vorn
