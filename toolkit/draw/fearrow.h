// Lines with filled arrow heads.
#pragma once

namespace vorn {

// The line (x1, y1)-(x2, y2) in COLOUR with filled heads: MODE 1 at both ends, 2 at (x2, y2),
// 3 at (x1, y1), any other mode none.
void fearrow(float x1, float y1, float x2, float y2, int colour, int mode);

}  // namespace vorn
