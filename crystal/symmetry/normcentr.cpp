#include "crystal/symmetry/normcentr.h"

#include <cmath>

#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

namespace vorn {

void od0do1(const float* X, float* Y, int N) {
  for (int k = 0; k < N; ++k) {
    float y = X[k] - std::trunc(X[k]);
    if (y < 0.f) y += 1.f;
    // 0.99995 and -0.00005 are the same point as 0.
    if (y > 0.9999f || y < 0.0001f) y = 0.f;
    Y[k] = y;
  }
}

void normcentr(float* T) {
  const int ndim = modul.NDim;
  const int kphase = metrics.KPhase;
  // Vector 1 is the zero vector, so the reduced T itself is the first candidate.
  float best[6];
  od0do1(T, best, ndim);
  float cand[6];
  for (int iv = 1; iv <= symm.NLattVec; ++iv) {
    for (int k = 0; k < ndim; ++k) cand[k] = T[k] + symm.CentrVec(k + 1, iv, 1, kphase);
    od0do1(cand, cand, ndim);
    bool smaller = iv == 1;
    for (int k = 0; k < ndim && !smaller; ++k) {
      const float d = cand[k] - best[k];
      if (std::fabs(d) >= 0.0001f) {
        smaller = d < 0.f;
        break;
      }
    }
    if (smaller)
      for (int k = 0; k < ndim; ++k) best[k] = cand[k];
  }
  for (int k = 0; k < ndim; ++k) T[k] = best[k];
}

}  // namespace vorn
