// An engraved horizontal line.
#pragma once

namespace vorn {

// x1..x2 at y in COLOUR1 and, one pixel lower, in COLOUR2; positions rounded to pixels.
void fetwopixlinehoriz(float x1, float x2, float y, int colour1, int colour2);

}  // namespace vorn
