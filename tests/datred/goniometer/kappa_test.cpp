// Angle conversions of the kappa goniometer against rotations built here in double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "datred/goniometer/kumaconst.h"
#include "datred/goniometer/kumarotations.h"
#include "datred/goniometer/kumatoeuler.h"
#include "datred/goniometer/setting.h"
#include "datred/goniometer/uprav.h"
#include "platform/blocks/konst.h"
#include "platform/maths/products.h"

using namespace vorn;

namespace {

// Elements are m[row][column], the transpose of the storage by columns of the float matrices
// passed to multm.
struct M3 {
  double m[3][3];
};
// The empty braces zero c, which the sums need. In a product the right-hand factor acts first on a
// vector.
M3 mul(const M3& a, const M3& b) {
  M3 c{};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      for (int k = 0; k < 3; k++) c.m[i][j] += a.m[i][k] * b.m[k][j];
  return c;
}
M3 rx(double t) { return {{{1, 0, 0}, {0, std::cos(t), -std::sin(t)}, {0, std::sin(t), std::cos(t)}}}; }
M3 ry(double t) { return {{{std::cos(t), 0, std::sin(t)}, {0, 1, 0}, {-std::sin(t), 0, std::cos(t)}}}; }
M3 rz(double t) { return {{{std::cos(t), -std::sin(t), 0}, {std::sin(t), std::cos(t), 0}, {0, 0, 1}}}; }
// Rotation by t about the z axis tilted by incl about y.
M3 tilted(double t, double incl) { return mul(mul(ry(-incl), rz(-t)), ry(incl)); }

// kumaconst is shared by all tests, and some of them change KappaAlpha or KappaBeta, so it is
// reset on both sides of each test.
class Kappa : public ::testing::Test {
 protected:
  void SetUp() override { resetkumaconst(); }
  void TearDown() override { resetkumaconst(); }
};

TEST_F(Kappa, StartUpConstants) {
  const Kumaconst& k = kumaconst;
  EXPECT_FLOAT_EQ(k.KappaAlpha, 50.385f);
  EXPECT_FLOAT_EQ(k.KappaBeta, 0.05f);
  const double a = 50.385 * kToRad, b = 0.05 * kToRad;
  // With these angles t is about 0.9290 and cos(a) 0.6376, which gives 0.2914 for KapCoefA and
  // 0.4565 for KapCoefB.
  const double t = std::sin(a) * std::tan(a - b);
  EXPECT_NEAR(k.KapCoefA, t - std::cos(a), 1e-6);
  EXPECT_NEAR(k.KapCoefB, t * t - std::cos(a) * std::cos(a), 1e-6);
  // 3200 steps per degree are about 183346.5 per radian, where neighbouring floats lie 1/64 apart,
  // hence the wide tolerance.
  EXPECT_NEAR(k.StepsPerRad(1), 3200 / kToRad, 0.1);
  EXPECT_NEAR(k.StepsPerRad(2), 2 * 3200 / kToRad, 0.1);
  EXPECT_NEAR(k.StepsPerRad(3), 1600 / kToRad, 0.1);
}

TEST_F(Kappa, UpravBringsAnglesIntoTheHalfOpenRange) {
  const float cases[][2] = {{180, 180}, {-180, 180}, {540, 180}, {-190, 170}, {190, -170},
                            {0, 0},     {359.5f, -0.5f}, {1e7f, 280}, {-720, 0}};
  for (const auto& c : cases) {
    float a = c[0];
    uprav(a);
    float want = c[1];
    // The 280 in the table is only the remainder and lies outside the range; the value compared is
    // 280 - 360 = -80.
    if (c[0] == 1e7f) want = static_cast<float>(std::fmod(1e7, 360.0)) - 360.f;  // 1e7 = 27777 turns + 280
    EXPECT_NEAR(a, want, 1e-3) << c[0];
    EXPECT_TRUE(a > -180.f && a <= 180.f) << c[0];
  }
}

// For random kappa settings the Euler angles reproduce the kappa rotation, with |omega| <= 90.
TEST_F(Kappa, EulerAnglesReproduceTheKappaRotation) {
  std::mt19937 gen(97);
  std::uniform_real_distribution<double> any(-180.0, 180.0), tth(0.0, 150.0);
  const double alpha = kumaconst.KappaAlpha * kToRad, beta = kumaconst.KappaBeta * kToRad;
  for (int n = 0; n < 520; n++) {
    // ak holds omega, 2theta, kappa and phi in degrees.
    float ak[4] = {static_cast<float>(any(gen)), static_cast<float>(tth(gen)), static_cast<float>(any(gen)),
                   static_cast<float>(any(gen))};
    // A few settings near chi 0: kappa 0 leaves only the small tilt beta.
    if (n >= 500) ak[2] = n % 2 == 0 ? 0.f : 0.3f * static_cast<float>(n - 500);
    // The result comes in another order: phi, chi, omega, theta.
    float ae[4];
    kumatoeuler(ak, ae);
    EXPECT_FLOAT_EQ(ae[3], ak[1] / 2.f);
    // Omega + 180, -chi, phi + 180 describe the same rotation as omega, chi, phi; the bound on
    // omega selects one of the two.
    EXPECT_LE(std::fabs(ae[2]), 90.f) << n;
    // Whole rotations are compared because near chi 0 only the sum of omega and phi is well
    // determined, so single angles could differ for the same orientation.
    const M3 want = mul(mul(rz(-ak[0] * kToRad), tilted(ak[2] * kToRad, alpha)), tilted(ak[3] * kToRad, beta));
    const M3 got = mul(mul(rz(-ae[2] * kToRad), rx(ae[1] * kToRad)), rz(-ae[0] * kToRad));
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) ASSERT_NEAR(got.m[i][j], want.m[i][j], 1e-5) << n << " " << i << j;
  }
}

