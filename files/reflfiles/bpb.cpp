#include "files/reflfiles/bpb.h"

#include <algorithm>
#include <cmath>

#include "files/reflfiles/prfr.h"

namespace vorn {

void bpb(float& aint, float& asig, int irow, int nb) {
  const int n = prfr.NPrf;
  float b = 0.f, p = 0.f;
  for (int i = 1; i <= n; i++) {
    const float y = prfr.prf(i, irow);
    if (i <= nb || i >= n - nb + 1)
      b += y;
    else
      p += y;
  }
  // Without background points the peak is taken as it stands.
  const float r = nb > 0 ? static_cast<float>(n - 2 * nb) / static_cast<float>(2 * nb) : 0.f;
  aint = prfr.PrfScale * (p - r * b);
  asig = prfr.PrfScale * std::sqrt(std::max(p + r * r * b, 0.f));
}

}  // namespace vorn
