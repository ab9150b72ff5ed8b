#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "crystal/maths/setpopultrans.h"
#include "crystal/maths/spherharm.h"
#include "platform/blocks/konst.h"

using namespace vorn;

namespace {

int blockstart(int l) { return l * (2 * l - 1) * (2 * l + 1) / 3; }  // sum of (2l'+1)^2, l' < l

// Rotation matrix (by columns) of a unit quaternion.
std::vector<float> rotation(double w, double x, double y, double z) {
  const double n = std::sqrt(w * w + x * x + y * y + z * z);
  w /= n, x /= n, y /= n, z /= n;
  const double m[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                          {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                          {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
  std::vector<float> r(9);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[j * 3 + i] = float(m[i][j]);
  return r;
}

}  // namespace

// Small-d functions of orders 1 and 2 (Particle Data Group, Review of Particle Physics,
// "Clebsch-Gordan coefficients, spherical harmonics and d functions").
TEST(Dtrcoef, PublishedTableAndOrthogonality) {
  for (double beta : {0.0, 0.4, 1.3, 2.2, kPi}) {
    const float s = float(std::sin(beta / 2)), c = float(std::cos(beta / 2));
    const double cb = std::cos(beta), sb = std::sin(beta);
    struct Case { int l, m1, m2; double value; };
    const Case table[] = {
        {1, 1, 1, (1 + cb) / 2},          {1, 1, 0, -sb / std::sqrt(2.0)},
        {1, 1, -1, (1 - cb) / 2},         {1, 0, 0, cb},
        {2, 2, 2, std::pow((1 + cb) / 2, 2)}, {2, 2, 1, -(1 + cb) / 2 * sb},
        {2, 2, 0, std::sqrt(6.0) / 4 * sb * sb}, {2, 2, -1, -(1 - cb) / 2 * sb},
        {2, 2, -2, std::pow((1 - cb) / 2, 2)}, {2, 1, 1, (1 + cb) / 2 * (2 * cb - 1)},
        {2, 1, 0, -std::sqrt(1.5) * sb * cb}, {2, 1, -1, (1 - cb) / 2 * (2 * cb + 1)},
        {2, 0, 0, 1.5 * cb * cb - 0.5},
    };
    for (const Case& t : table)
      EXPECT_NEAR(dtrcoef(t.l, t.m1, t.m2, s, c), t.value, 1e-6)
          << "d^" << t.l << "_" << t.m1 << "," << t.m2 << " beta " << beta;
    // The rows of d^l are orthonormal.
    for (int l = 0; l <= 7; ++l)
      for (int m1 = -l; m1 <= l; ++m1)
        for (int m2 = -l; m2 <= l; ++m2) {
          double sum = 0;
          for (int m = -l; m <= l; ++m) sum += double(dtrcoef(l, m1, m, s, c)) * dtrcoef(l, m2, m, s, c);
          EXPECT_NEAR(sum, m1 == m2 ? 1.0 : 0.0, 2e-5) << l << " " << m1 << " " << m2;
        }
  }
  EXPECT_EQ(dtrcoef(4, 2, 2, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(dtrcoef(4, 2, -1, 0.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(dtrcoef(1, 0, 0, 0.6f, 0.8f), 0.8f * 0.8f - 0.6f * 0.6f);
}

TEST(Setpopultrans, IdentityAndInversion) {
  std::vector<float> t(680);
  const float unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float minus[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
  for (int inversion = 0; inversion < 2; ++inversion) {
    setpopultrans(inversion ? minus : unit, 7, t.data());
    for (int l = 0; l <= 7; ++l) {
      const int nb = 2 * l + 1;
      const float diag = inversion && l % 2 == 1 ? -1.0f : 1.0f;
      for (int j = 0; j < nb; ++j)
        for (int i = 0; i < nb; ++i)
          EXPECT_NEAR(t[blockstart(l) + j * nb + i], i == j ? diag : 0.0f, 2e-5)
              << "l " << l << " element " << i + 1 << "," << j + 1;
    }
  }
}

// With the Cartesian matrix R, sum P . y(R u) = sum (T P) . y(u) for the density-normalised
// harmonics of every order: T carries populations referred to the axes reached by R to those
// R starts from, the way the density and structure-factor callers use it.
TEST(Setpopultrans, TransformedPopulationsGiveTheSameDensity) {
  std::mt19937 gen(20261215);
  std::normal_distribution<double> normal;
  std::vector<std::vector<float>> matrices = {
      rotation(std::cos(0.35), 0, 0, std::sin(0.35)),  // about z: beta = 0
      rotation(0, 1, 0, 0),                            // 2-fold about x: beta = pi
      rotation(1, 1, 1, 1),                            // 3-fold about [111]
      rotation(std::cos(0.6), 0, std::sin(0.6), 0),    // about y
  };
  while (matrices.size() < 12) matrices.push_back(rotation(normal(gen), normal(gen), normal(gen), normal(gen)));
  const std::size_t proper = matrices.size();
  for (std::size_t i = 0; i < proper; ++i) {
    std::vector<float> m = matrices[i];
    for (float& x : m) x = -x;
    matrices.push_back(m);  // rotoinversions, among them the mirror z -> -z
  }
  std::vector<float> t(680);
  for (const auto& r : matrices) {
    setpopultrans(r.data(), 7, t.data());
    for (int trial = 0; trial < 10; ++trial) {
      float u[3] = {float(normal(gen)), float(normal(gen)), float(normal(gen))};
      float ru[3];
      for (int i = 0; i < 3; ++i) ru[i] = r[i] * u[0] + r[3 + i] * u[1] + r[6 + i] * u[2];
      float y[64], yr[64];
      spherharm(u, y, 7, 3);
      spherharm(ru, yr, 7, 3);
      for (int l = 0; l <= 7; ++l) {
        const int nb = 2 * l + 1;
        std::vector<double> p(nb);
        for (double& x : p) x = normal(gen);
        double before = 0, after = 0;
        for (int j = 0; j < nb; ++j) {
          before += p[j] * yr[l * l + j];
          double tp = 0;
          for (int k = 0; k < nb; ++k) tp += t[blockstart(l) + k * nb + j] * p[k];
          after += tp * y[l * l + j];
        }
        // The factors of the tables hold five digits.
        EXPECT_NEAR(after, before, 5e-4) << "l " << l;
      }
    }
  }
}
