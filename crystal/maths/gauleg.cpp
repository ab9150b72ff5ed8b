#include "crystal/maths/gauleg.h"

#include <cmath>
#include <string>

#include "platform/blocks/konst.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"

namespace vorn {

// Roots of P_n by Newton's method from the asymptotic estimate cos(pi (i - 1/4)/(n + 1/2)),
// weights 2/((1 - z^2) P_n'(z)^2) (Abramowitz and Stegun 25.4.29; Press et al., Numerical
// Recipes, sect. 4.5). Only half of the roots are computed; the others are their mirror images.
void gauleg(float x1, float x2, float* x, float* w, int n) {
  constexpr int kMaxSteps = 100;
  const double xm = 0.5 * (double(x1) + x2);
  const double xl = 0.5 * (double(x2) - x1);
  const int half = (n + 1) / 2;
  for (int i = 1; i <= half; ++i) {
    double z = std::cos(kPi * (i - 0.25) / (n + 0.5));
    float pp = 0.0f;
    bool settled = false;
    for (int step = 1; step <= kMaxSteps; ++step) {
      double p1 = 1.0, p2 = 0.0;
      for (int j = 1; j <= n; ++j) {
        const double p3 = p2;
        p2 = p1;
        p1 = ((2.0 * j - 1.0) * z * p2 - (j - 1.0) * p3) / j;
      }
      pp = static_cast<float>(n * (z * p1 - p2) / (z * z - 1.0));
      const double znew = z - p1 / pp;
      const bool done = std::fabs(znew - z) <= 3.0e-14;
      z = znew;
      if (done) {
        settled = true;
        break;
      }
    }
    if (!settled) {
      fechybne(-1.0f, -1.0f, "Gauss-Legendre quadrature of order " + std::to_string(n) + ":",
               "the node " + std::to_string(i) + " did not converge in 100 Newton steps.", 0, 2);
      units.ErrFlag = 1;
      return;
    }
    x[i - 1] = static_cast<float>(xm - xl * z);
    x[n - i] = static_cast<float>(xm + xl * z);
    const float wi = static_cast<float>(2.0 * xl / ((1.0 - z * z) * double(pp) * pp));
    w[i - 1] = wi;
    w[n - i] = wi;
  }
}

}  // namespace vorn
