#include "editm50/tablefftoequidistant.h"

#include "crystal/model/atomy.h"
#include "crystal/params.h"

namespace vorn {

void tablefftoequidistant(const float* src, float* dst, std::string_view name) {
  // A name padded with blanks still counts as "H"; "H1" or "D" use the standard grid.
  std::string_view used = name.substr(0, name.find_last_not_of(' ') + 1);
  const auto& grid = used == "H" ? atomy.SinThLTabH : atomy.SinThLTab;
  for (int j = 1; j <= FFPoints; ++j) {
    const double s = 0.05 * (j - 1);
    int m = FFStepPoints;
    for (int k = 1; k <= FFStepPoints; ++k)
      if (grid(k) > s) {
        m = k;
        break;
      }
    int i = m < 60 ? m : 60;
    // Point i - 1 must exist: s = 0 falls before the second grid point.
    if (i < 2) i = 2;
    // Lagrange form of the cubic through points i-1 .. i+2.
    double f = 0.;
    for (int a = i - 1; a <= i + 2; ++a) {
      double term = src[a - 1];
      for (int b = i - 1; b <= i + 2; ++b)
        if (b != a) term *= (s - grid(b)) / (static_cast<double>(grid(a)) - grid(b));
      f += term;
    }
    dst[j - 1] = static_cast<float>(f);
  }
}

}  // namespace vorn