TEST_F(Kappa, WithoutTiltKappaZeroKeepsPhiAndOmega) {
  kumaconst.KappaBeta = 0.f;
  // The derived constants have to follow a changed KappaBeta before any conversion uses them.
  kumaderive();
  const float ak[4] = {35.f, 40.f, 0.f, -120.f};
  float ae[4];
  kumatoeuler(ak, ae);
  // Here omega and phi turn about the same axis and only their sum, -85, is fixed by the rotation;
  // this expects each to keep its own value.
  EXPECT_FLOAT_EQ(ae[0], -120.f);
  EXPECT_FLOAT_EQ(ae[1], 0.f);
  EXPECT_FLOAT_EQ(ae[2], 35.f);
  EXPECT_FLOAT_EQ(ae[3], 20.f);
}

TEST_F(Kappa, AngkumaTreatsHalfAStepAsZero) {
  // This is about 2.2e-6 rad, more than the 1e-6 tolerance, so a plain atan2 would fail the check
  // against kPi below.
  const float tiny = 0.4f / kumaconst.StepsPerRad(1);
  EXPECT_NEAR(angkuma(1.f, 1.f), kPi / 4, 1e-6);
  EXPECT_NEAR(angkuma(1.f, -1.f), 3 * kPi / 4, 1e-6);
  EXPECT_NEAR(angkuma(-1.f, -1.f), -3 * kPi / 4, 1e-6);
  EXPECT_NEAR(angkuma(tiny, -1.f), kPi, 1e-6);
  EXPECT_NEAR(angkuma(1.f, tiny), kPi / 2, 1e-6);
  EXPECT_NEAR(angkuma(-1.f, tiny), -kPi / 2, 1e-6);
  // Both arguments count as zero and the angle is 0, where atan2 would give kPi / 4.
  EXPECT_NEAR(angkuma(tiny, tiny), 0.0, 1e-6);
}

TEST_F(Kappa, SettingOfAVectorAlongTheBeamTakesTheSmallAngleBranch) {
  // t = x3 cos(beta) - x1 sin(beta) = 0.
  const float b = kumaconst.KappaBeta * static_cast<float>(kToRad);
  const float x[3] = {std::cos(b), 0.f, std::sin(b)};
  // ang[1] is theta in radians, an input that must come back unchanged.
  float ang[4] = {0.f, 0.2f, 0.f, 0.f}, m[9];
  int ich = -1;
  setting(x, ang, m, ich);
  EXPECT_EQ(kumaconst.RefSetting(1), 0.f);
  EXPECT_EQ(kumaconst.RefSetting(3), 0.f);
  EXPECT_FLOAT_EQ(ang[1], 0.2f);
}

