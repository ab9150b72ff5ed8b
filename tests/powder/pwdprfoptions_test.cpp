// The profile viewer's options: the defaults of each kind of data, the colour of the excluded
// regions, and the "Options" dialog driven by scripted events.
#include "powder/pwdprfoptions.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/colors.h"
#include "crystal/model/modul.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "powder/powder.h"
#include "powder/pwdprfnacti.h"
#include "editm50/em50pages_scratch.h"
#include "platform/blocks/control.h"
#include "toolkit/dialogs_scratch.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// Truncates, so a test can replace a file under the same name. Binary mode keeps the line ends as
// given.
void write(const std::string& name, const std::string& text) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << text;
}

// The order must match the numbers in SetUp, which are paired with it by position. The menu test
// also relies on Green being the sixth name.
const char* const Names[13] = {"Black", "White", "Gray", "LightGray", "Red", "Green", "Yellow",
                               "LightYellow", "WhiteGray", "Blue", "Cyan", "Purple", "Khaki"};

// Runs the dialog in a scratch folder with its own pattern, structure title and table of colours.
// A test first sets the defaults with init, then queues a script and opens the dialog.
class PrfOptions : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dir_ = scratch_.make("vornprfopt").string();
    ASSERT_FALSE(dir_.empty());
    // Remembered before the change of folder, because TearDown has to come back here. The files
    // are named without a path, so the current folder decides where they go.
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    resetprofkr();
    resetprofop();
    resetpwdp();
    resetpwdc();
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    title.StructureTitle = tofield("NaCl test pattern", 80);
    // Three indices in the Bragg records, as the basic data of a structure without modulation set.
    modul.NDimMax = 3;
    pwdc.FormatPwd[1] = '3';
    const int numbers[13] = {colors.ColorBlack, colors.ColorWhite, colors.ColorGray, colors.ColorLightGray,
                             colors.ColorRed, colors.ColorGreen, colors.ColorYellow, colors.ColorLightYellow,
                             colors.ColorWhiteGray, colors.ColorBlue, colors.ColorCyan, colors.ColorPurple,
                             colors.ColorKhaki};
    // The colour tables count from 1, the arrays here from 0. Names are padded to their field of
    // 15 characters.
    for (int i = 1; i <= 13; ++i) {
      colors.ColorNames(i) = tofield(Names[i - 1], 15);
      colors.ColorNumbers(i) = numbers[i - 1];
    }
    colors.NColorNames = 13;
    // A pattern and a calculated profile with one reflection.
    write("s.m92", "  10.000      5.0     2.0\n  10.020      6.0     2.0\n  10.040      7.0     2.0\n 999\n");
  }
  void TearDown() override {
    // Leaves the scratch folder before it is removed, so that the process does not stay in a
    // folder that no longer exists.
    std::filesystem::current_path(old_);
    scratch_.remove();
    resetcolors();
    DialogTest::TearDown();
  }
  // One reflection and two points. The pattern s.m92 has three points, so the number of points
  // tells which of the files was read.
  void writeprf(int kind) {
    char head[16];
    std::snprintf(head, sizeof head, "%5d%5d\n", kind, 0);
    write("s.prf", std::string(head) + "   1   1   1    8   1   10.0200    0.0000   0.100000E+03\n 999\n" +
                       "   10.0000   0.500000E+01   0.400000E+01\n   10.0200   0.600000E+01   0.500000E+01\n");
  }
  // Reads the data (mode 0 asks for .prf, 1 for .m92) and then sets the defaults for them: with in
  // = 1 no dialog opens, so no script is needed. PrfKind and the structure title must be known by
  // then.
  int init(int mode) {
    pwdprfnacti(mode);
    int ich = 0, in = 1, reread = 0, m92 = mode;
    pwdprfoptions(ich, in, reread, m92);
    return reread;
  }
  // Opens the dialog: the script queued before runs it.
  void dialog(int& ich, int& reread, int& m92) {
    // With in = 0 the dialog opens and returns only when the script closes it, so the last step
    // has to send Enter or Esc.
    int in = 0;
    pwdprfoptions(ich, in, reread, m92);
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  std::filesystem::path old_;
};

