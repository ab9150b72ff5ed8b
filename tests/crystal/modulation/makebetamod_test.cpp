// Modulated ADP and anharmonic tensors: harmonic sums against numpy, the ADP step function,
// and a clean output on a second call.
#include <gtest/gtest.h>

#include <vector>

#include "crystal/basic.h"
#include "crystal/modulation/makebetamod.h"
#include "modulationref.h"

using namespace vorn;

namespace {

TEST(MakeBetaMod, TensorSumsAgreeWithNumpy) {
  const auto cases = vorntest::modulationcases();
  ASSERT_EQ(cases.size(), 9u);
  int checked = 0;
  for (const auto& c : cases) {
    // The three cases with 3 components are left out, which leaves the 6 counted at the end.
    if (c.ncomp == 3) continue;
    SCOPED_TRACE(c.ndimi * 100 + c.ncomp);
    vorntest::setmodulationphase(c);
    // The first pass has to replace the 99s and the second the results of the first; sums added to
    // old contents would fail in either.
    std::vector<float> t(c.tensor.size(), 99.f);
    for (int pass = 0; pass < 2; ++pass) {
      if (c.ncomp == 6)
        makebetamod(t.data(), c.x40.data(), c.t0.data(), c.nt.data(), c.dt.data(),
                    c.sinamp.data(), c.cosamp.data(), c.kmod, 0, c.m.data());
      else
        makeanhmod(t.data(), c.ncomp, c.x40.data(), c.t0.data(), c.nt.data(), c.dt.data(),
                   c.sinamp.data(), c.cosamp.data(), c.kmod, 1, c.m.data());
      for (std::size_t k = 0; k < t.size(); ++k) EXPECT_NEAR(t[k], c.tensor[k], 1e-6) << k;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 6);
}

// One wave that is the step: +S inside the interval (centre 0.25, width 0.5), -S outside.
TEST(MakeBetaMod, StepFunction) {
  vorntest::ModulationCase c;
  c.ndimi = 1;
  c.kmod = 1;
  c.kwave = {1};
  vorntest::setmodulationphase(c);
  const float x40[1] = {0.f}, t0[1] = {0.05f}, dt[1] = {0.125f}, m[1] = {1.f};
  const int nt[1] = {8};
  // The first two cosine amplitudes are the centre and width, giving the interval 0 to 0.5. The
  // points start at 0.05 in steps of 0.125, so the first four (up to 0.425) are inside, the others
  // (from 0.55) outside, and none falls on an edge.
  const float s[6] = {1.f, 2.f, 3.f, 4.f, 5.f, 6.f}, cs[6] = {0.25f, 0.5f, 0.f, 0.f, 0.f, 0.f};
  float b[48];
  makebetamod(b, x40, t0, nt, dt, s, cs, 1, 1, m);
  for (int p = 0; p < 8; ++p) {
    const double x4 = 0.05f + 0.125 * p;
    const double sign = x4 > 0. && x4 < 0.5 ? 1. : -1.;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b[6 * p + i], sign * s[i]) << p;
  }
  std::vector<float> zero(28 * 8, 3.f);
  // With no waves every component must be written as 0, replacing the 3s.
  makeanhmod(zero.data(), 28, x40, t0, nt, dt, s, cs, 0, 0, m);
  for (float v : zero) EXPECT_EQ(v, 0.f);
}

}  // namespace
