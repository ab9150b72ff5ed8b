// Standard uncertainties of the cell and its volume from those of the orientation matrix.
#pragma once

namespace vorn {

// ub, sub 3 x 3 by columns; scell: s.u. of a, b, c (A) and alpha, beta, gamma (deg); vol and
// svol in A^3; gstar = UB^T UB and sgstar the s.u. of its elements. The covariance of the nine
// elements (by columns, element (i, j) at i + 3 j), cov 9 x 9, is carried to every value to
// first order; without it (nullptr) the elements are independent with the s.u. sub.
void drscellfromsub(const float* ub, const float* sub, float* scell, float& vol, float& svol, float* gstar,
                    float* sgstar, const double* cov = nullptr);

// The covariance of UB from a least-squares fit of its rows on one normal matrix: the element
// (i, j) and (i, k) of row i covary as sigma(i)^2 ninv(j, k), rows are independent. ninv is
// nd x nd by rows (nd >= 3, its first three rows and columns belong to UB), sigma 3 values.
void ubcovariance(const double* ninv, int nd, const double* sigma, double* cov);

}  // namespace vorn
