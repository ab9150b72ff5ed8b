// The modulation-graph viewer on the off-screen canvas with scripted events: the button states,
// a curve picture from the item dialog, the files left at Quit, the locator's hits, and the
// batch run of "Run->Rivavo".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/but.h"
#include "platform/worksp.h"
#include "rivavo_scratch.h"
#include "runprogram.h"
#include "toolkit/fequestbutton.h"

using namespace rivavotest;
using namespace dialogtest;

namespace {

std::vector<std::function<void()>> steps;
void runstep() {
  if (steps.empty()) return;
  std::function<void()> f = steps.front();
  steps.erase(steps.begin());
  f();
}
void later(std::function<void()> f) {
  steps.push_back(std::move(f));
  vorn::dllscriptcall(runstep);
}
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

TEST(RivavoBatch, RunRivavoQuitsAndLeavesNoScratchMap) {
  char tmpl[] = "/tmp/vornrivavorunXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path top = tmpl, inst = top / "inst", work = top / "work";
  fs::create_directories(inst / "tmp");
  fs::create_directories(work);
  fs::copy(fs::path(VORN_TEST_DATA) / "install", inst, fs::copy_options::recursive);
  for (const char* e : {".m40", ".m50"})
    fs::copy_file(fs::path(VORN_TEST_DATA) / "rivavo" / "riv31" / (std::string("riv31") + e), work / (std::string("riv31") + e));
  std::ofstream(work / "cmds.txt") << "Run->Rivavo\n";
  const int status = testrun::runprogram(work, inst, {"@cmds.txt", "riv31"}, top / "out.txt");
  const std::string log = readtext(top / "out.txt");
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(log.find("is not built yet"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(work / "riv31.l80"));
  fs::remove_all(top);
}

}  // namespace
