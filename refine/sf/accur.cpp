#include "refine/sf/accur.h"

#include <cmath>

#include "crystal/model/cm4.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"

namespace vorn {

Accur accur;

void resetaccur() { accur = Accur(); }

// J_n(x) < diff for x < 2 (n! diff)^(1/n) (the leading term of the series). The running
// product f(n) = f(n - 1) n / 8 is 8^-n n!, so that 16 (f(n) diff)^(1/n) keeps single
// precision where n! would overflow it.
void setaccur(float diff) {
  float f = 1.f;
  for (int n = 1; n <= 50; ++n) {
    f *= static_cast<float>(n) * 0.125f;
    accur.acclim(n) = 16.f * std::pow(f * diff, 1.f / static_cast<float>(n));
  }
  accur.accfail = 0;
}

bool besselallowed() {
  const int nat = cm4.NAtCalc > 0 ? cm4.NAtCalc : cm4.NAtAll;
  for (int i = 1; i <= nat; ++i) {
    // The crenel series is expanded along the first internal dimension only.
    if (modul.NDimI > 1 && cm4.NWave(i, 1) > 0 && cm4.ModFun(i, 1) != 0) {
      fechybne(-1.f, -1.f, "Bessel function method doesn't allow crenel functions",
               "in more than one internal dimension, use the numerical integration", 1, 2);
      units.ErrFlag = 1;
      return false;
    }
    for (int kind = 4; kind <= MaxModKind; ++kind)
      if (cm4.NWave(i, kind) > 0) {
        fechybne(-1.f, -1.f, "Bessel function method doesn't allow to modulate", "ADP anharmonic tensors, not implemented",
                 1, 2);
        units.ErrFlag = 1;
        return false;
      }
  }
  return true;
}

}  // namespace vorn
