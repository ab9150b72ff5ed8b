// The information window placed beside the thing it explains; it closes on Escape, on a
// press outside it or (keysclose 1) on an arrow key, and the closing event stays in the
// event record for the caller.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// lines(1..n) (LINES points at element 1) end before a line "@"; with reflow 1 they are
// reflowed first (the array then needs room for 15 lines). emptytext is shown, and written
// into lines 1 (and "@" into 2), when no line is left; a blank one shows nothing.
// x1..x2, y1..y2: the extent of the thing explained (x1 = 0: at the pointer; x1 < 0: centred
// on |x1|; likewise y). nowait 1 returns at once, leaving the window to fekillinfowin.
void feinfowin(std::string_view title, std::string* lines, int n, float x1, float x2, float y1,
               float y2, std::string_view emptytext, int keysclose, int reflow, int nowait);
// Puts back the screen under the information window when it is still shown.
void fekillinfowin();
// The window's rectangle as last placed, and whether it is shown (tests, callers' hit tests).
void feinfowinrect(float& x, float& xr, float& y, float& yt);
bool feinfowinshown();

}  // namespace vorn
