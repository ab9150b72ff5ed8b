#include "editm50/em50readabsor.h"

#include <cmath>

#include "crystal/model/atomy.h"
#include "editm50/readenergywindow.h"

namespace vorn {

float em50readabsor(std::string_view el) {
  if (atomy.LamAve <= 0.f) return 0.f;
  // In single precision, as the table is read: a tabulated energy can equal E0.
  const double e0 = 12.39852f / atomy.LamAve;
  double sigma = 0.;
  if (!readenergywindow("absor.dat", el, e0, 1, &sigma)) return 0.f;
  return static_cast<float>(std::round(sigma));
}

}  // namespace vorn
