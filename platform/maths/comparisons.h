// Comparisons of vectors, matrices and fractional coordinates within a tolerance.
#pragma once

namespace vorn {

// abs(a(i) - b(i)) < tol for all i; true for n < 1.
bool eqrv(const float* a, const float* b, int n, float tol);
// a is the opposite of b: abs(a(i) + b(i)) < tol for all i.
bool eqrvm(const float* a, const float* b, int n, float tol);
bool eqiv(const int* a, const int* b, int n);
// Fractional parts agree modulo 1.
bool eqmod1(float a, float b, float tol);
// abs(a(i, j) - delta(i, j)) <= tol for all i, j.
bool matrealequnitmat(const float* a, int n, float tol);

}  // namespace vorn
