#include "crystal/symmetry/normtr.h"

#include <cmath>

#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {
constexpr float eps = 0.0001f;
}

void normtr(float* t, int isw, bool lcen) {
  const int ndim = modul.NDim;
  for (int i = 0; i < ndim; ++i) {
    if (t[i] >= eps && t[i] < 0.9999f) continue;
    t[i] -= std::floor(t[i]);
    // Exact 0 and 1/2 so that equivalent translations compare equal.
    if (1.0f - t[i] < eps || t[i] < eps)
      t[i] = 0.0f;
    else if (std::fabs(t[i] - 0.5f) < eps)
      t[i] = 0.5f;
  }
  if (!lcen) return;
  const int kphase = metrics.KPhase;
  auto cv = [isw, kphase](int i, int k) { return symm.CentrVec(i, k, isw, kphase); };
  for (int i = 1; i <= ndim; ++i) {
    // The centring vector with the smallest non-zero component i among those that vanish
    // before i: subtracting it reduces component i without disturbing earlier ones.
    // A component that is not clearly positive would never end the loops below.
    int best = 0;
    float smallest = 100.0f;
    for (int k = 1; k <= symm.NLattVec; ++k) {
      bool leading = true;
      for (int l = 1; l < i; ++l)
        if (cv(l, k) != 0.0f) leading = false;
      if (!leading || !(cv(i, k) > eps)) continue;
      if (cv(i, k) < smallest) {
        smallest = cv(i, k);
        best = k;
      }
    }
    if (best != 0) {
      while (t[i - 1] >= smallest - eps) {
        for (int l = i; l <= ndim; ++l) {
          t[l - 1] -= cv(l, best);
          if (l > i && t[l - 1] < -eps) t[l - 1] += 1.0f;
        }
      }
      while (t[i - 1] < -eps) {
        for (int l = i; l <= ndim; ++l) {
          t[l - 1] += cv(l, best);
          if (l > i && t[l - 1] >= 1.0f) t[l - 1] -= 1.0f;
        }
      }
    }
    if (std::fabs(t[i - 1]) < eps) t[i - 1] = 0.0f;
  }
}

}  // namespace vorn
