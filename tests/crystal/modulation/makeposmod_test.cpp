// Positional modulation on grids: harmonic sums against numpy, the special functions, the
// grid order and the uncertainty estimate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "crystal/basic.h"
#include "crystal/modulation/makeposmod.h"
#include "modulationref.h"
#include "platform/blocks/konst.h"

using namespace vorn;

namespace {

void oned(int kmod) {
  vorntest::ModulationCase c;
  c.ndimi = 1;
  c.kmod = kmod;
  c.kwave.assign(kmod, 0);
  for (int k = 0; k < kmod; ++k) c.kwave[k] = k + 1;
  vorntest::setmodulationphase(c);
}

TEST(MakePosMod, HarmonicSumsAgreeWithNumpy) {
  const auto cases = vorntest::modulationcases();
  ASSERT_EQ(cases.size(), 9u);
  int checked = 0;
  for (const auto& c : cases) {
    if (c.ncomp != 3) continue;
    SCOPED_TRACE(c.ndimi);
    vorntest::setmodulationphase(c);
    const int npts = static_cast<int>(c.occ.size());
    std::vector<float> u(3 * npts, 99.f);
    makeposmod(u.data(), c.x40.data(), c.t0.data(), c.nt.data(), c.dt.data(), c.sinamp.data(),
               c.cosamp.data(), c.kmod, 0, c.m.data());
    for (int k = 0; k < 3 * npts; ++k) EXPECT_NEAR(u[k], c.tensor[k], 1e-6) << k;
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

TEST(MakePosMod, NoWavesGiveNoDisplacement) {
  oned(0);
  const float x40[1] = {0.3f}, t0[1] = {0.f}, dt[1] = {0.1f}, m[1] = {1.f};
  const int nt[1] = {4};
  std::vector<float> u(12, 5.f), amp(3, 1.f);
  makeposmod(u.data(), x40, t0, nt, dt, amp.data(), amp.data(), 0, 0, m);
  for (float v : u) EXPECT_EQ(v, 0.f);
}

// Points (1,1), (2,1), (3,1), (1,2), (2,2), (3,2): the first dimension runs fastest.
TEST(MakePosMod, GridVisitsFirstDimensionFastest) {
  vorntest::ModulationCase c;
  c.ndimi = 2;
  c.kmod = 2;
  c.kwave = {1, 0, 0, 1};
  vorntest::setmodulationphase(c);
  const float x40[2] = {0.f, 0.f}, t0[2] = {0.f, 0.f}, dt[2] = {0.1f, 0.05f};
  const float m[4] = {1.f, 0.f, 0.f, 1.f};
  const int nt[2] = {3, 2};
  // Wave 1 (q1) moves x by sin 2 pi x4(1), wave 2 (q2) moves y by sin 2 pi x4(2).
  const float s[6] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f}, cz[6] = {};
  float u[18];
  makeposmod(u, x40, t0, nt, dt, s, cz, 2, 0, m);
  const int order[6][2] = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}};
  for (int p = 0; p < 6; ++p) {
    const double x1 = (order[p][0] - 1) * 0.1f, x2 = (order[p][1] - 1) * 0.05f;
    EXPECT_NEAR(u[3 * p], std::sin(2 * kPi * x1), 1e-6) << p;
    EXPECT_NEAR(u[3 * p + 1], std::sin(2 * kPi * x2), 1e-6) << p;
  }
}

// A sawtooth of width 0.4 centred at 0.1: f = 2d / width, not clipped (f = 1 at x4 = 0.3,
// 2.5 at d = 0.5); the second copy measures d from the far end; the step gives +-1.
TEST(MakePosMod, SawtoothAndStepFactors) {
  oned(1);
  const float x40[1] = {0.f}, m[1] = {1.f}, dt[1] = {0.25f};
  const int nt[1] = {3};
  const float s[3] = {0.1f, -0.2f, 0.05f}, c[3] = {0.1f, 0.4f, 0.f};
  struct Case {
    int kf;
    float t0;
    double f[3];
  } cases[] = {{1, 0.3f, {1., 2.25, -1.5}},     // d = 0.2, 0.45, -0.3
               {1, 0.1f, {0., 1.25, 2.5}},      // d = 0, 0.25, 0.5 exactly
               {2, 0.f, {1., 1., -1.}},         // d = -0.1, 0.15, 0.4
               {-1, 0.f, {4.5, -4.25, -3.}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.kf);
    const float t0[1] = {k.t0};
    float u[9];
    makeposmod(u, x40, t0, nt, dt, s, c, 1, k.kf, m);
    for (int p = 0; p < 3; ++p)
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(u[3 * p + i], k.f[p] * s[i], 2e-6) << p;
  }
}

// Harmonic waves before the special one are summed as usual.
TEST(MakePosMod, SpecialWaveFollowsHarmonicWaves) {
  oned(2);
  const float x40[1] = {0.2f}, t0[1] = {0.05f}, dt[1] = {0.1f}, m[1] = {1.f};
  const int nt[1] = {5};
  const float s[6] = {0.01f, 0.02f, 0.03f, 0.1f, 0.f, 0.f};
  const float c[6] = {0.04f, 0.05f, 0.06f, 0.3f, 0.5f, 0.f};
  float u[15];
  makeposmod(u, x40, t0, nt, dt, s, c, 2, 1, m);
  for (int p = 0; p < 5; ++p) {
    const double x4 = 0.2f + 0.05f + p * static_cast<double>(0.1f);
    double d = x4 - 0.3f;
    d -= std::floor(d);
    if (d > 0.5) d -= 1.;
    const double f = 2. * d / 0.5f;
    for (int i = 0; i < 3; ++i) {
      const double h = s[i] * std::sin(2 * kPi * x4) + c[i] * std::cos(2 * kPi * x4);
      EXPECT_NEAR(u[3 * p + i], h + f * s[3 + i], 2e-6) << p;
    }
  }
}

// sigma sin^2 + sigma cos^2, linear in the uncertainties; the special wave adds sigma f^2.
TEST(MakePosMods, UncertaintyWeights) {
  oned(2);
  const float x40[1] = {0.f}, t0[1] = {0.1f}, dt[1] = {0.2f}, m[1] = {1.f};
  const int nt[1] = {4};
  const float ss[6] = {0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
  const float sc[6] = {0.02f, 0.01f, 0.f, 9.f, 9.f, 9.f};
  const float c[6] = {7.f, 7.f, 7.f, 0.1f, 0.4f, 0.f};
  const float sinamp[6] = {};
  float u[12];
  std::fill(u, u + 12, 42.f);
  makeposmods(u, x40, t0, nt, dt, sinamp, c, ss, sc, 2, 1, m);
  for (int p = 0; p < 4; ++p) {
    const double x4 = 0.1f + p * static_cast<double>(0.2f);
    const double sn = std::sin(2 * kPi * x4), cs = std::cos(2 * kPi * x4);
    double d = x4 - 0.1f;
    d -= std::floor(d);
    if (d > 0.5) d -= 1.;
    const double f = 2. * d / 0.4f;
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(u[3 * p + i], ss[i] * sn * sn + sc[i] * cs * cs + ss[3 + i] * f * f, 2e-6);
  }
}

}  // namespace
