// Occupational modulation: harmonic sums against numpy, crenels of one and two internal
// dimensions, and the occupancy of a sawtooth atom.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "crystal/basic.h"
#include "crystal/modulation/makeoccmod.h"
#include "modulationref.h"
#include "platform/blocks/konst.h"

using namespace vorn;

namespace {

void phase(int ndimi, std::vector<int> kwave) {
  vorntest::ModulationCase c;
  c.ndimi = ndimi;
  c.kmod = static_cast<int>(kwave.size()) / ndimi;
  c.kwave = kwave;
  vorntest::setmodulationphase(c);
}

TEST(MakeOccMod, HarmonicSumsAgreeWithNumpy) {
  const auto cases = vorntest::modulationcases();
  ASSERT_EQ(cases.size(), 9u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ndimi);
    vorntest::setmodulationphase(c);
    std::vector<float> o(c.occ.size(), 99.f);
    makeoccmod(o.data(), c.x40.data(), c.t0.data(), c.nt.data(), c.dt.data(), c.a0,
               c.occsin.data(), c.occcos.data(), c.kmod, 0, c.m.data());
    for (std::size_t k = 0; k < o.size(); ++k) EXPECT_NEAR(o[k], c.occ[k], 1e-6) << k;
  }
}

TEST(MakeOccMod, NoWavesGiveOne) {
  phase(1, {1});
  const float x40[1] = {0.f}, t0[1] = {0.f}, dt[1] = {0.1f}, m[1] = {1.f}, amp[1] = {0.3f};
  const int nt[1] = {3};
  float o[3] = {0.f, 0.f, 0.f};
  makeoccmod(o, x40, t0, nt, dt, 0.4f, amp, amp, 0, 0, m);
  for (float v : o) EXPECT_EQ(v, 1.f);
}

// Crenel of width a0 = 0.5 centred at 0 after one harmonic wave: inside 1 plus the wave,
// half of that exactly on the edge, 0 outside.
TEST(MakeOccMod, CrenelOneDimension) {
  phase(1, {1, 2});
  const float x40[1] = {0.f}, t0[1] = {-0.5f}, dt[1] = {0.125f}, m[1] = {1.f};
  const int nt[1] = {9};  // x4 = -0.5 .. 0.5
  const float s[2] = {0.05f, 0.f}, c[2] = {0.02f, 7.f};  // the crenel centre 0 in slot 2
  float o[9];
  makeoccmod(o, x40, t0, nt, dt, 0.5f, s, c, 2, 1, m);
  for (int p = 0; p < 9; ++p) {
    const double x4 = -0.5 + 0.125 * p;
    const double inside = 1. + 0.05 * std::sin(2 * kPi * x4) + 0.02f * std::cos(2 * kPi * x4);
    const double expected = std::abs(x4) < 0.25 ? inside : std::abs(x4) == 0.25 ? inside / 2 : 0.;
    EXPECT_NEAR(o[p], expected, 1e-6) << x4;
  }
}

// Crenels in both internal dimensions: 1 inside both intervals (the harmonic term dropped,
// no halving on the edge), 0 outside either; the centre is reduced by whole periods.
TEST(MakeOccMod, CrenelTwoDimensions) {
  phase(2, {1, 0, 0, 0, 0, 0});
  const float x40[2] = {0.f, 0.f}, t0[2] = {0.f, 0.f}, dt[2] = {0.25f, 0.25f};
  const float m[4] = {1.f, 0.f, 0.f, 1.f};
  const int nt[2] = {4, 4};
  // Wave 1 harmonic; slot 2 the crenel along x4(1) (centre 1.0, width 0.5), slot 3 along x4(2)
  // (centre 0.5, width 0.6).
  const float s[3] = {0.3f, 1.f, 0.5f}, c[3] = {0.1f, 0.5f, 0.6f};
  float o[16];
  makeoccmod(o, x40, t0, nt, dt, 0.7f, s, c, 3, 1, m);
  for (int p = 0; p < 16; ++p) {
    const double x1 = 0.25 * (p % 4), x2 = 0.25 * (p / 4);
    const double d1 = x1 > 0.5 ? x1 - 1. : x1, d2 = x2 - 0.5;
    const bool inside = std::abs(d1) <= 0.25 && std::abs(d2) <= 0.3;
    EXPECT_EQ(o[p], inside ? 1.f : 0.f) << x1 << " " << x2;
  }
}

// Width 0.4 at 0.1: present for |d| < 0.2, half on the edge, absent at x4 = 0.6 (d = 0.5).
// The second copy (kf = -1, width 1.4) covers the overlap |d| <= 0.2 only; kf = 0 writes nothing.
TEST(MakeOccModSawtooth, IntervalOfTheAtom) {
  phase(1, {1});
  const float x40[1] = {0.f}, t0[1] = {-0.15f}, dt[1] = {0.125f}, m[1] = {1.f};
  const int nt[1] = {8};
  struct Case {
    int kf;
    float width;
  } cases[] = {{1, 0.4f}, {-1, 1.4f}, {1, 1.4f}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.width);
    float o[8];
    makeoccmodsawtooth(o, x40, t0, nt, dt, -0.15f, k.width, k.kf, m);
    const double h = k.kf < 0 ? k.width / 2. - 0.5 : k.width / 2.;
    for (int p = 0; p < 8; ++p) {
      const double d = 0.125 * p > 0.5 ? 0.125 * p - 1. : 0.125 * p;
      const double expected = h > 0.5 ? 1. : std::abs(d) < h - 1e-6 ? 1. : std::abs(std::abs(d) - h) < 1e-6 ? 0.5 : 0.;
      EXPECT_FLOAT_EQ(o[p], expected) << p;
    }
  }
  float o[3] = {7.f, 7.f, 7.f};
  const int three[1] = {3};
  makeoccmodsawtooth(o, x40, t0, three, dt, 0.f, 0.4f, 0, m);
  for (float v : o) EXPECT_EQ(v, 7.f);
}

// Centre 0.1, points at d = 0, 0.25, 0.5: width 0.4 gives 1, 0, 0 (absent where the
// sawtooth factor is 2.5); width 0.5 puts d = 0.25 on the edge.
TEST(MakeOccModSawtooth, CentreAtPointOne) {
  phase(1, {1});
  const float x40[1] = {0.f}, t0[1] = {0.1f}, dt[1] = {0.25f}, m[1] = {1.f};
  const int nt[1] = {3};
  float o[3];
  makeoccmodsawtooth(o, x40, t0, nt, dt, 0.1f, 0.4f, 1, m);
  EXPECT_EQ(o[0], 1.f);
  EXPECT_EQ(o[1], 0.f);
  EXPECT_EQ(o[2], 0.f);
  makeoccmodsawtooth(o, x40, t0, nt, dt, 0.1f, 0.5f, 1, m);
  EXPECT_EQ(o[0], 1.f);
  EXPECT_EQ(o[1], 0.5f);
  EXPECT_EQ(o[2], 0.f);
}

}  // namespace
