// The settings file "Vorn2000.ini": lines "vorn2000.<key>: <value>", "#" starts a comment.
#pragma once
#include <string_view>

namespace vorn {

// Mode 0 sets the defaults and reads FILE (creating it with the defaults when it is missing or
// empty); mode 1 writes every setting. The file is written to a copy beside it and renamed into
// place. A failure ends the program with its message.
void fevornini(int mode, std::string_view file);
// Replaces the first line of KEY in the installation's settings file (appends one when there is
// none); every other line stays as it is.
void ferewritevornini(std::string_view key, std::string_view value);

}  // namespace vorn
