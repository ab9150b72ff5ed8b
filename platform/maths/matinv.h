// Inversion of a square matrix by Gauss-Jordan elimination with full pivoting.
#pragma once

namespace vorn {

// ai = inverse of the n x n matrix a, det = its determinant; det = 0 for a singular matrix
// (ai then not valid). a is not changed; ai must not share storage with a.
// n above 100 is reported as an error (ErrFlag set, det = 0).
void matinv(const float* a, float* ai, float& det, int n);

}  // namespace vorn
