// Fourier coefficients of the saw-tooth and zigzag positional functions. The closed forms are
// evaluated in double, so that the cancellations near u = 0 stay harmless, and returned in
// single precision.
#include <cmath>

#include "platform/blocks/konst.h"
#include "refine/sf/xmod.h"

namespace vorn {

namespace {

// sin(x)/x and its derivative, by their series near 0.
double sinc(double x) { return std::fabs(x) < 1.0e-4 ? 1.0 - x * x / 6.0 : std::sin(x) / x; }
double sincprime(double x) {
  return std::fabs(x) < 1.0e-4 ? x * (-1.0 / 3.0 + x * x / 30.0) : (std::cos(x) - std::sin(x) / x) / x;
}

float ratio(double d, double c) { return c != 0.0 ? static_cast<float>(d / c) : 0.f; }

}  // namespace

int harmonicpositional(int npos, int special) {
  if (special == 1 || special == 4) return npos - 1;
  if (special == 2 || special == 5) return npos - 2;
  if (special == 3 || special == 6) return npos - 3;
  return npos;
}

void xmod(float& c, float& rphi, float& rw, float& r3, float phi, float w, int n, int type) {
  const double p = phi, W = w;
  if (type < 4) {
    // Integral of exp(i (2 phi / w + 2 pi n) x) over |x| <= w/2: w sinc(u), u = pi n w + phi.
    const double t = kPi * n * W, u = t + p;
    const double q = sinc(u), e = sincprime(u);
    const double cc = q * W;
    c = static_cast<float>(cc);
    rphi = ratio(W * e, cc);
    rw = ratio(q + t * e, cc);
    r3 = 0.f;
    return;
  }
  if (type > 6) return;
  // Integral over one period of exp(i phi z(x)) exp(2 pi i n x) with the zigzag z:
  // phi sin(u) / (u (u - a)), a = pi n, u = a w + phi. With sin(u) = (-1)^n sin(u - a) it is
  // (phi / a) ((-1)^n sinc(u - a) - sinc(u)), which has no singular point.
  if (n == 0) {
    const double cc = sinc(p);
    c = static_cast<float>(cc);
    rphi = ratio(sincprime(p), cc);
    rw = 0.f;
    return;
  }
  const double a = kPi * n, u = a * W + p;
  const double sg = (n % 2 == 0) ? 1.0 : -1.0;
  const double s = sg * sinc(u - a) - sinc(u);
  const double sp = sg * sincprime(u - a) - sincprime(u);
  const double cc = p * s / a;
  c = static_cast<float>(cc);
  rphi = ratio(s / a + p * sp / a, cc);
  rw = ratio(p * sp, cc);
}

}  // namespace vorn
