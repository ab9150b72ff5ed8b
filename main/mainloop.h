// The main loop: one pass per command, with the lock warning, the history, the guards, the
// dispatch and the work after a command. Ends only through the quit sequence.
#pragma once

namespace vorn {

[[noreturn]] void mainloop();
// One pass; used by the loop and by tests.
void mainpass();
// True when the command needs an open structure.
bool needsstructure(int kind, int menu);

}  // namespace vorn
