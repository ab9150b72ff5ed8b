// The question of the atom names before the graphic viewer, by scripted keys: Right, Tab and
// Shift+Tab move the selection round the three buttons, Esc does nothing, Enter accepts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "files/reset/resetstructureblocks.h"
#include "main/viewerprep.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "toolkit/printdialog_scratch.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;
using printdialogtest::script;

namespace {

// Two atoms of type C in a three-dimensional structure with one phase. C1 already has the form of
// type and number, while Cx does not and is the one a renaming changes.
class AtomNamesQuestion : public DialogTest {
 protected:
  void SetUp() override {
    resetstructureblocks();
    DialogTest::SetUp();
    modul.NDim = 3;
    modul.NDimI = 0;
    metrics.KPhase = 1;
    metrics.NPhase = 1;
    atomy.AtTypeName(1, 1) = "C ";
    cm4.NAtAll = cm4.NAtInd = cm4.NAtCalc = 2;
    cm4.Atom(1) = tofield("C1", 8);
    cm4.Atom(2) = tofield("Cx", 8);
    for (int i = 1; i <= 2; ++i) {
      cm4.AtType(i) = 1;
      cm4.AtPhase(i) = 1;
    }
  }
  // Closes dialogs a failed test may have left open, the last one first, before the base class and
  // the model blocks are cleared.
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
    resetstructureblocks();
  }
};

TEST_F(AtomNamesQuestion, KeysMoveTheSelection) {
  const struct {
    std::vector<std::pair<int, int>> keys;  // key, modifiers
    // The answers lie in a ring: 1 is selected at the start, Right or Tab leads to -1, then 0,
    // then 1 again. Left and Shift+Tab go the other way, so two Lefts pass 0 and end at -1.
    int ich;
  } cases[] = {{{{KeyEnter, 0}}, 1},
               {{{KeyEsc, 0}, {KeyRight, 0}, {KeyEnter, 0}}, -1},
               {{{KeyTab, 0}, {KeyTab, 0}, {KeyEnter, 0}}, 0},
               {{{KeyTab, DllShift}, {KeyEnter, 0}}, 0},
               {{{KeyLeft, 0}, {KeyLeft, 0}, {KeyEnter, 0}}, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ich);
    // The case that answers 1 renames this atom, so each case sets the name again.
    cm4.Atom(2) = tofield("Cx", 8);
    std::vector<std::function<void()>> steps;
    for (const auto& [k, m] : c.keys) {
      // Plain copies, because C++17 does not let a lambda capture structured bindings.
      const int kk = k, mm = m;
      steps.push_back([kk, mm] { key(kk, mm); });
    }
    script(steps);
    // 9 is none of the three answers, so a result that was never set shows up.
    int ich = 9;
    checkatomnames(ich);
    EXPECT_EQ(ich, c.ich);
    // "Change+continue" renames the atoms after their types.
    EXPECT_EQ(usedpart(cm4.Atom(2)), c.ich == 1 ? "C2" : "Cx");
  }
}

TEST_F(AtomNamesQuestion, ClickAcceptsAButton) {
  script({[] { pressbutton("Continue"); }});
  int ich = 9;
  checkatomnames(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(usedpart(cm4.Atom(2)), "Cx");
}

}  // namespace
