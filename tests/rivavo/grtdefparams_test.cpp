// The item dialog with scripted events: the OK checks and their messages, the item buttons,
// the axis matrix, Cancel, and the grid derived on OK.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/messages/shownerrors.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "rivavo_scratch.h"

using namespace rivavotest;
using namespace dialogtest;

namespace {


// Press and release local button b of the current dialog, local box c.
void clickbutton(int b) {
  // The quest functions turn the local number into the screen box that click needs, so the dialog
  // must be open when this runs.
  click(vorn::buttonxminquest(b), vorn::buttonxmaxquest(b), vorn::buttonyminquest(b), vorn::buttonymaxquest(b));
}
void clickbox(int c) {
  click(vorn::crwxminquest(c), vorn::crwxmaxquest(c), vorn::crwyminquest(c), vorn::crwymaxquest(c));
}
void clickok() {
  // OkButton is already an index into the button table, so the box is read from there and not
  // through the local numbers.
  const int i = vorn::quest.OkButton;
  click(vorn::but.ButtonXMin(i), vorn::but.ButtonXMax(i), vorn::but.ButtonYMin(i), vorn::but.ButtonYMax(i));
}

class ItemDialog : public RivavoTest {
 protected:
  void SetUp() override {
    RivavoTest::SetUp();
    // The script is shared between tests; steps left by an earlier one would otherwise play in
    // this dialog.
    steps.clear();
    structure("rivavo/riv31", "riv31");
  }
  // Returns 0 when the dialog ended by OK. The script has to be queued before the call, which
  // comes back only when the dialog has closed. Starting at -1 keeps an ich that was never set
  // from passing as OK.
  int open() {
    int ich = -1;
    vorn::grtdefparams(ich);
    return ich;
  }
  // Runs f inside the dialog's loop; when the script has run dry the dialog ends as Esc.
  void thenok(std::function<void()> f) { later(std::move(f)); }
  std::string lasterror() { return vorn::shownerrors().line1; }
};

TEST_F(ItemDialog, FirstCallMakesOneDisplacementItemAndRefusesABlankAtom) {
  const long before = vorn::shownerrors().count;
  thenok([] { clickok(); });
  // A refused OK leaves the dialog open; the script is then dry and the dialog ends as Esc, hence
  // the nonzero result.
  EXPECT_NE(open(), 0);
  EXPECT_EQ(vorn::shownerrors().count, before + 1);
  EXPECT_EQ(lasterror(), "Error - no atom defined, try again");
  // Cancel puts the list back as it was: no item.
  EXPECT_EQ(vorn::grtcommon.NItem, 0);
}

TEST_F(ItemDialog, TorsionWithARowBlankNamesTheRow) {
  vorn::Grtcommon& g = vorn::grtcommon;
  g.NItem = 1;
  g.ItemType(1) = 51;
  g.ItemAtom(1, 1) = vorn::tofield("Fe1", 80);
  g.ItemAtom(2, 1) = vorn::tofield("O1", 80);
  // Rows 1, 2 and 4 are filled and row 3 is left blank, so the message has to name the blank row
  // and not the number of atoms given.
  g.ItemAtom(4, 1) = vorn::tofield("Fe1#s2", 80);
  thenok([] { clickok(); });
  EXPECT_NE(open(), 0);
  EXPECT_EQ(lasterror(), "Error - Atom #3 not defined, try again");
}

TEST_F(ItemDialog, NewItemOnItemTwoOfThree) {
  vorn::Grtcommon& g = vorn::grtcommon;
  g.NItem = 3;
  // Types, atoms and colours differ from what a new item should get, so the checks below can tell
  // which value was taken from where.
  const int types[3] = {21, 32, 43};
  const char* refs[3] = {"Fe1", "O1", "Fe1#s2"};
  for (int i = 1; i <= 3; ++i) {
    g.ItemType(i) = types[i - 1];
    g.ItemAtom(1, i) = vorn::tofield(refs[i - 1], 80);
    g.ItemColor(i) = 5;
  }
  thenok([] {
    // Each later queues the next step, so the dialog can handle a click before its effect is read
    // or the next click is made.
    clickbutton(vorn::grtdialogitems().Next);
    later([] {
      EXPECT_EQ(vorn::usedpart(vorn::edwstringquest(vorn::grtcommon.AtomEdwFr)), "O1");
      clickbutton(vorn::grtdialogitems().NewItem);
      later([] { clickok(); });
    });
  });
  EXPECT_EQ(open(), 0) << lasterror();
  EXPECT_EQ(g.NItem, 4);
  // The new item goes to the end of the list. Its atom is that of item 3, but the tens digit of
  // its type is that of item 2, the one on show: 32 / 10 = 3, where item 3 would give 4. The last
  // digit starts at 1 and the colour at 2, not the 5 of the others.
  EXPECT_EQ(vorn::usedpart(g.ItemAtom(1, 4)), "Fe1#s2");
  EXPECT_EQ(g.ItemType(4) / 10, 3);
  EXPECT_EQ(g.ItemType(4) % 10, 1);
  EXPECT_EQ(g.ItemColor(4), 2);
  // The grid of the default ranges.
  EXPECT_EQ(g.NTGrid(1), 101);
  EXPECT_EQ(g.NPoint, 101);
  EXPECT_EQ(g.NGraph, 1);
  EXPECT_FLOAT_EQ(g.CurveBox(1), 0.f);
  EXPECT_FLOAT_EQ(g.CurveBox(2), 1.f);
  EXPECT_FLOAT_EQ(g.CurveBox(3), g.ParMin);
  EXPECT_FLOAT_EQ(g.CurveBox(4), g.ParMax);
}

TEST_F(ItemDialog, AnEleventhItemCannotBeMade) {
  vorn::Grtcommon& g = vorn::grtcommon;
  g.NItem = 10;
  for (int i = 1; i <= 10; ++i) {
    g.ItemType(i) = 21;
    g.ItemAtom(1, i) = vorn::tofield("Fe1", 80);
  }
  int state = -1;
  thenok([&state] {
    // The state is read while the dialog is open. The click that follows must change nothing: OK
    // is still accepted and the list stays at 10.
    state = vorn::buttonstatequest(vorn::grtdialogitems().NewItem);
    clickbutton(vorn::grtdialogitems().NewItem);
    later([] { clickok(); });
  });
  EXPECT_EQ(open(), 0);
  EXPECT_EQ(state, 3);
  EXPECT_EQ(g.NItem, 10);
}

TEST_F(ItemDialog, EqualRangeIsRefusedAndCancelRestoresTheRanges) {
  vorn::Grtcommon& g = vorn::grtcommon;
  g.NItem = 1;
  g.ItemType(1) = 21;
  g.ItemAtom(1, 1) = vorn::tofield("Fe1", 80);
  thenok([] {
    // Range is the first of three neighbouring fields: minimum, maximum and step of t.
    const int r = vorn::grtdialogitems().Range;
    vorn::fequestrealedwopen(r, 0.5f, false, false);
    vorn::fequestrealedwopen(r + 1, 0.5f, false, false);
    clickok();
  });
  EXPECT_NE(open(), 0);
  EXPECT_EQ(lasterror(), "Error - t(min)>=t(max), try again");
  // The limits are back at 0, 1 and 0.01; the 0.5 typed into both fields is gone after Esc.
  EXPECT_FLOAT_EQ(g.TLimits(1, 1), 0.f);
  EXPECT_FLOAT_EQ(g.TLimits(2, 1), 1.f);
  EXPECT_FLOAT_EQ(g.TLimits(3, 1), 0.01f);
}

TEST_F(ItemDialog, AZeroStepAndAnOversizeGridAreRefused) {
  vorn::Grtcommon& g = vorn::grtcommon;
  g.NItem = 1;
  g.ItemType(1) = 21;
  g.ItemAtom(1, 1) = vorn::tofield("Fe1", 80);
  struct Case {
    float step;
    const char* message;
  };
  // The last step is positive but gives 1 / 0.00005 + 1 = 20001 points, above the limit of 10201.
  const Case cases[] = {{0.f, "Error - the step of t must be positive, try again"},
                        {-0.1f, "Error - the step of t must be positive, try again"},
                        {0.00005f, "Error - the grid has more than 10201 points, try again"}};
  for (const Case& c : cases) {
    const float step = c.step;
    thenok([step] {
      vorn::fequestrealedwopen(vorn::grtdialogitems().Range + 2, step, false, false);
      clickok();
    });
    EXPECT_NE(open(), 0);
    EXPECT_EQ(lasterror(), c.message);
  }
}

TEST_F(ItemDialog, AxisMatrixKeepsAPermutationAndMapsDeriveTheirGrid) {
  // Two modulation dimensions give two t axes, which the axis matrix needs; resetmodul at the end
  // takes them back for the tests that follow.
  vorn::modul.NDim = 5;
  vorn::modul.NDimI = 2;
  vorn::Grtcommon& g = vorn::grtcommon;
  g.NItem = 1;
  g.ItemType(1) = 11;
  g.ItemAtom(1, 1) = vorn::tofield("Fe1", 80);
  // Different steps make the axes distinguishable: over 0 to 1, axis 1 gets 1 / 0.1 + 1 = 11
  // points and axis 2 gets 1 / 0.25 + 1 = 5.
  g.TLimits(3, 1) = 0.1f;
  g.TLimits(3, 2) = 0.25f;
  int state12 = -1, state22 = -1;
  thenok([&] {
    // The first index is the column and the second the row, so this puts axis 2 first. Column 2 is
    // left with row 1, and the order becomes 2, 1.
    clickbox(vorn::grtdialogitems().Matrix[1][2]);
    later([&] {
      // Column 2 offers only the row that column 1 does not hold.
      state12 = vorn::crwstatequest(vorn::grtdialogitems().Matrix[2][2]);
      state22 = vorn::crwstatequest(vorn::grtdialogitems().Matrix[2][1]);
      clickok();
    });
  });
  EXPECT_EQ(open(), 0) << lasterror();
  EXPECT_EQ(g.TAxisOrder(1), 2);
  EXPECT_EQ(g.TAxisOrder(2), 1);
  // A hidden box is closed (4).
  EXPECT_EQ(state12, 4);
  EXPECT_NE(state22, 4);
  EXPECT_NE(state22, 0);
  // Curves along u: 5 points, sections along t: 11.
  EXPECT_EQ(g.NPoint, 5);
  EXPECT_EQ(g.NTGrid(2), 5);
  // The axis placed second supplies the sections, and each of its 11 points makes one graph.
  EXPECT_EQ(g.NSection(1), 11);
  EXPECT_EQ(g.NGraph, 11);
  vorn::resetmodul();
}

}  // namespace
