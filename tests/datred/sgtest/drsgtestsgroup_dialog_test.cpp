// The dialogs of the centring and space-group steps driven by scripted presses: another
// centring row, Esc, the individual vectors of X switched one by one, and the second page of
// "Select space group".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>

#include "crystal/spacegroups/spgroupfile.h"
#include "datred/sgtest/drsgtestcentr.h"
#include "datred/sgtest/drsgtestsgroup.h"
#include "platform/maths/arrays.h"
#include "platform/blocks/baskeys.h"
#include "toolkit/quest.h"
#include "platform/blocks/file.h"
#include "platform/kit/kit.h"
#include "platform/blocks/updownc.h"
#include "platform/blocks/worksp.h"
#include "datred/sgtest_scratch.h"
#include "toolkit/dialogs_scratch.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace sgtesttest;
using namespace dialogtest;

namespace {

std::deque<std::function<void()>> steps;
// Takes the step off the queue before running it and asks for the next call only afterwards. Each
// step therefore gets a script call of its own and finds the dialog as the presses of the step
// before have left it.
void runstep() {
  if (steps.empty()) return;
  auto s = steps.front();
  steps.pop_front();
  s();
  if (!steps.empty()) dllscriptcall(runstep);
}
// Must be called before the routine that opens the dialog, because that routine does not return
// until the steps have closed it.
void schedule() {
  if (!steps.empty()) dllscriptcall(runstep);
}

// The box whose label begins with prefix; 0 (and a failure) when none.
int boxwith(const std::string& prefix) {
  // Leading blanks are part of the comparison, so the prefix must have them too: "    B" finds the
  // row of the B lattice.
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i)
    if (std::string(usedpart(cross.CrwText(i))).rfind(prefix, 0) == 0) return i;
  std::string all;
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i) all += "\n  [" + std::string(usedpart(cross.CrwText(i))) + "]";
  ADD_FAILURE() << "no box " << prefix << all;
  return 0;
}
void clickwith(const std::string& prefix) {
  const int i = boxwith(prefix);
  if (i > 0) click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
}
// The up-down arrows of the dialog, in the order made.
int arrow(int k) { return updownc.UpDownFr + k - 1; }

void grid() {
  std::vector<Measurement> m;
  for (int h = -4; h <= 4; ++h)
    for (int k = -4; k <= 4; ++k)
      for (int l = -4; l <= 4; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const bool ho = h % 2 != 0, ko = k % 2 != 0;
        // x is I/sig, as the intensity is 10x and sigma 10. With 16 odd-odd and 20 odd-even or
        // even-odd pairs (h, k), the reflections with h odd average (64 + 180) / 36 = 6.8, those
        // with k odd 6.2 and those with h + k odd 8.5. All three lie below 10, far from the 50 of
        // the rest.
        const float x = ho && ko ? 4.f : ho ? 9.f : ko ? 8.f : 50.f;
        m.push_back({{h, k, l}, 10.f * x, 10.f});
      }
  fill(m);
}

}  // namespace

