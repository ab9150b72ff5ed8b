#include "datred/goniometer/setrotmataboutaxis.h"

#include <cmath>
#include <cstdlib>

#include "platform/blocks/konst.h"

namespace vorn {

void setrotmataboutaxis(float angle, int axis, float* r) {
  for (int i = 0; i < 9; ++i) r[i] = i % 4 == 0 ? 1.f : 0.f;
  const int n = std::abs(axis);
  if (n < 1 || n > 3) return;
  const double t = (axis < 0 ? -angle : angle) * kPi / 180.0;
  // The two axes that turn, in cyclic order after the rotation axis.
  const int a = n % 3, b = (n + 1) % 3;
  float c = static_cast<float>(std::cos(t)), s = static_cast<float>(std::sin(t));
  // Quarter turns are set exactly, so cos 90 is 0 and not 4e-8.
  const double quarters = angle / 90.0;
  if (quarters == std::round(quarters)) {
    const int q = ((static_cast<int>(std::lround(quarters)) * (axis < 0 ? -1 : 1)) % 4 + 4) % 4;
    const float cq[4] = {1.f, 0.f, -1.f, 0.f}, sq[4] = {0.f, 1.f, 0.f, -1.f};
    c = cq[q];
    s = sq[q];
  }
  r[a + 3 * a] = c;
  r[b + 3 * b] = c;
  r[a + 3 * b] = -s;
  r[b + 3 * a] = s;
}

}  // namespace vorn
