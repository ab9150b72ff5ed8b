// Form-factor interpolation: four-point Lagrange on 0.05 A^-1 steps and the Gaussian form.
#include <gtest/gtest.h>

#include <cmath>

#include "crystal/model/atomy.h"
#include "crystal/model/metrics.h"
#include "refine/sf/sfcalc.h"

using namespace vorn;

namespace {
double cubic(double s) { return 6.0 - 9.0 * s + 4.0 * s * s - 1.5 * s * s * s; }
double dcubic(double s) { return -9.0 + 8.0 * s - 4.5 * s * s; }
}  // namespace

TEST(Getdformf, ReproducesACubicAndClampsAtTheEnds) {
  float table[40];
  for (int k = 0; k < 40; ++k) table[k] = float(cubic(0.05 * k));
  float f, df;
  getdformf(table, 40, 0.f, f, df);
  EXPECT_EQ(f, table[0]);
  // Inside the table four points hold a cubic exactly.
  for (double s : {0.05, 0.137, 0.5, 1.234, 1.8}) {
    getdformf(table, 40, float(s), f, df);
    EXPECT_NEAR(f, cubic(s), 2e-5) << s;
    EXPECT_NEAR(df, dcubic(s), 2e-3) << s;
  }
  // Past the last value the missing places take the last value: a constant there.
  getdformf(table, 40, 2.5f, f, df);
  EXPECT_FLOAT_EQ(f, table[39]);
  EXPECT_NEAR(df, 0.f, 1e-4);
}

TEST(Setformf, GaussianAndEquidistantTables) {
  resetatomy();
  resetmetrics();
  atomy.Radiation = 1;
  atomy.NAtFormula = atomy.NAtFormulaPhase(1) = 1;
  // Carbon, IT1992 coefficients a1 b1 .. a4 b4 c.
  const float c[9] = {2.31f, 20.8439f, 1.02f, 10.2075f, 1.5886f, 0.5687f, 0.865f, 51.6512f, 0.2156f};
  for (int k = 0; k < 9; ++k) atomy.FFTable(k + 2, 1, 1) = c[k];
  atomy.FFType = atomy.FFTypePhase(1) = -9;
  for (double s : {0.0, 0.3, 1.1}) {
    refl.sinthl = float(s);
    setformf();
    double ref = c[8];
    for (int k = 0; k < 4; ++k) ref += c[2 * k] * std::exp(-c[2 * k + 1] * s * s);
    EXPECT_NEAR(atomy.FFCurrent(1), ref, 1e-5) << s;
  }
  // The same as an equidistant table of 60 values.
  for (int k = 1; k <= 60; ++k) atomy.FFTable(k, 1, 1) = float(cubic(0.05 * (k - 1)));
  atomy.FFType = atomy.FFTypePhase(1) = 60;
  refl.sinthl = 0.731f;
  setformf();
  EXPECT_NEAR(atomy.FFCurrent(1), cubic(0.731), 2e-5);
}
