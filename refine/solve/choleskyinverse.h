// The inverse of a symmetric positive definite matrix by its Cholesky factor, in square tiles
// whose size depends on the order alone: each tile is worked by one thread with the library's
// single-threaded routines in a fixed order, so every thread count gives the same bits.
#pragma once

namespace vorn {

// a: column-major, order n, leading dimension n, upper triangle read; on return its upper
// triangle holds the inverse (the lower triangle is overwritten). threads >= 1 threads of the
// pool share the tiles. Returns 0, or the order of the first leading minor that is not positive
// definite (a pivot that is not a number counts as such), as LAPACK's dpotrf reports it.
int choleskyinverse(double* a, int n, int threads);

// The edge of the tiles for order n (n itself when one tile holds the matrix).
int choleskytile(int n);

}  // namespace vorn
