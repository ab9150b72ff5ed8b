// The Symmetry page on a tab card driven by scripted events: typed operators completed and
// named (gemmi's group, tools/ref/em50pages_gemmi.py), a deleted operator closing the list up,
// the metric test and the duplicates, the inversion switch and the lattice letters.
#include "editm50/em50symmetry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "crystal/basic.h"
#include "crystal/symmetry/copysymmoperator.h"
#include "editm50/em50gensym.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/updownc.h"
#include "editm50/em50pages_scratch.h"
#include "platform/messages/console.h"

using namespace vorn;
using namespace pagetest;

namespace {

// Gives the rest of the first reference line that starts with the key and a blank. A key that is
// absent, or a file that does not open, gives an empty string, so a comparison with a non-empty
// result then fails.
std::string gemmiref(const std::string& what) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/em50pages_gemmi.txt");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(what + " ", 0) == 0) return line.substr(what.size() + 1);
  return "";
}

// The text of operator i, counted from 1, as the program formats it from the stored symm data and
// not as it was typed; trailing padding is cut off.
std::string optext(int i) {
  std::string line;
  makesymmst(line, &symm.SymmText(1, i, 1, 1));
  return std::string(usedpart(line));
}

class SymmetryPage : public CardTest {};

TEST_F(SymmetryPage, TypedOperatorsCompletedGiveGemmisGroup) {
  // Only beta differs from 90, which the twofold screw axis along b typed below allows.
  cell(5.f, 6.f, 7.f, 90.f, 100.f, 90.f);
  card(2);
  std::string label;
  steps = {[] {
             // Three operators are typed; the fourth, x -y+1/2 z, is the product of the second and
             // third and has to come from completing the set.
             retype("1st", "x y z");
             retype("2nd", "-x -y -z");
             retype("3rd", "-x y+1/2 -z");
             dialogtest::pressbutton("%Complete the set");
             then();
           },
           [&label] {
             // The label is read while the card is still open, since Esc in this same step closes
             // it.
             label = text("Space %group");
             dialogtest::key(KeyEsc);
           }};
  run();
  EXPECT_EQ(std::string(usedpart(symm.GroupSymbol)), gemmiref("group"));
  EXPECT_EQ(label, gemmiref("group"));
  // The full group order: the factor 3 - ICentro is 2 when ICentro is 1 (inversion implied) and 1
  // when it is 2 (all operators listed). Two operators with the centre implied or four listed ones
  // both give 4, so the check does not depend on the form of storage.
  EXPECT_EQ(symm.NSymm * (3 - symm.ICentro) * symm.NLattVec, 4);
}

