// Positional modulation of an atom on a grid of internal coordinates (see modulationgrid.h):
// sum of S sin(phi_k) + C cos(phi_k) over the waves, the special function in the last wave
// when kf is non-zero (1 sawtooth, -1 its second copy, otherwise the +-1 step), taken along
// x4(1) with centre C(1, kmod) and width C(2, kmod).
// Arrays by columns: u (3, npts), amplitudes (3, kmod), x40, t0, dt, nt (NDimI), m (NDimI^2).
#pragma once

namespace vorn {

void makeposmod(float* u, const float* x40, const float* t0, const int* nt, const float* dt,
                const float* sinamp, const float* cosamp, int kmod, int kf, const float* m);
// Uncertainty estimate, linear in the given s.u. (sin^2 and cos^2 weights, f^2 for the
// special wave); the sine amplitudes are not read.
void makeposmods(float* u, const float* x40, const float* t0, const int* nt, const float* dt,
                 const float* sinamp, const float* cosamp, const float* sinsu, const float* cossu,
                 int kmod, int kf, const float* m);

// The factor of the special positional function at distance d (already reduced) from its
// centre, for width delta.
float specialposfactor(double d, float delta, int kf);

}  // namespace vorn
