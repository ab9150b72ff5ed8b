// Fourier coefficients of the special modulation functions for the Bessel-function method, with
// the logarithmic derivatives (1/c) dc/dp of each coefficient ("ratios"). x4 is measured from
// the centre of the function's interval; the centre's phase factor is the caller's.
#pragma once

namespace vorn {

// Number of harmonic positional waves of an atom with npos waves and special type special
// (1..3 saw-tooth, 4..6 zigzag: the last 1, 2 or 3 waves are special).
int harmonicpositional(int npos, int special);

// Order-n coefficient of exp(i phi s(x4)) of a positional special function of width w:
// type below 4 the saw-tooth (s rising from -1 to 1 across the interval, the atom absent
// outside), 4..6 the zigzag (rising across the interval, falling back over the rest of the
// period). rphi, rw: ratios by phi and w; r3: 0. Types 7 and above leave the outputs alone.
void xmod(float& c, float& rphi, float& rw, float& r3, float phi, float w, int n, int type);

// Order-n (n >= 0) cosine coefficient of exp(psi T(x4)): kind 1 the trapezoid T of height 1,
// plateau w1 and total flank w2, with the ratios r1, r2, r3 by psi, w1 and w2; kind 2 the
// uniform-sphere form (sin s / s, s = sqrt|psi|, on |x4| <= w1/2, 1 elsewhere) with the plain
// derivatives r1 = dc/dpsi, r2 = dc/dw1. Other kinds leave the outputs alone.
void bmod(float& c, float& r1, float& r2, float& r3, float psi, float w1, float w2, int n, int kind);

// Harmonic k (non-zero) of a crenel of width delta and centre x (flag 1 only; other flags do
// nothing): a the coefficient of cos(2 pi k (x4 - x)); the sine and cosine parts are added to
// As, Ac and their derivatives by delta to Sd, Cd; U, V are delta times those derivatives and
// X, Y the derivatives of the two parts by x. spare is not read.
void smod(float& a, float& As, float& Ac, float& Sd, float& Cd, float& U, float& V, float& X, float& Y,
          float delta, float x, float spare, int k, int flag);

}  // namespace vorn
