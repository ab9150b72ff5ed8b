// The reciprocal layer's in-plane lattice vectors, origin node, grid lines and the legend of
// the base vectors.
#pragma once

namespace vorn {

// Height of the legend at the foot of the control column, in canvas units.
constexpr float LegendHeight = 60.f;

// VecA, VecB (and VecC) from LayerDivisors, their angles, then drawlattice and the legend.
void latticeviewgrid();
// The area from the graph window, LayerPoint, the origin node, the steps, and the grid drawn
// over a Black area.
void drawlattice();
// The in-plane vectors alone (no drawing).
void layervectors();

}  // namespace vorn
