/*
 * Sets an active tab card aside and brings it back, parking its page count, button count and
 * button states in the kart block meanwhile.
 */
#include "toolkit/dialogs/fekartrefresh.h"

#include "platform/blocks/but.h"
#include "platform/blocks/kart.h"

namespace vorn {

namespace {

// Card entries can be 0 or -1 for no button, which must not be used as an index.
bool button(int i) { return i >= 1 && i <= MaxButtons; }

}  // namespace

void fekartrefresh(int on) {
  if (on == 0) {
    // A second call with 0 finds the card inactive, so the kept counts are not overwritten with
    // zeros.
    if (kart.KartActive == 1) {
      kart.KartKept = 1;
      kart.KartKeptPages = kart.KartPages;
      kart.KartKeptNButt = kart.KartNButt;
      for (int k = 1; k <= 9; ++k)
        kart.KartKeptState(k) = button(kart.KartButt(k)) ? but.ButtonState(kart.KartButt(k)) : 0;
      kart.KartPages = 0;
      kart.KartNButt = 0;
    }
  } else if (kart.KartKept == 1) {
    kart.KartKept = 0;
    kart.KartPages = kart.KartKeptPages;
    kart.KartNButt = kart.KartKeptNButt;
    for (int k = 1; k <= 9; ++k)
      if (button(kart.KartButt(k))) but.ButtonState(kart.KartButt(k)) = kart.KartKeptState(k);
  }
  kart.KartActive = on != 0 ? 1 : 0;
}

}  // namespace vorn