TEST_F(Kappa, SettingOutOfReachOfTheGeometryIsRefused) {
  // Kappa can tilt the phi axis by at most about 2 alpha, here 60 degrees, while a vector along z
  // needs about 90. The ratio is 0.8665 / 0.5 = 1.73; with the start-up alpha it is 0.83.
  kumaconst.KappaAlpha = 30.f;  // cos(alpha - beta) / sin(alpha) > 1
  kumaderive();
  const float x[3] = {0.f, 0.f, 1.f};
  float ang[4] = {0.f, 0.2f, 0.f, 0.f}, m[9];
  int ich = 0;
  setting(x, ang, m, ich);
  EXPECT_EQ(ich, 2);
}

// The setting brings the scattering vector onto y of the goniometer frame, for every azimuth
// it is turned to, and rpsi gives back the azimuth. Without the tilt beta exactly; with the
// start-up tilt to its own size (0.05 degrees, 9e-4 rad).
TEST_F(Kappa, SettingsAtEveryAzimuthPutTheVectorOnY) {
  std::mt19937 gen(1001);
  std::normal_distribution<double> nd;
  std::uniform_real_distribution<double> azimuth(-3.0, 3.0);
  int used = 0;
  for (const float beta : {0.f, 0.05f}) {
    kumaconst.KappaBeta = beta;
    kumaderive();
    const double tol = beta == 0.f ? 1e-4 : 2e-3;
    for (int n = 0; n < 60; n++) {
      // Three normal deviates scaled to unit length give directions spread evenly over the sphere.
      double v[3] = {nd(gen), nd(gen), nd(gen)};
      const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      float x[3];
      for (int i = 0; i < 3; i++) x[i] = static_cast<float>(v[i] / l);
      float ang[4] = {0.f, 0.3f, 0.f, 0.f}, m[9];
      int ich = 0;
      setting(x, ang, m, ich);
      if (ich != 0) continue;
      // The offset belongs to the reference setting just stored in kumaconst, so it is read after
      // each call of setting.
      const float offset = kumaconst.PsiOffset;
      const float psi = static_cast<float>(azimuth(gen));
      float a[4], r[9];
      int ierr = 0;
      // No vector is passed: the rotation starts from that stored reference, and subtracting the
      // offset makes psi the absolute azimuth.
      anglesfromrotation(a, r, psi - offset, ierr);
      if (ierr != 0) continue;
      used++;
      EXPECT_FLOAT_EQ(a[1], 0.3f);
      // G = S1(omega - theta) S2(kappa) S1(phi).
      const float s1[9] = {std::cos(a[3]), -std::sin(a[3]), 0.f, std::sin(a[3]), std::cos(a[3]), 0.f, 0.f, 0.f, 1.f};
      // Stored by columns, this is rz(-phi); r already holds the omega and kappa turns, so phi is
      // the one factor left to multiply on the right.
      float g[9], gx[3];
      multm(r, s1, g, 3, 3, 3);
      multm(g, x, gx, 3, 3, 1);
      EXPECT_NEAR(gx[0], 0.f, tol) << n;
      EXPECT_NEAR(gx[1], 1.f, tol) << n;
      EXPECT_NEAR(gx[2], 0.f, tol) << n;
      // rpsi returns the azimuth with the opposite sign, so adding what was requested leaves zero
      // or a whole number of turns.
      double back = rpsi(a[0] - a[1], a[2], a[3]) + psi - offset;
      // Whole turns are removed, so a sum of 2 pi counts as 0.
      back = std::remainder(back, 2 * kPi);
      EXPECT_NEAR(back, 0.0, tol) << n;
    }
  }
  // Skipped settings check nothing, so more than half of the 120 tries must get through for the
  // test to mean anything.
  EXPECT_GT(used, 60);  // some azimuths are out of reach of the kappa geometry (ierr 2)
}

}  // namespace