TEST_F(SymmetryPage, ADeletedOperatorClosesTheListAndEmptiesSymbolAndShift) {
  cell(5.f, 5.f, 7.f, 90.f, 90.f, 90.f);
  symm.GroupSymbol = tofield("P422", GroupSymbolLen);
  // Starts as a non-zero value, so the 0 asserted below must have been set by em50gensym.
  int ierr = -1;
  em50gensym(true, true, false, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(symm.NSymm, 8);
  card(2);
  std::vector<std::string> before;
  std::string group, shift;
  steps = {[] {
             clickedw("1st");  // leaving the symbol parses it again
             then();
           },
           [&] {
             ASSERT_EQ(symm.NSymm, 8);
             for (int i = 1; i <= 8; ++i) before.push_back(optext(i));
             EXPECT_EQ(text("Space %group"), "P422");
             EXPECT_EQ(text("%Origin shift"), "0 0 0");
             // Emptying the third line takes effect when the focus leaves it, hence the click on
             // another line afterwards.
             clickedw("3rd");
             cleartext();
             clickedw("1st");
             then();
           },
           [&] {
             group = text("Space %group");
             shift = text("%Origin shift");
             dialogtest::key(KeyEsc);
           }};
  run();
  ASSERT_EQ(symm.NSymm, 7);
  // The vector is filled inside a step, where a failed ASSERT leaves only the lambda and not the
  // test. Without this size check the indexing below could run past its end.
  ASSERT_EQ(before.size(), 8u);
  // Skips the deleted third operator: new 1 and 2 compare with before[0] and before[1], new 3 with
  // before[3], and new 7 with before[7].
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(optext(i), before[i < 3 ? i - 1 : i]) << i;
  EXPECT_EQ(std::string(usedpart(symm.GroupSymbol)), "");
  EXPECT_EQ(group, "");
  EXPECT_EQ(shift, "");
}

TEST_F(SymmetryPage, OperatorsThatBreakTheCellOrRepeatAreRefused) {
  // One operator typed as the second beside the identity. An empty message marks a case that must
  // be accepted.
  struct Case {
    int icentro;
    const char* op;
    const char* message;
  };
  // The fourfold rotation -y x z would exchange a = 5 and b = 6, so the metric refuses it. With
  // ICentro 1 the identity already implies -x -y -z, which makes that a repeat although it is not
  // listed.
  const Case cases[] = {
      {2, "-y x z", "the symmetry operator is not consistent"},
      {2, "x y z", "the symmetry operator already present"},
      {1, "-x -y -z", "the symmetry operator already present"},
      {1, "-x -y+1/2 -z", ""},  // another translation: accepted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // gtest calls SetUp once per test, so each pass of the loop resets the fixture itself and
    // pairs this with the TearDown at its end.
    SetUp();
    cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
    addop("x y z");
    symm.ICentro = c.icentro;
    card(2);
    std::string where;
    steps = {[&c] {
               retype("2nd", c.op);
               clickedw("1st");
               then();
             },
             [&where] {
               where = focus();
               dialogtest::key(KeyEsc);
             }};
    run();
    const std::string shown = console();
    if (*c.message == 0) {
      // Acceptance shows in the focus too: it reaches the clicked first line, while a refused
      // operator keeps it on the second.
      EXPECT_EQ(symm.NSymm, 2);
      EXPECT_EQ(where, "1st");
    } else {
      EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
      if (std::string(c.message).find("consistent") != std::string::npos) {
        EXPECT_NE(shown.find("with cell parameters"), std::string::npos) << shown;
      }
      EXPECT_EQ(symm.NSymm, 1);
      EXPECT_EQ(where, "2nd");
    }
    TearDown();
  }
}

TEST_F(SymmetryPage, TheInversionSwitchWeedsOppositePairsOfOneTranslation) {
  cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  // Six operators become four. The second is opposite to the first and the sixth to the fifth,
  // each pair with zero translation, so the later one goes. The third and fourth are opposite too,
  // but their translations 1/4 and 3/4 differ and both stay.
  for (const char* op : {"x y z", "-x -y -z", "-x -y z+1/4", "x y -z+3/4", "x -y -z", "-x y z"}) addop(op);
  card(2);
  steps = {[] {
             clickbox("%Inversion center");
             then();
           },
           [] { dialogtest::key(KeyEsc); }};
  run();
  EXPECT_EQ(symm.ICentro, 1);
  ASSERT_EQ(symm.NSymm, 4);
  EXPECT_EQ(optext(1), "x y z");
  // The formatted text puts the translation before the letter, so the typed z+1/4 reads back as
  // 1/4+z.
  EXPECT_EQ(optext(2), "-x -y 1/4+z");
  EXPECT_EQ(optext(3), "x y 3/4-z");
  EXPECT_EQ(optext(4), "x -y -z");
}

TEST_F(SymmetryPage, ALatticeLetterNormalisesTheTranslationsAndASymbolParses) {
  cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  addop("x y z");
  addop("-x+1/2 -y+1/2 z");
  card(2);
  std::string label;
  steps = {[] {
             retype("Ce%ll", "c");
             clickedw("1st");
             then();
           },
           [] {
             // The translation (1/2, 1/2, 0) is a centring vector now.
             EXPECT_EQ(text("2nd"), "-x -y z");
             retype("Space %group", "Cmmm");
             clickedw("1st");
             then();
           },
           [&label] {
             label = text("2nd");
             dialogtest::key(KeyEsc);
           }};
  run();
  EXPECT_EQ(symm.LatticeSymbol[0], 'C');
  EXPECT_EQ(symm.NLattVec, 2);
  EXPECT_EQ(std::string(usedpart(symm.GroupSymbol)), "Cmmm");
  // mmm has 8 operations and the C lattice doubles them: 8 x 2 = 16.
  EXPECT_EQ(symm.NSymm * (3 - symm.ICentro) * symm.NLattVec, 16);
  EXPECT_FALSE(label.empty());
}

}  // namespace

