// The quit sequence: window closed, the structure's work files and the registered temporary
// files deleted, the program ended with the given status.
#pragma once

namespace vorn {

[[noreturn]] void quitsequence(int status);
// Exit: the question, then the quit sequence.
void exitvorn();
// The close box goes the way of Exit while the main menu waits (mainmenuwaiting true) and of
// Esc anywhere else; installed at start-up.
void mainmenuwaiting(bool on);
void installcloserequest();

}  // namespace vorn
