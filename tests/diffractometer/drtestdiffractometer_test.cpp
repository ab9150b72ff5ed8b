// The axis-convention test bench: the conversions between indices and bisecting angles, the
// instrument matrix turned by the axis grid, and the dialogs on scripted presses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "crystal/model/atomy.h"
#include "diffractometer/drtestdiffractometer.h"
#include "diffractometer/installdiffractometer.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "main/componentslots.h"
#include "main/specialities.h"
#include "platform/blocks/konst.h"
#include "platform/kit/clock.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/messages/shownerrors.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/printdialog_scratch.h"
#include "toolkit/quest.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;
using printdialogtest::script;

namespace {

namespace fs = std::filesystem;

// An instrument matrix by rows (1/A): a triclinic cell turned in the laboratory.
const float Given[9] = {0.155548f, 0.018738f, -0.020012f, -0.043343f, 0.088156f, -0.094149f,
                        -0.069552f, 0.116714f, 0.062507f};
const float Identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const bool NoSense[4] = {false, false, false, false};

class AxisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetormat();
    resetzakladd();
    resetmetrics();
  }
};

TEST_F(AxisTest, IndicesToAnglesAndBack) {
  drintset(Given, Identity, NoSense, 0.71073f);
  EXPECT_FLOAT_EQ(atomy.LamAve, 0.71073f);
  srand(11);
  for (int n = 0; n < 100; n++) {
    float h[3], a[4], back[3];
    for (float& x : h) x = static_cast<float>(rand() % 13 - 6);
    if (h[0] == 0.f && h[1] == 0.f && h[2] == 0.f) h[2] = 1.f;
    drhkltoangles(h, a);
    EXPECT_EQ(a[2], a[3]);
    EXPECT_GE(a[2], 0.f);
    dranglestohkl(a, back);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(back[i], h[i], 1e-5f) << h[0] << " " << h[1] << " " << h[2];
    // The vector of the angles is UB.h, of length 2 sin(theta) / lambda.
    float v[3];
    drhkltocoor(a, v);
    for (int i = 1; i <= 3; i++) {
      const float x = ormat.UB(i, 1) * h[0] + ormat.UB(i, 2) * h[1] + ormat.UB(i, 3) * h[2];
      EXPECT_NEAR(v[i - 1], x, 2e-6f);
    }
  }
}

// Along the third axis Phi is 0 and Chi +-90; the Omega sense folds: Phi moves by 180 degrees,
// Chi changes sign, Omega and Theta stay positive.
TEST_F(AxisTest, SpecialDirectionsAndTheOmegaSense) {
  const float diagonal[9] = {0.1f, 0, 0, 0, 0.12f, 0, 0, 0, 0.15f};
  drintset(diagonal, Identity, NoSense, 0.71073f);
  float a[4];
  const float up[3] = {0, 0, 1}, down[3] = {0, 0, -2};
  drhkltoangles(up, a);
  EXPECT_EQ(a[0], 0.f);
  EXPECT_NEAR(a[1], 90.f, 1e-5f);
  EXPECT_NEAR(a[2], std::asin(0.5 * 0.71073 * 0.15) * 180. / kPi, 1e-4);
  drhkltoangles(down, a);
  EXPECT_EQ(a[0], 0.f);
  EXPECT_NEAR(a[1], -90.f, 1e-5f);

  drintset(Given, Identity, NoSense, 0.71073f);
  const float h[3] = {1, -2, 3};
  float plain[4], folded[4];
  drhkltoangles(h, plain);
  const bool omega[4] = {false, false, true, false};
  drintset(Given, Identity, omega, 0.71073f);
  EXPECT_EQ(zakladd.AngSense(3), -1.f);
  EXPECT_EQ(zakladd.AngSense(1), 1.f);
  drhkltoangles(h, folded);
  EXPECT_NEAR(std::fabs(folded[0] - plain[0]), 180.f, 1e-4f);
  EXPECT_NEAR(folded[1], -plain[1], 1e-5f);
  EXPECT_NEAR(folded[2], plain[2], 1e-5f);
  EXPECT_GT(folded[2], 0.f);
  EXPECT_NEAR(folded[3], plain[3], 1e-5f);
}

