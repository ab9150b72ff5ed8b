// The dialog of the transformation matrices on scripted events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <vector>

#include "editm40/transform/em40tr.h"
#include "editm40/transform/readtr.h"
#include "editm40/trma.h"
#include "editm40/em40scratch.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;

namespace {

namespace fs = std::filesystem;

// The scripts are lambdas without captures, so what they observe has to go into a variable outside
// the fixture. SetUp empties it for each test.
std::vector<std::string> seen;

class ReadTr : public DialogTest {
 protected:
  ReadTr() : DialogTest(1000) {}
  void SetUp() override {
    DialogTest::SetUp();
    em40test::resetmodel();
    resettrma();
    seen.clear();
    dir_ = scratch_.make("vornreadtr");
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
  }
  // Dialogs still open are removed from the last one down, so a test that failed halfway leaves
  // none for the next. The base class is torn down last, the reverse of SetUp.
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    unitcloseall();
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
  }
  // n operators: 1 the identity, j > 1 the identity with row 1 scaled by -1 and a shift j/24
  // along a; the basic-data file holds their texts, of which the first `written`.
  void structure(int n, int written = -1) {
    // Without the second argument all n texts are written. A smaller number leaves the file with
    // fewer operators than the model in memory.
    if (written < 0) written = n;
    std::vector<std::vector<int>> rows;
    for (int j = 1; j <= n; ++j) rows.push_back({j == 1 ? 1 : -1, 0, 0, 0, 1, 0, 0, 0, 1});
    em40test::operators(rows);
    // The shift tells the operators apart: 13/24 in the result means that operator 13 was chosen.
    // The file has the same operator as text, for j = 2 "symmetry -x+2/24 y z".
    for (int j = 2; j <= n; ++j) symm.SymmTrans(1, j, 1, 1) = static_cast<float>(j) / 24.f;
    std::ofstream f("s.m50");
    f << "title operators\ncell 5 5 5 90 90 90\nspgroup P1 1 1\n";
    for (int j = 1; j <= written; ++j) f << "symmetry " << (j == 1 ? "x" : "-x+" + std::to_string(j) + "/24") << " y z\n";
    f << "end\n";
  }
  fs::path dir_, old_;
  scratchtest::ScratchFolder scratch_;
};

void down(int n) {
  for (int i = 0; i < n; ++i) key(KeyDown);
}

