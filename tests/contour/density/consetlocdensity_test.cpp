// Radial tables from the shipped wave functions: each shell holds one electron, and the
// derivative tables are the derivatives of the value tables.
#include <gtest/gtest.h>

#include <cmath>

#include "contour/density/condensity.h"
#include "crystal/atomdata_scratch.h"
#include "crystal/model/atomy.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"

using namespace vorn;

namespace {

class LocDensity : public atomdatatest::InstallTest {};

// Simpson over r = 0 .. 238/30 A of table r^2 (the table is 4 pi rho of one electron).
double electrons(const float* t) {
  const double h = 1. / 30.;
  double s = 0.;
  for (int m = 0; m < 239; ++m) {
    const double w = m == 0 || m == 238 ? 1. : m % 2 == 1 ? 4. : 2.;
    s += w * t[m] * (m * h) * (m * h);
  }
  return s * h / 3.;
}

}  // namespace

TEST_F(LocDensity, WaveFunctionShellsHoldOneElectron) {
  installshipped("wavef.dat");
  baskeys.WaveFile = tofield("wavef.dat", 256);
  metrics.KPhase = 1;
  atomy.NAtFormula = 1;
  atomy.AtTypeName(1, 1) = tofield("C", 2);
  atomy.PopCore(1, 1, 1) = 2.f;  // 1s
  atomy.PopVal(2, 1, 1) = 2.f;   // 2s
  atomy.PopVal(3, 1, 1) = 2.f;   // 2p
  consetlocdensity();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  EXPECT_NEAR(electrons(&atomy.RhoCoreTab(1, 1, 1)), 1.0, 1e-2);
  EXPECT_NEAR(electrons(&atomy.RhoValTab(1, 1, 1)), 1.0, 1e-3);
  // first and second derivatives of the valence shell against differences of its value
  // table, 0.5 - 3 A (the 1s core is too steep for differences at 1/30 A)
  {
    const float* v = &atomy.RhoValTab(1, 1, 1);
    const float* d = &atomy.RhoValDerTab(1, 1, 1, 1);
    const int shell = 1;
    for (int i = 16; i <= 91; i += 15) {
      const double h = 1. / 30.;
      const double d1 = (v[i + 1] - v[i - 1]) / (2 * h), d2 = (v[i + 1] - 2. * v[i] + v[i - 1]) / (h * h);
      EXPECT_NEAR(d[i], d1, 2e-2 * std::fabs(d1) + 1e-6) << shell << " " << i;
      EXPECT_NEAR(d[240 + i], d2, 5e-2 * std::fabs(d2) + 1e-5) << shell << " " << i;
    }
  }
}