// UB = L^-1 . given: with y along the beam and x complementary, and the beam row negated, the
// rows come over exchanged and signed; the given matrix and its cell are kept.
TEST_F(AxisTest, AxisMatrixTurnsTheGivenMatrix) {
  // L by columns: axis x along direction 2, axis y along direction 1 with sign -1, z along 3.
  const float L[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  drintset(Given, L, NoSense, 1.5418f);
  for (int j = 1; j <= 3; j++) {
    EXPECT_FLOAT_EQ(ormat.UBGiven(1, j), Given[j - 1]);
    EXPECT_NEAR(ormat.UB(1, j), Given[3 + j - 1], 1e-7f);
    EXPECT_NEAR(ormat.UB(2, j), -Given[j - 1], 1e-7f);
    EXPECT_NEAR(ormat.UB(3, j), Given[6 + j - 1], 1e-7f);
  }
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      float s = 0.f;
      for (int k = 1; k <= 3; k++) s += ormat.UB(i, k) * ormat.UBI(k, j);
      EXPECT_NEAR(s, i == j ? 1.f : 0.f, 1e-5f);
    }
  // The cell of the given matrix (the tools/ref/cad4_lists.py triclinic cell).
  EXPECT_NEAR(zakladd.cell1(1), 6.205f, 2e-3f);
  EXPECT_NEAR(zakladd.cell1(6), 68.4f, 0.02f);
}

// The first dialog's items, dialog-local: the mode radios 1 and 2, then per row (beam,
// perpendicular, complementary) the "-" box and the x, y, z radios.
int gridbox(int row, int axis) { return cross.CrwFr + 2 + 4 * row + axis; }
int gridstate(int row, int axis) { return cross.CrwState(gridbox(row, axis)); }
void clickcrw(int g) { click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g)); }

void retype(int g, const std::string& text) {
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
  key(KeyEnd);
  for (int i = 0; i < 60; ++i) key(KeyBackspace);
  type(text.c_str());
}

std::string title() { return quest.QuestLast > 0 ? std::string(usedpart(quest.QuestTitle(quest.QuestLast))) : ""; }

class AxisDialogs : public DialogTest {
 protected:
  AxisDialogs() : DialogTest(1800) {}
  void SetUp() override {
    DialogTest::SetUp();
    clocktest(true, 0);
    resetormat();
    resetzakladd();
    resetmetrics();
    resetdrtestkeep();
    atomy.LamAve = 0.71073f;
    installfeyesno();
    dir_ = scratch_.make("vornaxis");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    messagehooks.yesno = nullptr;
    unitcloseall();
    clocktest(false);
    scratch_.remove();
    DialogTest::TearDown();
  }
  fs::path dir_;
  scratchtest::ScratchFolder scratch_;
};

// The grid: y clicked in the beam row exchanges x and y, both +1, and hides the radios below
// the checked one in each column; "-" of the beam row flips that row. Explicit rows, a
// conversion with Enter, the other kind's empty field, and the closing question.
TEST_F(AxisDialogs, GridExplicitRowsAndConversions) {
  int before[3][3] = {}, after[3][3] = {}, minus = 0;
  std::string otherfield;
  float ub[9] = {};
  bool asked = false;
  script({[&] {
            for (int r = 0; r < 3; r++)
              for (int a = 1; a <= 3; a++) before[r][a - 1] = gridstate(r, a);
            clickcrw(gridbox(0, 2));
          },
          [&] {
            for (int r = 0; r < 3; r++)
              for (int a = 1; a <= 3; a++) after[r][a - 1] = gridstate(r, a);
            clickcrw(gridbox(0, 0));
          },
          [&] {
            minus = cross.CrwState(gridbox(0, 0));
            clickcrw(cross.CrwFr + 1);
          },
          [&] {
            const char* rows[3] = {"0.155548 0.018738 -0.020012", "-0.043343 0.088156 -0.094149",
                                   "-0.069552 0.116714 0.062507"};
            for (int r = 0; r < 3; r++) retype(findedw(std::string(r == 0 ? "=> %" : "   %") + std::to_string(r + 1) +
                                                          (r == 0 ? "st" : r == 1 ? "nd" : "rd") + " row"),
                                               rows[r]);
            pressbutton("(hkl)->Euler");
          },
          [&] {
            EXPECT_EQ(title(), "(hkl)->Euler");
            for (int k = 0; k < 9; k++) ub[k] = ormat.UB.data()[k];
            retype(findedw("%Indices"), "1 -2 3");
            key(KeyEnter);
          },
          [&] { key(KeyEsc); },
          [&] { pressbutton("Euler->(hkl)"); },
          [&] {
            EXPECT_EQ(title(), "Euler->(hkl)");
            otherfield = edwstringquest(1);
            key(KeyEsc);
          },
          [&] {
            asked = false;
            pressbutton("Ok");
          },
          [&] {
            asked = title().empty() || title() != "Interactive import";
            key(KeyEnter);  // Yes is not preselected: Enter answers No
          },
          [&] {
            EXPECT_EQ(title(), "Interactive import");
            pressbutton("Ok");
          },
          [&] {
            key(KeyTab);
            key(KeyEnter);
          }});
  drtestdiffractometer();
  // Before: the identity, x beam, z perpendicular, y complementary.
  const int on = 2, off = 1, hidden = 4;
  EXPECT_EQ(before[0][0], on);
  EXPECT_EQ(before[1][0], hidden);
  EXPECT_EQ(before[2][0], hidden);
  EXPECT_EQ(before[0][1], off);
  EXPECT_EQ(before[2][1], on);
  EXPECT_EQ(before[1][2], on);
  EXPECT_EQ(before[2][2], hidden);
  // After: y beam, x complementary.
  EXPECT_EQ(after[0][1], on);
  EXPECT_EQ(after[1][1], hidden);
  EXPECT_EQ(after[2][1], hidden);
  EXPECT_EQ(after[0][0], off);
  EXPECT_EQ(after[1][0], off);
  EXPECT_EQ(after[2][0], on);
  EXPECT_EQ(after[1][2], on);
  EXPECT_EQ(minus, on);
  // UB = L^-1 given, L with y along the beam (sign -1) and x complementary.
  for (int j = 1; j <= 3; j++) {
    EXPECT_NEAR(ub[0 + 3 * (j - 1)], Given[3 + j - 1], 1e-6f) << j;
    EXPECT_NEAR(ub[1 + 3 * (j - 1)], -Given[j - 1], 1e-6f) << j;
    EXPECT_NEAR(ub[2 + 3 * (j - 1)], Given[6 + j - 1], 1e-6f) << j;
  }
  EXPECT_FLOAT_EQ(drtestkeep.LastInput[0], 1.f);
  EXPECT_FLOAT_EQ(drtestkeep.LastInput[1], -2.f);
  EXPECT_FLOAT_EQ(drtestkeep.LastInput[3], 0.f);
  EXPECT_EQ(usedpart(otherfield), "");
  EXPECT_TRUE(asked);
  EXPECT_EQ(quest.QuestLast, 0);
}

