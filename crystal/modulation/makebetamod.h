// Modulation part of the harmonic displacement tensor (six components, 11 22 33 12 13 23)
// and of an anharmonic tensor of rank 3..6 on a grid of internal coordinates (see
// modulationgrid.h). The atom's basic tensor is not added.
#pragma once

namespace vorn {

// b (6, npts); with kf non-zero the last wave is the +-1 step along x4(1): centre C(1, kmod),
// width C(2, kmod), amplitudes S(1..6, kmod).
void makebetamod(float* b, const float* x40, const float* t0, const int* nt, const float* dt,
                 const float* sinamp, const float* cosamp, int kmod, int kf, const float* m);
// c (n, npts), n = 10, 15, 21 or 28; kf is not read.
void makeanhmod(float* c, int n, const float* x40, const float* t0, const int* nt,
                const float* dt, const float* sinamp, const float* cosamp, int kmod, int kf,
                const float* m);

}  // namespace vorn
