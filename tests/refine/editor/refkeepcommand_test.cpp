// One keep line and the edit slot: the parser's slots and messages, the composition from the
// keep dialog's fields, and the selection button that follows the focused field.
#include "refine/editor/refkeepcommand.h"

#include <string>
#include <vector>

#include "refine/equation_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/edw.h"
#include "crystal/model/symm.h"
#include "refine/commands/refrestraints.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/quest.h"

using namespace vorn;

namespace {

class KeepLine : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    scratch_.start();
    scratch_.model({"C1", "C2", "C3", "C4", "H1", "H2", "H3", "Hx"});
    // Hx belongs to the second phase; operator 2 for the symmetry parts.
    cm4.AtPhase(scratch_.atom("Hx")) = 2;
    symm.NSymm = 2;
    // Index (i - 1) * 3 + i gives 1, 5 and 9, the diagonal of the matrix, so operator 2 is an
    // inversion.
    for (int i = 1; i <= 3; ++i) symm.SymmRot((i - 1) * 3 + i, 2, 1, 1) = -1.f;
    units.ErrFlag = 0;
    resetkeepc();
    resetkeepquest();
  }
  void TearDown() override {
    scratch_.stop();
    DialogTest::TearDown();
  }
  // Reads a line; the console shows the error box.
  int read(const std::string& line) {
    // Empties the console first, so that shown_ holds the messages of this read alone.
    scratch_.messages();
    // Neither 0 nor 1, so a routine that forgot to set the code would fail both kinds of check.
    int ich = -1;
    refkeepreadcommand(line, ich);
    shown_ = scratch_.messages();
    return ich;
  }
  std::string name(int slot) const { return std::string(usedpart(keepc.KeepAtName(slot, 1))); }

  // The keep dialog's fields: 1 list, 2 central, 3 distance, 4 neighbour count, 5..9
  // neighbours, 10..14 hydrogens, 15 anchor, 16 torsion, 17 extension, 18 riding count; the
  // selection button.
  void dialog() {
    const int id = DialogTest::dialog(20);
    // Fields are numbered in the order in which they are made, so the loop itself gives them the
    // numbers 1 to 18 that the tests use. Each is opened blank.
    for (int i = 1; i <= 18; ++i) {
      if (i == 4 || i == 18)
        fequesteudmake(id, 5.f, i, 60.f, i, "n", "L", 30.f, 1.f, 0);
      else
        fequestedwmake(id, 5.f, i, 60.f, i, "e", "L", 100.f, 1.f, 0);
      fequeststringedwopen(i, "");
    }
    fequestbuttonmake(id, 5.f, 19, 40.f, 1.f, "Se%lect");
    fequestbuttonopen(1, 1);
    // Filled by position, so the numbers must follow the member order of Keepquest. 5, 9 and 10,
    // 14 are the first and last neighbour and hydrogen fields.
    keepquest = {1, 2, 3, 4, 5, 9, 10, 14, 15, 16, 0, 1, 0, 18, 17};
  }
  eqtest::EquationScratch scratch_;
  std::string shown_;
};

