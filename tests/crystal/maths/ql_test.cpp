/*
 * Tests ql, which takes a packed symmetric matrix and gives ascending eigenvalues in d and the
 * matching eigenvectors in z. The results are compared with a reference file and with small
 * matrices solved by hand, and an order that is too large has to raise the error flag. Most cases
 * also require determinant +1 for z, which fixes the handedness that the eigenvectors alone leave
 * open.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/maths/ql.h"
#include "platform/messages/console.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

// Determinant by Gaussian elimination with partial pivoting, in double.
double determinant(const std::vector<float>& z, int n) {
  // A copy in double, since the elimination overwrites it. Element (row r, column c) is at m[c * n
  // + r].
  std::vector<double> m(z.begin(), z.end());
  double det = 1.0;
  for (int c = 0; c < n; ++c) {
    int piv = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(m[c * n + r]) > std::fabs(m[c * n + piv])) piv = r;
    if (m[c * n + piv] == 0.0) return 0.0;
    if (piv != c) {
      for (int k = 0; k < n; ++k) std::swap(m[k * n + c], m[k * n + piv]);
      det = -det;
    }
    det *= m[c * n + c];
    for (int r = c + 1; r < n; ++r) {
      // q is computed before the inner loop because its first step, k = c, clears the element that
      // q is made from.
      const double q = m[c * n + r] / m[c * n + c];
      for (int k = c; k < n; ++k) m[k * n + r] -= q * m[k * n + c];
    }
  }
  return det;
}

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  double x;
  while (in >> x) v.push_back(x);
  return v;
}

struct Result {
  std::vector<float> z, d;
};

// The matrix is taken by value because ql gets a pointer it may write through; callers can then
// also pass a braced list. Eigenvector k starts at z[k * n].
Result solve(std::vector<float> a, int n) {
  Result r{std::vector<float>(n * n), std::vector<float>(n)};
  ql(a.data(), r.z.data(), r.d.data(), n);
  return r;
}

}  // namespace

TEST(Ql, AgreesWithNumpyEigh) {
  std::ifstream in(VORN_TEST_DATA "/ref/ql.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  std::getline(in, line);
  resetunits();
  int cases = 0;
  // Four lines make a case: the order, the packed triangle, the eigenvalues and the eigenvectors.
  while (std::getline(in, line)) {
    const int n = std::stoi(line);
    std::getline(in, line);
    const std::vector<double> packed = numbers(line);
    std::getline(in, line);
    const std::vector<double> w = numbers(line);
    std::getline(in, line);
    const std::vector<double> v = numbers(line);
    ASSERT_EQ(int(packed.size()), n * (n + 1) / 2);
    const Result r = solve(std::vector<float>(packed.begin(), packed.end()), n);
    double scale = 0;
    // The largest eigenvalue in magnitude sets the tolerance for all of them, so small ones are
    // held to an absolute error: for n = 3 and scale 5 it is 3e-5.
    for (double x : w) scale = std::fmax(scale, std::fabs(x));
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(r.d[k], w[k], 2e-6 * n * scale) << "case " << cases << " eigenvalue " << k + 1;
      double dot = 0;
      for (int i = 0; i < n; ++i) dot += r.z[k * n + i] * v[k * n + i];
      // An eigenvector is defined only up to its sign, so the reference is flipped when the two
      // point in opposite directions.
      const double sgn = dot < 0 ? -1.0 : 1.0;
      for (int i = 0; i < n; ++i)
        EXPECT_NEAR(r.z[k * n + i], sgn * v[k * n + i], 2e-4) << "case " << cases << " vector " << k + 1;
    }
    EXPECT_NEAR(determinant(r.z, n), 1.0, 1e-4) << "case " << cases;
    ++cases;
  }
  EXPECT_EQ(cases, 35);
  EXPECT_EQ(units.ErrFlag, 0);
}

// The packed order is a11, a12, a22, a13, a23, a33, so the diagonal of a 3 x 3 matrix sits at
// indices 0, 2 and 5.
TEST(Ql, HandCases) {
  // diag(3, 1, 2): sorted eigenvalues, a permutation matrix of determinant +1.
  Result r = solve({3, 0, 1, 0, 0, 2}, 3);
  EXPECT_EQ(r.d, (std::vector<float>{1, 2, 3}));
  for (int k = 0; k < 3; ++k) {
    const int row = k == 0 ? 1 : (k == 1 ? 2 : 0);  // eigenvalue 1 is e2, 2 is e3, 3 is e1
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::fabs(r.z[k * 3 + i]), i == row ? 1.0f : 0.0f);
  }
  EXPECT_NEAR(determinant(r.z, 3), 1.0, 1e-6);

  // Rows (2 1 0), (1 2 0), (0 0 5): eigenvalues 1, 3, 5; the first vector is +-(1, -1, 0)/sqrt 2.
  r = solve({2, 1, 2, 0, 0, 5}, 3);
  EXPECT_NEAR(r.d[0], 1.0f, 1e-6);
  EXPECT_NEAR(r.d[1], 3.0f, 1e-6);
  EXPECT_NEAR(r.d[2], 5.0f, 1e-6);
  EXPECT_NEAR(std::fabs(r.z[0]), std::sqrt(0.5f), 1e-6);
  // With the magnitude above, a zero sum shows opposite signs without fixing which component is
  // negative.
  EXPECT_NEAR(r.z[0] + r.z[1], 0.0f, 1e-6);
  EXPECT_NEAR(r.z[2], 0.0f, 1e-6);
  EXPECT_NEAR(determinant(r.z, 3), 1.0, 1e-6);

  // The unit matrix and the zero matrix leave z the unit matrix.
  for (float diag : {1.0f, 0.0f}) {
    r = solve({diag, 0, diag, 0, 0, diag, 0, 0, 0, diag}, 4);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(r.d[k], diag);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(r.z[k * 4 + i], i == k ? 1.0f : 0.0f);
    }
  }
  // Order 1 and 2.
  r = solve({-4.5f}, 1);
  EXPECT_EQ(r.d[0], -4.5f);
  EXPECT_EQ(r.z[0], 1.0f);
  r = solve({1, 2, 1}, 2);
  // Rows (1 2) and (2 1) give 1 - 2 = -1 and 1 + 2 = 3.
  EXPECT_NEAR(r.d[0], -1.0f, 1e-6);
  EXPECT_NEAR(r.d[1], 3.0f, 1e-6);
  EXPECT_NEAR(determinant(r.z, 2), 1.0, 1e-6);
}

TEST(Ql, OrderAboveNineteenIsAnError) {
  resetunits();
  consolesetinput("");
  consolecapturestart();
  // The 7s are markers: d[0] still being 7 after the call shows that ql returned without writing
  // it.
  std::vector<float> a(20 * 21 / 2, 1.0f), z(400, 7.0f), d(20, 7.0f);
  ql(a.data(), z.data(), d.data(), 20);
  const std::string shown = consolecapturestop();
  consoleclearinput();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(shown.find("order 20"), std::string::npos) << shown;
  EXPECT_EQ(d[0], 7.0f);
  // ErrFlag is global, so it is cleared again for the tests that run afterwards.
  resetunits();
}