TEST_F(PrfOptions, DefaultsByKindOfData) {
  struct Case {
    int kind;  // -1: the pattern .m92
    bool obs, calc, diff, bragg;
    int calccolour;
  };
  // Kind 1 starts with the calculated and difference curves, kind 2 with the observed and
  // calculated ones. In kind 2 the calculated curve is yellow, since the observed one beside it is
  // already white.
  const std::vector<Case> cases = {
      {-1, true, false, false, false, colors.ColorWhite},
      {1, false, true, true, true, colors.ColorWhite},
      {2, true, true, false, true, colors.ColorYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    resetprofop();
    // The viewer's own switches are not the dialog's business.
    profop.PointsForced = false;
    // Together with PointsForced these must come through unchanged, which the last checks of the
    // loop confirm.
    profop.Details = true;
    profop.SumMode = 2;
    if (c.kind >= 0) writeprf(c.kind);
    // The pattern comes first in the table, when no .prf has been written yet, and is asked for
    // with mode 1.
    EXPECT_EQ(init(c.kind >= 0 ? 0 : 1), 0);
    EXPECT_EQ(profop.PlotObs, c.obs);
    EXPECT_EQ(profop.PlotCalc, c.calc);
    EXPECT_EQ(profop.PlotDiff, c.diff);
    EXPECT_EQ(profop.PlotBragg, c.bragg);
    EXPECT_EQ(profop.ObsColour, colors.ColorWhite);
    EXPECT_EQ(profop.CalcColour, c.calccolour);
    EXPECT_EQ(profop.ExclColour, colors.ColorGray);
    EXPECT_TRUE(profop.PlotLabels);
    EXPECT_TRUE(profop.PlotMaxCount);
    EXPECT_FALSE(profop.ShowTitle);
    EXPECT_FALSE(profop.TitleCentered);
    EXPECT_EQ(usedpart(profop.PlotTitle), "NaCl test pattern");
    EXPECT_FLOAT_EQ(profop.InitStep, 1.f);
    EXPECT_FLOAT_EQ(profop.ShrinkY, 1.1f);
    EXPECT_FLOAT_EQ(profop.LabelSpace, 6.f);
    EXPECT_FALSE(profop.PointsForced);
    EXPECT_TRUE(profop.Details);
    EXPECT_EQ(profop.SumMode, 2);
  }
}

// The n-th edit window without a label: the colour boxes, observed first.
int colourbox(int n) {
  // n is lowered only at windows without a label, because the second condition is not evaluated
  // for the others.
  for (int i = edw.EdwFr; i <= edw.EdwMax; ++i)
    if (usedpart(edw.EdwLabel(i)).empty() && --n == 0) return i;
  ADD_FAILURE() << "no colour box";
  // Zero means not found. The two helpers below accept it, so a missing box gives a failure and no
  // access outside the arrays.
  return 0;
}
// Only queues the events: a click into the window, End, 20 backspaces and the new text. The
// backspaces are enough for a colour name, whose field has 15 characters.
void retypeedw(int i, const char* text) {
  if (i <= 0) return;
  click(edw.EdwXMin(i), edw.EdwXMax(i), edw.EdwYMin(i), edw.EdwYMax(i));
  key(KeyEnd);
  for (int k = 0; k < 20; ++k) key(KeyBackspace);
  type(text);
}
std::string edwtext(int i) { return i > 0 ? std::string(usedpart(edw.EdwText(i))) : std::string(); }

TEST_F(PrfOptions, ColoursByExactNameAndTheExcludedRegions) {
  writeprf(1);
  init(0);
  struct Case {
    const char* obs;
    const char* calc;
    int wantobs, wantcalc, wantexcl;
  };
  // The excluded regions are gray unless a curve uses gray; then they are yellow, and blue if
  // yellow is taken too. So Gray with Yellow gives blue, and Gray with White gives yellow. Case
  // matters in a name: "red" is not found and the observed curve stays white. A trailing blank
  // does no harm.
  const std::vector<Case> cases = {
      {"Gray", "Yellow", colors.ColorGray, colors.ColorYellow, colors.ColorBlue},
      {"Gray", "White", colors.ColorGray, colors.ColorWhite, colors.ColorYellow},
      {"red", "Red", colors.ColorWhite, colors.ColorRed, colors.ColorGray},
      {"Cyan ", "Khaki", colors.ColorCyan, colors.ColorKhaki, colors.ColorGray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.obs) + "/" + c.calc);
    // An accepted dialog stores its colours, so without this the next case would not start from
    // White as its step expects.
    profop.ObsColour = profop.CalcColour = colors.ColorWhite;
    pagetest::steps = {[&] {
      EXPECT_EQ(edwtext(colourbox(1)), "White");
      retypeedw(colourbox(1), c.obs);
      retypeedw(colourbox(2), c.calc);
      key(KeyEnter);
    }};
    // The order matters: the steps are set, the counter goes back to the first, and then() queues
    // it before the dialog opens.
    pagetest::nextstep = 0;
    pagetest::then();
    // Starting from -1, a result of 0 can only have been set by the dialog.
    int ich = -1, reread = -1, m92 = 0;
    dialog(ich, reread, m92);
    EXPECT_EQ(ich, 0) << console();
    EXPECT_EQ(reread, 0);
    EXPECT_EQ(profop.ObsColour, c.wantobs);
    EXPECT_EQ(profop.CalcColour, c.wantcalc);
    EXPECT_EQ(profop.ExclColour, c.wantexcl);
  }
}

