// The profile picture on the exact off-screen canvas: the strips and scales of the layout, the
// 2theta axis, the top intensity, and pixel probes of the Bragg ticks, excluded regions and
// the clipped curves at positions from the viewer's mapping.
#include "powder/pwdprfkresli.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/colors.h"
#include "crystal/model/comp.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "powder/powder.h"
#include "powder/pwdprfnacti.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using toolkittest::at;
using toolkittest::rgb;

namespace {

class PrfPicture : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    resetprofkr();
    resetprofop();
    resetpwdp();
    resetpwdc();
    resetprflist();
    metrics.NPhase = 1;
    worksp.XMinGrWin = worksp.XMinAcWin = 10.f;
    worksp.XMaxGrWin = worksp.XMaxAcWin = 270.f;
    worksp.YMinGrWin = worksp.YMinAcWin = 5.f;
    worksp.YMaxGrWin = worksp.YMaxAcWin = 95.f;
    worksp.XCenGrWin = 140.f;
    // The viewer's own switches at its start, then a calculated profile's defaults.
    profop.PointsForced = false;
    profop.PlotObs = false;
    profop.PlotCalc = true;
    profop.PlotDiff = false;
    profop.PlotBragg = false;
    profop.ObsColour = profop.CalcColour = colors.ColorWhite;
    profop.ExclColour = colors.ColorGray;
    profkr.PrfKind = 1;
  }
  void TearDown() override {
    metrics.NPhase = 1;
    resetmodul();
    resetcomp();
    DialogTest::TearDown();
  }
  // n points from 10 degrees in steps of 0.01 with observed yo(i) and calculated yc(i).
  template <class Fo, class Fc>
  void profile(int n, Fo yo, Fc yc) {
    pwdp.NPnts = n;
    for (int i = 1; i <= n; ++i) {
      pwdp.DegPwd(i) = 10.f + 0.01f * float(i - 1);
      pwdp.YoPwd(i) = yo(i);
      pwdp.YcPwd(i) = yc(i);
    }
  }
  void bragg(int k, float th, int code, int m = 0) {
    prflist.BraggArr(k) = th;
    prflist.BraggCode(k) = code;
    for (int j = 1; j <= 6; ++j) prflist.BraggInd(j, k) = j <= 3 ? 1 : 0;
    prflist.BraggInd(4, k) = m;
    profkr.NBragg = std::max(profkr.NBragg, k);
  }
  // Draws the first picture of the data; ymax is returned.
  float draw(float th1 = -1.f, float th2 = -1.f, float ymax = 0.f) {
    th1_ = th1;
    th2_ = th2;
    pwdprfkresli(0, -1, th1_, th2_, ymax, j1_, j2_);
    return ymax;
  }
  float th1_ = 0.f, th2_ = 0.f;
  int j1_ = 0, j2_ = 0;
};

TEST_F(PrfPicture, StripsOfTheDifferenceCurveAndTwoPhasesOfTicks) {
  metrics.NPhase = 2;
  profop.PlotDiff = true;
  profop.PlotBragg = true;
  // Observed 100 + 30 sin, calculated 100: the difference runs from -30 to 30.
  profile(
      500, [](int i) { return 100.f + 30.f * std::sin(0.05f * float(i)); }, [](int) { return 100.f; });
  bragg(1, 11.f, 2);
  bragg(2, 12.f, 102);
  const float ymax = draw();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  const Profkr& k = profkr;
  float dneg = 0.f, dpos = 0.f;
  for (int i = 1; i <= 500; ++i) {
    const float d = pwdp.YoPwd(i) - pwdp.YcPwd(i);
    dneg = std::max(dneg, -d);
    dpos = std::max(dpos, d);
  }
  const float h = (k.YPlMax - (k.YFrMin + 2.f)) - 10.f - 5.f - 8.f;
  const float diffh = h * (dneg + dpos) / (ymax + dneg + dpos);
  EXPECT_NEAR(k.YPlMin - k.YFrMin, 2.f + 10.f + diffh + 8.f + 14.f + 5.f, 1e-3f);
  EXPECT_NEAR(k.YBraggBot, k.YFrMin + 10.f + 8.f + diffh, 1e-3f);
  EXPECT_FLOAT_EQ(k.YBraggTop, k.YBraggBot + 6.f);
  EXPECT_NEAR(k.YDiffZero, k.YFrMin + 10.f + k.PixPerInt * dneg, 1e-3f);
  EXPECT_FLOAT_EQ(k.YBraggRow, k.YBraggBot + 3.f);
  // The frame leaves room for the widest intensity label between the window edge and the
  // ticks; the whole profile is shown.
  EXPECT_GE(k.XFrMin, worksp.XMinAcWin + fetxlength("XXXXX") + 1.f);
  for (const char* widest : {"0.00", "-0.0"}) EXPECT_GE(pwdprfylabelright() - fetxlength(widest), worksp.XMinAcWin + 1.f);
  EXPECT_LE(pwdprfylabelright(), k.XFrMin - 1.5f);
  EXPECT_FLOAT_EQ(k.YFrMin, worksp.YMinAcWin + 13.f);
  EXPECT_EQ(j1_, 1);
  EXPECT_EQ(j2_, 500);
  EXPECT_FLOAT_EQ(th2_, pwdp.DegPwd(500));
  // The difference values are back in counts for the next drawing.
  EXPECT_NEAR(prflist.PrfDiffY(17), pwdp.YoPwd(17) - 100.f, 1e-3f);
}

