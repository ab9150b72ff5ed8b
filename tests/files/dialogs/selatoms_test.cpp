// The atom-selection dialogs run on scripted events; callbacks in the script look at the open
// dialog and press its items.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/atoms/selatomsfromphase.h"
#include "files/dialogs/selatoms.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using namespace dialogtest;

namespace {

std::string name8(const std::string& s) { return tofield(s, 8); }

// Names count from 1, so the entry at index i - 1 is "C" + i: numbered(51) ends with C51 at index
// 50.
std::vector<std::string> numbered(int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back(name8("C" + std::to_string(i)));
  return names;
}

// What the callbacks saw, checked after the run.
std::vector<std::string> seen;

// The callbacks capture nothing, so what they see has to leave them through this file-level
// vector.
void note(const std::string& s) { seen.push_back(s); }

// A press on the selection window of global index g.
void presscell(int g) {
  // The bounds are read at the moment of the call, so this belongs in a callback, while the window
  // is on the screen.
  press(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
}

// Arrow 1 pages down and arrow 2 pages up, the order in which page() prints their states.
void pressarrow(int g) {
  press(updownc.UpDownXMin(g), updownc.UpDownXMax(g), updownc.UpDownYMin(g), updownc.UpDownYMax(g));
}

// The page as "cells:on-flags arrows:down,up" with the arrow states (1 released, 3 disabled).
std::string page() {
  // The count covers the shown page and not the whole list: with 51 names the second page gives
  // "1:".
  std::string s = std::to_string(selw.SelwMax - selw.SelwFr + 1) + ":";
  for (int g = selw.SelwFr; g <= selw.SelwMax; ++g)
    if (selw.SelwOn(g)) s += " " + std::string(usedpart(selw.SelwText(g)));
  // A list that fits on one page has no arrows and the text ends after the names, as in "4: O1 O2
  // Fe1". The sign of a state is dropped, so 1 and -1 read the same.
  if (updownc.UpDownMax >= 2)
    s += " arrows " + std::to_string(std::abs(updownc.UpDownState(1))) + "," +
         std::to_string(std::abs(updownc.UpDownState(2)));
  return s;
}

// A canvas 200 units tall, so that ten rows of names and the lower lines fit on it.
class Selection : public DialogTest {
 protected:
  Selection() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    // The vector outlives a test; without this the size checks would count the notes of the test
    // before.
    seen.clear();
  }
};

// Page 1 of 51 names: all selected, then C2 alone; down to page 2 and back.
void onpage1() {
  note(page());
  key('A', DllAlt);
  dllscriptcall([] {
    // Each further step sits in a callback queued after the press, so the dialog has handled the
    // press before the next note is taken. A note written straight after presscell would still
    // show the old page.
    presscell(2);
    dllscriptcall([] {
      note(page());
      pressarrow(1);
      dllscriptcall([] {
        note(page());
        pressarrow(2);
        dllscriptcall([] {
          note(page());
          key(KeyEnter);
        });
      });
    });
  });
}

TEST_F(Selection, TwoPagesKeepTheirFlags) {
  std::vector<std::string> names = numbered(51);
  bool sel[51] = {};
  int types[51] = {};
  // The script is queued first because selatoms returns only after the dialog is closed.
  dllscriptcall(onpage1);
  int ich = -1;
  selatoms("Select atoms", names.data(), sel, types, 51, 0, ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "50: arrows 1,3");
  EXPECT_EQ(seen[1], "50: C2 arrows 1,3");
  EXPECT_EQ(seen[2], "1: C51 arrows 3,1");
  EXPECT_EQ(seen[3], "50: C2 arrows 1,3");
  // C51 is still on from Alt+A: the press on C2 cleared the other cells of page 1 and left page 2
  // alone. Flags of a page out of view must therefore survive both the paging and the final Enter.
  for (int i = 1; i <= 51; ++i) EXPECT_EQ(sel[i - 1], i == 2 || i == 51) << i;
}

TEST_F(Selection, ExcludePattern) {
  std::vector<std::string> names = {name8("O1"), name8("C1"), name8("Cl1"), name8("Fe1"), name8("C2")};
  bool sel[5] = {true, true, true, true, true};
  int types[5] = {0};
  // Include off, then "c*" typed into the focused pattern window and Enter.
  dllscriptcall([] {
    const int g = cross.CrwFr;  // the only box
    press(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
    dllscriptcall([] {
      // The label shows that the press on the box took effect, and the focus note shows that the
      // typed pattern will land in this window.
      note(std::string(usedpart(edw.EdwLabel(edw.EdwFr))));
      note(quest.QuestEdwFocus == edw.EdwFr ? "focus" : "no focus");
      type("c*");
      key(KeyEnter);
    });
  });
  int ich = -1;
  selatoms("Select atoms", names.data(), sel, types, 5, 0, ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "Exclude - atom %name");
  EXPECT_EQ(seen[1], "focus");
  // The pattern ignores case and "*" also stands for nothing or more letters: "c*" takes C1, Cl1
  // and C2 out, while O1 and Fe1 keep the flags they came with.
  const bool want[5] = {true, false, false, true, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sel[i], want[i]) << usedpart(names[i]);
}

TEST_F(Selection, IncludePatternThenTypeMenu) {
  std::vector<std::string> names = {name8("O1"), name8("C1"), name8("O2"), name8("Fe1")};
  bool sel[4] = {};
  // Each number is a line of the formula's type table filled below: 2 is O, 1 is C, 3 is Fe.
  int types[4] = {2, 1, 2, 3};
  resetatomy();
  atomy.NAtFormula = 3;
  atomy.AtTypeFull(1, 1) = "C      ";
  atomy.AtTypeFull(2, 1) = "O      ";
  atomy.AtTypeFull(3, 1) = "Fe     ";
  // "f?1" selects Fe1; the type menu's second line (O) selects O1 and O2.
  type("f?1");
  // No Enter follows the pattern, as that would close the dialog; opening the menu must not lose
  // it.
  key('L', DllAlt);
  key(KeyDown);
  key(KeyEnter);
  dllscriptcall([] {
    note(page());
    key(KeyEnter);
  });
  int ich = -1;
  selatoms("Select atoms", names.data(), sel, types, 4, 0, ich);
  // The formula is global state, so it is cleared again before the checks, where a failure could
  // leave the test early.
  resetatomy();
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(seen.size(), 1u);
  // The two ways of selecting add up: Fe1 from the pattern stays on when the menu adds O1 and O2.
  EXPECT_EQ(seen[0], "4: O1 O2 Fe1");
  const bool want[4] = {true, false, true, true};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sel[i], want[i]) << i;
}

TEST_F(Selection, RefreshThenEscRestores) {
  struct Case {
    const char* name;
    int reset;
  } cases[] = {{"kept", 0}, {"reset", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    std::vector<std::string> names = numbered(3);
    bool sel[3] = {true, false, true};
    int types[3] = {0};
    // Alt+R switches the cells off, so the page reads "3:" with no names; Esc must then bring back
    // the caller's flags, with either value of the reset argument.
    key('R', DllAlt);
    dllscriptcall([] {
      note(page());
      key(KeyEsc);
    });
    int ich = -1;
    selatoms("Select atoms", names.data(), sel, types, 3, c.reset, ich);
    EXPECT_NE(ich, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "3:");
    EXPECT_TRUE(sel[0]);
    EXPECT_FALSE(sel[1]);
    EXPECT_TRUE(sel[2]);
    // The next round queues its own events and must not find any of this round's.
    dllscriptreset();
  }
}

TEST_F(Selection, EmptyListWarns) {
  bool sel[1] = {true};
  int types[1] = {0};
  int ich = 0;
  // With a count of 0 the names may be null; the call reports through ich and leaves the caller's
  // flag as it was.
  selatoms("Select atoms", nullptr, sel, types, 0, 1, ich);
  EXPECT_EQ(ich, 1);
  EXPECT_TRUE(sel[0]);
  const std::string out = console();
  EXPECT_NE(out.find("attempt to select atom(s) from"), std::string::npos) << out;
  EXPECT_NE(out.find("an empty subset"), std::string::npos) << out;
  int chosen = 3;
  seloneatom("Atom", nullptr, chosen, 0, ich);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(chosen, 3);
}

TEST_F(Selection, SingleChoice) {
  // 55 names make a full page of 50 and a second one of 5, the "5:" checked below.
  std::vector<std::string> names = numbered(55);
  struct Case {
    const char* name;
    void (*script)();
    int ich, chosen;
    const char* first;  // the page seen first
  } cases[] = {
      {"preselected, Ok", [] { dllscriptcall([] { note(page()); key(KeyEnter); }); }, 0, 4, "50: C4 arrows 1,3"},
      {"other cell, Ok",
       [] { dllscriptcall([] { note(page()); presscell(selw.SelwFr + 6); key(KeyEnter); }); }, 0, 7,
       "50: C4 arrows 1,3"},
      {"other cell, Esc",
       [] { dllscriptcall([] { note(page()); presscell(selw.SelwFr + 6); key(KeyEsc); }); }, 1, 4,
       "50: C4 arrows 1,3"},
      // Page 2: nothing selected there, so the choice stays; then C53 is taken.
      {"page 2",
       [] {
         dllscriptcall([] {
           note(page());
           pressarrow(1);
           dllscriptcall([] {
             note(page());
             // The third cell of page 2 is name 50 + 3, hence the expected choice 53. In the same
             // way SelwFr + 6 on page 1 is the seventh name.
             presscell(selw.SelwFr + 2);
             key(KeyEnter);
           });
         });
       },
       0, 53, "50: C4 arrows 1,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    c.script();
    int chosen = 4, ich = -1;
    seloneatom("Atom", names.data(), chosen, 55, ich);
    EXPECT_EQ(ich, c.ich);
    // On Esc the press on C7 is dropped and the choice stays 4.
    EXPECT_EQ(chosen, c.chosen);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], c.first);
    // Only the script that turns the page notes twice. No name follows "5:" because C4 lies on
    // page 1.
    if (seen.size() > 1) { EXPECT_EQ(seen[1], "5: arrows 3,1"); }
    dllscriptreset();
  }
}

TEST_F(Selection, PhaseSlotReachesTheDialog) {
  // selatomsfromphase reaches the dialog through an installed slot; the matching reset below
  // empties it for the tests that follow.
  installatomselection();
  std::vector<std::string> names = numbered(3);
  bool flags[3] = {false, true, false};
  const int phases[3] = {1, 2, 1}, types[3] = {0};
  key('A', DllAlt);
  key(KeyEnter);
  int ich = -1;
  selatomsfromphase("Select", names.data(), flags, phases, types, 3, 0, ich);
  resetatomselectiondialogs();
  EXPECT_EQ(ich, 0);
  EXPECT_TRUE(flags[0]);
  // C2 belongs to phase 2. It came in selected and goes out cleared, so Alt+A touched just the two
  // atoms of phase 1.
  EXPECT_FALSE(flags[1]);
  EXPECT_TRUE(flags[2]);
}

}  // namespace
