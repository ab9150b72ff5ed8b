/*
 * Applies each operator, with its inverted partner if the group is centrosymmetric, and each
 * centring vector to x, and collects the signed rotation of every combination that brings x back
 * to itself up to whole cells.
 */
#include "crystal/atoms/specpg.h"

#include <cmath>

#include "crystal/basic.h"

namespace vorn {

void specpg(const float* x, float* rm, int isw, int& n) {
  const int ph = metrics.KPhase, nd = modul.NDim;
  // The internal components stay 0, so the nd-dimensional product below reduces to its first three
  // columns.
  float xs[6] = {};
  for (int i = 0; i < 3; ++i) xs[i] = x[i];
  n = 0;
  const int nsign = symm.ICentro == 1 ? 2 : 1;
  for (int s = 1; s <= symm.NSymm; ++s) {
    const float* r = &symm.SymmRot(1, s, isw, ph);
    for (int sign = 0; sign < nsign; ++sign) {
      const float sg = sign == 0 ? 1.f : -1.f;
      float z[3];
      for (int i = 1; i <= 3; ++i) {
        float v = 0.f;
        for (int j = 1; j <= nd; ++j) v += r[(j - 1) * nd + i - 1] * xs[j - 1];
        z[i - 1] = symm.SymmTrans(i, s, isw, ph) + sg * v;
      }
      for (int lv = 1; lv <= symm.NLattVec; ++lv) {
        float d[3];
        for (int i = 1; i <= 3; ++i) {
          const float e = x[i - 1] - (symm.CentrVec(i, lv, isw, ph) + z[i - 1]);
          // Removing the nearest integer makes 0.99998 count as -0.00002, so images on either side
          // of a cell edge still coincide.
          d[i - 1] = e - std::round(e);
        }
        // Coincidence judged as a distance in the metric of the part.
        float dist = 0.f;
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j) dist += d[i - 1] * metrics.MetricDir(i, j, isw, ph) * d[j - 1];
        if (std::sqrt(dist) > 0.0001f) continue;
        float* m = rm + 9 * n;
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j) m[(j - 1) * 3 + i - 1] = sg * symm.SymmRot3(i, j, s, isw, ph);
        ++n;
      }
    }
  }
}

}  // namespace vorn
