// The main window's size and place by the screen: the table of default sizes and the reduction
// of a configured size that the screen cannot hold.
#pragma once

namespace vorn {

// WindowWidth, WindowHeight, WindowX, WindowY and WindowSizeType from the first row of the
// table that the screen's width allows and whose size fits the usable area (w95), placed so
// that the window lies inside it.
void windowdefaults();
// A window size that does not fit the usable area becomes the largest size of the table that
// does; the position is moved so that the window lies inside the area. True when the size was
// reduced.
bool fitwindowtoscreen();

}  // namespace vorn
