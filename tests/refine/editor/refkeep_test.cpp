// The keep dialog driven by scripted events: the new-command state, the counts that a change
// of kind brings, the anchor box, atom look-up and the neighbour selection.
#include "refine/editor/refkeep.h"

#include <string>

#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/setmet.h"
#include "crystal/atoms/specat.h"
#include "listdialog_scratch.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"

#include "refine/editor/refkeepcommand.h"
#include "refine/commands/refrestraints.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

using namespace vorn;
using namespace listtest;

namespace {

// What the form shows.
struct Shown {
  int type = 0, neighbours = 0, hydrogens = 0;  // code, open neighbour and hydrogen fields
  // The box can be visible while the fields it governs are closed, so the two are kept apart. The
  // second is true only if both the anchor and the torsion field are open.
  bool anchorbox = false, anchor = false;
  float dist = 0.f, angle = 0.f;
  std::string list;
};
// Overwritten by each call of look, so a step copies it into a static array before the next one
// looks again.
Shown shown;

// Takes the kind code from the command slot and the rest from the controls themselves, so a test
// can see whether the two agree. It must run while the dialog is open.
void look() {
  const Keepquest& q = keepquest;
  // Starting from a fresh value means that a closed field reads as 0 or an empty string and not as
  // what the last look found.
  shown = Shown{};
  shown.type = keepc.KeepType(1);
  for (int i = 0; i < 5; ++i) {
    shown.neighbours += isopen(q.KeepEdwNeighFirst + i) ? 1 : 0;
    shown.hydrogens += isopen(q.KeepEdwHFirst + i) ? 1 : 0;
  }
  shown.anchorbox = crwstatequest(q.KeepCrwAnchor) == 1 || crwstatequest(q.KeepCrwAnchor) == 2;
  shown.anchor = isopen(q.KeepEdwAnchor) && isopen(q.KeepEdwTors);
  if (isopen(q.KeepEdwDist)) fequestrealfromedw(q.KeepEdwDist, shown.dist);
  if (shown.anchor) fequestrealfromedw(q.KeepEdwTors, shown.angle);
  if (isopen(q.KeepEdwList)) shown.list = usedpart(edwstringquest(q.KeepEdwList));
}

// The middle of the control is not assumed: its own limits are passed on, so a changed layout does
// not break the clicks.
void clickbox(int i) {
  dialogtest::click(crwxminquest(i), crwxmaxquest(i), crwyminquest(i), crwymaxquest(i));
}
// Field i given text and left with Tab, as the user leaves it.
void leave(int i, const char* text) {
  settext(i, text);
  // Turns the number in the dialog into the running field number, for example field 3 with EdwFr
  // 21 into 23. The Tab then leaves this field and not the one that had the focus.
  quest.QuestEdwFocus = edw.EdwFr + i - 1;
  dialogtest::key(KeyTab);
}

class Keep : public ListDialogTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first. The keep blocks are then reset, so that no kind, count or
    // control number of an earlier test is carried over.
    ListDialogTest::SetUp();
    resetkeepc();
    resetkeepquest();
    resetkeepdialog();
    listfile("keep", "");
  }
};

