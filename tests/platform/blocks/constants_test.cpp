/*
 * Checks the start values of the global blocks konst, defsize, baskeys and control, and that their
 * reset functions bring them back after a change. The blocks are shared by the whole process, so
 * the last test resets what it has changed before it ends. The konst tests read the tables without
 * a reset of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/blocks/baskeys.h"
#include "platform/blocks/control.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/konst.h"

using namespace vorn;

TEST(Konst, RealConstantsInSinglePrecision) {
  const double pi = 3.14159265358979323846;
  EXPECT_EQ(konst.ToRad, static_cast<float>(pi / 180.0));
  EXPECT_EQ(konst.Pi, static_cast<float>(pi));
  EXPECT_EQ(konst.TwoPi, static_cast<float>(2.0 * pi));
  EXPECT_EQ(konst.FourPi, static_cast<float>(4.0 * pi));
  EXPECT_EQ(konst.EightPiSq, static_cast<float>(8.0 * pi * pi));
  EXPECT_EQ(konst.LogicalTrue, 1);
  EXPECT_EQ(konst.LogicalFalse, 0);
}

TEST(Konst, TablesOfIntegersPrimesAndFactorials) {
  for (int k = -500; k <= 500; ++k) ASSERT_EQ(konst.intconst(k), k);
  const int primes[10] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29};
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(konst.Primes(i), primes[i - 1]);
  std::uint64_t exact = 1;
  for (int i = 0; i <= 20; ++i) {
    // Skipping i = 0 keeps 0! at 1. The loop can go no further than 20, since 21! no longer fits
    // 64 bits.
    if (i > 0) exact *= static_cast<std::uint64_t>(i);
    const double e = static_cast<double>(exact);
    // For example, 13! is 1024 * 6081075, which a float holds exactly. The odd part of 14! is
    // 42567525, above 2^24 = 16777216, so a relative tolerance takes over there.
    if (i <= 13)  // the odd part of n! fits 24 bits up to 13!
      EXPECT_EQ(konst.Factorial[i], static_cast<float>(e)) << i;
    else
      EXPECT_NEAR(konst.Factorial[i] / e, 1.0, 2e-6) << i;
  }
}

TEST(Blocks, StartValuesAndResets) {
  const float sizes[10] = {7, 7, 5, 5, 7, 7, 7, 7, 7, 8};
  const float got[10] = {defsize.CrwXd, defsize.CrwYd,   defsize.CheckXd,  defsize.CheckYd, defsize.EdwYd,
                         defsize.ButYd, defsize.UpDownXd, defsize.UpDownYd, defsize.SelwYd,  defsize.MenuLineYd};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], sizes[i]) << i + 1;
  defsize.ButYd = 7.4f;
  defsize.FrameWidth = 1.2f;
  resetdefsize();
  EXPECT_EQ(defsize.ButYd, 7.0f);
  EXPECT_EQ(defsize.FrameWidth, 0.0f);

  konst.intconst(3) = 4;  // a callee that wrote through a passed constant
  konst.Factorial[5] = 0;
  resetkonst();
  EXPECT_EQ(konst.intconst(3), 3);
  EXPECT_EQ(konst.Factorial[5], 120.0f);

  EXPECT_FALSE(baskeys.GraphicsOn);
  // The empty name is a field of 20 blanks, not a string of length zero.
  EXPECT_EQ(baskeys.ComponentName, std::string(20, ' '));
  baskeys.GraphicsOn = true;
  resetbaskeys();
  EXPECT_FALSE(baskeys.GraphicsOn);

  EXPECT_TRUE(control.RoundAsActa);
  control.RoundAsActa = false;
  resetcontrol();
  EXPECT_TRUE(control.RoundAsActa);
}
