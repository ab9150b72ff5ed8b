// Scroll windows, by global index 1 to 5: the lines of a text file shown page by page, with a
// scroll bar at the right. The contents are a menu (one line selected) or a text.
#pragma once

namespace vorn {

// The text area x..x+width, y..y+height (relative to dialog Q when Q > 0), rounded, and the bar
// and arrow boxes beside it; state 4, nothing drawn.
void fesbwmake(int i, int q, float x, float y, float width, float height);
// Opens the window on the file named in SbwFile(i), menu rows of one menu line with line 1
// selected and over-long lines shortened by mode CUT, and draws it.
void fesbwmenuopen(int i, int cut);
// The same for a text of NROWS rows per page.
void fesbwtextopen(int i, int nrows);
// Erase the window: state 4, or 0 for remove. The file stays open on SbwLn(i).
void fesbwclose(int i);
void fesbwremove(int i);
// Arrow box J (1 up, 2 down) drawn pressed, or raised.
void fesbwposunon(int i, int j);
void fesbwposunoff(int i, int j);
// The bar between the slider and arrow J painted black while paging, or back in WhiteGray.
void fesbwskokon(int i, int j);
void fesbwskokoff(int i, int j);

}  // namespace vorn
