// Eigenvalues and eigenvectors of a real symmetric matrix.
#pragma once

namespace vorn {

// a: the lower triangle packed by rows, (i, j) with j <= i at i(i-1)/2 + j; overwritten.
// d(1..n): the eigenvalues in increasing order; z (n x n by columns): column k the
// eigenvector of d(k), z a proper rotation (determinant +1). n is at most 19; a larger n or an
// iteration that does not settle is reported as an error and sets ErrFlag.
void ql(float* a, float* z, float* d, int n);

}  // namespace vorn
