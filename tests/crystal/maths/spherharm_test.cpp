#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "crystal/maths/spherharm.h"
#include "platform/blocks/konst.h"

using namespace vorn;

namespace {

struct Direction {
  float v[3];
  double theta, phi;
};

// 200 directions: the poles, points on the equator and random ones, with lengths other than 1.
std::vector<Direction> directions() {
  std::vector<Direction> out;
  std::mt19937 gen(20261215);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> length(0.2, 3.0);
  auto add = [&](double x, double y, double z) {
    const double r = std::sqrt(x * x + y * y + z * z);
    out.push_back({{float(x), float(y), float(z)}, std::acos(z / r), std::atan2(y, x)});
  };
  add(0, 0, 1);
  add(0, 0, -2.5);
  add(1.5, 0, 0);
  add(0, -0.7, 0);
  add(0.3, 0.4, 0);
  while (out.size() < 200) {
    const double x = normal(gen), y = normal(gen), z = normal(gen);
    const double s = length(gen) / std::sqrt(x * x + y * y + z * z);
    add(x * s, y * s, z * s);
  }
  return out;
}

// Index (0-based) of function (l, m, type).
int index(int l, int m, int type) { return m == 0 ? l * l : l * l + 2 * m - 1 + type; }

double azimuth(int m, int type, double phi) { return type == 0 ? std::cos(m * phi) : std::sin(m * phi); }

// Largest |P_l^m| over [-1, 1]: single precision loses digits where the polynomial cancels
// (near its zeros and those of cos m phi), so errors are measured against this size.
double legendresize(int l, int m) {
  double big = 0;
  for (int i = 0; i <= 2000; ++i) big = std::fmax(big, std::fabs(std::assoc_legendre(l, m, -1.0 + i * 0.001)));
  return big;
}

}  // namespace

// Wave-function normalised harmonics from std::sph_legendre, which carries (-1)^m; the
// functions here do not, and the real functions of m > 0 take sqrt 2.
TEST(Spherharm, WaveNormalisationAgreesWithSphLegendre) {
  for (const Direction& d : directions()) {
    float y[64];
    spherharm(d.v, y, 7, 2);
    for (int l = 0; l <= 7; ++l)
      for (int m = 0; m <= l; ++m)
        for (int type = 0; type < (m == 0 ? 1 : 2); ++type) {
          double ref = std::sph_legendre(l, m, d.theta);
          if (m > 0) ref *= (m % 2 == 1 ? -1.0 : 1.0) * std::sqrt(2.0) * azimuth(m, type, d.phi);
          // The factors are given to five digits.
          EXPECT_NEAR(y[index(l, m, type)], ref, 1e-4 * (1.0 + std::fabs(ref)))
              << "l " << l << " m " << m << " type " << type;
        }
  }
}

// Kind 1 is P_l^m without (-1)^m times cos or sin m phi: exactly std::assoc_legendre's form.
// Any other kind gives the polynomial forms, which kind 1 scales.
TEST(Spherharm, LegendreFormAndPolynomialForms) {
  double size[8][8];
  for (int l = 0; l <= 7; ++l)
    for (int m = 0; m <= l; ++m) size[l][m] = legendresize(l, m);
  for (const Direction& d : directions()) {
    float y1[64], y0[64];
    spherharm(d.v, y1, 7, 1);
    spherharm(d.v, y0, 7, 0);
    for (int l = 0; l <= 7; ++l)
      for (int m = 0; m <= l; ++m)
        for (int type = 0; type < (m == 0 ? 1 : 2); ++type) {
          const double ref = std::assoc_legendre(l, m, std::cos(d.theta)) * azimuth(m, type, d.phi);
          const int k = index(l, m, type);
          EXPECT_NEAR(y1[k], ref, 1e-5 * (1.0 + size[l][m])) << "l " << l << " m " << m;
          if (std::fabs(y0[k]) > 1e-3) {
            EXPECT_GT(y1[k] / y0[k], 0.0f);
          }
        }
  }
}

