// Form-factor tables: reading from the basic-data unit, and the cubic interpolation
// coefficients of tables in steps.
#include "crystal/scattering/formfactors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "crystal/atomdata_scratch.h"
#include "crystal/model/atomy.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

class ReadTable : public atomdatatest::InstallTest {
 protected:
  // The basic-data unit positioned after the keyword line.
  void openm50(const std::string& body) {
    atomdatatest::writetext("t.m50", "atom Fe\n" + body);
    openfile(units.CommandUnit, "t.m50", "formatted", "old");
    ASSERT_EQ(units.ErrFlag, 0);
    std::string keyword;
    ASSERT_EQ(unitreadrecord(units.CommandUnit, keyword), UnitOk);
  }
};

TEST_F(ReadTable, AnalyticalCoefficientsGiveTheirSum) {
  openm50("1 0.5 1\n 1.5 1 2.5\n1 3.5 1\n");
  float ff[121];
  for (float& v : ff) v = -7.f;
  readfffromm50(ff, -9);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_FLOAT_EQ(ff[0], 5.f);
  const float expected[9] = {1, 0.5f, 1, 1.5f, 1, 2.5f, 1, 3.5f, 1};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(ff[i + 1], expected[i]);
  EXPECT_FLOAT_EQ(ff[10], -7.f);
}

TEST_F(ReadTable, ValuesOverAnyNumberOfLines) {
  std::string body;
  for (int i = 1; i <= 62; ++i) body += std::to_string(i) + (i % 5 == 0 || i % 7 == 0 ? "\n" : " ");
  openm50(body + "\nnext");
  float ff[121] = {};
  readfffromm50(ff, -62);
  EXPECT_EQ(units.ErrFlag, 0);
  for (int i = 1; i <= 62; ++i) EXPECT_FLOAT_EQ(ff[i - 1], static_cast<float>(i));
  std::string next;
  EXPECT_EQ(unitreadrecord(units.CommandUnit, next), UnitOk);
  EXPECT_EQ(next, "next");
}

TEST_F(ReadTable, ShortOrBadTablesSetTheFlag) {
  const char* bodies[] = {"1 2 3\n", "1 2 x3 4 5 6 7 8 9 10\n"};
  for (const char* body : bodies) {
    units.ErrFlag = 0;
    openm50(body);
    float ff[121] = {};
    readfffromm50(ff, 10);
    EXPECT_EQ(units.ErrFlag, 1) << body;
    unitclose(units.CommandUnit);
  }
}

// p(s) = 3 - 2 s + 0.5 s^2 - 0.1 s^3 is reproduced by every cubic of the fit.
double cubic(double s) { return 3 - 2 * s + 0.5 * s * s - 0.1 * s * s * s; }

// The structure factor's evaluation of the fitted table at s.
float interpolate(int t, float s, const Arr1<float, FFStepPoints>& x) {
  int j = 1;
  while (j < FFStepPoints && !(s < x(j))) ++j;
  j = std::min(std::max(j, 2), 52);
  const float u = (s - x(j)) / (x(j - 1) - x(j));
  const auto c = [&](int i) { return atomy.FFCoef(i, j, t, metrics.KPhase); };
  return c(1) + u * (c(2) + u * (c(3) + u * c(4)));
}

TEST(SetIntFormFCoef, CubicTablesAreReproduced) {
  resetatomy();
  resetmetrics();
  metrics.KPhase = 2;
  atomy.NAtFormula = 2;
  atomy.AtTypeFull(1, 2) = tofield("Fe", 7);
  atomy.AtTypeFull(2, 2) = tofield("H", 7);
  for (int k = 1; k <= FFStepPoints; ++k) {
    atomy.FFTable(k, 1, 2) = static_cast<float>(cubic(atomy.SinThLTab(k)));
    atomy.FFTable(k, 2, 2) = static_cast<float>(cubic(atomy.SinThLTabH(k)));
  }
  setintformfcoef();
  for (int t = 1; t <= 2; ++t) {
    const auto& x = t == 2 ? atomy.SinThLTabH : atomy.SinThLTab;
    for (int j = 2; j <= 52; ++j) {
      const float x2 = x(j), h = x(j - 1) - x(j);
      // At the four points of the slot, and half-way inside it.
      for (int k = j - 1; k <= j + 2; ++k) {
        const float u = (x(k) - x2) / h;
        const auto c = [&](int i) { return atomy.FFCoef(i, j, t, 2); };
        const float f = c(1) + u * (c(2) + u * (c(3) + u * c(4)));
        EXPECT_NEAR(f, atomy.FFTable(k, t, 2), 2e-5 * std::fabs(atomy.FFTable(k, t, 2)) + 2e-5)
            << "type " << t << " slot " << j << " point " << k;
      }
      const float s = 0.5f * (x(j) + x(j + 1));
      EXPECT_NEAR(interpolate(t, s, x), cubic(s), 1e-4 * std::fabs(cubic(s)) + 1e-4)
          << "type " << t << " slot " << j;
    }
  }
  // Beyond 1.8 A^-1 slot 52 extrapolates its cubic (through 1.5 .. 1.8 on the standard grid).
  EXPECT_NEAR(interpolate(1, 2.5f, atomy.SinThLTab), cubic(2.5), 1e-3);
  // Slots 53..56 are filled too, all from the points 53..56 (centre 54).
  EXPECT_NEAR(atomy.FFCoef(1, 56, 1, 2), cubic(atomy.SinThLTab(54)), 1e-4);
  EXPECT_EQ(atomy.FFCoef(4, 56, 1, 2), atomy.FFCoef(4, 53, 1, 2));
}

}  // namespace
