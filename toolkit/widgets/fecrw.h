// Check, radio and symbol boxes, by global index.
#pragma once

namespace vorn {

// The square (relative to dialog ID when ID > 0); state 4, nothing drawn.
void fecrwmake(int i, int id, float x, float y, float width, float height);
// Checked when ON, else unchecked.
void fecrwopen(int i, bool on);
void fecrwoff(int i);
void fecrwon(int i);
void fecrwclose(int i);
void fecrwremove(int i);
// The empty sunken check box.
void fecrwbasic(int i);

}  // namespace vorn
