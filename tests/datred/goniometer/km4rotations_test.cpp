// Rotations and settings of the KM4 kappa goniometer: the kappa rotation and the solving of a
// goniometer rotation against numpy (tools/ref/km4.py), the cases of the rotation helpers, and
// the settings of a reflection at an azimuth.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "datred/goniometer/kumaangles.h"
#include "datred/goniometer/kumaconst.h"
#include "datred/goniometer/kumarotations.h"
#include "datred/goniometer/setrotmataboutaxis.h"
#include "files/reflfiles/ormat.h"
#include "platform/blocks/konst.h"
#include "platform/maths/products.h"

using namespace vorn;

namespace {

struct Setting {
  double omega, kappa, phi, s2[9], t[9];  // matrices by rows
};

std::vector<Setting> settings() {
  std::vector<Setting> v;
  std::ifstream f(std::string(VORN_TEST_DATA) + "/ref/km4_numpy.txt");
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Setting x;
    s >> x.omega >> x.kappa >> x.phi;
    for (double& e : x.s2) s >> e;
    for (double& e : x.t) s >> e;
    v.push_back(x);
  }
  return v;
}

// Element (i, j) of a 3 x 3 matrix stored by columns, counted from 1.
float el(const float* m, int i, int j) { return m[(i - 1) + 3 * (j - 1)]; }

class Km4 : public ::testing::Test {
 protected:
  void SetUp() override {
    resetkumaconst();
    resetormat();
    lambda_ = atomy.LamAve;
    atomy.LamAve = 0.71073f;
  }
  void TearDown() override {
    resetkumaconst();
    resetormat();
    atomy.LamAve = lambda_;
  }
  float lambda_ = 0.f;
};

TEST_F(Km4, StartUpMotorConstants) {
  const Kumaconst& k = kumaconst;
  const int half[4] = {576000, 576000, 288000, 288000};
  const int low[4] = {-800000, -322400, -312000, 0}, high[4] = {800000, 528000, 312000, 0};
  for (int i = 1; i <= 4; i++) {
    EXPECT_EQ(k.HalfTurn(i), half[i - 1]) << i;
    EXPECT_EQ(k.LowLimit(i), low[i - 1]) << i;
    EXPECT_EQ(k.HighLimit(i), high[i - 1]) << i;
  }
  // The limits in degrees: omega 250, 2theta -100.75 .. 165, kappa 195.
  EXPECT_FLOAT_EQ(k.HighLimit(1) / k.StepsPerDeg(1), 250.f);
  EXPECT_FLOAT_EQ(k.LowLimit(2) / k.StepsPerDeg(2), -100.75f);
  EXPECT_FLOAT_EQ(k.HighLimit(3) / k.StepsPerDeg(3), 195.f);
  EXPECT_FLOAT_EQ(k.PhiCalib(1), 0.f);
  EXPECT_FLOAT_EQ(k.PhiCalib(2), 9.995f);
  EXPECT_FLOAT_EQ(k.PhiCalib(19), 180.03f);
  EXPECT_FLOAT_EQ(k.PhiCalib(37), 360.f);
  EXPECT_EQ(k.CollKappa, -144000);
  EXPECT_EQ(k.CollLow, -493200);
  EXPECT_EQ(k.CollHigh, -327600);
  EXPECT_FLOAT_EQ(k.CollSlope, -1.425f);
  EXPECT_EQ(k.ScanMode, 1);
  EXPECT_EQ(k.ScanPoints, 60);
  EXPECT_FLOAT_EQ(k.DispRatio, 1.00201f);
  EXPECT_FLOAT_EQ(k.ScanA, 1.5f);
  EXPECT_FLOAT_EQ(k.ScanB, 0.35f);
  EXPECT_NEAR(k.SinB, std::sin(0.05 * kPi / 180), 1e-9);
  EXPECT_NEAR(k.CosB, std::cos(0.05 * kPi / 180), 1e-7);
  // A value from a KM4 data file is replaced by the start-up one.
  kumaconst.KappaAlpha = 45.f;
  kumainit();
  EXPECT_FLOAT_EQ(kumaconst.KappaAlpha, 50.385f);
}

