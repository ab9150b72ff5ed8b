// The quit sequence: window closed, the structure's work files and the registered temporary
// files deleted, the program ended with the given status.
#pragma once

namespace vorn {

[[noreturn]] void quitsequence(int status);
// Exit: the question, then the quit sequence.
void exitvorn();

}  // namespace vorn
