// The precession-photograph simulation on the off-screen canvas: layers of a .m95 fixture at the
// pixels of the reciprocal axes, Friedel mates, the button states at the ends, the axis swap of
// the first dialog, a .m80-only structure, and the Tools menu's rule in batch mode.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crystal/const.h"
#include "diffractometer/installdiffractometer.h"
#include "diffractometer/simulace.h"
#include "layerview_scratch.h"
#include "main/componentslots.h"
#include "main/dispatch.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/grc.h"
#include "platform/window/drawing.h"
#include "crystal/model/modul.h"
#include "platform/messages/shownerrors.h"
#include "platform/blocks/worksp.h"
#include "runprogram.h"
#include "toolkit/dialogs/fequestbutton.h"

using namespace vorn;
using namespace layertest;
using namespace dialogtest;

namespace {

constexpr float AStar = 0.2f, BStar = 0.16f;  // the Pmmm cell of layerview_scratch.h

bool is(float x, float y, int colour) { return toolkittest::at(x, y) == toolkittest::rgb(colour); }

// The picture's pixel of (h, k) by hand: equal scales, the user range +-HMax a* by +-HMax b*
// centred in the plotting area.
void pixel(float h, float k, float& x, float& y) {
  const Worksp& w = worksp;
  const float hh = preces.HMax(1) * AStar, hk = preces.HMax(2) * BStar;
  const float scale = std::min(w.XLenAcWin / (2.f * hh), w.YLenAcWin / (2.f * hk));
  x = w.XCenAcWin + scale * AStar * h;
  y = w.YCenAcWin + scale * BStar * k;
}

// A spot of (h, k) whose radius is sqrt(I/Imax) times half the row distance, in Yellow.
bool spot(float h, float k, float i) {
  float x, y;
  pixel(h, k, x, y);
  const float r = preces.SpotUnit * std::sqrt(i / preces.ValueMax), d = 0.6f * r / std::sqrt(2.f);
  return is(x + d, y + d, colors.ColorYellow) && is(x - d, y - d, colors.ColorYellow);
}

struct Seen {
  std::vector<int> back, next;
  std::vector<bool> spots;
  std::vector<int> axes;
  int nrefl = 0;
  float unit = 0.f;
} seen;

void states() {
  seen.back.push_back(buttonstatequest(5));
  seen.next.push_back(buttonstatequest(4));
}

class Simulace : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    usem50(PmmmM50);
    seen = Seen{};
  }
};

}  // namespace

// Layer l = 0 shows hk0 and its mate -h-k0, layer 3 shows hk3 at (h, k) and hk-3 at (-h, -k);
// Back is disabled on 0 and Next on nint(HMax(l)) = 4; excluded records and standards stay out.
TEST_F(Simulace, LayersOfReducedReflections) {
  writem95({{1, 2, 0, 400.f, 4.f},
            {2, -1, 0, 100.f, 2.f},
            {1, 1, 3, 900.f, 5.f},
            {2, 1, -3, 225.f, 3.f},
            {0, 1, 1, 10.f, 5.f},
            {3, 0, 0, 800.f, 1.f, 1, -1},
            {1, 0, 0, 800.f, 1.f, -2}});
  key(KeyEnter);
  when("%Quit", [] {
    states();
    seen.nrefl = preces.NRefl;
    seen.unit = preces.SpotUnit;
    seen.spots = {spot(1, 2, 400), spot(-1, -2, 400), spot(2, -1, 100), spot(-2, 1, 100), !spot(1, 1, 900)};
    for (int i = 0; i < 3; ++i) pressbutton("%Next");
    dllscriptcall([] {
      states();
      for (bool b : {spot(1, 1, 900), spot(-2, -1, 225), !spot(2, 1, 225), !spot(1, 2, 400)}) seen.spots.push_back(b);
      pressbutton("%Go to");
      dllscriptcall([] {
        key(KeyEnd);
        key(KeyBackspace);
        type("4");
        key(KeyEnter);
        dllscriptcall([] {
          states();
          pressbutton("%Quit");
        });
      });
    });
  });
  simulace();
  EXPECT_EQ(seen.nrefl, 5);
  EXPECT_EQ(preces.HMax(1), 3.f);
  EXPECT_EQ(preces.HMax(2), 3.f);
  EXPECT_EQ(preces.HMax(3), 4.f);
  EXPECT_EQ(preces.ValueMax, 900.f);
  EXPECT_EQ(preces.IndPerm(1), 1);
  EXPECT_EQ(preces.IndPerm(2), 2);
  EXPECT_EQ(preces.IndPerm(3), 3);
  // Half the distance of the rows (b* is shorter than a*).
  EXPECT_GT(seen.unit, 0.f);
  ASSERT_EQ(seen.spots.size(), 9u);
  for (std::size_t i = 0; i < seen.spots.size(); ++i) EXPECT_TRUE(seen.spots[i]) << i;
  // Layer 0, layer 3, layer 4: Back and Next (3 disabled, 1 normal).
  EXPECT_EQ(seen.back, (std::vector<int>{3, 1, 1}));
  EXPECT_EQ(seen.next, (std::vector<int>{1, 1, 3}));
  EXPECT_TRUE(layerlist.refl.empty());
}

