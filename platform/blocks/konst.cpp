/*
 * Fills the constant tables on construction, so a reset rebuilds them.
 */
#include "platform/blocks/konst.h"

#include <cassert>

namespace vorn {

Konst::Konst() {
  for (int k = -500; k <= 500; ++k) IntPool[k + 500] = k;
  Factorial[0] = 1.0f;
  // Exact in float up to 13!, rounded from 14! on.
  for (int i = 1; i <= 20; ++i) Factorial[i] = Factorial[i - 1] * static_cast<float>(i);
}

// The reference is to the pool entry itself: writing through it changes that constant.
int& Konst::intconst(int k) {
  assert(k >= -500 && k <= 500);
  return IntPool[k + 500];
}

Konst konst;

void resetkonst() { konst = Konst{}; }

}  // namespace vorn