// Scripts must be given before readtr, which returns only when its dialog has ended. Their nesting
// follows the windows: first the matrix dialog, then the menu of operators, then the matrix dialog
// again.
TEST_F(ReadTr, MinusSymmetryOfTheIdentity) {
  structure(3);
  dllscriptcall([] {
    pressbutton("%-1*Symmetry");
    dllscriptcall([] {
      key(KeyEnter);  // operator 1 in the menu
      dllscriptcall([] { key(KeyEnter); });  // Ok
    });
  });
  int ich = 1;
  readtr(0, ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(trma.NTrMat, 1);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(trma.TrMat((j - 1) * 3 + i, 1, 1), i == j ? -1.f : 0.f);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(trma.TrShift(i, 1, 1), 0.f);
  EXPECT_EQ(trma.TrDetSign(1), -1.f);
}

// A page shows twelve operators. On page 1 twelve steps down from the first entry reach
// "---Next---"; on page 2 one step passes "---Back---" and reaches operator 13.
TEST_F(ReadTr, ThirteenOperatorsOnTwoPages) {
  structure(13);
  dllscriptcall([] {
    pressbutton("%Symmetry");
    dllscriptcall([] {
      down(12);  // "---Next---" after the twelve operators of page 1
      key(KeyEnter);
      dllscriptcall([] {
        down(1);  // "---Back---" first, then operator 13
        key(KeyEnter);
        dllscriptcall([] { key(KeyEnter); });
      });
    });
  });
  int ich = 1;
  readtr(0, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(trma.TrMat(1, 1, 1), -1.f);
  EXPECT_NEAR(trma.TrShift(1, 1, 1), 13.f / 24.f, 1e-6);
}

// A middle page has both links: "---Back---" at step 0, operators 13 to 24 at steps 1 to 12 and
// "---Next---" at step 13. On page 3 operator 30 is at step 30 - 24 = 6.
TEST_F(ReadTr, ThirtyOperatorsReachPageThree) {
  structure(30);
  dllscriptcall([] {
    pressbutton("%Symmetry");
    dllscriptcall([] {
      down(12);
      key(KeyEnter);  // page 2: Back, 13..24, Next
      dllscriptcall([] {
        down(13);
        key(KeyEnter);  // page 3: Back, 25..30
        dllscriptcall([] {
          down(6);
          key(KeyEnter);  // operator 30
          dllscriptcall([] { key(KeyEnter); });
        });
      });
    });
  });
  int ich = 1;
  readtr(0, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_NEAR(trma.TrShift(1, 1, 1), 30.f / 24.f, 1e-6);
}

// A zero row makes the determinant 0. Ok must then bring an error box and return to the matrix
// dialog instead of accepting the matrix.
TEST_F(ReadTr, SingularMatrixIsRefused) {
  structure(2);
  dllscriptcall([] {
    pressbutton("%Explicit");
    dllscriptcall([] {
      // The first row window takes 0 0 0.
      const int w = findedw("1st row");
      click(edw.EdwXMin(w), edw.EdwXMax(w), edw.EdwYMin(w), edw.EdwYMax(w));
      // The old text has to go before typing: End moves behind it, and 30 backspaces are more than
      // it needs.
      key(KeyEnd);
      for (int i = 0; i < 30; ++i) key(KeyBackspace);
      type("0 0 0");
      key(KeyEnter);
      dllscriptcall([] {
        pressbutton("Ok");
        dllscriptcall([] {
          key(KeyEnter);  // the error box
          dllscriptcall([] {
            // Recorded once the error box is closed, this shows whether the matrix dialog is still
            // there. Esc then ends it, which gives the nonzero ich.
            seen.push_back(quest.QuestLast > 0 ? "open" : "closed");
            key(KeyEsc);
          });
        });
      });
    });
  });
  int ich = 0;
  readtr(0, ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(seen, std::vector<std::string>{"open"});
}

// Starting from the identity this leaves a matrix with the diagonal 2, 1, 1 and the determinant 2.
// The text is not confirmed with Enter; the caller presses a button next.
void retyperow1() {
  const int w = findedw("1st row");
  click(edw.EdwXMin(w), edw.EdwXMax(w), edw.EdwYMin(w), edw.EdwYMax(w));
  key(KeyEnd);
  for (int i = 0; i < 30; ++i) key(KeyBackspace);
  type("2 0 0");
}

// Two doubled cells in one expansion: the ADP are from now on written as beta.
TEST_F(ReadTr, DeterminantTwoSwitchesToBeta) {
  structure(2);
  // The switch starts at 0, so the 1 found later was set by the dialog.
  cm4.AdpInB = 0;
  dllscriptcall([] {
    pressbutton("%Next matrix");
    dllscriptcall([] {
      pressbutton("%Explicit");
      dllscriptcall([] {
        retyperow1();
        dllscriptcall([] {
          // Going on to the next matrix accepts the first one, and that is when the message box
          // appears.
          pressbutton("%Next matrix");
          key(KeyEnter);  // closes the message box
          dllscriptcall([] {
            // The expected "1 2" means that the switch is already on when the second matrix is
            // opened. No Enter follows the final Ok, as no second box is expected.
            seen.push_back(std::to_string(cm4.AdpInB) + " " + std::to_string(trma.NTrMat));
            pressbutton("%Explicit");
            dllscriptcall([] {
              retyperow1();
              dllscriptcall([] { pressbutton("Ok"); });
            });
          });
        });
      });
    });
  });
  int ich = 1;
  readtr(1, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, std::vector<std::string>{"1 2"});
  EXPECT_EQ(cm4.AdpInB, 1);
  ASSERT_EQ(trma.NTrMat, 2);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(trma.TrMat(1, k, 1), 2.f) << k;
    EXPECT_EQ(trma.TrMat(5, k, 1), 1.f) << k;
  }
}

// An expansion opens without a matrix, so Enter can end it at once. That is a valid empty result,
// with ich 0 and no operations, and not a cancel.
TEST_F(ReadTr, ExpansionEndedBeforeAnyMatrix) {
  structure(2);
  key(KeyEnter);
  int ich = 1;
  readtr(1, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(trma.NTrMat, 0);
}

// Four operators are in the model but the file has texts for two. readtr gives up by itself, so no
// events are needed.
TEST_F(ReadTr, TooFewOperatorLinesCancel) {
  structure(4, 2);
  int ich = 0;
  readtr(0, ich);
  EXPECT_NE(ich, 0);
}

// The editor's commands: the operations, then the atoms (every atom of the atomic part).
TEST_F(ReadTr, CommandsTransformAndExpandTheChosenAtoms) {
  structure(2);
  em40test::cell("5 5 5 90 90 90");
  for (int i = 1; i <= 2; ++i) {
    em40test::addatom(i, "O" + std::to_string(i), 1, 0, 0);
    // The x coordinates 0.1 and 0.2 differ, so the checks can tell which atom reached which slot.
    cm4.AtX(1, i) = 0.1f * i;
    cm4.AtX(2, i) = 0.2f;
    cm4.AtX(3, i) = 0.3f;
  }
  cm4.NAtIndPart(1) = cm4.NAtCalc = 2;
  auto script = [] {
    dllscriptcall([] {
      pressbutton("%-1*Symmetry");
      dllscriptcall([] {
        key(KeyEnter);  // operator 1
        dllscriptcall([] {
          key(KeyEnter);  // Ok
          // This answers the choice of atoms that follows the matrix dialog: all of them are
          // taken, then confirmed.
          key('A', DllAlt);
          key(KeyEnter);
        });
      });
    });
  };
  script();
  int ich = 1;
  em40tr(0, ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(cm4.NAtInd, 2);
  EXPECT_NEAR(cm4.AtX(1, 2), -0.2f, 1e-7);
  EXPECT_NEAR(cm4.AtX(3, 1), -0.3f, 1e-7);
  // The expansion starts each matrix with "Next matrix".
  dllscriptcall([] {
    pressbutton("%Next matrix");
    dllscriptcall([] {
      pressbutton("%-1*Symmetry");
      dllscriptcall([] {
        key(KeyEnter);
        dllscriptcall([] {
          key(KeyEnter);
          key('A', DllAlt);
          key(KeyEnter);
        });
      });
    });
  });
  // The expansion works on the atoms already inverted above. O1 is at x = -0.1, so its image O1b
  // in slot 2 comes back to 0.1.
  em40tr(1, ich);
  EXPECT_EQ(ich, 0);
  ASSERT_EQ(cm4.NAtInd, 4);
  EXPECT_EQ(usedpart(cm4.Atom(1)), "O1a");
  EXPECT_EQ(usedpart(cm4.Atom(2)), "O1b");
  EXPECT_NEAR(cm4.AtX(1, 2), 0.1f, 1e-7);
  EXPECT_EQ(usedpart(cm4.Atom(4)), "O2b");
  // Esc in the matrix dialog changes nothing.
  key(KeyEsc);
  // Leaving the matrix dialog gives a nonzero ich and ends the command before any atoms are
  // chosen, so the four atoms remain.
  em40tr(0, ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(cm4.NAtInd, 4);
}

}  // namespace
