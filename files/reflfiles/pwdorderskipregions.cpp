/*
 * Rewrites the excluded regions of pwdc in ascending order, dropping those with a low limit under
 * -900 and merging those that overlap or touch.
 */
#include "files/reflfiles/pwdorderskipregions.h"

#include <algorithm>

#include "files/reflfiles/pwdc.h"
#include "platform/maths/heapsort.h"

namespace vorn {

void pwdorderskipregions() {
  Arr1<float, MaxSkip> lo, hi;
  int n = 0;
  for (int i = 1; i <= pwdc.NSkip; i++) {
    if (pwdc.SkipLow(i) < -900.f) continue;
    n++;
    lo(n) = pwdc.SkipLow(i);
    hi(n) = pwdc.SkipHigh(i);
  }
  Arr1<int, MaxSkip> key, order;
  for (int i = 1; i <= n; i++) {
    key(i) = static_cast<int>(lo(i) * 1000.f);
    order(i) = i;
  }
  if (n > 1) indexx(n, key.data(), order.data());
  int m = 0;
  for (int j = 1; j <= n; j++) {
    const int i = order(j);
    // Limits that just meet are merged: 10 to 20 and 20 to 30 become 10 to 30.
    if (m == 0 || pwdc.SkipHigh(m) < lo(i)) {
      m++;
      pwdc.SkipLow(m) = lo(i);
      pwdc.SkipHigh(m) = hi(i);
    } else {
      pwdc.SkipHigh(m) = std::max(pwdc.SkipHigh(m), hi(i));
    }
  }
  pwdc.NSkip = m;
}

}  // namespace vorn