namespace {

class SymmetryPageMore : public CardTest {};

TEST_F(SymmetryPageMore, TheStandardSymbolIsOfferedAndNoKeepsThePresentOne) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    SetUp();
    cell(5.f, 6.f, 7.f, 90.f, 100.f, 90.f);
    // These four operators form P21/m, while the symbol set next says P2/m; that mismatch is what
    // brings up the question.
    for (const char* op : {"x y z", "-x y+1/2 -z", "-x -y -z", "x -y+1/2 z"}) addop(op);
    symm.GroupSymbol = tofield("P2/m", GroupSymbolLen);
    card(2);
    std::string shown, lines;
    steps = {[] {
               // Out of the symbol's field, which would parse the symbol again when left.
               quest.QuestEdwFocus = dialogtest::findedw("1st");
               dialogtest::pressbutton("%Complete the set");
               then();
             },
             [&lines, yes] {
               // The question box over the card.
               lines = std::string(usedpart(infow.TextInfo(1))) + "|" + std::string(usedpart(infow.TextInfo(2)));
               dialogtest::pressbutton(yes ? "Yes" : "No");
               then();
             },
             [&shown] {
               shown = text("Space %group");
               dialogtest::key(KeyEsc);
             }};
    run();
    EXPECT_EQ(lines, "P2/m->P21/m|The program is offering you the standard space group symbol");
    EXPECT_EQ(std::string(usedpart(symm.GroupSymbol)), yes ? "P21/m" : "P2/m");
    EXPECT_EQ(shown, yes ? "P21/m" : "P2/m");
    TearDown();
  }
}

TEST_F(SymmetryPageMore, SixteenOperatorsScrollToAnEmptyLine) {
  cell(5.f, 5.f, 7.f, 90.f, 90.f, 90.f);
  symm.GroupSymbol = tofield("P4/mmm", GroupSymbolLen);
  int ierr = -1;
  em50gensym(true, true, false, ierr);
  ASSERT_EQ(ierr, 0);
  // Every operator listed: the inversion made explicit.
  for (int i = 1; i <= 8; ++i) {
    // Operators 9 to 16 are made as copies of 1 to 8 with the rotation negated. The translations
    // can stay as copied because those of P4/mmm are all zero.
    copysymmoperator(i, i + 8, 1);
    // Adding 0.f turns the -0 that negating a zero element gives into a plain 0.
    for (int k = 1; k <= 9; ++k) symm.SymmRot(k, i + 8, 1, 1) = -symm.SymmRot(k, i, 1, 1) + 0.f;
    copysymmoperator(i + 8, i + 8, 1);
  }
  symm.NSymm = 16;
  // The centre is now among the 16 listed operators; leaving ICentro at 1 would count it twice.
  symm.ICentro = 2;
  symm.GroupSymbol = std::string(GroupSymbolLen, ' ');
  card(2);
  int downbefore = 0, downafter = 0, upafter = 0;
  std::string seventeenth, sixteenth;
  steps = {[&] {
             // UpDownFr is the index of the card's up arrow and the next one is the down arrow.
             downbefore = updownc.UpDownState(updownc.UpDownFr + 1);
             sixteenth = text("16th");
             const int d = updownc.UpDownFr + 1;
             dialogtest::click(updownc.UpDownXMin(d), updownc.UpDownXMax(d), updownc.UpDownYMin(d),
                               updownc.UpDownYMax(d));
             then();
           },
           [&] {
             downafter = updownc.UpDownState(updownc.UpDownFr + 1);
             upafter = updownc.UpDownState(updownc.UpDownFr);
             seventeenth = text("17th");
             dialogtest::key(KeyEsc);
           }};
  run();
  EXPECT_FALSE(sixteenth.empty());
  // Free arrows keep their state negative.
  EXPECT_EQ(std::abs(downbefore), 1);
  EXPECT_EQ(seventeenth, "");
  // The size of the state goes from 1, when the arrow can still scroll, to 3 once the empty line
  // after the last operator is in view; the up arrow is then free.
  EXPECT_EQ(std::abs(downafter), 3);
  EXPECT_EQ(std::abs(upafter), 1);
}

TEST_F(SymmetryPageMore, TheLetterXAlwaysOpensTheCentringDialog) {
  cell(5.f, 6.f, 7.f, 90.f, 90.f, 90.f);
  addop("x y z");
  // X is already the lattice letter, so retyping it changes nothing, yet the dialog must still
  // open.
  symm.LatticeSymbol = tofield("X", LatticeSymbolLen);
  card(2);
  std::string title;
  steps = {[] {
             retype("Ce%ll", "X");
             clickedw("1st");
             then();
           },
           [&title] {
             // QuestActive is now the dialog opened over the card, so the "2nd" line typed into
             // next is its second vector. Enter closes this dialog, and the last step's Esc closes
             // the card.
             title = quest.QuestTitle(quest.QuestActive);
             retype("2nd", "1/2 1/2 1/2");
             dialogtest::key(KeyEnter);
             then();
           },
           [] { dialogtest::key(KeyEsc); }};
  run();
  EXPECT_EQ(std::string(usedpart(title)), "Centring vectors");
  EXPECT_EQ(symm.NLattVec, 2);
  // The third component of the second centring vector; the count of 2 above includes the first
  // vector, which was not typed.
  EXPECT_FLOAT_EQ(symm.CentrVec(3, 2, 1, 1), 0.5f);
}

}  // namespace
