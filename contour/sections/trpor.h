// Permutation from crystal axes to map axes, and conversion of points between them.
#pragma once

namespace vorn {

// TrPor, TrPorI, their 3 x 3 blocks and NSign for the displayed map.
void trpor();
// direction 0: crystal to map coordinates; any other value: map to crystal coordinates.
void prevod(int direction, const float* input, float* output);

}  // namespace vorn