TEST_F(PrfPicture, AxisStepsAndTopIntensity) {
  struct Axis {
    float range;
    float step;
    int minor, decimals;
  };
  const Axis axes[] = {{1.2f, 0.2f, 10, 1}, {60.f, 10.f, 10, 1}, {30.f, 5.f, 5, 1},
                       {2.f, 0.2f, 10, 1},  {0.2f, 0.01f, 10, 2}, {0.4f, 0.05f, 5, 2}};
  for (const Axis& a : axes) {
    SCOPED_TRACE(a.range);
    float s = 0.f;
    int n = 0, d = 0;
    pwdprfthaxis(20.f, 20.f + a.range, 200.f, s, n, d);
    EXPECT_FLOAT_EQ(s, a.step);
    EXPECT_EQ(n, a.minor);
    EXPECT_EQ(d, a.decimals);
  }
  struct Top {
    float maxyo, maxyc, asked, want;
    bool points;
  };
  const Top tops[] = {{50000.f, 200.f, 0.f, 200.f, true},
                      {50000.f, 100.f, 0.f, 50000.f, true},
                      {300.f, 200.f, 0.5f, 1.f, true},
                      {300.f, 200.f, 1000.f, 300.f, true},
                      {300.f, 200.f, 0.f, 200.f, false},
                      {0.f, 0.f, 0.f, 1.f, true}};
  for (const Top& t : tops) {
    SCOPED_TRACE(std::to_string(t.maxyo) + " " + std::to_string(t.maxyc) + " " + std::to_string(t.asked));
    profop.PointsForced = t.points;
    profile(
        50, [&](int i) { return i == 20 ? t.maxyo : 0.f; }, [&](int i) { return i == 30 ? t.maxyc : 0.f; });
    EXPECT_FLOAT_EQ(draw(-1.f, -1.f, t.asked), t.want);
  }
  // th2 -1 shows every point of an equidistant profile whatever th1 is; a range narrower than
  // a step draws nothing and leaves the range as asked.
  profile(
      300, [](int) { return 5.f; }, [](int) { return 5.f; });
  draw(10.5f, -1.f);
  EXPECT_EQ(j1_, 1);
  EXPECT_EQ(j2_, 300);
  draw(10.5f, 10.502f);
  EXPECT_FLOAT_EQ(th1_, 10.5f);
  EXPECT_FLOAT_EQ(th2_, 10.502f);
}

TEST_F(PrfPicture, TicksRegionsAndTheClippedPeak) {
  metrics.NPhase = 1;
  profop.PlotBragg = true;
  // A flat profile of 100 with a calculated peak far above the top at 13 degrees.
  profile(
      600, [](int) { return 100.f; }, [](int i) { return i >= 295 && i <= 305 ? 1e6f : 100.f; });
  bragg(1, 11.f, 0);  // first line of a doublet
  bragg(2, 11.5f, 1); // its second line
  bragg(3, 12.5f, 2, 1);  // a satellite of a modulated phase (one vector, one part)
  modul.NDimPhase(1) = 4;
  comp.NCompPhase(1) = 1;
  for (int i = 0; i < 4; ++i) comp.WMatInv(1 + 5 * i, 1, 1) = 1.f;
  pwdc.NSkip = 1;
  pwdc.SkipLow(1) = 14.f;
  pwdc.SkipHigh(1) = 14.f + 0.01f * 249.f + 0.001f;  // 250 points
  draw(-1.f, -1.f, 200.f);
  ASSERT_EQ(units.ErrFlag, 0) << console();
  const Profkr& k = profkr;
  const std::uint32_t white = rgb(colors.ColorWhite), black = rgb(colors.ColorBlack);
  const float xfull = pwdprfth2x(11.f), xhalf = pwdprfth2x(11.5f);
  EXPECT_EQ(at(xfull, k.YBraggBot + 1.f), white);
  EXPECT_EQ(at(xfull, k.YBraggTop - 1.f), white);
  EXPECT_EQ(at(xhalf, k.YBraggTop - 1.f), white);
  EXPECT_EQ(at(xhalf, k.YBraggBot + 1.f), black);
  const float xsat = pwdprfth2x(12.5f);
  EXPECT_EQ(at(xsat, k.YBraggBot + 1.f), rgb(colors.ColorGreen));
  EXPECT_EQ(at(xsat, k.YBraggTop - 1.f), rgb(colors.ColorGreen));
  // The region: three polygons of at most 98 curve points; a point inside it under the curve.
  EXPECT_EQ(pwdprfexclpolygons(), 3);
  EXPECT_EQ(at(pwdprfth2x(15.f), pwdprfint2y(50.f)), rgb(colors.ColorGray));
  EXPECT_EQ(at(pwdprfth2x(12.f), pwdprfint2y(50.f)), black);
  // The peak's flank is cut where it crosses the top of the curve area: drawn up to it,
  // nothing above it, and no line along the top over the peak.
  const float xa = pwdprfth2x(pwdp.DegPwd(294)), ya = pwdprfint2y(100.f);
  const float xb = pwdprfth2x(pwdp.DegPwd(295)), yb = pwdprfint2y(1e6f);
  const float xcut = xa + (k.YPlMax - ya) / (yb - ya) * (xb - xa);
  EXPECT_EQ(at(xcut, k.YPlMax - 0.15f), white);
  EXPECT_EQ(at(xcut, k.YPlMax + 0.35f), black);
  EXPECT_EQ(at(pwdprfth2x(pwdp.DegPwd(300)), k.YPlMax - 0.15f), black);
}

}  // namespace