TEST_F(Keep, CountsOfACodeChange) {
  struct Case {
    // The neighbour counts leave out the anchor, both before and after. Only the check of
    // KeepNNeigh below adds it.
    int from, to, neighbours, hydrogens, anchor;  // before
    int nmax, neighboursafter, hydrogensafter, anchorafter;
  };
  // Kinds 11 and 12 end with neighbours plus hydrogens equal to the maximum: 3 + 1 for 11 becomes
  // 2 + 1 for 12, and 1 + 3 becomes 1 + 2, so the last neighbour is never given up. Kind 13 ends
  // with one hydrogen, whatever the count before. An anchor is not part of these sums.
  const Case cases[] = {
      {11, 12, 3, 1, 0, 3, 2, 1, 0},  {11, 12, 1, 3, 0, 3, 1, 2, 0}, {11, 12, 1, 3, 1, 3, 1, 2, 1},
      {12, 11, 2, 1, 0, 4, 3, 1, 0},  {13, 11, 5, 1, 0, 4, 3, 1, 0}, {13, 12, 1, 1, 0, 3, 1, 2, 0},
      {31, 11, 0, 4, 0, 4, 1, 3, 0},  {31, 12, 0, 4, 0, 3, 1, 2, 0}, {31, 13, 0, 4, 0, 6, 5, 1, 0},
      {11, 13, 1, 3, 1, 6, 1, 1, 0},  {11, 31, 3, 1, 0, 4, 0, 1, 0}, {0, 11, 2, 2, 0, 4, 2, 2, 0},
      {0, 13, 2, 3, 0, 6, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " n" + std::to_string(c.neighbours));
    // The slot already holds the new code when refkeepcounts runs. The old one is known only from
    // the argument, 0 standing for a change without a former kind.
    keepc.KeepType(1) = c.to;
    keepdialog.KeepNNeighShown = c.neighbours;
    keepc.KeepNH(1) = c.hydrogens;
    keepc.KeepAnchor = c.anchor;
    refkeepcounts(c.from);
    EXPECT_EQ(keepc.KeepNMax, c.nmax);
    EXPECT_EQ(keepdialog.KeepNNeighShown, c.neighboursafter);
    EXPECT_EQ(keepc.KeepNH(1), c.hydrogensafter);
    EXPECT_EQ(keepc.KeepAnchor, c.anchorafter);
    // The stored count includes the anchor: the third row shows one neighbour and has an anchor,
    // so 2 is stored.
    EXPECT_EQ(keepc.KeepNNeigh(1), c.neighboursafter + c.anchorafter);
  }
}

TEST_F(Keep, NewCommandAndKindSwitches) {
  static Shown seen[4];
  runsteps(refkeep, {[] {
                       look();
                       seen[0] = shown;
                       // The click is the last act of its step and the form is looked at in the
                       // next one, after the dialog has dealt with the event.
                       clickbox(keepdialog.KeepCrwKind[0][1]);  // trigonal
                     },
                     [] {
                       look();
                       seen[1] = shown;
                       leave(keepquest.KeepEdwCentral, "c1");
                     },
                     // The next field is typed into once the Tab has brought the focus there.
                     [] {
                       leave(keepquest.KeepEdwNeighFirst, "C2");
                       clickbox(keepdialog.KeepCrwType[1]);  // geometry
                     },
                     [] {
                       look();
                       seen[2] = shown;
                     }});
  EXPECT_EQ(seen[0].type, 11);
  EXPECT_EQ(seen[0].neighbours, 3);
  EXPECT_EQ(seen[0].hydrogens, 1);
  EXPECT_FLOAT_EQ(seen[0].dist, 1.2f);
  EXPECT_FALSE(seen[0].anchorbox);
  EXPECT_EQ(seen[1].type, 12);
  // The same change as the first row of the counts test: 3 + 1 does not fit into three places, so
  // one neighbour field closes and the hydrogen stays.
  EXPECT_EQ(seen[1].neighbours, 2);
  EXPECT_EQ(seen[1].hydrogens, 1);
  EXPECT_EQ(seen[2].type, 21);
  EXPECT_EQ(seen[2].neighbours, 0);
  // The atoms typed for the former kind move into the single list field, central atom first and in
  // the case in which they were typed.
  EXPECT_EQ(seen[2].list, "c1 C2");
}

