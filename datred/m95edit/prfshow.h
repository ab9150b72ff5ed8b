// The scan-profile browser over the reflections of .m95, and its two jump dialogs.
#pragma once
#include <string_view>

namespace vorn {

// The full-window browser: one profile at a time (the editor draws and edits it), Next, Back,
// jumps by number or indices, the options; at Quit the edited profiles go back into .m95.
void prfshow();
// "Next reflection to be drawn": irec (nmin..nmax) on Ok, ich 0; Esc leaves irec, ich 1.
void gotoref(int& irec, int nmin, int nmax, int& ich);
// The one-field dialog TITLE of a number n within nmin..nmax (step 1); ich 0 on Ok (n the
// value entered), 1 on Esc (n as it was).
void gotonumber(std::string_view title, int& n, int nmin, int nmax, int& ich);
// "Indices of the reflection to be drawn": the first record of .m95 (unit 95) with the
// indices typed; ich 0 and irec its number, or ich 1 after Esc with irec unchanged.
void gotoindices(int& irec, int& ich);

}  // namespace vorn
