// Origin-shift congruences (R - I) p = s - t (mod 1) between a given and a tabulated group:
// an elimination that keeps integer rows integral, the choice of the shift, and the
// origin-independent signature of an operator.
#pragma once

namespace vorn {

// The largest c with p/d and q/d integral for every d = 2..c (1 when p/2 or q/2 is not).
float commmult(float p, float q);
// Row-echelon form of the m x n matrix A (by columns, leading dimension m) and b, in place.
void triangshsg(float* A, float* b, int m, int n);
// A is 2n x n, b 2n: triangularised; neq the rows with coefficients; bad 1 when a row without
// coefficients has a right-hand side that is not integral.
void solveshsg(float* A, float* b, int n, int& neq, int& bad);
// The origin shift with the smallest sum of |components| in (-1/2, 1/2], ties to more
// non-negative components. shift comes in as the best so far (999999 for none).
// cvec: ncvec vectors of 6 reals.
void getshsg(const float* A, const float* b, int n, int neq, const float* cvec, int ncvec,
             float* shift);
// Signature of (R, s) in NDim + 1 reals: integral numerators and their common denominator.
void shsggetreflcond(const float* R, const float* s, float* cond);

}  // namespace vorn