// The intensity labels: the value of their tick whole, with two decimals between the tenths.
TEST(PrfAxisLabels, LabelsWriteTheValueOfTheirTick) {
  struct Case {
    int i;
    const char* text;
  };
  const Case cases[] = {{0, "0.0"}, {10, "0.1"}, {100, "1.0"}, {6, "0.06"}, {96, "0.96"},
                        {-30, "-0.3"}, {-5, "-0.05"}, {250, "2.5"}};
  for (const Case& c : cases) EXPECT_EQ(pwdprfylabel(c.i), c.text);
}

// Drawn, the labels stand whole between the window edge and the frame.
TEST_F(PrfPicture, IntensityLabelsStandWholeLeftOfTheFrame) {
  struct Case {
    float top;
    bool diff;
  };
  for (const Case c : {Case{300.f, false}, Case{12000.f, true}, Case{2.f, true}}) {
    SCOPED_TRACE(c.top);
    profop.PlotDiff = c.diff;
    profop.PlotObs = c.diff;
    profile(
        300, [&](int i) { return c.top * (i == 150 ? 1.f : 0.3f) + (i % 2 ? 0.1f : -0.1f) * c.top; },
        [&](int i) { return c.top * (i == 150 ? 1.f : 0.3f); });
    draw();
    const Profkr& k = profkr;
    // Label pixels: light on the black ground.
    auto light = [](float x0, float x1) {
      int n = 0;
      for (float y = worksp.YMinAcWin; y <= worksp.YMaxAcWin; y += 0.25f)
        for (float x = x0; x < x1; x += 0.25f) {
          const std::uint32_t p = at(x, y);
          if (((p >> 16) & 255) > 120 && ((p >> 8) & 255) > 120 && (p & 255) > 120) ++n;
        }
      return n;
    };
    EXPECT_EQ(light(worksp.XMinAcWin, worksp.XMinAcWin + 1.5f), 0);
    EXPECT_GT(light(worksp.XMinAcWin + 1.5f, k.XFrMin - 1.5f), 50);
  }
}

// The 2theta labels for a few ranges: drawn under the frame, none past its right end, and with
// the decimals of the major step.
TEST_F(PrfPicture, TwoThetaLabelsStandWholeUnderTheFrame) {
  struct Case {
    int points;  // from 10 degrees in steps of 0.01
  };
  // 303 and 3007 points end just past a major tick, whose label would cross the frame.
  for (const Case c : {Case{301}, Case{303}, Case{3007}, Case{21}, Case{1501}}) {
    SCOPED_TRACE(c.points);
    profile(
        c.points, [](int i) { return 100.f + float(i % 7); }, [](int i) { return 100.f + float(i % 7); });
    draw();
    const Profkr& k = profkr;
    auto light = [&](float x0, float x1) {
      int n = 0;
      for (float y = worksp.YMinAcWin; y < k.YFrMin - 2.f; y += 0.25f)
        for (float x = x0; x <= x1; x += 0.25f) {
          const std::uint32_t p = at(x, y);
          if (((p >> 16) & 255) > 120 && ((p >> 8) & 255) > 120 && (p & 255) > 120) ++n;
        }
      return n;
    };
    EXPECT_EQ(light(k.XFrMax + 0.25f, worksp.XMaxAcWin), 0);
    EXPECT_GT(light(k.XFrMin, k.XFrMax), 20);
    float s = 0.f;
    int n = 0, d = 0;
    pwdprfthaxis(th1_, th2_, k.XFrMax - k.XFrMin, s, n, d);
    const float scaled = s * std::pow(10.f, float(d));
    EXPECT_NEAR(scaled, std::round(scaled), 1e-3f);
  }
}
