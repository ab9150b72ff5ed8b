// Push buttons, by global index: making, the five states and the focus mark.
#pragma once
#include <string_view>

namespace vorn {

// Rectangle (relative to dialog ID when ID > 0) and label; state 4, nothing drawn.
void febuttonmake(int i, int id, float x, float y, float width, float height, std::string_view label);
// 0 remove, 1 off, 2 on, 3 disabled, 4 closed, never shown at once; other codes do nothing.
void febuttonopen(int i, int state);
void febuttonoff(int i);
void febuttonon(int i);
void febuttondisable(int i);
void febuttonclose(int i);
void febuttonremove(int i);
void febuttonselect(int i);
void febuttondeselect(int i);

}  // namespace vorn
