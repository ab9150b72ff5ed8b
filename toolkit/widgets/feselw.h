// Selection windows, by global index: one selectable line of text.
#pragma once
#include <string_view>

namespace vorn {

// The rectangle as given, not rounded (relative to dialog ID when ID > 0), and the text cut or
// padded to 80 characters; state 4, nothing drawn.
void feselwmake(int i, int id, float x, float y, float width, float height, std::string_view text);
// Selected when ON, else not selected.
void feselwopen(int i, bool on);
void feselwon(int i);
void feselwoff(int i);
// Selected becomes not selected and back; a window in any other state is left alone.
void feselwchange(int i);
void feselwclose(int i);
void feselwremove(int i);
// Corner marks of the active window, until it is drawn again.
void feselwactive(int i);

}  // namespace vorn
