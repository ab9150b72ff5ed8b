/*
 * Sets three dimensions and zero modulation vectors, at start-up and on each reset.
 */
#include "crystal/model/modul.h"

namespace vorn {

Modul modul;

void resetmodul() {
  // These three must agree: 3 x 3 = 9 and 3 - 3 = 0.
  modul.NDim = 3;
  modul.NDimQ = 9;
  modul.NDimI = 0;
  modul.NDimPhase.fill(3);
  modul.QVec.fill(0.f);
  modul.QFree.fill(0.f);
  modul.QRational.fill(0.f);
}

static const bool modulReady = (resetmodul(), true);

}  // namespace vorn
