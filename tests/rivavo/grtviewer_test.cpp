// The modulation-graph viewer on the off-screen canvas with scripted events: the button states,
// a curve picture from the item dialog, the files left at Quit, the locator's hits, and the
// batch run of "Run->Rivavo".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "crystal/model/commen.h"
#include "crystal/symmetry/comsym.h"
#include "platform/blocks/but.h"
#include "platform/kit/kit.h"
#include "platform/blocks/w95.h"
#include "platform/blocks/worksp.h"
#include "rivavo_scratch.h"
#include "runprogram.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

using namespace rivavotest;
using namespace dialogtest;

namespace {

void clickglobal(int i) {
  click(vorn::but.ButtonXMin(i), vorn::but.ButtonXMax(i), vorn::but.ButtonYMin(i), vorn::but.ButtonYMax(i));
}
// Viewer button b (1 Quit .. 10 Options).
void pressviewer(int b) {
  const int i = vorn::grtviewerbutton(b);
  click(vorn::buttonxminquest(i), vorn::buttonxmaxquest(i), vorn::buttonyminquest(i), vorn::buttonymaxquest(i));
}
std::vector<int> buttonstates() {
  std::vector<int> s;
  for (int b = 1; b <= 10; ++b) s.push_back(vorn::buttonstatequest(vorn::grtviewerbutton(b)));
  return s;
}

class Viewer : public RivavoTest {
 protected:
  void SetUp() override {
    RivavoTest::SetUp();
    steps.clear();
  }
};

TEST_F(Viewer, OneModulationVectorDisablesTheSectionButtonsAndOpensNoScratchMap) {
  structure("rivavo/riv31", "riv31");
  std::vector<int> states;
  later([&] { states = buttonstates(); });
  vorn::rivavo();
  ASSERT_EQ(states.size(), 10u);
  // Quit, New/Edit and Options normal; Print and Save wait for a picture; the rest disabled.
  const int expected[10] = {1, 3, 3, 1, 3, 3, 3, 3, 3, 1};
  for (int b = 0; b < 10; ++b) EXPECT_EQ(states[b], expected[b]) << b + 1;
  EXPECT_EQ(vorn::grtcommon.LnScratch, 0);
  EXPECT_FALSE(fs::exists(dir_ / "riv31.l80"));
  EXPECT_EQ(vorn::quest.QuestLast, 0);
}

TEST_F(Viewer, NewEditDrawsCurvesAndQuitLeavesTheListingOnly) {
  structure("rivavo/riv31", "riv31");
  vorn::Grtcommon& g = vorn::grtcommon;
  g.NItem = 1;
  g.ItemType(1) = 21;
  g.ItemAtom(1, 1) = vorn::tofield("Fe1", 80);
  g.ItemColor(1) = 2;
  std::vector<int> states;
  later([&] {
    pressviewer(4);
    later([&] {
      const int i = vorn::quest.OkButton;
      clickglobal(i);
      later([&] { states = buttonstates(); });
    });
  });
  vorn::rivavo();
  ASSERT_EQ(states.size(), 10u);
  EXPECT_EQ(states[1], 1);  // Print
  EXPECT_EQ(states[2], 1);  // Save
  EXPECT_EQ(states[8], 3);  // Curves are for maps
  const std::vector<ListedCurve> l = listedcurves(listing());
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].pieces[0].size(), 101u);
  EXPECT_FALSE(fs::exists(dir_ / "riv31.l80"));
  // A second start keeps the items.
  vorn::rivavo();
  EXPECT_EQ(g.NItem, 1);
  EXPECT_EQ(vorn::usedpart(g.ItemAtom(1, 1)), "Fe1");
}

