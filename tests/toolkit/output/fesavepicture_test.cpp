/*
 * Drives the save-picture dialog with scripted keys and clicks, then runs the hard copies that
 * write the picture. The script is queued before fesavepicture is called, because that call
 * returns only when the dialog has closed; its result is then read from HardCopy and HcFileName in
 * commhc. Looks into the open dialog are scripted calls that leave their findings in the global
 * string seen. The hard copy tests bracket their drawing between an "open" and a "close" of
 * fehardcopy and check the file, the colours and the canvas afterwards. These blocks are global,
 * so the fixtures reset them on both sides of a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/but.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/strings/fixedstrings.h"
#include "platform/kit/kitprintoptions.h"
#include "platform/printers_scratch.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/axes.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/output/fesavepicture.h"
#include "toolkit/draw/graphwindow.h"

using namespace vorn;
using namespace dialogtest;
using windowtest::readtext;
using windowtest::writetext;

namespace {

class SavePicture : public DialogTest {
 protected:
  SavePicture() : DialogTest(1600) {}
  void SetUp() override {
    DialogTest::SetUp();
    resetcommhc();
    // Proposed names are built from this name, a number and the extension of the format, as in
    // quartz0.ps.
    file.StructureName = tofield("quartz", 80);
    file.StructureNameLen = 6;
  }
  void TearDown() override {
    resetcommhc();
    resetfile();
    DialogTest::TearDown();
  }
};

// The global index of the radio box whose label holds TEXT, 0 when there is none.
int crwof(const std::string& text) {
  // The first label that holds the text wins, so a text found in several labels gives the lowest
  // index.
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i)
    if (cross.CrwText(i).find(text) != std::string::npos) return i;
  return 0;
}

void clickcrw(const std::string& text) {
  int i = crwof(text);
  // Index 0 means no such box. The assertion leaves this function only; the calling test runs on
  // without the click.
  ASSERT_GT(i, 0) << text;
  press(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
}

// The name window is the dialog's only edit window.
std::string typedname() { return std::string(usedpart(edw.EdwText(edw.EdwFr))); }

std::string seen;  // what a call half-way through the dialog saw

}  // namespace

TEST_F(SavePicture, ProposalIsTheLowestFreeNumber) {
  EXPECT_EQ(pictureproposal(2), "quartz0.ps");
  writetext("quartz0.ps", "x");
  EXPECT_EQ(pictureproposal(2), "quartz1.ps");
  writetext("quartz2.ps", "x");
  // With numbers 0 and 2 taken the gap at 1 is used, not the number after the highest.
  EXPECT_EQ(pictureproposal(2), "quartz1.ps");
  // Another format counts its own files only.
  EXPECT_EQ(pictureproposal(1), "quartz0.hgl");
  EXPECT_EQ(pictureproposal(9), "quartz0.3d");
  // All hundred numbers from 0 to 99 are taken, which leaves an empty proposal.
  for (int n = 0; n <= 99; ++n) writetext("quartz" + std::to_string(n) + ".pcx", "x");
  EXPECT_EQ(pictureproposal(3), "");
}

// HardCopy holds the number of the format, plus 100 when all pictures are to be saved: ASCII is 7
// for this picture and 107 for all. Going back to this picture with T takes the 100 off but keeps
// ASCII. Esc gives 0 even after a format was chosen. The dialog itself makes no file, so the
// proposed number is 0 in each case.
TEST_F(SavePicture, ChoicesAndTheirResults) {
  struct Case {
    int nformats;
    std::vector<char> keys;  // Alt + each, then Enter; '!' is Esc instead
    int hardcopy;
    std::string name;
  } cases[] = {
      {5, {}, 1, "quartz0.hgl"},
      {3, {'X'}, 3, "quartz0.pcx"},
      {5, {'E'}, 5, "quartz0.eps"},
      {0, {'D'}, 9, "quartz0.drg"},
      {0, {'D', 'A'}, 109, "quartz0.drg"},
      {0, {'I'}, 7, "quartz0.asc"},
      {0, {'A'}, 107, "quartz0.asc"},   // all pictures choose the ASCII points
      {0, {'A', 'T'}, 7, "quartz0.asc"},
      {0, {'W'}, 4, "quartz0.wmf"},
      {0, {'D', '!'}, 0, ""},
      {5, {'!'}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hardcopy);
    resetcommhc();
    bool esc = false;
    for (char k : c.keys) {
      if (k == '!') esc = true;
      else key(k, DllAlt);
    }
    key(esc ? KeyEsc : KeyEnter);
    fesavepicture("picture", c.nformats);
    EXPECT_EQ(commhc.HardCopy, c.hardcopy);
    if (!esc) { EXPECT_EQ(std::string(usedpart(commhc.HcFileName)), c.name); }
    // The dialog must have given its slot back, whether it ended with Enter or Esc.
    EXPECT_EQ(quest.QuestLast, 0);
  }
}

// A new format replaces the extension only where the name ends in that of the old format, in
// capitals or not; "pic.dat" therefore stays as typed. The cut is made at the first dot after the
// directory, so "mine.old.hgl" becomes "mine.ps".
TEST_F(SavePicture, NameFollowsTheFormatUnlessTyped) {
  struct Case {
    std::string typed;  // blank: the proposal is left as it is
    std::string after;  // the name after PostScript is chosen
  } cases[] = {
      {"", "quartz0.ps"},
      {"quartz0.HGL", "quartz0.ps"},  // the proposal, typed in capitals
      {"mine.hgl", "mine.ps"},
      {"mine.old.hgl", "mine.ps"},
      {"dir.v2/mine.hgl", "dir.v2/mine.ps"},  // a dot of a directory stays
      {"pic.dat", "pic.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Static, so that the lambda without captures can read it; it is assigned separately because
    // an initializer would run for the first case only.
    static std::string typed;
    typed = c.typed;
    dllscriptcall([] {
      if (!typed.empty()) fequeststringedwopen(edw.EdwLastMade, typed);
      clickcrw("PostScript");
      // Queued behind the click, so the dialog has changed the name by the time it is read.
      dllscriptcall([] {
        seen = typedname();
        key(KeyEnter);
      });
    });
    fesavepicture("picture", 5);
    EXPECT_EQ(seen, c.after);
    EXPECT_EQ(commhc.HardCopy, 2);
    EXPECT_EQ(std::string(usedpart(commhc.HcFileName)), c.after);
  }
}

TEST_F(SavePicture, AllPicturesHideTheScreenFormats) {
  // With number 0 taken, the proposal for ASCII has to be quartz1.asc.
  writetext("quartz0.asc", "x");
  dllscriptcall([] {
    key('A', DllAlt);
    dllscriptcall([] {
      // Formats 1 to 5 closed, ASCII chosen with its proposal.
      seen = typedname();
      for (const char* f : {"HPGL", "PostScript", "PC", "WMF", "EPS"}) seen += " " + std::to_string(cross.CrwState(crwof(f)));
      seen += " " + std::to_string(cross.CrwState(crwof("ASC")));
      key('T', DllAlt);
      dllscriptcall([] {
        // State 1 is open but not chosen: the five formats can be used again, while ASCII remains
        // the choice.
        for (const char* f : {"HPGL", "PostScript", "PC", "WMF", "EPS"}) seen += " " + std::to_string(cross.CrwState(crwof(f)));
        key(KeyEsc);
      });
    });
  });
  fesavepicture("map", 0);
  EXPECT_EQ(seen, "quartz1.asc 4 4 4 4 4 2 1 1 1 1 1");
  EXPECT_EQ(commhc.HardCopy, 0);
}

TEST_F(SavePicture, LabelsOfTheTitle) {
  dllscriptcall([] {
    seen = std::string(usedpart(cross.CrwText(crwof("Save"))));
    // The two boxes are made one after the other, so the next index is the one for all maps.
    seen += "|" + std::string(usedpart(cross.CrwText(crwof("Save") + 1)));
    key(KeyEsc);
  });
  fesavepicture("map", 0);
  EXPECT_EQ(seen, "Save %this map|Save %all maps");
}

TEST_F(SavePicture, BrowseReplacesTheName) {
  // Esc of the file manager keeps the name, Ok puts the chosen one in its place.
  dllscriptcall([] {
    key('B', DllAlt);
    dllscriptcall([] {
      seen = std::to_string(quest.QuestLast);
      key(KeyEsc);
      dllscriptcall([] {
        seen += " " + typedname() + " " + std::to_string(but.ButtonState(but.ButtonFr + 2));
        key('B', DllAlt);
        dllscriptcall([] {
          fequeststringedwopen(2, "chosen.hgl");
          key(KeyEnter);
          dllscriptcall([] {
            seen += " " + typedname();
            key(KeyEnter);
          });
        });
      });
    });
  });
  fesavepicture("picture", 5);
  // In order: two dialogs open while the file manager is up, the name kept after Esc, the state of
  // the third button once back in the dialog, and the name taken over by Ok.
  EXPECT_EQ(seen, "2 quartz0.hgl 1 chosen.hgl");
  EXPECT_EQ(commhc.HardCopy, 1);
  EXPECT_EQ(std::string(usedpart(commhc.HcFileName)), "chosen.hgl");
}

TEST_F(SavePicture, NoFreeSlotLeavesTheChoice) {
  // Ten open dialogs use up all the slots.
  for (int i = 1; i <= 10; ++i) dialog(1);
  resetcommhc();
  // A cancelled dialog would leave 0, so 3 shows that the choice was not touched at all.
  commhc.HardCopy = 3;
  fesavepicture("picture", 5);
  EXPECT_EQ(commhc.HardCopy, 3);
  EXPECT_EQ(quest.QuestLast, 10);
}

namespace {

class HardCopyOutput : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    resetcommhc();
    worksp.XMinGrWin = 20.f;
    worksp.XMaxGrWin = 200.f;
    worksp.YMinGrWin = 10.f;
    worksp.YMaxGrWin = 90.f;
  }
  void TearDown() override {
    kitsetprinterdialog(nullptr);
    resetcommhc();
    DialogTest::TearDown();
  }
  // The graph window as a component draws it: Black ground, a White curve.
  static void drawgraph() {
    // The colours are read at the time of drawing, so the same calls give exchanged colours while
    // a copy is open.
    fefillrectangle(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, 4, 0, 0,
                    colors.ColorBlack);
    float x[3] = {30.f, 100.f, 190.f}, y[3] = {20.f, 80.f, 30.f};
    fepolyline(3, x, y, colors.ColorWhite);
  }
  static int named(const char* name) {
    for (int i = 1; i <= colors.NColorNames; ++i)
      if (usedpart(colors.ColorNames(i)) == name) return colors.ColorNumbers(i);
    return -1;
  }
};

}  // namespace

TEST_F(HardCopyOutput, PostScriptCopyIsDarkOnLightAndTheCanvasComesBack) {
  drawgraph();
  fereleaseoutput();
  widgettest::Canvas before = widgettest::snap();
  // Kept before the open, which exchanges the two global values and their entries in the table of
  // names.
  const int white = colors.ColorWhite, black = colors.ColorBlack;
  commhc.HcFileName = tofield("graph.ps", 256);
  int ich = -1;
  fehardcopy(2, "open", ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(colors.ColorWhite, black);
  EXPECT_EQ(colors.ColorBlack, white);
  EXPECT_EQ(named("White"), black);
  EXPECT_EQ(named("Black"), white);
  drawgraph();
  fehardcopy(2, "close", ich);
  EXPECT_EQ(colors.ColorWhite, white);
  EXPECT_EQ(colors.ColorBlack, black);
  EXPECT_EQ(named("White"), white);
  fereleaseoutput();
  // The second drawgraph ran with exchanged colours, so equal pixels mean that the close put the
  // saved canvas back.
  EXPECT_TRUE(widgettest::snap().px == before.px);
  EXPECT_EQ(readtext("graph.ps").substr(0, 10), "%!PS-Adobe");
  // The saved area was given back.
  EXPECT_FALSE(std::filesystem::exists(std::string(usedpart(worksp.TmpDir)) + "pcxp.bmp"));
  EXPECT_EQ(units.ErrFlag, 0);
}

TEST_F(HardCopyOutput, CopyThatCannotStartLeavesTheColours) {
  const int white = colors.ColorWhite;
  // The directory does not exist, so the file cannot be made: the open reports 1 and must not
  // exchange the colours.
  commhc.HcFileName = tofield("nodir/graph.pcx", 256);
  int ich = 0;
  fehardcopy(3, "open", ich);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(colors.ColorWhite, white);
  EXPECT_EQ(units.ErrFlag, 0);
  // A close without a successful open must do nothing; exchanging the colours here would leave
  // them the wrong way round.
  fehardcopy(3, "close", ich);
  EXPECT_EQ(colors.ColorWhite, white);
  // Nothing for type 0, other actions and the map formats.
  for (int type : {0, 7, 8, 9, 10}) {
    commhc.HcFileName = tofield("graph" + std::to_string(type), 256);
    fehardcopy(type, "open", ich);
    EXPECT_EQ(ich, 0);
    EXPECT_EQ(colors.ColorWhite, white);
    fehardcopy(type, "close", ich);
    EXPECT_FALSE(std::filesystem::exists("graph" + std::to_string(type))) << type;
  }
  commhc.HcFileName = tofield("graph.ps", 256);
  // The action is compared with its case, so "Open" starts no copy.
  fehardcopy(2, "Open", ich);
  EXPECT_FALSE(std::filesystem::exists("graph.ps"));
}

TEST_F(HardCopyOutput, AsciiPointsGoToUnit85) {
  fesettransxo2x(0.f, 10.f, 0.f, 10.f, 0);
  commhc.HardCopy = 6;
  commhc.HcFileName = tofield("curve.asc", 256);
  int ich = -1;
  fehardcopy(6, "open", ich);
  EXPECT_EQ(ich, 0);
  float x[3] = {1.f, 2.5f, 3.f}, y[3] = {-0.125f, 4.f, 12.f};
  fexyplot(x, y, 3, 1, 1, colors.ColorWhite);
  fehardcopy(6, "close", ich);
  // All x values are written first and then all y values, two to a line, so the second line holds
  // the last x, 3, and the first y, -0.125. The y of 12 lies outside the 0 to 10 range set above
  // and is still written in full.
  EXPECT_EQ(readtext("curve.asc"),
            "       1.000000       2.500000\n"
            "       3.000000      -0.125000\n"
            "       4.000000      12.000000\n");
}

TEST_F(HardCopyOutput, PrinterGetsAPostScriptPage) {
  printerstest::StubPrinters stub;
  // Stands in for the printer dialog: it fills in the name and returns true for Ok.
  kitsetprinterdialog([](std::string& printer) {
    printer = "p2";
    return true;
  });
  worksp.PrinterChosen = false;
  int ich = -1;
  fehardcopy(-10, "open", ich);
  EXPECT_EQ(ich, 0);
  EXPECT_TRUE(worksp.PrinterChosen);
  drawgraph();
  fehardcopy(-10, "close", ich);
  std::string args = stub.lpargs();
  EXPECT_EQ(args.substr(0, 6), "-d\np2\n");
  EXPECT_EQ(stub.lpfile().substr(0, 10), "%!PS-Adobe");
  // The page's file is gone once printed.
  std::string printed = args.substr(args.rfind('\n', args.size() - 2) + 1);
  printed.pop_back();
  EXPECT_FALSE(std::filesystem::exists(printed)) << printed;
  EXPECT_EQ(readtext(install_ + "vprint.ini"), "printer: p2\n");
  // A failed print is reported.
  stub.lpexit(3);
  fehardcopy(-10, "open", ich);
  fehardcopy(-10, "close", ich);
  EXPECT_NE(console().find("printing error no.: 3"), std::string::npos);
  // A cancelled printer dialog starts nothing.
  kitsetprinterdialog([](std::string&) { return false; });
  // The arguments of the earlier prints are wiped, so an empty record at the end proves that
  // nothing was printed after the cancel.
  stub.put("lp.args", "");
  const int white = colors.ColorWhite;
  fehardcopy(-10, "open", ich);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(colors.ColorWhite, white);
  fehardcopy(-10, "close", ich);
  EXPECT_EQ(stub.lpargs(), "");
}
