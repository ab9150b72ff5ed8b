// Occupational modulation of an atom on a grid of internal coordinates (see
// modulationgrid.h). With kf non-zero the last NDimI waves are crenels, one per internal
// dimension: centre in the sine slot, width in the cosine slot (a0 when NDimI = 1).
#pragma once

namespace vorn {

// o(p): 1 when kmod < 1; else a0 plus the harmonic waves. Inside a crenel of NDimI = 1 the
// value is 1 plus the harmonics, halved exactly on the edge; with NDimI > 1 it is 1; outside
// any crenel 0.
void makeoccmod(float* o, const float* x40, const float* t0, const int* nt, const float* dt,
                float a0, const float* sinamp, const float* cosamp, int kmod, int kf,
                const float* m);
// 0/1 occupancy of an atom with a positional sawtooth of centre x40s and width delta
// (kf the positional flag; -1 selects the overlap of a copy); nothing written for kf = 0.
void makeoccmodsawtooth(float* o, const float* x40, const float* t0, const int* nt,
                        const float* dt, float x40s, float delta, int kf, const float* m);

}  // namespace vorn
