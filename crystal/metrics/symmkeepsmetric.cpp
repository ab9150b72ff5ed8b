/*
 * Tests symmetry rotations against the superspace metric, which setmet must have filled beforehand
 * for the current phase.
 */
#include "crystal/metrics/symmkeepsmetric.h"

#include <cmath>

#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

namespace vorn {

bool symmkeepsmetric(const float* rot) {
  const int nd = modul.NDim;
  const float* g = &metrics.MetricRecSuper(1, metrics.KPhase);
  for (int i = 0; i < nd; ++i)
    for (int j = 0; j < nd; ++j) {
      // The sum in double: the single-precision rounding of G* alone is near the tolerance.
      double s = 0.;
      for (int k = 0; k < nd; ++k)
        for (int l = 0; l < nd; ++l)
          s += static_cast<double>(rot[k * nd + i]) * g[l * nd + k] * rot[l * nd + j];
      // The tolerance is absolute, not scaled to the element, and the first element outside it
      // ends the test.
      if (std::fabs(s - g[j * nd + i]) > 1.0e-7) return false;
    }
  return true;
}

int symmmetricbreaker() {
  const int kp = metrics.KPhase;
  // Operators are tried in order, so a list with NSymm = 0 also returns 0.
  for (int n = 1; n <= symm.NSymm; ++n)
    if (!symmkeepsmetric(&symm.SymmRot(1, n, 1, kp))) return n;
  return 0;
}

}  // namespace vorn
