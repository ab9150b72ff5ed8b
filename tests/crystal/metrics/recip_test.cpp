/*
 * Checks the reciprocal cell and volume against a reference table, and the metric tensor by a
 * round trip through cpnamt and mtnacp. The angle conventions differ: recip takes and returns
 * cosines, while cpnamt and mtnacp work in degrees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "crystal/metrics/recip.h"
#include "platform/blocks/konst.h"
#include "crystal/refcells.h"

using namespace vorn;

namespace {
float cosdeg(double x) { return static_cast<float>(std::cos(x * kPi / 180.0)); }
}  // namespace

TEST(Recip, ReciprocalCellAndVolumeAgreeWithGemmi) {
  const auto& cells = refcells();
  // A short or empty table would let the loop pass while testing little or nothing.
  ASSERT_EQ(cells.size(), 500u);
  for (const RefCell& r : cells) {
    float cell[6] = {float(r.cell[0]), float(r.cell[1]), float(r.cell[2]),
                     cosdeg(r.cell[3]), cosdeg(r.cell[4]), cosdeg(r.cell[5])};
    float rcell[6], vol = 0.f;
    recip(cell, rcell, vol);
    EXPECT_NEAR(vol, r.volume, 1e-5 * r.volume);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rcell[i], r.rec[i], 1e-5 * r.rec[i]);
    // Cosines can be close to 0, so their tolerance is absolute, unlike that of the lengths.
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(rcell[i], r.rec[i], 2e-6);
  }
}

TEST(Recip, InPlaceAndImpossibleCell) {
  // rcell may be cell: every input is taken before an output is stored.
  float cell[6] = {5.f, 6.f, 7.f, 0.f, cosdeg(100.0), 0.f};
  float vol;
  recip(cell, cell, vol);
  EXPECT_NEAR(vol, 5 * 6 * 7 * std::sin(100.0 * kPi / 180.0), 1e-3);
  EXPECT_NEAR(cell[4], -cosdeg(100.0), 1e-6);  // cos beta* = -cos beta
  EXPECT_NEAR(cell[0], 1.0 / (5 * std::sin(100.0 * kPi / 180.0)), 1e-6);

  // alpha + beta < gamma: D <= 0 comes back as vol, rcell untouched.
  float bad[6] = {5.f, 5.f, 5.f, cosdeg(30.0), cosdeg(30.0), cosdeg(100.0)};
  float out[6] = {9.f, 9.f, 9.f, 9.f, 9.f, 9.f};
  recip(bad, out, vol);
  EXPECT_LE(vol, 0.f);
  for (float x : out) EXPECT_EQ(x, 9.f);
}

TEST(Recip, MetricTensorAndBack) {
  const float cell[6] = {5.1f, 6.2f, 7.3f, 81.f, 97.f, 111.f};
  float g[9], back[6];
  cpnamt(cell, g);
  EXPECT_FLOAT_EQ(g[0], 5.1f * 5.1f);
  // g[3] holds a b cos gamma and g[7] b c cos alpha; the mirrored elements must be equal exactly,
  // not just closely.
  EXPECT_NEAR(g[3], 5.1 * 6.2 * std::cos(111.0 * kPi / 180.0), 1e-4);
  EXPECT_EQ(g[1], g[3]);
  EXPECT_EQ(g[2], g[6]);
  EXPECT_EQ(g[5], g[7]);
  EXPECT_NEAR(g[7], 6.2 * 7.3 * std::cos(81.0 * kPi / 180.0), 1e-4);
  mtnacp(g, back);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], cell[i], 1e-5);
  for (int i = 3; i < 6; ++i) EXPECT_NEAR(back[i], cell[i], 1e-3);
}