TEST_F(KeepLine, AnchoredTetrahedralLineFillsItsSlotsAndComposesBack) {
  const std::string line = "keep hydro tetrahed C1 2 3 C2 180 C3 0.96 H1 H2 H3";
  ASSERT_EQ(read(line), 0) << shown_;
  EXPECT_EQ(keepc.KeepType(1), 11);
  EXPECT_EQ(keepc.KeepAnchor, 1);
  EXPECT_EQ(keepc.KeepNMax, 4);
  // Two neighbours, because the anchor C3 is counted with C2. It is not stored next to C2,
  // however, but in its own slot 7.
  EXPECT_EQ(keepc.KeepNNeigh(1), 2);
  EXPECT_EQ(keepc.KeepNH(1), 3);
  EXPECT_FLOAT_EQ(keepc.KeepAngle(1), 180.f);
  EXPECT_FLOAT_EQ(keepc.KeepDist(1), 0.96f);
  // Slot 1 is the central atom, neighbours start at 2, the anchor is 7 and hydrogens start at 8.
  // Slots 3 to 6 stay out of the list as there is one plain neighbour.
  const std::vector<std::pair<int, const char*>> slots = {{1, "C1"}, {2, "C2"}, {7, "C3"},
                                                          {8, "H1"}, {9, "H2"}, {10, "H3"}};
  for (const auto& [slot, atom] : slots) {
    EXPECT_EQ(name(slot), atom) << slot;
    EXPECT_EQ(keepc.KeepAt(slot, 1), scratch_.atom(atom)) << slot;
  }
  // The dialog shows the slot: one neighbour besides the anchor.
  dialog();
  fequeststringedwopen(2, "c1");
  // The field shows 1 and the composed line has 2, as the composer adds the anchor to the count.
  fequestintedwopen(4, 1, false);
  fequeststringedwopen(5, "C2");
  fequeststringedwopen(15, "C3");
  fequestrealedwopen(16, 180.f, false, false);
  fequestrealedwopen(3, 0.96f, false, false);
  for (int i = 0; i < 3; ++i) fequeststringedwopen(10 + i, "H" + std::to_string(i + 1));
  std::string composed = "unchanged";
  int ich = -1;
  refkeepwritecommand(composed, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(composed, line);

  // Without the anchor: 1 + 3 = 4 neighbours and hydrogens.
  ASSERT_EQ(read("keep hydro tetrahed C1 1 3 C2#s2 0.96 H1 H2 H3"), 0) << shown_;
  EXPECT_EQ(keepc.KeepAnchor, 0);
  EXPECT_EQ(name(2), "C2#s2");
  // The line just read has no anchor. Setting the flag by hand with a blank anchor field brings
  // about the refusal.
  keepc.KeepAnchor = 1;
  fequeststringedwopen(15, "");
  refkeepwritecommand(composed, ich);
  EXPECT_EQ(ich, 1);
  EXPECT_TRUE(eqtest::shows(scratch_.messages(), "the anchor atom has not been defined"));
  // A refused composition leaves the caller's string alone, so it still holds the line composed
  // before.
  EXPECT_EQ(composed, line);
}

TEST_F(KeepLine, AdpWithAnyKindWordComposesAsRiding) {
  ASSERT_EQ(read("keep ADP whatever C1 1.2 H1"), 0) << shown_;
  EXPECT_EQ(keepc.KeepType(1), 31);
  EXPECT_EQ(keepc.KeepNH(1), 1);
  EXPECT_EQ(name(8), "H1");
  dialog();
  fequeststringedwopen(10, "H1");
  std::string composed;
  int ich = -1;
  // Fields 2 and 17 are still blank here, so C1 and 1.2 in the result come from the slot that the
  // read filled.
  em40keepwritecommand(composed, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(composed, "keep ADP riding C1 1.2 H1");
  // The dialog's own fields: extension and riding count.
  fequeststringedwopen(2, "C1");
  fequestrealedwopen(17, 1.5f, false, false);
  // The riding count tells how many hydrogen fields are used, so it goes to 2 together with the
  // text in field 11.
  fequestintedwopen(18, 2, false);
  fequeststringedwopen(11, "H2");
  refkeepwritecommand(composed, ich);
  EXPECT_EQ(composed, "keep ADP riding C1 1.5 H1 H2");
  // A central atom with a symmetry part is refused; a blank one composes nothing silently.
  fequeststringedwopen(2, "C1#s2");
  // Drops earlier messages. The blank central atom further down is expected to give none at all,
  // which can only be seen on an empty console.
  scratch_.messages();
  refkeepwritecommand(composed, ich);
  EXPECT_EQ(ich, 1);
  EXPECT_TRUE(eqtest::shows(scratch_.messages(), "atom generated by symmetry not applicable"));
  fequeststringedwopen(2, "");
  refkeepwritecommand(composed, ich);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(scratch_.messages(), "");
  EXPECT_EQ(composed, "keep ADP riding C1 1.5 H1 H2");
}

TEST_F(KeepLine, EmptyAndCommentLinesGiveTheNeutralState) {
  for (const char* line : {"", "   ", "# keep geom plane C1 C2 C3", "* comment"}) {
    // The slot is filled with another kind and an atom first, so the neutral state has to come
    // from the read and not from the fixture.
    keepc.KeepType(1) = 22;
    keepc.KeepAtName(3, 1) = "C3";
    EXPECT_EQ(read(line), 0) << line;
    EXPECT_EQ(keepc.KeepType(1), 11);
    EXPECT_EQ(name(3), "");
  }
  // A leading ! does not make the line a comment, unlike # and *: it is read in full. For this
  // kind all four atoms count as neighbours.
  ASSERT_EQ(read("!keep geom rigid C1 C2 C3 C4"), 0) << shown_;
  EXPECT_EQ(keepc.KeepType(1), 22);
  EXPECT_EQ(keepc.KeepNNeigh(1), 4);
}

TEST_F(KeepLine, MessagesOfTheParser) {
  std::string many = "keep geom plane";
  for (int i = 0; i < 51; ++i) many += " C1";
  std::string riding = "keep ADP riding C1 1.2";
  for (int i = 0; i < 44; ++i) riding += " H1";
  struct Case {
    std::string line;
    const char* message;
  };
  // The limits depend on the kind: triang takes three, so 4 is refused, and tetrahed four in all,
  // so 3 + 3 = 6 is too many. Part s9 fails because only two operators are set. A missing distance
  // is reported as an empty real, not as a short command.
  const Case cases[] = {
      {"keop hydro tetrahed C1", "incorrect command \"keop\""},
      {"keep Hydrox tetrahed C1", "incorrect command \"hydrox\""},
      {"keep hydro square C1", "incorrect command \"square\""},
      {"keep geom plane", "the command is too short"},
      {"keep hydro", "the command is too short"},
      {"keep hydro tetrahed Cq 1 3 C2 0.96 H1 H2 H3", "Atom \"Cq\" doesn't exist"},
      {"keep hydro tetrahed C1 x 3", "incorrect integer \"x\""},
      {"keep hydro triang C1 4 1", "The number of 4 neighbors atoms exceeds the limit"},
      {"keep hydro apical C1 1 C2 0.96 H1", "The number of neighbor atoms is too small"},
      {"keep hydro tetrahed C1 3 3 C2 C3 C4", "The number of 6 Neighbor+H atoms exceeds the limit"},
      {"keep hydro tetrahed C1 1 3 C2#s9 0.96 H1 H2 H3", "The symmetry part isn't correct : C2#s9"},
      {"keep hydro tetrahed C1 1 3 C2 0.96x H1 H2 H3", "incorrect real \"0.96x\""},
      {"keep hydro tetrahed C1 1 3 C2 0.96 H1 H2 Hx", "\"C1\" \"Hx\"  are not from the same phase"},
      {"keep ADP riding C1", "incorrect real \"\""},
      {many, "The number of 51 atoms exceeds the limit"},
      {riding, "The number of 44 atoms exceeds the limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(read(c.line), 1);
    // Whatever kind the bad line names, the slot goes back to 11, so no half-read command stays in
    // it.
    EXPECT_EQ(keepc.KeepType(1), 11);
    EXPECT_TRUE(eqtest::shows(shown_, c.message)) << shown_;
    EXPECT_TRUE(eqtest::shows(shown_, "Edit or delete the relevant command")) << shown_;
  }
}

TEST_F(KeepLine, SelectionButtonFollowsTheFocusedField) {
  dialog();
  struct Case {
    int field;
    const char* label;
    int what;
  };
  // Fields 7 and 12 lie inside the neighbour and hydrogen ranges, which shows that the whole range
  // counts and not just its first field. The distance field 3 takes no atoms.
  const Case cases[] = {{2, "Se%lect central", 1},
                        {7, "Se%lect neighbors", 2},
                        {12, "Se%lect hydrogens", 3},
                        {15, "Se%lect anchor", 4},
                        {3, nullptr, 0}};
  const int b = but.ButtonFr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    quest.QuestEdwFocus = edw.EdwFr + c.field - 1;
    refkeepupdatequest();
    EXPECT_EQ(keepquest.KeepSelectWhat, c.what);
    if (c.label != nullptr) {
      EXPECT_EQ(usedpart(but.ButtonText(b)), c.label);
      EXPECT_EQ(buttonstatequest(1), 1);
    } else {
      // The button stays on the form but goes from state 1 to 3 when the focused field has nothing
      // to select.
      EXPECT_EQ(buttonstatequest(1), 3);
    }
  }
}

}  // namespace

namespace {

TEST_F(KeepLine, MoleculesAreComparedOnlyForAFirstAtomInAMolecule) {
  cm4.AtMolFlag(scratch_.atom("C1")) = 1;  // position 1 of molecule 1
  // C1 comes first and lies in a molecule, so C2, which is in none, counts as different.
  EXPECT_EQ(read("keep geom plane C1 C2 C3"), 1);
  EXPECT_TRUE(eqtest::shows(shown_, "\"C1\" \"C2\"  are not from the same molecule")) << shown_;
  // The same three atoms pass in this order, because the first one, C2, is in no molecule and
  // nothing is compared.
  EXPECT_EQ(read("keep geom plane C2 C1 C3"), 0) << shown_;
  EXPECT_EQ(keepc.KeepNNeigh(1), 3);
}

}  // namespace