class SgStepDialog : public DialogTest {
 protected:
  SgStepDialog() : DialogTest(3000) {}
  void SetUp() override {
    DialogTest::SetUp();
    blocks();
    dir_ = scratch_.make("sgdialog").string();
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    const std::string base = dir_ + "/test";
    // Names built from the structure name land in the scratch folder. The length is stored next to
    // it because the field itself has a fixed size.
    file.StructureName = tofield(base, 80);
    file.StructureNameLen = int(base.size());
  }
  void TearDown() override {
    // Drops steps that a failed test did not get to, so that they cannot run in the dialogs of the
    // next one.
    steps.clear();
    blocks();
    scratch_.remove();
    DialogTest::TearDown();
  }
  static void blocks() {
    resetsgtest();
    resetsymm();
    resetmodul();
    resetinfow();
    resetm94info();
    resetunits();
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
};

TEST_F(SgStepDialog, CentringRowChosenAndEsc) {
  static const std::vector<SimSet> sets = readsets();
  const SimSet* s = nullptr;
  for (const SimSet& x : sets)
    if (x.symbol == "C_1_2/c_1") s = &x;
  ASSERT_NE(s, nullptr);
  struct Case {
    const char* what;
    std::function<void()> script;
    bool esc;
    int centring;
  } cases[] = {
      {"the B row", [] { clickwith("    B"); key(KeyEnter); }, false, 3},
      {"Enter takes C", [] { key(KeyEnter); }, false, 4},
      {"Esc", [] { key(KeyEsc); }, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    blocks();
    fill(measure(*s));
    // The centring step is run alone here, so the crystal system and the unit matrix are set by
    // hand, after blocks() has cleared them.
    sgtest.SgCrSystem = 3;
    unitmat(sgtest.SgTrMat.data(), 3);
    steps = {c.script};
    schedule();
    int ich = -1;
    drsgtestcentr(ich);
    EXPECT_EQ(ich != 0, c.esc);
    // 3 is B and 4 is C; after Esc the code is still the 0 left by the reset.
    EXPECT_EQ(sgtest.SgCentring, c.centring);
  }
}

TEST_F(SgStepDialog, IndividualVectorsSwitched) {
  // At the limit 10 the vectors (1/2,0,0), (0,1/2,0) and (1/2,1/2,0) make X; all switched off
  // and (0,1/2,0) on again leaves X = {0, (0,1/2,0)}.
  grid();
  sgtest.SgCrSystem = 5;
  unitmat(sgtest.SgTrMat.data(), 3);
  std::vector<std::string> shown;
  // The first step opens the list of vectors. The second copies its labels and has Refresh switch
  // all of them off, the third puts one back and returns with Enter, and the fourth chooses the X
  // row in the centring dialog. The lambdas write to shown, which must outlive the call of
  // drsgtestcentr.
  steps = {[] { pressbutton("%Show/modify X centering"); },
           [&] {
             for (int i = cross.CrwFr; i <= cross.CrwMax; ++i) shown.push_back(std::string(usedpart(cross.CrwText(i))));
             pressbutton("%Refresh");
           },
           [] {
             clickwith("(0,1/2,0)");
             key(KeyEnter);
           },
           [] {
             clickwith("    X");
             key(KeyEnter);
           }};
  schedule();
  int ich = -1;
  drsgtestcentr(ich);
  ASSERT_EQ(ich, 0);
  EXPECT_EQ(sgtest.SgCentring, 9);
  // The zero vector and the three that make up X at the start.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].substr(0, 7), "(0,0,0)");
  EXPECT_EQ(shown[0][13], '|') << shown[0];
  EXPECT_EQ(shown[0][20], '/') << shown[0];
  EXPECT_EQ(shown[0][35], '/') << shown[0];
  // The zero vector counts as the first, so the one switched on again is number 2.
  ASSERT_EQ(symm.NLattVec, 2);
  EXPECT_FLOAT_EQ(symm.CentrVec(1, 2, 1, 1), 0.f);
  EXPECT_FLOAT_EQ(symm.CentrVec(2, 2, 1, 1), 0.5f);
  EXPECT_FLOAT_EQ(symm.CentrVec(3, 2, 1, 1), 0.f);
}

TEST_F(SgStepDialog, SecondPageOfGroups) {
  // 6/mmm with lattice P and no reflections: every group forbids nothing, 18 rows in two pages.
  sgtest.SgCrSystem = 10;
  sgtest.SgLaue = 11;
  sgtest.SgCentring = 1;
  const float cell[6] = {6.1f, 6.1f, 9.3f, 90.f, 90.f, 120.f};
  for (int i = 0; i < 6; ++i) sgtest.SgCell(i + 1) = cell[i];
  unitmat(sgtest.SgTrMat.data(), 3);
  m94info.NRefSg = 0;
  std::vector<std::string> second;
  int upstate = 0, downstate = 0, upfirst = 0;
  steps = {[] { key(KeyEnter); },  // the listing window's "to continue press any key"
           [&] {
             // The sign of the state is dropped here and below; only its size is compared.
             upfirst = std::abs(updownc.UpDownState(arrow(1)));
             const int d = arrow(2);
             click(updownc.UpDownXMin(d), updownc.UpDownXMax(d), updownc.UpDownYMin(d), updownc.UpDownYMax(d));
           },
           [] {},
           [&] {
             // Read two steps after the click: the empty step in between gives the dialog another
             // turn to bring up the second page.
             upstate = std::abs(updownc.UpDownState(arrow(1)));
             downstate = std::abs(updownc.UpDownState(arrow(2)));
             // Boxes in state 0 or 4 are left out, so that second collects just the rows of the
             // page on show.
             for (int i = cross.CrwFr; i <= cross.CrwMax; ++i)
               if (cross.CrwState(i) != 0 && cross.CrwState(i) != 4)
                 second.push_back(std::string(usedpart(cross.CrwText(i))));
             key(KeyEnter);
           }};
  schedule();
  int changed = 0, ich = -1;
  drsgtestsgroup(changed, ich);
  ASSERT_EQ(ich, 0);
  const auto& ranked = drsgtestsgroupranked();
  ASSERT_EQ(ranked.size(), 18u);
  // The state is 3 on the arrow that has no page to turn to, up on the first page and down on the
  // second, and 1 on the up arrow once there is a page before.
  EXPECT_EQ(upfirst, 3);
  EXPECT_EQ(upstate, 1);
  EXPECT_EQ(downstate, 3);
  ASSERT_EQ(second.size(), 6u);
  // The first page takes twelve of the 18 rows, so the second begins at ranked[12], counted from
  // 0, and holds the remaining six.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(second[i], std::string(usedpart(ranked[12 + i])));
  // The first row of the page was on: the 13th candidate chosen.
  EXPECT_EQ(std::string(usedpart(sgtest.SgSymbol)), ranked[12].substr(0, ranked[12].find(' ')));
}
