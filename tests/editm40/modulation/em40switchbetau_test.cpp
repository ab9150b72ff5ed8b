// The switch of the harmonic ADP between the stored form and U: B = 8 pi^2 U for isotropic
// atoms, beta_ij = F_ij U_ij with the factors of the atom's composite part.
#include <gtest/gtest.h>

#include "crystal/atoms.h"
#include "editm40/modulation/em40switchbetau.h"
#include "platform/blocks/konst.h"
#include "crystal/model/metrics.h"

using namespace vorn;

namespace {

TEST(Em40SwitchBetaU, RoundTripAndOtherPhasesUntouched) {
  resetcm4();
  resetmetrics();
  metrics.KPhase = 1;
  cm4.NAtInd = 3;
  const float f[6] = {0.2f, 0.3f, 0.4f, 0.05f, 0.06f, 0.07f};
  for (int j = 1; j <= 6; ++j) {
    metrics.UToBetaFactor(j, 1, 1) = f[j - 1];
    metrics.UToBetaFactor(j, 2, 1) = 2.f * f[j - 1];
  }
  cm4.AdpType(1) = 1;
  cm4.AtPhase(1) = 1;
  cm4.AtPart(1) = 1;
  cm4.Beta(1, 1) = konst.EightPiSq * 0.1f;
  cm4.AdpType(2) = 2;
  cm4.AtPhase(2) = 1;
  cm4.AtPart(2) = 2;
  cm4.AdpType(3) = 2;
  cm4.AtPhase(3) = 2;
  cm4.AtPart(3) = 1;
  for (int j = 1; j <= 6; ++j) cm4.Beta(j, 2) = cm4.Beta(j, 3) = 0.01f * j;
  em40switchbetau(0, 0);
  EXPECT_NEAR(cm4.Beta(1, 1), 0.1f, 1e-7f);
  for (int j = 1; j <= 6; ++j) {
    EXPECT_NEAR(cm4.Beta(j, 2), 0.01f * j / (2.f * f[j - 1]), 1e-6f);
    EXPECT_EQ(cm4.Beta(j, 3), 0.01f * j);
  }
  em40switchbetau(1, 0);
  EXPECT_NEAR(cm4.Beta(1, 1), konst.EightPiSq * 0.1f, 1e-5f);
  for (int j = 1; j <= 6; ++j) EXPECT_NEAR(cm4.Beta(j, 2), 0.01f * j, 1e-7f);
  // One atom alone.
  em40switchbetau(0, 2);
  EXPECT_NEAR(cm4.Beta(1, 1), konst.EightPiSq * 0.1f, 1e-5f);
  EXPECT_NEAR(cm4.Beta(1, 2), 0.01f / 0.4f, 1e-6f);
}

}  // namespace
