// Packed symmetric matrices of least squares: element (i, j), j <= i, at i(i-1)/2 + j.
// Each routine comes in single precision and in double precision (normal matrices).
#pragma once

namespace vorn {

// Inverts a positive-definite packed matrix of order n in place; w is a work array of n.
// ising = 0 on success, else the row of the first diagonal element <= 0 (a unchanged) or the
// elimination pass at which the matrix was found not positive definite.
void smi(float* a, float* w, int n, int& ising);
void smi(double* a, double* w, int n, int& ising);

// y = a.x; y must not share storage with x.
void nasob(const float* a, const float* x, float* y, int n);
void nasob(const double* a, const double* x, double* y, int n);

// a(i, j) = a(i, j) s(i) s(j).
void znorm(float* a, const float* s, int n);
void znorm(double* a, const double* s, int n);

}  // namespace vorn