// PageDown and PageUp step the layers as Next and Back do, and stop at the ends as they do.
TEST_F(Simulace, PageKeysStepTheLayers) {
  writem95({{1, 2, 0, 400.f, 4.f}, {1, 1, 3, 900.f, 5.f}, {2, 1, -3, 225.f, 3.f}});
  key(KeyEnter);
  when("%Quit", [] {
    for (int i = 0; i < 5; ++i) key(KeyPageDown);
    dllscriptcall([] {
      states();
      seen.spots.push_back(spot(1, 1, 900));
      key(KeyPageUp);
      dllscriptcall([] {
        states();
        seen.spots.push_back(spot(1, 1, 900));
        pressbutton("%Quit");
      });
    });
  });
  simulace();
  // Five steps from layer 0 stop on the last, 4, where hk3 is not shown; one back shows it.
  EXPECT_EQ(seen.next, (std::vector<int>{3, 1}));
  EXPECT_EQ(seen.back, (std::vector<int>{1, 1}));
  ASSERT_EQ(seen.spots.size(), 2u);
  EXPECT_FALSE(seen.spots[0]);
  EXPECT_TRUE(seen.spots[1]);
}

// Choosing h as the layer direction while h is horizontal makes the old layer direction l
// horizontal: the axes become (l, k, h) and the title letter h.
TEST_F(Simulace, AxisSwapOfTheFirstDialog) {
  writem95({{1, 2, 0, 400.f, 4.f}});
  dllscriptcall([] {
    const int b = findbox("h");
    click(cross.CrwXMin(b), cross.CrwXMax(b), cross.CrwYMin(b), cross.CrwYMax(b));
    key(KeyEnter);
  });
  when("%Quit", [] {
    seen.axes = {preces.IndPerm(1), preces.IndPerm(2), preces.IndPerm(3)};
    pressbutton("%Quit");
  });
  simulace();
  EXPECT_EQ(seen.axes, (std::vector<int>{3, 2, 1}));
  // The choice stays for the next call: Esc in its first dialog reads nothing.
  key(KeyEsc);
  preces.IndPerm(1) = 0;
  simulace();
  EXPECT_EQ(preces.IndPerm(1), 0);
}

