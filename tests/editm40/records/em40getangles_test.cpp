// Orientation angles of rotation matrices against scipy's z-x-z and z-y-x angles
// (tools/ref/em40getangles_scipy.py), for the matrices and their negatives.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "editm40/records/em40getangles.h"
#include "platform/blocks/konst.h"

using namespace vorn;

namespace {

// Rz(a) Rx(b) Rz(c) or Rz(a) Ry(b) Rx(c), by columns.
void rebuild(const float* ang, int axial, double* m) {
  // The angles come in degrees. The matrices are built in double precision, so the differences
  // seen by the test come from the single-precision angles and input.
  const double a = ang[0] * kToRad, b = ang[1] * kToRad, c = ang[2] * kToRad;
  double z1[9] = {std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
  double mid[9], last[9];
  if (axial == 0) {
    double x[9] = {1, 0, 0, 0, std::cos(b), std::sin(b), 0, -std::sin(b), std::cos(b)};
    double z2[9] = {std::cos(c), std::sin(c), 0, -std::sin(c), std::cos(c), 0, 0, 0, 1};
    std::copy(x, x + 9, mid);
    std::copy(z2, z2 + 9, last);
  } else {
    double y[9] = {std::cos(b), 0, -std::sin(b), 0, 1, 0, std::sin(b), 0, std::cos(b)};
    double x[9] = {1, 0, 0, 0, std::cos(c), std::sin(c), 0, -std::sin(c), std::cos(c)};
    std::copy(y, y + 9, mid);
    std::copy(x, x + 9, last);
  }
  double t[9];
  // Element (row i, column j) is at j * 3 + i. The result is written while the factors are still
  // being read, so r must not be p or q; hence the separate t.
  auto mul = [](const double* p, const double* q, double* r) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double s = 0;
        for (int k = 0; k < 3; ++k) s += p[k * 3 + i] * q[j * 3 + k];
        r[j * 3 + i] = s;
      }
  };
  mul(z1, mid, t);
  mul(t, last, m);
}

// Distance between two angles on the circle, 0 to 180: 359.999 against 0 gives 0.001, not 359.999.
double wrapped(double d) { return std::fabs(std::remainder(d, 360.0)); }

TEST(Em40GetAngles, RandomRotationsAgreeWithScipy) {
  std::ifstream in(VORN_TEST_DATA "/editm40/angles_scipy.txt");
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    double rows[9], ref[2][3];
    for (double& x : rows) s >> x;
    for (auto& conv : ref)
      for (double& x : conv) s >> x;
    // The negative of a rotation must give the same angles as the rotation itself. That is why the
    // rebuilt matrix is compared with sign * r, which is the proper rotation again.
    for (const float sign : {1.f, -1.f}) {
      float r[9];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[j * 3 + i] = sign * static_cast<float>(rows[i * 3 + j]);
      for (int axial = 0; axial <= 1; ++axial) {
        float ang[3];
        em40getangles(r, axial, ang);
        double m[9];
        rebuild(ang, axial, m);
        for (int k = 0; k < 9; ++k) EXPECT_NEAR(m[k], sign * r[k], 1e-5) << n << " axial " << axial;
        // This element is cos(b) for z-x-z and -sin(b) for z-y-x. Near 1 in size, only a sum or
        // difference of the outer angles is fixed, so single angles are not compared there, while
        // the rebuilt matrix still is.
        const double middle = axial == 0 ? rows[8] : rows[6];
        if (std::fabs(middle) < 0.999) {
          for (int k = 0; k < 3; ++k) EXPECT_LT(wrapped(ang[k] - ref[axial][k]), 2e-3) << n << " " << k;
        }
      }
    }
    ++n;
  }
  // Also catches a data file that is missing or cut short, with which the loop would pass without
  // testing everything.
  EXPECT_EQ(n, 1000);
}

TEST(Em40GetAngles, SpecialMatrices) {
  struct Case {
    float r[9];  // by columns
    int axial;
    float phi, chi, psi;
  };
  const float c = std::sqrt(1.f - 0.99996f * 0.99996f);
  // Where the outer angles cannot be separated the whole turn goes into phi and psi is 0. The last
  // case is tilted by about 0.51 degrees, yet chi is expected as exactly 0.
  const Case cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, 0, 0, 0},
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 1, 0, 0, 0},
      {{0, 1, 0, -1, 0, 0, 0, 0, 1}, 0, 90, 0, 0},             // 90 about z
      {{0, 0, -1, 0, 1, 0, 1, 0, 0}, 1, 0, 90, 0},             // +90 about y
      {{-1, 0, 0, 0, -1, 0, 0, 0, -1}, 0, 0, 0, 0},            // the inversion
      {{0, -1, 0, 1, 0, 0, 0, 0, -1}, 0, 90, 0, 0},            // -(90 about z)
      {{1, 0, 0, 0, 0.99996f, c, 0, -c, 0.99996f}, 0, 0, 0, 0},  // just off the axis: degenerate branch
  };
  for (const Case& k : cases) {
    float a[3];
    em40getangles(k.r, k.axial, a);
    EXPECT_NEAR(a[0], k.phi, 1e-4f);
    EXPECT_NEAR(a[1], k.chi, 1e-4f);
    EXPECT_NEAR(a[2], k.psi, 1e-4f);
  }
  // 0.99995 itself is the general branch: chi = acos(0.99995) about x.
  const float e = 0.99995f, f = std::sqrt(1.f - e * e);
  const float r[9] = {1, 0, 0, 0, e, f, 0, -f, e};
  float a[3];
  em40getangles(r, 0, a);
  EXPECT_NEAR(a[1], std::acos(e) / kToRad, 1e-3f);
  // The tilt is about 0.57 degrees; the degenerate branch would have returned 0.
  EXPECT_GT(a[1], 0.5f);
}

}  // namespace
