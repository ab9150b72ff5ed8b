#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/kit/clock.h"
#include "platform/messages/console.h"
#include "platform/dll/dllmessages.h"
#include "platform/strings/fieldtext.h"
#include "platform/window/setconstants.h"
#include "platform/blocks/infow.h"
#include "toolkit/messages/femsgshow.h"
#include "toolkit/output/feshowlisting.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/quest.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/toolkit_scratch.h"

using namespace vorn;
using windowtest::readtext;
using windowtest::writetext;

namespace {

std::string shownfile;
bool shownasviewer = false;

class ShowListing : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    writetext(ini(),
              "vorn2000.WindowWidth: 400\nvorn2000.WindowHeight: 300\nvorn2000.BasicFontWidth: 2.1\n"
              "vorn2000.BasicFontHeight: 4.2\nvorn2000.ViewerFontWidth: 1.5\nvorn2000.ViewerFontHeight: 2.9\n");
    worksp.InstallDir = tofield(install_, 256);
    inic();
    setconstants();
    resetquestloop();
    consolecapturestart();
    file.StructureName = tofield("quartz", 80);
    file.StructureNameLen = 6;
    writetext("quartz.ref", "Program for refinement  page =  1\n");
    writetext("quartz.dis", "Distances  page =  1\n");
    // The editor writes its arguments into args.txt.
    editor_ = dir_ + "/ed.sh";
    writetext(editor_, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + dir_ + "/args.txt\"\n");
    chmod(editor_.c_str(), 0755);
    worksp.EditorCommand = tofield(editor_, 80);
    shownfile.clear();
    shownasviewer = false;
  }
  void TearDown() override {
    consolecapturestop();
    resetquestloop();
    ToolkitTest::TearDown();
  }
  std::string args() { return readtext(dir_ + "/args.txt"); }
  std::string editor_;
};

// Tab moves the choice from the preselected No to Yes.
void answeryes() {
  dllscriptkey(KeyTab);
  dllscriptkey(KeyEnter);
}

TEST_F(ShowListing, YesClosesTheListingUnitAndOpensTheViewer) {
  unitopen(units.ListingUnit, "quartz.tmp", UnitForm::Formatted, "replace");
  answeryes();
  dllscriptcall([] {
    shownfile = std::string(usedpart(sbw.SbwFile(1)));
    shownasviewer = worksp.ViewerMode;
  });
  dllscriptkey(KeyEsc);
  feshowlisting(-1.f, -1.f, "RODIVA program", "ref", 0);
  EXPECT_EQ(infow.TextInfo(1), tofield("Regular end of RODIVA program", 75));
  EXPECT_FALSE(unitopened(units.ListingUnit));
  EXPECT_EQ(shownfile, "quartz.ref");
  EXPECT_TRUE(shownasviewer);
  // Back in the main window.
  EXPECT_FALSE(worksp.ViewerMode);
  EXPECT_EQ(winfowindow(1), 400);
  EXPECT_EQ(args(), "");
}

TEST_F(ShowListing, TheEditorWhenTheViewerIsOff) {
  grc.UseViewer = false;
  answeryes();
  feshowlisting(-1.f, -1.f, "DIST program", "dis", 0);
  EXPECT_EQ(args(), "1\nquartz.dis\n");
  EXPECT_FALSE(worksp.ViewerMode);
}

TEST_F(ShowListing, NoAnswerOrTheTimeOutOpensNothing) {
  grc.UseViewer = false;
  struct Case {
    const char* name;
    int timeout;
    std::string line;
  } cases[] = {
      {"DIST program", 0, "Regular end of DIST program"},
      // Centred over 45 columns: (45 - 30) / 2 + 1 = column 8.
      {"FOURIER program", 10000, "       Regular end of FOURIER program"},
  };
  for (const Case& c : cases) {
    clocktest(true, 0);
    dllscriptreset();
    unitopen(units.ListingUnit, "quartz.tmp", UnitForm::Formatted, "replace");
    // Without an answer the preselected No stands; with a time-out only when it has run out.
    feshowlisting(-1.f, -1.f, c.name, "fou", c.timeout);
    EXPECT_EQ(infow.TextInfo(1), tofield(c.line, 75)) << c.name;
    EXPECT_GE(fegetsystemtime(), c.timeout) << c.name;
    if (c.timeout == 0) { EXPECT_LT(fegetsystemtime(), 1000); }
    EXPECT_EQ(grc.EventTimeOut, 0);
    EXPECT_TRUE(unitopened(units.ListingUnit)) << c.name;
    unitclose(units.ListingUnit);
  }
  EXPECT_EQ(args(), "");
}

TEST_F(ShowListing, WithoutGraphicsTheQuestionGoesToTheConsole) {
  fegrquit();
  consolesetinput("");
  feshowlisting(-1.f, -1.f, "DIST program", "dis", 0);
  std::string out = consolecapturestop();
  consolecapturestart();
  EXPECT_NE(out.find(" Regular end of DIST program\n Open the listing?\n"), std::string::npos) << out;
  EXPECT_EQ(args(), "");
}

}  // namespace

namespace {
float qx0, qx1, qy0, qy1;
void lookatquestion() {
  const int id = quest.QuestLast;
  qx0 = quest.QuestXMin(id);
  qx1 = quest.QuestXMax(id);
  qy0 = quest.QuestYMin(id);
  qy1 = quest.QuestYMax(id);
  dllscriptkey(KeyEnter);  // No, preselected
}
}  // namespace

// The question after a run stands clear of the run's message window with its values.
TEST_F(ShowListing, TheQuestionDoesNotCoverTheMessageWindow) {
  struct Case {
    const char* name;
    float top;  // of the message window, below the top of the graph window
    int lines;
  } cases[] = {{"values high up", 10.f, 8}, {"values low down", 130.f, 8}, {"values in the middle", 60.f, 3}};
  femakegrwin(0.f, 0.f, 14.f, 0.f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    infow.NInfo = c.lines;
    for (int i = 1; i <= c.lines; ++i) infow.TextInfo(i) = tofield("R(obs) = 0.0412   wR(obs) = 0.0533", 75);
    femsgshow(1, -1.f, worksp.YMaxGrWin - c.top, true);
    float mx0, mx1, my0, my1;
    ASSERT_TRUE(femsgshown(1, mx0, mx1, my0, my1));
    dllscriptreset();
    dllscriptcall(lookatquestion);
    feshowlisting(-1.f, -1.f, "RODIVA program", "ref", 0);
    EXPECT_TRUE(qy1 <= my0 || qy0 >= my1) << qy0 << " " << qy1 << " against " << my0 << " " << my1;
    EXPECT_GE(qy0, worksp.YMinGrWin);
    EXPECT_LE(qy1, worksp.YMaxGrWin);
    femsgclear(1);
    EXPECT_FALSE(femsgshown(1, mx0, mx1, my0, my1));
  }
}