TEST_F(Viewer, AClickNearACurveListsItAndCloseCurvesBoth) {
  structure("rivavo/riv31", "riv31");
  const std::vector<std::vector<double>> fe = wavereference("Fe1"), o = wavereference("O1");
  // Two curves about 0.1 apart in value, and then a curve drawn twice.
  ASSERT_EQ(curves({{22, "Fe1"}, {22, "O1"}}, 0.f, 0.5f), 1);
  const float px = vorn::worksp.PixelWidth;
  // t = 0.205, where the crenel atom O1 is present.
  const float x = vorn::fexo2x(0.205f);
  const float yo = 0.5f * float(o[20][3] + o[21][3]);
  std::vector<std::string> hits = vorn::grtcurveshit(x, vorn::feyo2y(yo) + 2.f * px);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], "y-t plot for O1");
  EXPECT_TRUE(vorn::grtcurveshit(x, vorn::feyo2y(yo) + 4.f * px).empty());
  ASSERT_EQ(curves({{22, "Fe1"}, {22, "O1"}, {22, "Fe1"}}, 0.f, 0.5f), 1);
  const float yf = 0.5f * float(fe[20][3] + fe[21][3]);
  hits = vorn::grtcurveshit(x, vorn::feyo2y(yf) - 1.f * px);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0], "y-t plot for Fe1");
  EXPECT_EQ(hits[1], "y-t plot for Fe1");
}

TEST_F(Viewer, DistanceHitsAreNamedByTheirAtoms) {
  structure("dist/mod31", "mod31");
  ASSERT_EQ(curves({{60, "Fe1"}}, 1.f, 2.2f, 0.f, 1.f, 0.05f), 1);
  const std::vector<ListedCurve> l = listedcurves(listing());
  ASSERT_GE(l.size(), 2u);
  const auto& p = l[0].pieces[0];
  const float x = vorn::fexo2x(float(0.5 * (p[10].first + p[11].first)));
  const float y = vorn::feyo2y(float(0.5 * (p[10].second + p[11].second)));
  const std::vector<std::string> hits = vorn::grtcurveshit(x, y);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].rfind("Distance Fe1 - O", 0), 0u) << hits[0];
  EXPECT_EQ(hits[0].find('#'), std::string::npos) << hits[0];
}

// The Options dialog: its check box only for a commensurate structure; OK copies the box and
// the limit back, Esc keeps both.
TEST_F(Viewer, OptionsCopyTheirValuesOnOkOnly) {
  struct Case {
    const char* folder;
    const char* name;
    bool ok;
  };
  const Case cases[] = {{"dist/com31", "com31", true}, {"dist/com31", "com31", false}, {"rivavo/riv31", "riv31", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.ok ? " OK" : " Esc"));
    structure(c.folder, c.name);
    vorn::Grtcommon& g = vorn::grtcommon;
    g.MarkCommensurate = 0;
    g.OccLimit = 0.f;
    const bool ok = c.ok;
    int boxes = -1;
    later([&boxes, ok] {
      boxes = 0;
      for (int i = vorn::cross.CrwFr; i <= vorn::cross.CrwMax; ++i)
        if (vorn::usedpart(vorn::cross.CrwText(i)) == "Indicate %commensurate t sections") {
          ++boxes;
          vorn::fequestcrwopen(i - vorn::cross.CrwFr + 1, true);
        }
      vorn::fequestrealedwopen(findedw("%Occupacny limit") - vorn::edw.EdwFr + 1, 0.25f, false, false);
      if (ok) {
        const int i = vorn::quest.OkButton;
        click(vorn::but.ButtonXMin(i), vorn::but.ButtonXMax(i), vorn::but.ButtonYMin(i), vorn::but.ButtonYMax(i));
      } else {
        key(vorn::KeyEsc);
      }
    });
    int ich = -1;
    vorn::grtreadoptions(ich);
    const bool commensurate = std::string(c.name) == "com31";
    EXPECT_EQ(boxes, commensurate ? 1 : 0);
    EXPECT_EQ(ich == 0, c.ok);
    EXPECT_EQ(g.MarkCommensurate, c.ok && commensurate ? 1 : 0);
    EXPECT_FLOAT_EQ(g.OccLimit, c.ok ? 0.25f : 0.f);
    EXPECT_EQ(vorn::quest.QuestLast, 0);
  }
}