// No file named: an Error. A matrix file with a letter: READING ERROR, no conversion dialog, the first dialog goes on;
// the same file mended opens the conversion.
TEST_F(AxisDialogs, DamagedMatrixFile) {
  const fs::path f = dir_ / "ub.txt";
  std::ofstream(f) << "0.155548 0.018738 -0.020012\n-0.043343 0.08x156 -0.094149\n-0.069552 0.116714 0.062507\n";
  std::string after, opened, empty;
  const long before = shownerrors().count;
  script({[&] { pressbutton("(hkl)->Euler"); },
          [&] {
            empty = title();
            retype(edw.EdwFr, f.string());
            pressbutton("(hkl)->Euler");
          },
          [&] {
            after = title();
            std::ofstream(f) << "0.155548 0.018738 -0.020012\n-0.043343 0.088156 -0.094149\n"
                                "-0.069552 0.116714 0.062507\n";
            pressbutton("(hkl)->Euler");
          },
          [&] {
            opened = title();
            key(KeyEsc);
          },
          [&] { pressbutton("Ok"); },
          [&] {
            key(KeyTab);
            key(KeyEnter);
          }});
  console();
  drtestdiffractometer();
  const std::string c = console();
  EXPECT_NE(c.find("READING ERROR"), std::string::npos) << c;
  EXPECT_NE(c.find("ub.txt"), std::string::npos) << c;
  EXPECT_EQ(empty, "Interactive import");
  EXPECT_EQ(shownerrors().count - before, 1);
  EXPECT_EQ(shownerrors().line1, "Error - the file with the orientation matrix has not been specified");
  EXPECT_EQ(after, "Interactive import");
  EXPECT_EQ(opened, "(hkl)->Euler");
  EXPECT_NEAR(ormat.UBGiven(2, 2), 0.088156f, 1e-7f);
  EXPECT_EQ(units.ErrFlag, 0);
}

// The developer menu's line 6 reaches the bench; the .m50 snapshot is gone afterwards.
TEST_F(AxisDialogs, DeveloperMenuAndSnapshot) {
  resetcomponentslots();
  installdiffractometer();
  const fs::path snapshot = dir_ / "m50copy";
  std::ofstream(snapshot) << "x\n";
  units.M50CopyName = tofield(snapshot.string(), 256);
  std::string shown;
  script({[&] {
            shown = title();
            pressbutton("Ok");
          },
          [&] {
            key(KeyTab);
            key(KeyEnter);
          }});
  specialities(6);
  EXPECT_EQ(shown, "Interactive import");
  EXPECT_FALSE(fs::exists(snapshot));
  units.M50CopyName = std::string(256, ' ');
  resetcomponentslots();
}

}  // namespace