// Density normalisation: the integral of |d| over the sphere is 1 for l = 0 and 2 above.
TEST(Spherharm, DensityNormalisationIntegrals) {
  // Midpoint rule in theta and phi (smooth at the poles, unlike a grid in cos theta).
  constexpr int ntheta = 240, nphi = 480;
  std::vector<double> sums(64, 0.0);
  const double dtheta = kPi / ntheta, dphi = 2.0 * kPi / nphi;
  for (int i = 0; i < ntheta; ++i) {
    const double theta = (i + 0.5) * dtheta;
    const double area = std::sin(theta) * dtheta * dphi;
    for (int j = 0; j < nphi; ++j) {
      const double phi = (j + 0.5) * dphi;
      const float v[3] = {float(std::sin(theta) * std::cos(phi)), float(std::sin(theta) * std::sin(phi)),
                          float(std::cos(theta))};
      float y[64];
      spherharm(v, y, 7, 3);
      for (int k = 0; k < 64; ++k) sums[k] += std::fabs(y[k]) * area;
    }
  }
  EXPECT_NEAR(sums[0], 1.0, 1e-4);
  for (int k = 1; k < 64; ++k) EXPECT_NEAR(sums[k], 2.0, 1e-3) << "function " << k + 1;
}

TEST(Spherharm, AlongZAndNullVector) {
  const float up[3] = {0, 0, 1};
  float y[64];
  spherharm(up, y, 1, 2);
  EXPECT_FLOAT_EQ(y[0], 0.28209f);
  EXPECT_FLOAT_EQ(y[1], 0.4886f);
  EXPECT_EQ(y[2], 0.0f);
  EXPECT_EQ(y[3], 0.0f);

  const float tiny[3] = {0.0005f, -0.0004f, 0.0005f};
  for (float& v : y) v = 9.0f;
  spherharm(tiny, y, 7, 3);
  for (int k = 0; k < 64; ++k) EXPECT_EQ(y[k], 0.0f);
}

// spherharmn carries (-1)^m: odd m have the opposite sign to spherharm, and its kinds 2 and
// 3 are normalised by the same rules.
TEST(Spherharmn, ValuesAgainstSpherharmAndLegendre) {
  double size[8][8];
  for (int l = 0; l <= 7; ++l)
    for (int m = 0; m <= l; ++m) size[l][m] = legendresize(l, m);
  for (const Direction& d : directions()) {
    float yn[64], y[64], raw[64];
    for (int kind : {2, 3}) {
      spherharmn(d.v, yn, nullptr, nullptr, 7, 0, kind);
      spherharm(d.v, y, 7, kind);
      for (int l = 0; l <= 7; ++l)
        for (int m = 0; m <= l; ++m)
          for (int type = 0; type < (m == 0 ? 1 : 2); ++type) {
            const int k = index(l, m, type);
            const double expect = (m % 2 == 1 ? -1.0 : 1.0) * y[k];
            EXPECT_NEAR(yn[k], expect, 1.5e-4 * (1.0 + std::fabs(expect))) << "kind " << kind << " k " << k;
          }
    }
    spherharmn(d.v, raw, nullptr, nullptr, 7, 0, 0);
    for (int l = 0; l <= 7; ++l)
      for (int m = 0; m <= l; ++m)
        for (int type = 0; type < (m == 0 ? 1 : 2); ++type) {
          const double ref = (m % 2 == 1 ? -1.0 : 1.0) * std::assoc_legendre(l, m, std::cos(d.theta)) *
                             azimuth(m, type, d.phi);
          EXPECT_NEAR(raw[index(l, m, type)], ref, 1e-5 * (1.0 + size[l][m]));
        }
  }
}

// First derivatives against central differences of the values, second derivatives against
// central differences of the first; points of several lengths, on the z axis and near it.
TEST(Spherharmn, DerivativesMatchCentralDifferences) {
  std::vector<std::vector<float>> points = {{0, 0, 0.8f},   {0, 0, -1.3f},     {2e-4f, -1e-4f, 1.1f},
                                            {1.2f, 0, 0},   {0.3f, 0.4f, 0},   {-0.5f, 0.9f, 0.3f},
                                            {0.7f, -0.2f, -1.9f}, {0.25f, 0.3f, 0.35f}};
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(-1.5f, 1.5f);
  while (points.size() < 40) {
    std::vector<float> p = {u(gen), u(gen), u(gen)};
    if (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] > 0.1f) points.push_back(p);
  }
  const int pair[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
  for (int kind : {3, 2}) {
    for (const auto& p : points) {
      float y[64], dy[192], d2y[384];
      spherharmn(p.data(), y, dy, d2y, 7, 2, kind);
      const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      const float h = float(1e-3 * r);
      float yp[64], ym[64], dyp[3][192], dym[3][192];
      for (int j = 0; j < 3; ++j) {
        float vp[3] = {p[0], p[1], p[2]}, vm[3] = {p[0], p[1], p[2]};
        vp[j] += h;
        vm[j] -= h;
        const double step = double(vp[j]) - vm[j];
        spherharmn(vp, yp, dyp[j], nullptr, 7, 1, kind);
        spherharmn(vm, ym, dym[j], nullptr, 7, 1, kind);
        for (int k = 0; k < 64; ++k) {
          const double fd = (double(yp[k]) - ym[k]) / step;
          EXPECT_NEAR(dy[3 * k + j], fd, 2e-3 * (1.0 + std::fabs(fd)) / r)
              << "kind " << kind << " k " << k << " d/dv" << j << " at " << p[0] << " " << p[1] << " " << p[2];
        }
        for (int k = 0; k < 64; ++k)
          for (int c = 0; c < 6; ++c) {
            if (pair[c][1] != j) continue;
            const int i = pair[c][0];
            const double fd = (double(dyp[j][3 * k + i]) - dym[j][3 * k + i]) / step;
            EXPECT_NEAR(d2y[6 * k + c], fd, 2e-3 * (1.0 + std::fabs(fd) * r) / (r * r))
                << "kind " << kind << " k " << k << " component " << c;
          }
      }
    }
  }
}

