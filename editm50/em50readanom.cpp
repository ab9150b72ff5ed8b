#include "editm50/em50readanom.h"

#include <cmath>

#include "crystal/model/atomy.h"
#include "editm50/readenergywindow.h"

namespace vorn {

void em50readanom(std::string_view sym, float& f1, float& f2) {
  f1 = f2 = 0.f;
  if (atomy.LamAve <= 0.f) return;
  // In single precision, as the table is read: a tabulated energy can equal E0.
  const double e0 = 12.39852f / atomy.LamAve;
  double f[2] = {};
  if (!readenergywindow("anom.dat", sym, e0, 2, f)) return;
  // std::round takes halves away from zero.
  f1 = static_cast<float>(std::round(f[0] * 1e4) / 1e4);
  f2 = static_cast<float>(std::round(f[1] * 1e4) / 1e4);
}

}  // namespace vorn
