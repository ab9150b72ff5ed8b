// Rotation and permutation matrices and plane rotation of points.
#pragma once

namespace vorn {

// r = isgn (cos t I + sin t [axis]x + (1 - cos t) axis axis^T): a proper rotation by angle
// (radians) about the unit vector axis, the rotoinversion for isgn = -1.
void setgenrot(float angle, const float* axis, int isgn, float* r);

// Rotates the points (x(i), y(i)) in place about (xc, yc) by angle degrees.
void rotatepoints(float* x, float* y, int n, float xc, float yc, float angle);

// Permutation matrix p (n x n) from the decimal digits of icode, row by row (231 gives
// p.(x1, x2, x3) = (x2, x3, x1)); ich = 1 for an invalid code.
void setpermutmat(float* p, int n, int icode, int& ich);

}  // namespace vorn
