// Harmonics of a crenel occupation function: occupation 1 on an interval of width delta
// centred at x, 0 elsewhere, is delta + sum_k a_k cos(2 pi k (x4 - x)), a_k = 2 sin(pi k delta) / (pi k).
#include <cmath>

#include "platform/blocks/konst.h"
#include "refine/sf/xmod.h"

namespace vorn {

void smod(float& a, float& As, float& Ac, float& Sd, float& Cd, float& U, float& V, float& X, float& Y,
          float delta, float x, float spare, int k, int flag) {
  (void)spare;
  if (flag != 1) return;
  const float b = konst.Pi * static_cast<float>(k), c = b * delta, d = konst.TwoPi * static_cast<float>(k) * x;
  const float sd = std::sin(d), cd = std::cos(d), twocos = 2.f * std::cos(c);
  a = 2.f * std::sin(c) / b;
  As += sd * a;
  Ac += cd * a;
  Sd += twocos * sd;
  Cd += twocos * cd;
  U = delta * twocos * sd;
  V = delta * twocos * cd;
  X = a * cd * konst.TwoPi * static_cast<float>(k);
  Y = -a * sd * konst.TwoPi * static_cast<float>(k);
}

}  // namespace vorn
