#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/maths/smi.h"
#include "platform/refdata.h"

using namespace vorn;
using vorntest::numbers;
using vorntest::reflines;

// 100 packed positive-definite matrices of order 1..15 against numpy.linalg.inv, in single
// and in double precision.
TEST(Smi, AgreesWithNumpyInBothPrecisions) {
  const auto lines = reflines("smi.txt");
  ASSERT_EQ(lines.size(), 300u);
  for (size_t c = 0; c < lines.size(); c += 3) {
    const int n = static_cast<int>(numbers(lines[c])[0]);
    const auto av = numbers(lines[c + 1]);
    const auto ref = numbers(lines[c + 2]);
    ASSERT_EQ(av.size(), size_t(n * (n + 1) / 2));
    double scale = 0.0;
    for (double v : ref) scale = std::max(scale, std::fabs(v));

    std::vector<float> af(av.begin(), av.end()), wf(n);
    int ising = -1;
    smi(af.data(), wf.data(), n, ising);
    EXPECT_EQ(ising, 0);
    for (size_t i = 0; i < ref.size(); ++i)
      ASSERT_NEAR(af[i], ref[i], 1e-5 * scale) << "single, case " << c / 3 << " pos " << i;

    std::vector<double> ad(av), wd(n);
    ising = -1;
    smi(ad.data(), wd.data(), n, ising);
    EXPECT_EQ(ising, 0);
    for (size_t i = 0; i < ref.size(); ++i)
      ASSERT_NEAR(ad[i], ref[i], 1e-8 * scale) << "double, case " << c / 3 << " pos " << i;

    // nasob with the matrix and its inverse returns the vector.
    std::vector<double> x(n), y(n), z(n);
    for (int i = 0; i < n; ++i) x[i] = 1.0 + 0.25 * i * (i % 2 ? -1 : 1);
    nasob(av.data(), x.data(), y.data(), n);
    nasob(ad.data(), y.data(), z.data(), n);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(z[i], x[i], 1e-7) << "case " << c / 3;
  }
}

TEST(Smi, HandCasesAndFailures) {
  // (4; 2, 3): inverse (3, -2; -2, 4)/8.
  float a[3] = {4, 2, 3}, w[2];
  int ising = -1;
  smi(a, w, 2, ising);
  EXPECT_EQ(ising, 0);
  EXPECT_FLOAT_EQ(a[0], 0.375f);
  EXPECT_FLOAT_EQ(a[1], -0.25f);
  EXPECT_FLOAT_EQ(a[2], 0.5f);

  double one[1] = {8}, w1[1];
  smi(one, w1, 1, ising);
  EXPECT_EQ(ising, 0);
  EXPECT_EQ(one[0], 0.125);

  // A diagonal element <= 0 names its row and leaves the matrix as it was.
  float z[6] = {2, 1, 3, 0.5f, 0.25f, 0}, wz[3];
  const std::vector<float> keep(z, z + 6);
  smi(z, wz, 3, ising);
  EXPECT_EQ(ising, 3);
  EXPECT_EQ(std::vector<float>(z, z + 6), keep);

  // (1; 2, 1) has a positive diagonal but is indefinite: the second pass finds 1 - 4 < 0.
  double ind[3] = {1, 2, 1}, wi[2];
  smi(ind, wi, 2, ising);
  EXPECT_EQ(ising, 2);
}

TEST(Smi, NasobAndZnormOnPackedStorage) {
  // (4; 2, 9) times (1, 1) = (6, 11).
  const float a[3] = {4, 2, 9}, x[2] = {1, 1};
  float y[2];
  nasob(a, x, y, 2);
  EXPECT_FLOAT_EQ(y[0], 6.0f);
  EXPECT_FLOAT_EQ(y[1], 11.0f);

  // Scaling by 1/sqrt of the diagonal gives the correlation matrix (1; 1/3, 1) and the
  // inverse scaling restores it.
  double d[3] = {4, 2, 9};
  const double s[2] = {0.5, 1.0 / 3.0}, back[2] = {2, 3};
  znorm(d, s, 2);
  EXPECT_DOUBLE_EQ(d[0], 1.0);
  EXPECT_DOUBLE_EQ(d[1], 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(d[2], 1.0);
  znorm(d, back, 2);
  EXPECT_DOUBLE_EQ(d[1], 2.0);
  float f[3] = {4, 2, 9};
  const float sf[2] = {0.5f, 2.0f};
  znorm(f, sf, 2);
  EXPECT_FLOAT_EQ(f[0], 1.0f);
  EXPECT_FLOAT_EQ(f[1], 2.0f);
  EXPECT_FLOAT_EQ(f[2], 36.0f);
}
