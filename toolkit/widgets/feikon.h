// Toolbar icons (index 1 to 20) with their pictures and labels, and tab shapes.
#pragma once
#include <string_view>

namespace vorn {

// The rectangle (absolute), the label under it in White with its hot key, state 1 and the
// "off" picture.
void feikonopen(int i, float x, float y, float width, float height, std::string_view label);
void feikonoff(int i);
void feikonon(int i);
void feikondisable(int i);
// State 0, no hot key; icon and label painted over in Black.
void feikonremove(int i);
// A tab on the line y1 between x1 and x2 up to y2, chamfered at the top, with a bevel K pixels
// wide.
void fedrawswitch(float x1, float x2, float y1, float y2, int k);

}  // namespace vorn
