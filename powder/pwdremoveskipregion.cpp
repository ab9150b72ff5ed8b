/*
 * Goes once through the regions and trims, splits or marks each one that the interval touches. The
 * early exit for an interval ending below a region relies on the list being in ascending order.
 */
#include "powder/pwdremoveskipregion.h"

#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdorderskipregions.h"
#include "platform/messages/messages.h"

namespace vorn {

void pwdremoveskipregion(float xfrom, float xto) {
  const int nold = pwdc.NSkip;
  const auto lowold = pwdc.SkipLow, highold = pwdc.SkipHigh;
  for (int i = 1; i <= nold; ++i) {
    if (xto < pwdc.SkipLow(i)) break;
    if (xfrom > pwdc.SkipHigh(i)) continue;
    if (pwdc.SkipLow(i) < xfrom) {
      if (xto < pwdc.SkipHigh(i)) {
        if (pwdc.NSkip >= MaxSkip) {
          pwdc.NSkip = nold;
          pwdc.SkipLow = lowold;
          pwdc.SkipHigh = highold;
          fechybne(-1.f, -1.f, "number of skip regions exceeds the limit", "", 0, 2);
          return;
        }
        ++pwdc.NSkip;
        pwdc.SkipLow(pwdc.NSkip) = xto;
        pwdc.SkipHigh(pwdc.NSkip) = pwdc.SkipHigh(i);
        // Taking 12..15 out of 10..20 appends 15..20 and leaves 10..12 here.
        pwdc.SkipHigh(i) = xfrom;
        break;
      }
      pwdc.SkipHigh(i) = xfrom;
    } else if (xto < pwdc.SkipHigh(i)) {
      pwdc.SkipLow(i) = xto;
      break;
    } else {
      // Wholly covered: the low limit becomes a marker.
      pwdc.SkipLow(i) = -999.f;
    }
  }
  pwdorderskipregions();
}

}  // namespace vorn