TEST_F(PrfOptions, MultipliersAndTheArrowMenu) {
  writeprf(1);
  init(0);
  int current = 0;  // the observed colour's place in the menu
  pagetest::steps = {[&] {
                       // Multipliers of zero or less are not accepted and come back as 1.1, as
                       // checked at the end. The step of 2.5 is kept, and a label space of 0 is
                       // valid.
                       pagetest::retype("Shrink multiplier for X", "0");
                       pagetest::retype("Expand multiplier for Y", "-2");
                       pagetest::retype("Initial step length (pixels)", "2.5");
                       pagetest::retype("Minimum space between horizontal labels (pixels)", "0");
                       // Finds the row of the colour now shown, from which the next step counts
                       // its moves.
                       for (int i = 1; i <= colors.NColorNames; ++i)
                         if (eqigcase(usedpart(colors.ColorNames(i)), edwtext(colourbox(1)))) current = i;
                       // The arrow beside the observed colour opens the menu of the names.
                       const int a = updownc.UpDownFr;
                       click(updownc.UpDownXMin(a), updownc.UpDownXMax(a), updownc.UpDownYMin(a),
                             updownc.UpDownYMax(a));
                       pagetest::then();
                     },
                     [&] {
                       // The menu is open on the current colour: the letter hot keys are not
                       // marked, so the choice is typed by moving down to "Green" (the sixth
                       // name) and Enter.
                       ASSERT_GE(current, 1);
                       // The loop only moves down, so a start below Green could not reach it. From
                       // White, row 2, four moves lead to row 6. A failed check leaves this step
                       // alone, before any key is queued.
                       ASSERT_LE(current, 6);
                       for (int k = current; k < 6; ++k) key(KeyDown);
                       key(KeyEnter);
                       pagetest::then();
                     },
                     [&] {
                       // The choice from the menu is already in the box before Enter accepts the
                       // whole dialog.
                       EXPECT_EQ(edwtext(colourbox(1)), "Green");
                       key(KeyEnter);
                     }};
  pagetest::nextstep = 0;
  pagetest::then();
  int ich = -1, reread = -1, m92 = 0;
  dialog(ich, reread, m92);
  EXPECT_EQ(ich, 0) << console();
  EXPECT_FLOAT_EQ(profop.ShrinkX, 1.1f);
  EXPECT_FLOAT_EQ(profop.ExpandY, 1.1f);
  EXPECT_FLOAT_EQ(profop.InitStep, 2.5f);
  EXPECT_FLOAT_EQ(profop.LabelSpace, 0.f);
  EXPECT_EQ(profop.ObsColour, colors.ColorGreen);
}