// S2 against numpy's Ry(-alpha) Rz(-t) Ry(alpha) Ry(-beta); steps 5 to 9 of the decomposition
// give back omega, kappa, phi of T = S1(omega) S2(kappa) S1(phi).
TEST_F(Km4, KappaRotationAndItsDecompositionAgreeWithNumpy) {
  const std::vector<Setting> v = settings();
  ASSERT_EQ(v.size(), 1000u);
  int n = 0;
  for (const Setting& s : v) {
    float m[9], t[9], w[9];
    storematrix(m, static_cast<float>(s.kappa), 2);
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) ASSERT_NEAR(el(m, i, j), s.s2[3 * (i - 1) + j - 1], 1e-6) << n;
    // T from the rotations of the code, against numpy's product.
    float s1a[9], s1b[9];
    storematrix(s1a, static_cast<float>(s.omega), 1);
    storematrix(s1b, static_cast<float>(s.phi), 1);
    multm(s1a, m, w, 3, 3, 3);
    multm(w, s1b, t, 3, 3, 3);
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) ASSERT_NEAR(el(t, i, j), s.t[3 * (i - 1) + j - 1], 1e-6) << n;
    // numpy's T, with a reference kappa of the same sign and phi 0.
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) t[(i - 1) + 3 * (j - 1)] = static_cast<float>(s.t[3 * (i - 1) + j - 1]);
    float ang[4] = {9.f, 0.2f, s.kappa < 0 ? -1.f : 1.f, 0.f};
    int ierr = -1;
    anglesfromtmatrix(t, ang, ierr);
    ASSERT_EQ(ierr, -1) << n;  // left alone when T is reachable
    EXPECT_NEAR(std::remainder(ang[0] - s.omega, 2 * kPi), 0.0, 1e-5) << n;
    EXPECT_NEAR(ang[2], s.kappa, 1e-5) << n;
    EXPECT_NEAR(std::remainder(ang[3] - s.phi, 2 * kPi), 0.0, 1e-5) << n;
    EXPECT_LE(std::fabs(ang[3]), kPi + 1e-6) << n;
    EXPECT_FLOAT_EQ(ang[1], 0.2f);
    n++;
  }
}

TEST_F(Km4, KappaZeroLeavesTheTiltOfThePhiAxis) {
  float m[9];
  storematrix(m, 0.f, 2);
  // Ry(-beta): a turn by 0.05 degrees about y.
  const double b = 0.05 * kPi / 180;
  EXPECT_NEAR(el(m, 1, 1), std::cos(b), 1e-7);
  EXPECT_NEAR(el(m, 1, 3), -std::sin(b), 1e-7);
  EXPECT_NEAR(el(m, 3, 1), std::sin(b), 1e-7);
  EXPECT_NEAR(el(m, 2, 2), 1.0, 1e-7);
  EXPECT_GT(std::fabs(el(m, 1, 3)), 8e-4f);
  // S4 is Ry(-t) and any other code the identity.
  storematrix(m, static_cast<float>(kPi / 2), 4);
  EXPECT_NEAR(el(m, 1, 3), -1.f, 1e-7);
  EXPECT_NEAR(el(m, 3, 1), 1.f, 1e-7);
  storematrix(m, 1.f, 3);
  for (int i = 0; i < 9; i++) EXPECT_EQ(m[i], i % 4 == 0 ? 1.f : 0.f);
}

TEST_F(Km4, RotationHelperCases) {
  struct Ang {
    float y, x;
    double want;
  } angs[] = {{0.f, -1.f, kPi}, {1e-7f, -1.f, kPi}, {-1.f, 1e-7f, -kPi / 2}, {0.f, 1.f, 0.0}, {1.f, 0.f, kPi / 2}};
  for (const Ang& a : angs) EXPECT_NEAR(angkuma(a.y, a.x), a.want, 1e-6) << a.y << " " << a.x;
  for (int axis : {3, -3}) {
    float r[9], x[3];
    const float e1[3] = {1.f, 0.f, 0.f};
    setrotmataboutaxis(90.f, axis, r);
    multm(r, e1, x, 3, 3, 1);
    EXPECT_EQ(x[0], 0.f) << axis;
    EXPECT_EQ(x[1], axis > 0 ? 1.f : -1.f) << axis;
    EXPECT_EQ(x[2], 0.f) << axis;
  }
}