// Options on OK with curves shown computes and draws anew: the new occupancy limit omits the
// points of Fe1 (occupancy 0.62 .. 0.98) at or below it.
TEST_F(Viewer, OptionsRedrawTheCurvesWithTheNewLimit) {
  structure("rivavo/riv31", "riv31");
  vorn::Grtcommon& g = vorn::grtcommon;
  g.NItem = 1;
  g.ItemType(1) = 21;
  g.ItemAtom(1, 1) = vorn::tofield("Fe1", 80);
  g.ItemColor(1) = 2;
  g.OccLimit = 0.f;
  std::string before;
  later([&] {
    pressviewer(4);
    later([&] {
      clickglobal(vorn::quest.OkButton);
      later([&] {
        before = listing();
        pressviewer(10);
        later([] {
          vorn::fequestrealedwopen(findedw("%Occupacny limit") - vorn::edw.EdwFr + 1, 0.8f, false, false);
          clickglobal(vorn::quest.OkButton);
        });
      });
    });
  });
  vorn::rivavo();
  EXPECT_EQ(listedcurves(before)[0].skips, 0);
  const std::vector<std::vector<double>> ref = wavereference("Fe1");
  const std::vector<ListedCurve> l = listedcurves(listing());
  ASSERT_EQ(l.size(), 1u);
  int listed = 0, expected = 0;
  for (const auto& p : l[0].pieces)
    for (const auto& [t, v] : p) {
      ++listed;
      EXPECT_GT(ref[static_cast<std::size_t>(std::lround(t * 100.))][1], 0.8) << t;
    }
  for (const auto& r : ref) expected += r[1] > 0.8;
  EXPECT_EQ(listed, expected);
  EXPECT_GT(l[0].skips, 0);
}

std::uint32_t rgbof(int colour) { return vorn::kitpalette(colour); }
// Pixels of colour RGB in the canvas rectangle x1..x2, y1..y2.
int pixels(float x1, float x2, float y1, float y2, std::uint32_t rgb) {
  int w = 0, h = 0;
  const std::vector<std::uint32_t> px = vorn::kitsnapshot(vorn::w95.CanvasBitmap, w, h);
  const float p = vorn::worksp.PixelWidth;
  int n = 0;
  for (int c = static_cast<int>(x1 / p); c <= static_cast<int>(x2 / p); ++c)
    for (int r = h - 1 - static_cast<int>(y2 / p); r <= h - 1 - static_cast<int>(y1 / p); ++r)
      if (c >= 0 && c < w && r >= 0 && r < h) n += px[static_cast<std::size_t>(r * w + c)] == rgb;
  return n;
}

// A click on a curve shows it in line type 4 while its box is up; Enter puts it back solid.
TEST_F(Viewer, TheLocatorHighlightsTheHitCurveUntilEnter) {
  structure("rivavo/riv31", "riv31");
  const std::vector<std::vector<double>> fe = wavereference("Fe1");
  vorn::Grtcommon& g = vorn::grtcommon;
  g.NItem = 1;
  g.ItemType(1) = 22;
  g.ItemAtom(1, 1) = vorn::tofield("Fe1", 80);
  g.ItemColor(1) = 5;
  g.ParMin = 0.f;
  g.ParMax = 0.5f;
  const std::uint32_t red = rgbof(31);
  const vorn::Worksp& s = vorn::worksp;
  // The left half of the plotting area; the click is at t = 0.805 on the right.
  auto count = [&] { return pixels(s.XMinAcWin + 1.f, vorn::fexo2x(0.5f), s.YMinAcWin + 1.f, s.YMaxAcWin - 1.f, red); };
  int solid = -1, lit = -1, back = -1;
  later([&] {
    pressviewer(4);
    later([&] {
      clickglobal(vorn::quest.OkButton);
      later([&] {
        solid = count();
        const float x = vorn::fexo2x(0.805f), y = vorn::feyo2y(0.5f * float(fe[80][3] + fe[81][3]));
        click(x, x, y, y);
        later([&] {
          lit = count();
          key(vorn::KeyEnter);
          later([&] { back = count(); });
        });
      });
    });
  });
  vorn::rivavo();
  ASSERT_GT(solid, 100);
  EXPECT_GT(lit, 0);
  EXPECT_LT(lit, solid * 9 / 10);
  EXPECT_EQ(back, solid);
}

