// Site point group of a position from the space-group operators of the current phase.
#pragma once

namespace vorn {

// x fractional (3); rm receives the n rotation parts (3 x 3 by columns, crystal frame) of the
// operators of part isw that map x onto itself; room for 2 x NSymm matrices.
void specpg(const float* x, float* rm, int isw, int& n);

}  // namespace vorn
