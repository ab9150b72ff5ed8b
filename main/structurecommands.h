// File -> Structure (Open, History, Save as, Copy in, Close, Lock), the import choice of
// reflection files, and the command-set chooser of Run.
#pragma once
#include <string_view>

namespace vorn {

void structurecommand(int item);
// Makes the named structure current (a blank name: none); false when the user declined.
bool takeover(std::string_view name);
// False for a return to the loop head (the kind of data was not given).
bool importchoice();
// True when the program whose commands were set is to run at once.
bool setcommands(int& item);
// Offers to switch to a structure that a transformation has just written.
void continuewithnewstructure(std::string_view path);

}  // namespace vorn
