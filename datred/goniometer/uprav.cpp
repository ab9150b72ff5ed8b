#include "datred/goniometer/uprav.h"

#include <cmath>

namespace vorn {

void uprav(float& a) {
  if (!std::isfinite(a)) return;
  // Far out the subtraction would not change a at all.
  if (std::fabs(a) > 3600.f) a = static_cast<float>(std::fmod(static_cast<double>(a), 360.0));
  while (a > 180.f) a -= 360.f;
  while (a <= -180.f) a += 360.f;
}

}  // namespace vorn
