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
// The drawing area copied from the graph window.
void layerarea();
// u and v of the in-plane vector d = u VecA + v VecB, from the first pair of components whose
// determinant is not zero.
void layercoordinates(const float* d, float& u, float& v);

}  // namespace vorn
