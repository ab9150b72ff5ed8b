/*
 * Projects a position on each modulation vector; with NDimI = 1 just x4(1) is written and the
 * later elements keep their values.
 */
#include "crystal/metrics/qbyx.h"

#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"

namespace vorn {

void qbyx(const float* x, float* x4, int isw) {
  if (modul.NDimI < 1) {
    x4[0] = x4[1] = x4[2] = 0.f;
    return;
  }
  for (int i = 1; i <= modul.NDimI; ++i) {
    float s = 0.f;
    for (int m = 1; m <= 3; ++m) s += modul.QVec(m, i, isw, metrics.KPhase) * x[m - 1];
    x4[i - 1] = s;
  }
}

}  // namespace vorn
