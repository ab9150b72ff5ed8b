// The analysis of a scan profile: split, broad and displaced peaks by hand-made profiles,
// the background level by hand, the expected position against the numpy value of
// tools/ref/profiles_numpy.py, and the profiles that would give 0/0.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datred/m95edit/editprofile.h"
#include "datred/m95edit/ioprofil.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/prfr.h"
#include "platform/blocks/konst.h"
#include "profile_scratch.h"

using namespace vorn;

namespace {

class PrfAnalysis : public profiletest::ProfileTest {
 protected:
  // A profile over the scan 0 .. 1.2 degrees; UB zero, so that the expected position is
  // Ang95(4) - Ang95(3).
  static void use(const std::vector<float>& y, float expected) {
    resetormat();
    prfr.NPrf = static_cast<int>(y.size());
    prfr.PrfLimB(1) = 0.f;
    prfr.PrfLimB(2) = 1.2f;
    for (int i = 1; i <= prfr.NPrf; i++) prfr.prf(i, 1) = y[i - 1];
    m95refl.Ang95(1) = 0.f;
    m95refl.Ang95(3) = 0.f;
    m95refl.Ang95(4) = expected;
  }
  // Background 10 with peaks of 400 over the 1-based points [from, to] of each pair.
  static std::vector<float> peaks(int n, std::vector<std::pair<int, int>> ranges) {
    std::vector<float> y(static_cast<std::size_t>(n), 10.f);
    for (auto [a, b] : ranges)
      for (int i = a; i <= b; i++) y[static_cast<std::size_t>(i - 1)] = 400.f;
    return y;
  }
  static double centroid(const std::vector<float>& y) {
    double s = 0., sx = 0.;
    const double step = 1.2 / static_cast<double>(y.size());
    for (std::size_t i = 0; i < y.size(); i++) {
      s += y[i];
      sx += step * static_cast<double>(i) * y[i];
    }
    return sx / s;
  }
};

TEST_F(PrfAnalysis, FaultsAndTheOrderOfTheTests) {
  const std::vector<float> split = peaks(40, {{8, 12}, {28, 31}});
  const std::vector<float> splitbroad = peaks(40, {{5, 26}, {35, 36}});
  const std::vector<float> broad = peaks(40, {{10, 30}});
  const std::vector<float> twenty = peaks(40, {{10, 29}});
  const std::vector<float> narrow = peaks(40, {{19, 21}});
  struct Case {
    const char* what;
    const std::vector<float>* y;
    bool split, broad, shift;
    double off;  // expected position minus the centroid
    const char* message;
  } cases[] = {
      {"two peaks", &split, true, true, true, 0., "Split!!!"},
      {"two peaks, split test off, narrow first", &split, false, true, false, 0., ""},
      {"wide first peak, split test on", &splitbroad, true, true, false, 0., "Split!!!"},
      {"wide first peak, split test off", &splitbroad, false, true, false, 0., "Broad!!!"},
      {"21 of 40 significant", &broad, true, true, true, 0., "Broad!!!"},
      {"21 of 40, broad test off", &broad, true, false, false, 0., ""},
      {"20 of 40 significant", &twenty, true, true, false, 0., ""},
      {"centroid 0.3 off", &narrow, true, true, true, 0.3, "Deviated!!!"},
      {"centroid 0.3 off the other way", &narrow, true, true, true, -0.3, "Deviated!!!"},
      {"centroid 0.1 off", &narrow, true, true, true, 0.1, ""},
      {"centroid 0.3 off, shift test off", &narrow, true, true, false, 0.3, ""},
      {"split and off: the first test wins", &split, true, true, true, 0.5, "Split!!!"},
      {"broad and off: the first test wins", &broad, true, true, true, 0.5, "Broad!!!"},
  };
  for (const Case& c : cases) {
    prfr.PrfCheckSplit = c.split;
    prfr.PrfCheckBroad = c.broad;
    prfr.PrfCheckShift = c.shift;
    use(*c.y, static_cast<float>(centroid(*c.y) + c.off));
    EXPECT_EQ(prfanalysis(), c.message) << c.what;
    EXPECT_NEAR(prfr.PrfMark(1), centroid(*c.y), 1e-5) << c.what;
    EXPECT_NEAR(prfr.PrfBkgMean, 10.f, 1e-6) << c.what;
  }
  // Row 0: the scan positions from the start in steps of the range over N.
  EXPECT_FLOAT_EQ(prfr.prf(1, 0), 0.f);
  EXPECT_NEAR(prfr.prf(40, 0), 1.2 * 39 / 40, 1e-6);
}

TEST_F(PrfAnalysis, BackgroundIsTheMeanOfTheSmallestThird) {
  // 30 counts, a permutation of 101..130: the ten smallest are 101..110, mean 105.5.
  std::vector<float> y(30);
  for (int i = 0; i < 30; i++) y[static_cast<std::size_t>(i)] = static_cast<float>(101 + (i * 7) % 30);
  use(y, 0.6f);
  prfanalysis();
  EXPECT_NEAR(prfr.PrfBkgMean, 105.5, 1e-5);
  // A ratio of 0.1 takes the nearest integer to 3 points: 101, 102, 103.
  prfr.PrfBkgRatio = 0.1f;
  prfanalysis();
  EXPECT_NEAR(prfr.PrfBkgMean, 102., 1e-5);
}

TEST_F(PrfAnalysis, NoBackgroundPointsAndNoCountsGiveNoNaN) {
  // A flat 40 with a narrow peak: against its own level nothing but the peak counts.
  std::vector<float> y(40, 40.f);
  for (int i = 18; i <= 20; i++) y[static_cast<std::size_t>(i)] = 400.f;
  prfr.PrfCheckShift = false;
  use(y, 0.6f);
  EXPECT_EQ(prfanalysis(), "");
  EXPECT_NEAR(prfr.PrfBkgMean, 40.f, 1e-6);
  // nbg = nint(0.01 * 40) = 0: the level is 0, and 40 counts are significant (40 > 6 sqrt(40)).
  prfr.PrfBkgRatio = 0.01f;
  EXPECT_EQ(prfanalysis(), "Broad!!!");
  EXPECT_EQ(prfr.PrfBkgMean, 0.f);
  // All counts 0: no centroid, no displacement test, nothing undefined.
  prfr.PrfBkgRatio = 0.333333f;
  prfr.PrfCheckShift = true;
  use(std::vector<float>(40, 0.f), 5.f);
  prfr.PrfMark(1) = 0.f;
  EXPECT_EQ(prfanalysis(), "");
  EXPECT_EQ(prfr.PrfBkgMean, 0.f);
  EXPECT_TRUE(std::isfinite(prfr.PrfMark(1)));
  EXPECT_TRUE(std::isfinite(prfr.PrfMark(2)));
}

TEST_F(PrfAnalysis, ExpectedPositionFromUBAgreesWithNumpy) {
  const std::vector<double>& ub = ref["ub"];
  ASSERT_EQ(ub.size(), 9u);
  // The script's rows are UB's rows.
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) ormat.UB(i, j) = static_cast<float>(ub[static_cast<std::size_t>(3 * (i - 1) + j - 1)]);
  open95();
  ioprofil(7, 0);
  prfanalysis();
  EXPECT_NEAR(prfr.PrfMark(2), ref["expected7"][0], 1e-4);
  // With phi at the computed phi the position is theta(UB) + theta - omega of the record.
  const float saved = m95refl.Ang95(1);
  double v[3] = {0, 0, 0};
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) v[i - 1] += ormat.UB(i, j) * m95refl.Ih95(j);
  m95refl.Ang95(1) = static_cast<float>(std::atan2(-v[0], v[1]) * kToDeg);
  prfanalysis();
  const double th = std::asin(0.5 * atomy.LamAve * std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])) * kToDeg;
  EXPECT_NEAR(prfr.PrfMark(2), m95refl.Ang95(4) + th - m95refl.Ang95(3), 2e-4);
  m95refl.Ang95(1) = saved;
}

}  // namespace
