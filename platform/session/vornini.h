// The settings file "Vorn2000.ini": lines "vorn2000.<key>: <value>", "#" starts a comment.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// The settings file of this user: Vorn2000.ini in the user's configuration folder, or in the
// installation where the user has no home.
std::string vorninifile();

// Mode 0 sets the defaults and reads FILE (creating it with the defaults when it is missing or
// empty; a user's file missing takes the installation's file as its defaults); mode 1 writes
// every setting. A run without a display never writes. The file is written to a copy beside it and renamed into
// place. A failure ends the program with its message.
void fevornini(int mode, std::string_view file);
// The screen named by the file that the last read took (its DisplayWidth and DisplayHeight);
// false when it names none.
bool vorniniwrittenfor(int& width, int& height);
// Replaces the first line of KEY in the installation's settings file (appends one when there is
// none); every other line stays as it is.
void ferewritevornini(std::string_view key, std::string_view value);

}  // namespace vorn
