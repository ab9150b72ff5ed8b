// Up-down arrows, by global index. The state code carries the direction as its sign.
#pragma once
#include <string_view>

namespace vorn {

// The face (relative to dialog ID when ID > 0), an even number of pixels wide; KIND "up" makes
// an up arrow, anything else a down arrow; state +-4, nothing drawn.
void feupdownmake(int i, int id, float x, float y, float width, float height, std::string_view kind);
// 0 remove, 1 off, 2 on, 3 disabled, 4 closed, never shown at once; other codes do nothing.
void feupdownopen(int i, int state);
void feupdownoff(int i);
void feupdownon(int i);
void feupdowndisable(int i);
void feupdownclose(int i);
void feupdownremove(int i);

}  // namespace vorn
