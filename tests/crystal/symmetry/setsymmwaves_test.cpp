// Wave correspondence of operators.
#include <gtest/gtest.h>

#include "crystal/basic.h"
#include "crystal/symmetry/setsymmwaves.h"

using namespace vorn;

namespace {

class SetSymmWaves : public ::testing::Test {
 protected:
  void SetUp() override {
    resetsymm();
    resetmodul();
    resetmetrics();
    resetwaves();
    resetcomp();
  }
  // Operator j with the internal block gamma (ni x ni by columns), identity elsewhere.
  static void op(int j, int ndim, const float* gamma) {
    for (int i = 1; i <= 3; ++i) symm.SymmRot((i - 1) * ndim + i, j, 1, 1) = 1.f;
    const int ni = ndim - 3;
    for (int c = 1; c <= ni; ++c)
      for (int r = 1; r <= ni; ++r) symm.SymmRot((c + 2) * ndim + r + 3, j, 1, 1) = gamma[(c - 1) * ni + r - 1];
  }
};

// Waves k q1, k = 1..32 (the fresh set of one internal dimension).
TEST_F(SetSymmWaves, OneDimensionIdentityInversionAndMissingImage) {
  modul.NDim = 4;
  modul.NDimI = 1;
  symm.NSymm = 3;
  for (int k = 1; k <= 32; ++k) waves.KWave(1, k, 1) = k;
  const float one = 1.f, minus = -1.f, two = 0.5f;  // the inverse of 0.5 is 2
  op(1, 4, &one);
  op(2, 4, &minus);
  op(3, 4, &two);
  waves.KWaveSymm(1, 1, 1, 2) = 77;  // another phase stays as it is
  setsymmwaves();
  for (int k = 1; k <= 32; ++k) {
    EXPECT_EQ(waves.KWaveSymm(k, 1, 1, 1), k);
    EXPECT_EQ(waves.KWaveSymm(k, 2, 1, 1), -k);
    EXPECT_EQ(waves.KWaveSymm(k, 3, 1, 1), 2 * k <= 32 ? 2 * k : 0) << k;
  }
  EXPECT_EQ(waves.KWaveSymm(1, 1, 1, 2), 77);
}

// Waves (1,0), (0,1), (1,1), (1,-1); undefined slots hold zero vectors, which map onto slot 5.
TEST_F(SetSymmWaves, TwoDimensionsSwapOfQ1AndQ2) {
  modul.NDim = 5;
  modul.NDimI = 2;
  symm.NSymm = 1;
  const int w[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  for (int k = 1; k <= 4; ++k) {
    waves.KWave(1, k, 1) = w[k - 1][0];
    waves.KWave(2, k, 1) = w[k - 1][1];
  }
  const float swap[4] = {0.f, 1.f, 1.f, 0.f};
  op(1, 5, swap);
  setsymmwaves();
  EXPECT_EQ(waves.KWaveSymm(1, 1, 1, 1), 2);
  EXPECT_EQ(waves.KWaveSymm(2, 1, 1, 1), 1);
  EXPECT_EQ(waves.KWaveSymm(3, 1, 1, 1), 3);
  EXPECT_EQ(waves.KWaveSymm(4, 1, 1, 1), -4);  // (-1, 1) is the opposite of wave 4
  EXPECT_EQ(waves.KWaveSymm(5, 1, 1, 1), 5);
}

}  // namespace
