// Cell conversions: reciprocal cell and volume, cell to metric tensor and back.
// Arrays are passed as a pointer to element 1; matrices are stored by columns.
#pragma once

namespace vorn {

// cell: a, b, c, cos alpha, cos beta, cos gamma; rcell receives a*, b*, c* and the reciprocal
// cosines. rcell may be cell. With no valid cell, vol = D <= 0 and rcell is left unchanged.
void recip(const float* cell, float* rcell, float& vol);
// cell with angles in degrees; g (3 x 3) receives the metric tensor.
void cpnamt(const float* cell, float* g);
// g (3 x 3) to a, b, c and the angles in degrees.
void mtnacp(const float* g, float* cell);

}  // namespace vorn
