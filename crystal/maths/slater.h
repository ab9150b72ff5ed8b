// Slater-type radial functions r^N exp(-Zeta r) of the multipole model: values and radial
// derivatives, normalisation, Fourier-Bessel transforms of every order with their logarithmic
// derivatives, radial derivatives turned Cartesian, and the guarded exponential.
#pragma once

namespace vorn {

// e^X in double precision, returned in single; ierr is always 0.
float expvorn(float X, int& ierr);
// R^N exp(-Zeta R), R^0 = 1 also at R = 0 (R in A, Zeta in 1/A).
float slaterdensity(float R, float Zeta, int N);
// D[0..2]: the value and its first and second derivatives in R (the limits at R <= 0).
void slaterdensityder(float R, float Zeta, int N, float* D);
// Five functions: Zeta[i] from 1/bohr to 1/A in place, Norm[i] = Zeta^(N+3) / (N+2)!.
void slaternorm(const int* N, float* Zeta, float* Norm);
// 4 pi Int r^2 Norm r^N exp(-Zeta r) j_L(4 pi s r) dr (s = sin(th)/lambda), with
// dFdZeta = (dF/dZeta)/F and dFds = (dF/ds)/F. ierr = 1 when N + 2 is outside 1..20 (or L
// beyond the table's row), the result then 0. L < 0 gives 0. The tables of the last (s, Zeta)
// are kept for the next calls.
float slaterfb(int N, int L, float s, float Zeta, float& dFdZeta, float& dFds, int& ierr);
// Rows n = 1..M+1 of T(n, l) = 4 pi Zeta^(n+1)/n! Int r^n exp(-Zeta r) j_l(S r) dr,
// l = 0..n-1, element (n, l) at n(n-1)/2 + l + 1 (231 elements), and D1, D2 for rows 1..M.
// ierr = 1 when M is outside 1..20.
void slater(int M, float S, float Zeta, float* T, float* D1, float* D2, int& ierr);
// F[0..2] radial value and derivatives at (X, Y, Z), distance R, into G[0..9]: value,
// gradient (NDer >= 1), second derivatives xx, yy, zz, xy, xz, yz (NDer >= 2).
void radialder(float X, float Y, float Z, float R, const float* F, int NDer, float* G);
// The transform tables of slaterfb are forgotten (each thread keeps its own).
void resetslaterfb();

}  // namespace vorn