// The commensurate t sections: the start t0 = 0.1 and the section of the inversion, t0 = -0.1,
// each by steps of 1/3: dashed white lines at 0.1, 0.2333, 0.4333, 0.5667, 0.7667, 0.9.
TEST_F(Viewer, CommensurateLinesMarkEverySupercellSection) {
  structure("dist/com31", "com31");
  vorn::comsym(1, 0);
  ASSERT_EQ(vorn::commen.NCommenGen, 1);
  vorn::grtcommon.MarkCommensurate = 1;
  ASSERT_EQ(curves({{10, "Fe1"}}, -0.1f, 1.1f, 0.f, 1.f, 0.01f, {5}), 1);
  const std::uint32_t white = rgbof(vorn::colors.ColorWhite);
  const vorn::Worksp& s = vorn::worksp;
  const float p = s.PixelWidth;
  auto column = [&](float t) {
    const float x = vorn::fexo2x(t);
    return pixels(x - p, x + p, s.YMinAcWin + 1.f, s.YMaxAcWin - 1.f, white);
  };
  const float full = s.YMaxAcWin - s.YMinAcWin;
  for (const float t : {0.1f, 0.7f / 3.f, 1.3f / 3.f, 1.7f / 3.f, 2.3f / 3.f, 0.9f}) EXPECT_GT(column(t), 0.3f * full / p) << t;
  for (const float t : {0.05f, 0.3f, 0.5f, 0.65f, 0.83f, 0.95f}) EXPECT_EQ(column(t), 0) << t;
}

// Quit deletes the main loop's copy of .m40, and that of .m50 when the supercell has
// sections; the structure's own files and the other copy stay.
TEST_F(Viewer, QuitDeletesTheRunsCopiesOfTheStructure) {
  struct Case {
    const char* folder;
    const char* name;
    bool sections;
  };
  const Case cases[] = {{"rivavo/riv31", "riv31", false}, {"dist/com31", "com31", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    structure(c.folder, c.name);
    if (c.sections) {
      vorn::comsym(1, 0);
      ASSERT_GT(vorn::commen.NCommenGen, 0);
    }
    const char* copies[3] = {"vm400001.tmp", "vm410001.tmp", "vm500001.tmp"};
    for (const char* f : copies) std::ofstream(dir_ / f) << "copy\n";
    vorn::units.M40CopyName = vorn::tofield((dir_ / copies[0]).string(), 256);
    vorn::units.M41CopyName = vorn::tofield((dir_ / copies[1]).string(), 256);
    vorn::units.M50CopyName = vorn::tofield((dir_ / copies[2]).string(), 256);
    vorn::rivavo();
    EXPECT_FALSE(fs::exists(dir_ / copies[0]));
    EXPECT_TRUE(fs::exists(dir_ / copies[1]));
    EXPECT_EQ(fs::exists(dir_ / copies[2]), !c.sections);
    for (const char* e : {".m40", ".m50"}) EXPECT_TRUE(fs::exists(dir_ / (std::string(c.name) + e))) << e;
  }
}

TEST(RivavoBatch, RunRivavoQuitsAndLeavesNoScratchMap) {
  const testrun::Scratch s("vornrivavorun");
  for (const char* e : {".m40", ".m50"})
    fs::copy_file(fs::path(VORN_TEST_DATA) / "rivavo" / "riv31" / (std::string("riv31") + e), s.work / (std::string("riv31") + e));
  std::ofstream(s.work / "cmds.txt") << "Run->Rivavo\n";
  const int status = testrun::runprogram(s.work, s.inst, {"@cmds.txt", "riv31"}, s.top / "out.txt");
  const std::string log = readtext(s.top / "out.txt");
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(log.find("is not built yet"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(s.work / "riv31.l80"));
}

}  // namespace
