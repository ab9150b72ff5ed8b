#include "powder/pwdabsorption.h"

#include <algorithm>
#include <cmath>

#include "datred/corrections/abskond.h"
#include "files/reflfiles/pwdc.h"
#include "platform/blocks/konst.h"

namespace vorn {

namespace {

// Bilinear interpolation in the cylinder table. Above mu*r = 8 the last row stands: Hewat's
// closed form is a small-mu*r expansion and goes wrong there (A* 0.013 at mu*r 8, 2theta 90).
float cylinder(float mir, float th) {
  // Both are clamped before they become indices.
  const float deg = std::clamp(th * (180.f / kPiF), 0.f, 180.f);
  float u = 1.f, v = 1.f;
  int i = 79, j = 17;
  if (mir < 8.f) {
    u = 10.f * mir;
    i = static_cast<int>(u);
    u -= static_cast<float>(i);
  }
  if (deg < 180.f) {
    v = 0.1f * deg;
    j = static_cast<int>(v);
    v -= static_cast<float>(j);
  }
  const auto& t = AStarCylinder;
  return t[i][j] + u * (t[i + 1][j] - t[i][j]) + v * (t[i][j + 1] - t[i][j]) +
         u * v * (t[i][j] + t[i + 1][j + 1] - t[i][j + 1] - t[i + 1][j]);
}

}  // namespace

float pwdabsorption(float th) {
  const double mir = pwdc.Mir;
  const double theta = 0.5 * th;
  switch (pwdc.AbsorType) {
    case 2: {
      const double c = std::cos(theta);
      if (mir <= 0. || c <= 0.) return static_cast<float>(c);
      return static_cast<float>(c / std::exp(-mir / c));
    }
    case 3: {
      const double s = std::sin(theta);
      if (mir <= 0. || s <= 0.) return 1.f;
      return static_cast<float>(1. / (1. - std::exp(-2. * mir / s)));
    }
    default:
      if (mir <= 0.) return 1.f;
      return cylinder(static_cast<float>(mir), th);
  }
}

}  // namespace vorn