// Without .m95 the structure's .m80 is drawn from F squared: every spot Yellow, 0 0 0 and
// F = 0 left out, the list ending at the 999 record.
TEST_F(Simulace, CalculatedStructureFactors) {
  ASSERT_EQ(unitopen(80, "s.m80", UnitForm::Formatted, "replace"), UnitOk);
  struct Row {
    int h, k, l;
    float f;
  };
  for (const Row& r : {Row{0, 0, 0, 50.f}, {1, 1, 0, 20.f}, {-2, 1, 0, 10.f}, {1, 0, 1, 0.f}, {0, 2, 2, 30.f}}) {
    const int ih[3] = {r.h, r.k, r.l};
    const float a = r.f * 0.6f, b = r.f * 0.8f;
    unitwrite(80, formc.FormatM80, {recarr(ih, 3), 1, r.f, r.f, r.f, a, b});
  }
  unitwriterecord(80, " 999");
  unitwriterecord(80, "   3   3   0   1 0.10000E+03");
  unitclose(80);
  key(KeyEnter);
  when("%Quit", [] {
    seen.nrefl = preces.NRefl;
    seen.spots = {spot(1, 1, 400), spot(-1, -1, 400), spot(-2, 1, 100), spot(2, -1, 100)};
    pressbutton("%Quit");
  });
  simulace();
  EXPECT_EQ(seen.nrefl, 3);
  EXPECT_EQ(preces.ValueMax, 900.f);
  for (std::size_t i = 0; i < seen.spots.size(); ++i) EXPECT_TRUE(seen.spots[i]) << i;
  // The defaults of the data reduction came from the structure.
  EXPECT_TRUE(fs::exists("s.m94"));
}

// A damaged .m80 record: the read error ends the simulation before any window.
TEST_F(Simulace, DamagedM80) {
  writetext("s.m80", "   1   1   0   1 0.20000E+02\n   1   x   0   1 0.20000E+02\n");
  key(KeyEnter);
  consolecapturestop();
  consolecapturestart();
  simulace();
  EXPECT_TRUE(layerlist.refl.empty());
  EXPECT_EQ(quest.QuestLast, 0);
}

// Tools line 8: without .m95 and .m80 the error; with .m80 the slot filled by the
// diffractometer's install routine runs the simulation.
TEST_F(Simulace, ToolsMenuRule) {
  installdiffractometer();
  const long before = shownerrors().count;
  dispatch(5, 8, 0);
  EXPECT_EQ(shownerrors().count, before + 1);
  EXPECT_NE(shownerrors().line1.find("the reflection file m95 doesn't exist"), std::string::npos);
  writetext("s.m80", "   1   1   0   1 0.20000E+02\n 999\n");
  key(KeyEsc);
  dispatch(5, 8, 0);
  EXPECT_EQ(shownerrors().count, before + 1);
  resetcomponentslots();
}

TEST(SimulaceBatch, NeitherM95NorM80) {
  const testrun::Scratch s("vorn_simulace_", {"spgroup.dat"});
  std::ofstream(s.work / "s.m50") << PmmmM50;
  std::ofstream(s.work / "s.m40") << "    0    0    0    0\n";
  std::ofstream(s.work / "cmds") << "Tools->Reciprocal space viewer\n";
  const fs::path log = s.top / "out.txt";
  const int status = testrun::runprogram(s.work, s.inst, {"@cmds", "s"}, log);
  const std::string out = testrun::slurp(log);
  EXPECT_NE(out.find("the reflection file m95 doesn't exist"), std::string::npos) << out;
  EXPECT_EQ(status, 1) << out;
}

namespace {

// The layer's title "l=0" stands at the picture's left above it, clear of the letter that the
// vertical axis has at the top centre: White in its place, none between it and the centre.
TEST_F(Simulace, LayerTitleAtTheLeftClearOfTheAxisLetter) {
  writem95({{1, 2, 0, 400.f, 4.f}});
  key(KeyEnter);
  static int title, between;
  title = between = -1;
  when("%Quit", [] {
    const Worksp& w = worksp;
    const float y = 0.5f * (w.YMaxGrWin + w.YMaxAcWin), h = 0.5f * grc.CharHeight, cw = grc.CharWidth;
    const float x0 = w.XMinAcWin, x1 = x0 + fetxlength("l=0");
    title = between = 0;
    for (float py = y - h; py <= y + h; py += 0.1f) {
      for (float px = x0; px <= x1; px += 0.1f) title += is(px, py, colors.ColorWhite);
      for (float px = x1 + cw; px <= w.XCenAcWin - 2.f * cw; px += 0.1f) between += is(px, py, colors.ColorWhite);
    }
    pressbutton("%Quit");
  });
  simulace();
  EXPECT_GT(title, 0);
  EXPECT_EQ(between, 0);
}

}  // namespace
