// The operator variants of the current phase and one composite part: each stored operator,
// followed by its partner with the rotation -R and the same translation when the inversion
// is implied (ICentro 1). Variant m = (3 - ICentro)(i - 1) + j, j = 1 as stored, 2 inverted.
#pragma once
#include <cmath>

#include "crystal/basic.h"

namespace vorn {

inline int variantcount() { return (3 - symm.ICentro) * symm.NSymm; }
inline int variantoperator(int m) { return symm.ICentro == 1 ? (m + 1) / 2 : m; }
inline int variantsign(int m) { return symm.ICentro == 1 && m % 2 == 0 ? -1 : 1; }

// Element (row, col) of the NDim x NDim rotation of operator i, part isw, current phase.
inline float symmrotelem(int i, int isw, int row, int col) {
  return symm.SymmRot((col - 1) * modul.NDim + row, i, isw, metrics.KPhase);
}

// y(1..nout) = sigma R_i p + s_i, p with NDim components.
inline void imagepoint(int i, int sigma, int isw, const float* p, float* y, int nout) {
  for (int r = 1; r <= nout; ++r) {
    float sum = 0.f;
    for (int c = 1; c <= modul.NDim; ++c) sum += symmrotelem(i, isw, r, c) * p[c - 1];
    y[r - 1] = static_cast<float>(sigma) * sum + symm.SymmTrans(r, i, isw, metrics.KPhase);
  }
}

// Length in A of a difference of fractional coordinates, sqrt(d G d) with the direct metric
// tensor of part isw (International Tables Vol. B, ch. 1.1).
inline float fractlength(const float* d, int isw) {
  float s = 0.f;
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) s += d[a - 1] * metrics.MetricDir(a, b, isw, metrics.KPhase) * d[b - 1];
  return std::sqrt(std::fmax(s, 0.f));
}

// d minus its nearest integer, componentwise.
inline void reducetonearest(float* d, int n) {
  for (int k = 0; k < n; ++k) d[k] -= std::round(d[k]);
}

}  // namespace vorn