TEST_F(Keep, LoadedAdpLineSwitchedToHydrogens) {
  // C2 stands among the riding atoms, so the line has four of them. After the switch the maximum
  // of four is shared out as one neighbour and three hydrogens.
  listfile("keep", "keep ADP riding C1 1.2 H1 H2 H3 C2\n");
  static Shown seen[2];
  runsteps(refkeep, {[] { loadrow(1); },
                     [] {
                       look();
                       seen[0] = shown;
                       clickbox(keepdialog.KeepCrwType[0]);
                     },
                     [] {
                       look();
                       seen[1] = shown;
                     }});
  EXPECT_EQ(seen[0].type, 31);
  EXPECT_EQ(seen[0].hydrogens, 4);
  EXPECT_EQ(seen[1].type, 11);
  EXPECT_EQ(seen[1].neighbours, 1);
  EXPECT_EQ(seen[1].hydrogens, 3);
  EXPECT_TRUE(seen[1].anchorbox);
}

TEST_F(Keep, OneNeighbourOffersTheAnchor) {
  static Shown seen[3];
  static std::string composed;
  static int ich = -1;
  // A new command starts with 3 neighbours and 1 hydrogen. Typing 1 closes two neighbour fields
  // and opens two hydrogen fields, so the sum stays 4.
  runsteps(refkeep, {[] { leave(keepquest.KeepEudNeigh, "1"); },
                     [] {
                       look();
                       seen[0] = shown;
                       clickbox(keepquest.KeepCrwAnchor);
                     },
                     [] {
                       look();
                       seen[1] = shown;
                       settext(keepquest.KeepEdwCentral, "C1");
                       settext(keepquest.KeepEdwNeighFirst, "C2");
                       settext(keepquest.KeepEdwAnchor, "C3");
                       for (int i = 0; i < 3; ++i) settext(keepquest.KeepEdwHFirst + i, "H" + std::to_string(i + 1));
                       refkeepwritecommand(composed, ich);
                     }});
  EXPECT_EQ(seen[0].neighbours, 1);
  EXPECT_EQ(seen[0].hydrogens, 3);
  EXPECT_TRUE(seen[0].anchorbox);
  // The box is offered as soon as one neighbour is left, but its fields open only after the click.
  EXPECT_FALSE(seen[0].anchor);
  EXPECT_TRUE(seen[1].anchor);
  EXPECT_FLOAT_EQ(seen[1].angle, 180.f);
  EXPECT_EQ(ich, 0);
  // The count after C1 is 2 although one neighbour field is open, because the anchor C3 is counted
  // too. The 180 and 1.2 were not typed and are the values the form offered.
  EXPECT_EQ(composed, "keep hydro tetrahed C1 2 3 C2 180 C3 1.2 H1 H2 H3");
}

TEST_F(Keep, UnknownAtomsAreToldAndSymmetryPartsIgnored) {
  static int focus = 0;
  // The atom is looked up by the part before the #, so this text must raise no message.
  runsteps(refkeep, {[] { leave(keepquest.KeepEdwNeighFirst, "C2#s2"); },
                     [] { leave(keepquest.KeepEdwCentral, "Cx"); },
                     [] { focus = quest.QuestEdwFocus - edw.EdwFr + 1; }});
  const std::string m = messages();
  EXPECT_FALSE(eqtest::shows(m, "\"C2\"")) << m;
  EXPECT_TRUE(eqtest::shows(m, "the atom \"Cx\" does not exist, try again")) << m;
  // After the message the focus is back in the refused field, and not in the one that the Tab was
  // meant to reach.
  EXPECT_EQ(focus, keepquest.KeepEdwCentral);
  // Slot 1 is the central atom, so the first neighbour is slot 2. It keeps the symmetry part that
  // the look-up passed over.
  EXPECT_EQ(usedpart(keepc.KeepAtName(2, 1)), "C2#s2");
}

