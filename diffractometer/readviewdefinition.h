// The "View definition" dialog of the reciprocal-layer viewer: direction, level, value and
// the display of equivalents and satellites, and the layer equation derived from them.
#pragma once

namespace vorn {

// Mode 1 offers the choice of the value. ich 0 when confirmed and loaded, 1 after Esc (the
// divisors, direction, axis and level as before).
void readviewdefinition(int mode, int& ich);
// LayerDivisors from the direction uvw (no component zero-length check here): P / u(i) for the
// product P of the non-zero components, reduced by their common factors.
void layerdivisors(const int* uvw, int* v);

}  // namespace vorn