TEST(Spherharmn, NearOriginEverythingIsZero) {
  const float v[3] = {0.002f, -0.001f, 0.002f};  // |v|^2 = 9e-6
  float y[64], dy[192], d2y[384];
  for (float& x : y) x = 9;
  for (float& x : dy) x = 9;
  for (float& x : d2y) x = 9;
  spherharmn(v, y, dy, d2y, 7, 2, 3);
  for (float x : y) EXPECT_EQ(x, 0.0f);
  for (float x : dy) EXPECT_EQ(x, 0.0f);
  for (float x : d2y) EXPECT_EQ(x, 0.0f);
}

// The per-order sums equal the sums of spherharmn's functions: each function alone (every l,
// m up to 7) and random weights, for every kind, order limit and derivative order.
TEST(Spherharmnsum, EqualsSumsOfSpherharmn) {
  std::mt19937 gen(90517);
  std::uniform_real_distribution<float> weight(-1.f, 1.f);
  std::vector<Direction> dirs = directions();
  const float nearz[3] = {1e-4f, -2e-4f, 0.9f};
  dirs.push_back({{nearz[0], nearz[1], nearz[2]}, 0, 0});
  for (const Direction& d : dirs) {
    float y[64], dy[192], d2y[384];
    for (int kind : {0, 2, 3}) {
      spherharmn(d.v, y, dy, d2y, 7, 2, kind);
      // 64 single functions, then two random sets of weights.
      for (int set = 0; set < 66; ++set) {
        float pop[64];
        for (int k = 0; k < 64; ++k) pop[k] = set < 64 ? (k == set ? 1.f : 0.f) : weight(gen);
        for (int lmax = set < 64 ? 7 : 0; lmax <= 7; ++lmax)
          for (int nder = 0; nder <= 2; ++nder) {
            float s[80];
            for (float& x : s) x = 9.f;
            spherharmnsum(d.v, pop, s, lmax, nder, kind);
            for (int l = 0; l <= lmax; ++l) {
              double ref[10] = {}, size[10] = {};
              for (int k = l * l; k < (l + 1) * (l + 1); ++k) {
                const double part[10] = {y[k],          dy[3 * k],     dy[3 * k + 1], dy[3 * k + 2],
                                         d2y[6 * k],    d2y[6 * k + 1], d2y[6 * k + 2], d2y[6 * k + 3],
                                         d2y[6 * k + 4], d2y[6 * k + 5]};
                for (int c = 0; c < 10; ++c) {
                  ref[c] += pop[k] * part[c];
                  size[c] += std::fabs(pop[k] * part[c]);
                }
              }
              const int nv = nder == 0 ? 1 : (nder == 1 ? 4 : 10);
              // Parts that cancel to 0 (on the axes) keep rounding of the size of the others.
              double all = 0;
              for (int c = 0; c < nv; ++c) all = std::fmax(all, size[c]);
              for (int c = 0; c < 10; ++c) {
                const double expect = c < nv ? ref[c] : 0.0;
                EXPECT_NEAR(s[10 * l + c], expect, 1e-5 * size[c] + 1e-9 * all + 1e-30)
                    << "kind " << kind << " set " << set << " lmax " << lmax << " nder " << nder << " l " << l
                    << " component " << c;
              }
            }
          }
      }
    }
  }
  const float tiny[3] = {0.002f, -0.001f, 0.002f};
  float pop[64], s[80];
  for (float& p : pop) p = 1.f;
  for (float& x : s) x = 9.f;
  spherharmnsum(tiny, pop, s, 7, 2, 3);
  for (float x : s) EXPECT_EQ(x, 0.0f);
}
