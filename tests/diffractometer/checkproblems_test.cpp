// Motor positions and the collision checks of the KM4 diffractometer: hand values of the
// steps, the phi calibration, the zones of the kappa block and the scan layouts.
#include <gtest/gtest.h>

#include <cmath>

#include "datred/goniometer/kumaconst.h"
#include "diffractometer/checkproblems.h"
#include "platform/blocks/konst.h"

using namespace vorn;

namespace {

class Km4Checks : public ::testing::Test {
 protected:
  void SetUp() override { resetkumaconst(); }
  void TearDown() override { resetkumaconst(); }
};

TEST_F(Km4Checks, ZonesOfTheKappaBlock) {
  struct Case {
    int kappa, omega, zone;  // steps: kappa 1600, omega 3200 per degree; t = omega + 1.425 kappa
  } cases[] = {
      {0, 123456, 0},
      {1, -64000, 0},
      {-144000, -337600, 0},   // kappa -90 exactly is not beyond the band's edge
      {-192000, -64000, -9},   // kappa -120, omega -20: t = -337600
      {192000, 64000, 9},      // the mirror image
      {-192000, -219601, -1},  // t = -493201
      {-192000, -219600, -1},  // t = -493200, the low edge
      {-192000, -219599, -9},
      {-192000, -54000, -9},   // t = -327600, the high edge
      {-192000, -53999, -2},
      {192000, 53999, 2},
      {-144001, -300000, -1},  // t = -505201.4
  };
  for (const Case& c : cases) {
    int z = 99;
    koarea(z, c.kappa, c.omega);
    EXPECT_EQ(z, c.zone) << c.kappa << " " << c.omega;
  }
}

TEST_F(Km4Checks, LimitsComeBeforeTheBand) {
  struct Case {
    int ist[4];
    int zone;
  } cases[] = {
      {{800000, 0, 0, 0}, 0},
      {{800001, 0, 0, 0}, -5},
      {{-800001, 0, 0, 0}, -6},
      {{0, 528001, 0, 0}, -7},
      {{0, -322401, 0, 0}, -8},
      {{0, 0, 312001, 0}, -3},
      {{0, 0, -312001, 0}, -4},
      {{900000, -322401, -312001, 0}, -8},  // 2theta first
      {{900000, 0, -312001, 0}, -4},        // then kappa
      {{-64000, 0, -192000, -5000000}, -9}, // phi is not limited
  };
  for (const Case& c : cases) {
    int z = 99;
    kotarea(z, c.ist);
    EXPECT_EQ(z, c.zone) << c.ist[0] << " " << c.ist[1] << " " << c.ist[2];
  }
}

TEST_F(Km4Checks, MotorStepsAndPhiCalibration) {
  EXPECT_EQ(inphi(5.f), 7996);  // nint(1600 * 4.9975)
  EXPECT_EQ(inphi(0.f), 0);
  EXPECT_EQ(inphi(360.f), 576000);
  EXPECT_EQ(inphi(180.f), 288048);  // 180.03 degrees calibrated
  EXPECT_EQ(inphi(355.f), static_cast<int>(std::lround(1600 * (360 - 9.99 * 0.5))));
  EXPECT_EQ(inphi(-10.f), static_cast<int>(std::lround(1600 * 350.01)));
  EXPECT_EQ(inphi(370.f), inphi(10.f));
  // phi -10 degrees is brought to 350 first; omega beyond 180 by one turn.
  float ang[4] = {190.f * kToRadF, 10.f * kToRadF, -30.f * kToRadF, -10.f * kToRadF};
  int ist[4];
  angleinsteps(ang, ist);
  EXPECT_NEAR(ang[0], -170.f * kToRadF, 1e-6);
  EXPECT_NEAR(ang[3], 350.f * kToRadF, 1e-5);
  EXPECT_EQ(ist[0], -544000);
  EXPECT_EQ(ist[1], 64000);  // the detector at 2theta = 20 degrees
  EXPECT_EQ(ist[2], -48000);
  EXPECT_EQ(ist[3], static_cast<int>(std::lround(1600 * 350.01)));
}

TEST_F(Km4Checks, ScanLayouts) {
  const int pos[4] = {100000, 0, 0, 5000};
  int s[4], e[4];
  // Steps at theta 0: W = 4800, d1 = 81.36.
  kumascanends(pos, 0.f, s, e);
  EXPECT_EQ(s[0], 100000 - 2400);
  EXPECT_EQ(e[0], s[0] + 4779);
  EXPECT_EQ(s[1], 0);
  EXPECT_EQ(e[1], 0);
  EXPECT_EQ(s[2], 0);
  EXPECT_EQ(e[3], 5000);
  // Shifted by half a step.
  kumaconst.ScanMode = 2;
  kumascanends(pos, 0.f, s, e);
  EXPECT_EQ(s[0], 100000 - 2400 + 41);
  EXPECT_EQ(e[0], s[0] + 4779);
  // Continuous, with a 2theta part of ratio 2 at theta 30 degrees: W = 3200 (1.5 + 0.35 tan 30).
  kumaconst.ScanMode = 0;
  kumaconst.ScanRatio = 2.f;
  const int pos2[4] = {100000, 192000, 0, 0};
  const double w = 3200 * (1.5 + 0.35 * std::tan(30 * kToRadF));
  kumascanends(pos2, 30.f * kToRadF, s, e);
  EXPECT_EQ(s[0], static_cast<int>(100000 - 0.5 * w));
  EXPECT_EQ(e[0], static_cast<int>(s[0] + w));
  EXPECT_EQ(s[1], static_cast<int>(192000 - w));
  EXPECT_EQ(e[1], static_cast<int>(s[1] + 2 * w));
  // Below ScanThetaMin the 2theta part is not moved.
  kumaconst.ScanThetaMin = 40.f * kToRadF;
  kumascanends(pos2, 30.f * kToRadF, s, e);
  EXPECT_EQ(s[1], 192000);
  EXPECT_EQ(e[1], 192000);
}

TEST_F(Km4Checks, ProblemCodes) {
  struct Case {
    const char* name;
    float omega, theta, kappa, phi;  // degrees
    int code;
  } cases[] = {
      {"free", 20.f, 10.f, 30.f, 40.f, 0},
      {"kappa block in the band", -20.f, 0.f, -120.f, 0.f, 3},
      {"kappa beyond its limit", 10.f, 10.f, 196.f, 0.f, 5},
      {"2theta beyond its limit", 10.f, 83.f, 0.f, 0.f, 5},
      {"detector arm", -20.f + 2 * 31.25f - 180.f, 31.25f, -120.f, 0.f, 4},
  };
  for (const Case& c : cases) {
    float ang[4] = {c.omega * kToRadF, c.theta * kToRadF, c.kappa * kToRadF, c.phi * kToRadF};
    int ist[4], code = -1;
    checkproblems(ang, ist, code);
    EXPECT_EQ(code, c.code) << c.name;
  }
}

TEST_F(Km4Checks, ScanAcrossZonesAndTheDispersionShift) {
  // A band narrower than the scan: the start lies below it (-1), the end above it (-2), and
  // neither end collides.
  kumaconst.CollLow = -330000;
  kumaconst.CollHigh = -329000;
  kumaconst.DispRatio = 1.f;
  // kappa -120 (t = omega - 273600): omega -55800 puts the position at t = -329400.
  float ang[4] = {-55800.f / kumaconst.StepsPerRad(1), 0.f, -120.f * kToRadF, 0.f};
  int ist[4], code = -1;
  checkproblems(ang, ist, code);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(ist[0], -55800);
  // The dispersion shift: omega moves by theta' - theta, the detector to 2theta'.
  resetkumaconst();
  const float th = 20.f * kToRadF;
  float a2[4] = {40.f * kToRadF, th, 0.f, 0.f};
  checkproblems(a2, ist, code);
  const int x = static_cast<int>(std::lround(kumaconst.StepsPerRad(1) * std::asin(1.00201 * std::sin(th))));
  EXPECT_EQ(ist[1], 2 * x);
  EXPECT_EQ(ist[0], 128000 - 128000 / 2 + x);
  EXPECT_EQ(code, 0);
}

TEST_F(Km4Checks, DetectorArmAndBeam) {
  // kappa -120: the arm at omega - 2theta + 180 inside the band gives 4; the beam at
  // omega + 180 inside it gives 17.
  int b = 0, c = 0, code = 0;
  // t = x - 273600 inside (-493200, -327600]: x = -100000 for the arm.
  const int arm[4] = {-576000 + 2 * 100000 - 100000, 2 * 100000, -192000, 0};
  checkbeam(b, c, arm, code);
  EXPECT_EQ(b, -9);
  EXPECT_EQ(code, 4);
  code = 0;
  const int beam[4] = {-576000 - 100000 + 1152000, 400000, -192000, 0};  // omega + 180 folds to -100000
  checkbeam(b, c, beam, code);
  EXPECT_EQ(c, -9);
  EXPECT_EQ(code, 17);
  code = 0;
  const int none[4] = {0, 0, 0, 0};
  checkbeam(b, c, none, code);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(code, 0);
}

}  // namespace
