/*
 * Turns the sine and cosine position waves of atom ia by a symmetry rotation into sn and cs, three
 * components per wave, with the wave count limited to MaxWave.
 */
#include "contour/drawing/turnposwaves.h"
#include <algorithm>
#include <cstdlib>
#include "crystal/model/cm4.h"
#include "platform/maths/products.h"
#include "crystal/model/symm.h"

namespace vorn {

void turnposwaves(int ia, int isym, int part, int kp, std::vector<float>& sn, std::vector<float>& cs,
                  int& kmod, int& kf) {
  kmod = std::min(cm4.NWave(ia, 2), MaxWave);
  kf = cm4.ModFun(ia, 2);
  // A negative isym takes the rotation of its absolute value and negates the turned components.
  const float sign = isym < 0 ? -1.f : 1.f;
  const float* rot = &symm.SymmRot3(1, 1, std::abs(isym), part, kp);
  // Room for one wave is kept even when kmod is 0.
  sn.assign(3 * static_cast<std::size_t>(std::max(kmod, 1)), 0.f);
  cs = sn;
  for (int k = 1; k <= kmod; ++k) {
    float* a = &sn[3 * (k - 1)];
    float* b = &cs[3 * (k - 1)];
    multm(rot, &cm4.PosSin(1, k, ia), a, 3, 3, 1);
    for (int c = 0; c < 3; ++c) a[c] *= sign;
    // The special function keeps its parameters in the cosine part of its wave.
    if (kf != 0 && k == kmod) {
      for (int c = 0; c < 3; ++c) b[c] = cm4.PosCos(c + 1, k, ia);
      continue;
    }
    multm(rot, &cm4.PosCos(1, k, ia), b, 3, 3, 1);
    for (int c = 0; c < 3; ++c) b[c] *= sign;
  }
}

}  // namespace vorn