TEST_F(PrfOptions, SwitchingTheInputFileReadsAgain) {
  // No .prf yet: the tick goes back to .m92 with the error.
  init(0);
  EXPECT_FALSE(profop.UsePrf);
  pagetest::steps = {[&] {
    pagetest::clickbox("s.prf");
    pagetest::then();
  }, [&] {
    // State 2 is a ticked box and 1 an empty one.
    EXPECT_EQ(pagetest::boxstate("s.m92"), 2);
    EXPECT_EQ(pagetest::boxstate("s.prf"), 1);
    key(KeyEsc);
  }};
  pagetest::nextstep = 0;
  pagetest::then();
  int ich = -1, reread = -1, m92 = 1;
  dialog(ich, reread, m92);
  const std::string shown = console();
  EXPECT_NE(shown.find("prf does not exist, please run Refine"), std::string::npos) << shown;
  EXPECT_NE(shown.find("no s.prf in the folder /"), std::string::npos) << shown;
  // The data in memory were not replaced, so the caller has nothing to redraw for.
  EXPECT_EQ(reread, 0);
  EXPECT_EQ(m92, 1);

  // With .prf: to it and back, each time read again with the defaults of the data; Esc after
  // it still reports the new data.
  writeprf(1);
  // A colour that is no default, so that the return to white shows the defaults were set again.
  profop.ObsColour = colors.ColorRed;
  pagetest::steps = {[&] {
                       pagetest::clickbox("s.prf");
                       pagetest::then();
                     },
                     [&] {
                       // The file is read at the click, while the dialog is still open, so the
                       // blocks can be checked from inside the script.
                       EXPECT_EQ(profkr.PrfKind, 1);
                       EXPECT_EQ(profkr.NBragg, 1);
                       EXPECT_TRUE(profop.UsePrf);
                       EXPECT_TRUE(profop.PlotDiff);
                       EXPECT_EQ(pwdp.NPnts, 2);
                       EXPECT_EQ(edwtext(colourbox(1)), "White");
                       pagetest::clickbox("s.m92");
                       pagetest::then();
                     },
                     [&] {
                       EXPECT_EQ(profkr.PrfKind, 0);
                       EXPECT_EQ(profkr.NBragg, 0);
                       EXPECT_FALSE(profop.UsePrf);
                       EXPECT_FALSE(profop.PlotDiff);
                       EXPECT_EQ(pwdp.NPnts, 3);
                       key(KeyEsc);
                     }};
  pagetest::nextstep = 0;
  pagetest::then();
  dialog(ich, reread, m92);
  EXPECT_NE(ich, 0);
  // Esc cancels the dialog but not the reading already done. A caller therefore has to look at
  // reread even when ich is not zero.
  EXPECT_EQ(reread, 1);
  EXPECT_EQ(m92, 1);
  // Shows that all three steps ran. The checks inside a step that never started would be missed
  // without a failure.
  EXPECT_EQ(pagetest::nextstep, 3u);
  EXPECT_EQ(profop.ObsColour, colors.ColorWhite);
}

TEST_F(PrfOptions, SetDefaultsStoresAtOnce) {
  writeprf(1);
  init(0);
  // Three values that differ from the defaults, so that each one shows whether the button restored
  // it.
  profop.ShowTitle = true;
  profop.ShrinkX = 3.f;
  profop.PlotTitle = tofield("other", 80);
  pagetest::steps = {[&] {
    pressbutton("%Set defaults");
    pagetest::then();
  }, [&] { key(KeyEsc); }};
  pagetest::nextstep = 0;
  pagetest::then();
  int ich = -1, reread = -1, m92 = 0;
  dialog(ich, reread, m92);
  // The dialog was left with Esc, yet the defaults below stay: the button writes them into the
  // options themselves and not only into the fields of the dialog.
  EXPECT_NE(ich, 0);
  EXPECT_FALSE(profop.ShowTitle);
  EXPECT_FLOAT_EQ(profop.ShrinkX, 1.1f);
  EXPECT_EQ(usedpart(profop.PlotTitle), "NaCl test pattern");
}

}  // namespace