// setrotkuma is the omega turn about -z, then kappa about the inclined axis and phi about the
// axis tilted by beta, each Ry(-incl) Rz(-t) Ry(incl).
TEST_F(Km4, GoniometerRotationOfTheTiltedAxes) {
  auto ry = [](double t) {
    return std::vector<double>{std::cos(t), 0, -std::sin(t), 0, 1, 0, std::sin(t), 0, std::cos(t)};
  };
  auto rz = [](double t) {
    return std::vector<double>{std::cos(t), std::sin(t), 0, -std::sin(t), std::cos(t), 0, 0, 0, 1};
  };
  auto mul = [](const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> c(9, 0.0);
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++)
        for (int k = 0; k < 3; k++) c[i + 3 * j] += a[i + 3 * k] * b[k + 3 * j];
    return c;
  };
  const double a = 50.385 * kPi / 180, b = 0.05 * kPi / 180;
  const float om = 0.7f, ka = -1.9f, ph = 2.6f;
  const auto want = mul(mul(rz(-om), mul(mul(ry(-a), rz(-ka)), ry(a))), mul(mul(ry(-b), rz(-ph)), ry(b)));
  float r[9];
  setrotkuma(om, ka, ph, r);
  for (int i = 0; i < 9; i++) EXPECT_NEAR(r[i], want[i], 1e-6) << i;
}

TEST_F(Km4, SettingsOfAReflection) {
  // Zero vector: x = (0, 1, 0), theta 0, the rest as it was.
  float x[3] = {0.f, 0.f, 0.f}, ang[4] = {1.f, 2.f, 3.f, 4.f};
  int ierr = 7;
  anglesxyz(x, ang, ierr);
  EXPECT_EQ(x[1], 1.f);
  EXPECT_EQ(x[0], 0.f);
  EXPECT_EQ(ang[1], 0.f);
  EXPECT_EQ(ang[0], 1.f);
  EXPECT_EQ(ierr, 7);

  const float ub[9] = {-0.043678f, 0.050575f, -0.188506f, -0.118774f, -0.116858f, -0.003831f,
                       -0.095238f, 0.095238f, 0.047619f};
  for (int i = 0; i < 9; i++) ormat.UB.data()[i] = ub[i];
  const float h[3] = {1.f, -2.f, 3.3127f};
  float r[9], r0[9], ref[4];
  anglesfromhkl(h, 0.f, ref, r0, ierr);
  ASSERT_EQ(ierr, 0);
  // Bragg's law with 1/d of the orthorhombic cell 5, 6, 7.
  const double s = std::sqrt(1.0 / 25 + 4.0 / 36 + 3.3127 * 3.3127 / 49);
  EXPECT_NEAR(ref[1], std::asin(0.71073 * s / 2), 1e-6);
  // An azimuth that cancels the reference offset gives the stored setting back exactly, with
  // omega made absolute.
  float same[4];
  anglesfromrotation(same, r, -kumaconst.PsiOffset, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(same[0], kumaconst.RefSetting(1) + kumaconst.RefSetting(2));
  for (int i = 2; i <= 4; i++) EXPECT_EQ(same[i - 1], kumaconst.RefSetting(i)) << i;
  for (const float psi : {0.4f, -1.2f, 2.9f}) {
    anglesfromhkl(h, psi, ang, r, ierr);
    if (ierr != 0) continue;
    EXPECT_FLOAT_EQ(ang[1], ref[1]);
    // r is S1(omega - theta) S2(kappa): with S1(phi) it brings x onto y of the frame.
    float xx[3], s1[9], g[9], gx[3];
    multm(ormat.UB.data(), h, xx, 3, 3, 1);
    const float l = std::sqrt(xx[0] * xx[0] + xx[1] * xx[1] + xx[2] * xx[2]);
    for (float& e : xx) e /= l;
    storematrix(s1, ang[3], 1);
    multm(r, s1, g, 3, 3, 3);
    multm(g, xx, gx, 3, 3, 1);
    EXPECT_NEAR(gx[1], 1.f, 2e-3) << psi;
    float want[9];
    rotationalmatrix(want, ang[2], ang[0] - ang[1]);
    for (int i = 0; i < 9; i++) EXPECT_EQ(r[i], want[i]);
  }
}

}  // namespace
