// Reading the records of .m95 one by one with the progress window's step and its interruption.
#pragma once

namespace vorn {

enum class M95Step { Record, End, Unreadable, Interrupted };

// The next record of unit into m95refl and a step of the progress window. Unreadable: the
// window removed, the READING ERROR shown and ErrFlag 1. Interrupted: the user's break was
// confirmed (ErrFlag set by febudebreak); the window stays for the caller.
M95Step m95progressstep(int unit, int& count);

}  // namespace vorn
