#include "datred/goniometer/kumatoeuler.h"

#include <cmath>

#include "datred/goniometer/kumaconst.h"
#include "datred/goniometer/kumarotations.h"
#include "datred/goniometer/uprav.h"
#include "platform/blocks/konst.h"
#include "platform/maths/products.h"

namespace vorn {

void kumatoeuler(const float* ak, float* ae) {
  const Kumaconst& k = kumaconst;
  ae[3] = ak[1] / 2.f;
  if (k.KappaBeta == 0.f && ak[2] == 0.f) {
    ae[0] = ak[3];
    ae[1] = 0.f;
    ae[2] = ak[0];
    uprav(ae[0]);
    uprav(ae[2]);
    return;
  }
  float ro[9], rk[9], rp[9], t[9], r[9];
  setrotmatkuma(ak[0], 0.f, 1, ro);
  setrotmatkuma(ak[2], k.KappaAlpha, 2, rk);
  setrotmatkuma(ak[3], k.KappaBeta, 2, rp);
  multm(ro, rk, t, 3, 3, 3);
  multm(t, rp, r, 3, 3, 3);
  auto R = [&](int i, int j) { return static_cast<double>(r[(i - 1) + 3 * (j - 1)]); };
  const double chi = std::atan2(std::sqrt(R(3, 1) * R(3, 1) + R(3, 2) * R(3, 2)), R(3, 3));
  // sin chi >= 0, so its reciprocal does not change the signs.
  double phi = std::atan2(-R(3, 1), R(3, 2));
  // omega = atan2(-R13, -R23) in exact arithmetic; taken from R Rz(phi) Rx(-chi) = Rz(-omega),
  // which stays exact in single precision also where sin chi is small.
  double omega;
  {
    const double cp = std::cos(phi), sp = std::sin(phi), cc = std::cos(chi), sc = std::sin(chi);
    // First row of R Rz(phi), then times Rx(-chi): columns 1 and 2.
    const double m11 = R(1, 1) * cp + R(1, 2) * sp;
    const double m12 = -R(1, 1) * sp + R(1, 2) * cp;
    const double n12 = m12 * cc - R(1, 3) * sc;
    omega = std::atan2(n12, m11);
  }
  float om = static_cast<float>(omega * kToDeg), ch = static_cast<float>(chi * kToDeg), ph = static_cast<float>(phi * kToDeg);
  uprav(om);
  if (std::fabs(om) > 90.f) {
    om += 180.f;
    ch = -ch;
    ph += 180.f;
    uprav(om);
  }
  uprav(ph);
  uprav(ch);
  ae[0] = ph;
  ae[1] = ch;
  ae[2] = om;
}

}  // namespace vorn
