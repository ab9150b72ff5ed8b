// Structure factors of modulated atoms by numerical integration: the (3+1) test structure
// against an independent midpoint integral over explicit images and against the Bessel
// closed form (tools/ref/modsf_numpy.py), for Gauss-Legendre and end-corrected equidistant
// grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "modsf_model.h"

using namespace vorn;

namespace {

// Largest deviation of A and B over a reference set, relative to its largest |F|.
double deviation(const modsf::RefSet& set, int method, int grid) {
  const auto fix = modsf::load();
  modsf::install(fix, set.atoms, method, grid);
  modsf::tables();
  EXPECT_EQ(units.ErrFlag, 0);
  double fmax = 0., worst = 0.;
  for (const auto& r : set.refl) fmax = std::max(fmax, std::hypot(r[4], r[5]));
  for (const auto& r : set.refl) {
    const int h[4] = {int(r[0]), int(r[1]), int(r[2]), int(r[3])};
    modsf::compute(h, true);
    EXPECT_EQ(units.ErrFlag, 0);
    const double d = std::max(std::fabs(refl.ac - r[4]), std::fabs(refl.bc - r[5])) / fmax;
    EXPECT_LT(d, 1e-4) << "method " << method << " " << h[0] << " " << h[1] << " " << h[2] << " " << h[3];
    worst = std::max(worst, d);
  }
  return worst;
}

}  // namespace

TEST(Calcm2, AgreesWithTheIndependentIntegral) {
  const auto sets = modsf::references();
  ASSERT_EQ(sets.at("all").refl.size(), 525u);
  for (int method : {1, 2}) {
    const double d = deviation(sets.at("all"), method, 32);
    EXPECT_LT(d, 1e-4) << "method " << method;
  }
}

// The end-corrected cubic scheme is exact for cubics, not for the trigonometric integrand of
// a full period: on 32 intervals it stays within 1e-4, the Gauss-Legendre sum within 1e-5.
TEST(Calcm2, OneWaveAtomEqualsTheBesselClosedForm) {
  const auto sets = modsf::references();
  EXPECT_LT(deviation(sets.at("onewave"), 1, 32), 1e-5);
  EXPECT_LT(deviation(sets.at("onewave"), 2, 32), 1e-4);
}