// The neighbour selection fills slots 2, 3 ... with the picked atoms, nearest first, and blanks
// the rest: H1 at 1.0 A and C2 at 1.5 A of C1, the others farther than 3 A.
TEST_F(Keep, PickedNeighboursFillTheSlots) {
  // A cubic cell with 10 A edges makes the distances easy to read: a fraction of 0.15 is 1.5 A. It
  // has to be filled in before setmet, which works from it.
  for (int i = 1; i <= 3; ++i) metrics.CellDir(i, 1, 1) = 10.f;
  for (int i = 4; i <= 6; ++i) metrics.CellDir(i, 1, 1) = 90.f;
  setmet(0);
  // One row for each atom in model order. The fifth, H1, is 0.1 or 1.0 A away and the second, C2,
  // 1.5 A. The third is 3.5 A away and so falls outside the 3 A.
  const float at[7][3] = {{0, 0, 0}, {0.15f, 0, 0}, {0, 0.35f, 0}, {0.5f, 0.5f, 0.5f},
                          {0, 0, 0.1f}, {0.5f, 0.2f, 0.5f}, {0.2f, 0.5f, 0.5f}};
  for (int a = 1; a <= 7; ++a) {
    cm4.Ai(a) = 1.f;
    for (int c = 1; c <= 3; ++c) cm4.AtX(c, a) = at[a - 1][c - 1];
  }
  symm.NLattVec = 1;
  savephase();
  specat();  // the site operators that the neighbour search walks
  cm4.NAtIndLen = cm4.NAtInd;
  static std::string names[5];
  runsteps(refkeep, {[] {
                       leave(keepquest.KeepEdwCentral, "C1");
                       // Leftover text in the slot of the third neighbour. Only two atoms are
                       // picked, so the test can see that the slots behind them are blanked.
                       keepc.KeepAtName(4, 1) = tofield("old", 80);
                     },
                     [] {
                       // The button selects for the focused field. The focus is therefore set and
                       // the button brought up to date before the click.
                       quest.QuestEdwFocus = edw.EdwFr + keepquest.KeepEdwNeighFirst - 1;
                       refkeepupdatequest();
                       const int b = but.ButtonFr + keepquest.KeepButtSelect - 1;
                       dialogtest::click(but.ButtonXMin(b), but.ButtonXMax(b), but.ButtonYMin(b), but.ButtonYMax(b));
                       // The neighbour list: all lines, then Ok.
                       dialogtest::key('S', DllAlt);
                       dialogtest::key(KeyEnter);
                     },
                     [] {
                       for (int i = 0; i < 5; ++i) names[i] = usedpart(edwstringquest(keepquest.KeepEdwNeighFirst + i));
                     }});
  // Only the first two characters are compared, so anything that follows the atom name does not
  // matter here.
  EXPECT_EQ(names[0].substr(0, 2), "H1");
  EXPECT_EQ(names[1].substr(0, 2), "C2");
  EXPECT_EQ(names[2], "");
  EXPECT_EQ(usedpart(keepc.KeepAtName(4, 1)), "");
}

}  // namespace

namespace {

// A listed line that fails to read leaves the edit slot as the form shows it.
TEST_F(Keep, FailedLoadKeepsTheSlot) {
  // Cq is not in the model, so reading stops after the kind and the central atom C1 have been met.
  // Neither may show up in the slot afterwards.
  listfile("keep", "keep hydro tetrahed C1 1 3 Cq 0.96 H1 H2 H3\n");
  static int type = 0;
  static std::string central;
  runsteps(refkeep, {[] {
                       // Gives the form a kind and a central atom that differ from both the listed
                       // line and the new-command state, so a slot taken from either would be
                       // noticed.
                       clickbox(keepdialog.KeepCrwType[2]);  // ADP
                       leave(keepquest.KeepEdwCentral, "C2");
                     },
                     [] { loadrow(1); },
                     [] {},  // taken while the error box is shown, which it ends
                     [] {
                       type = keepc.KeepType(1);
                       central = usedpart(keepc.KeepAtName(1, 1));
                     }});
  EXPECT_TRUE(eqtest::shows(messages(), "Edit or delete the relevant command"));
  EXPECT_EQ(type, 31);
  EXPECT_EQ(central, "C2");
}

}  // namespace
