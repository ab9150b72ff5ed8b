// The MEM export dialog driven by scripted events: validation across pages with the cursor
// put into the offending field, a section switched off skipping its checks, the written file,
// and the reopen loop of the main program through a file chosen on the General page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/m50/m50calls.h"
#include "fourier/memexport.h"
#include "fourier_scratch.h"
#include "main/componentslots.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/files/existfile.h"
#include "platform/blocks/kart.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// What the script saw at a point of the run.
struct Seen {
  int page = 0;
  std::string focus;  // label of the edit window holding the cursor
};
std::vector<Seen> seen;
// The steps run in order when the script reaches them, each queuing the events that follow;
// items are looked up on the page then in front.
std::vector<std::function<void()>> steps;
std::size_t nextstep = 0;
void runstep() {
  if (nextstep < steps.size()) steps[nextstep++]();
}
void then() { dllscriptcall(runstep); }

void clickedw(const std::string& label) {
  const int i = findedw(label);
  if (i > 0) click(edw.EdwXMin(i), edw.EdwXMax(i), edw.EdwYMin(i), edw.EdwYMax(i));
}
void clickbox(const std::string& label) {
  const int i = findbox(label);
  if (i > 0) click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
}
void cleartext() {
  key(KeyEnd);
  for (int k = 0; k < 20; ++k) key(KeyBackspace);
}
void tab(int page) {
  press(kart.KartTabXMin(page), kart.KartTabXMax(page), kart.KartTabYMin(page), kart.KartTabYMax(page));
}
void look() {
  const int f = quest.QuestEdwFocus;
  seen.push_back({kart.KartPage, f >= 1 && f <= MaxEdw ? std::string(usedpart(edw.EdwLabel(f))) : ""});
}

class MemDialog : public DialogTest {
 protected:
  MemDialog() : DialogTest(2400) {}
  void SetUp() override {
    DialogTest::SetUp();
    const int graphics = baskeys.GraphicsOn;
    fourtest::resetall();  // also the switches of the program, among them the graphics
    baskeys.GraphicsOn = graphics;
    resetmemexportcmn();
    seen.clear();
    steps.clear();
    nextstep = 0;
    fourtest::writebytes("s.m50", fourtest::readbytes(std::string(VORN_TEST_DATA) + "/memexport/p21c.m50"));
    fourtest::writebytes("s.m40", fourtest::readbytes(fourtest::datafile("c2c/s.m40")));
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    units.ExistM(1) = units.ExistM(3) = 1;
    units.ErrFlag = 0;
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
    iom50(0, 0);
    iom40(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    resetcomponentslots();
    resetm50calls();
    DialogTest::TearDown();
  }
  // Runs the dialog once with a blank name; the name it hands back.
  std::string rundialog() {
    then();
    std::string name(256, ' ');
    memexport(name);
    return std::string(usedpart(name));
  }
};

TEST_F(MemDialog, AnEmptyFileNameIsRefusedOnGeneralWhileAnotherPageShows) {
  steps = {[] {
             clickedw("%File name");
             cleartext();
             tab(2);
             key(KeyEnter);  // Ok
             then();
           },
           [] { look(); }};
  EXPECT_EQ(rundialog(), "");
  const std::string shown = console();
  EXPECT_NE(shown.find("The filename must not be empty!"), std::string::npos) << shown;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].page, 1);
  EXPECT_EQ(seen[0].focus, "%File name");
  EXPECT_FALSE(existfile("s.TolMEM"));
}

TEST_F(MemDialog, AFileOfTheStructureIsRefused) {
  steps = {[] {
             clickedw("%File name");
             cleartext();
             type("s.m40");
             key(KeyEnter);
             then();
           },
           [] { look(); }};
  const std::string before = fourtest::readbytes("s.m40");
  rundialog();
  const std::string shown = console();
  EXPECT_NE(shown.find("The file name is used by the structure."), std::string::npos) << shown;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].focus, "%File name");
  EXPECT_EQ(fourtest::readbytes("s.m40"), before);
}

TEST_F(MemDialog, ASeedOfZeroWithoutAutomaticSeedIsRefused) {
  steps = {[] {
             tab(3);
             then();
           },
           [] {
             clickbox("Include CF");
             clickbox("Automatic random seed");  // off: the seed field opens with the cursor
             cleartext();
             type("0");
             key(KeyEnter);
             then();
           },
           [] { look(); }};
  rundialog();
  const std::string shown = console();
  EXPECT_NE(shown.find("Random seed must be a positive integer"), std::string::npos) << shown;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].page, 3);
  EXPECT_EQ(seen[0].focus, "Random seed:");
  EXPECT_EQ(memexportcmn.CfSeedAuto, 0);
  EXPECT_FALSE(existfile("s.TolMEM"));
}

TEST_F(MemDialog, OkWritesTheFileAndAnUnusedSectionIsNotChecked) {
  steps = {[] {
             tab(4);
             then();
           },
           [] {
             clickedw("%Output file");  // "Include Prior" is off: a blank name is accepted
             cleartext();
             key(KeyEnter);
           }};
  rundialog();
  const std::string shown = console();
  EXPECT_EQ(shown.find("The filename must not be empty!"), std::string::npos) << shown;
  // Phased structure factors were asked for but there is no .m80: reported, file written.
  EXPECT_NE(shown.find("The file s.m80 doesn't exist."), std::string::npos) << shown;
  ASSERT_TRUE(existfile("s.TolMEM"));
  const std::string text = fourtest::readbytes("s.TolMEM");
  EXPECT_NE(text.find("perform MEM\n"), std::string::npos);
  EXPECT_NE(text.find("centro yes\n"), std::string::npos);
  EXPECT_EQ(usedpart(memexportcmn.PriorOutputFile), "");
}

TEST_F(MemDialog, APresetButtonRefreshesEveryPage) {
  steps = {[] {
             pressbutton("%Structure solution");
             then();
           },
           [] {
             look();
             tab(5);  // the Kelv page opened again by the preset
             then();
           },
           [] {
             seen.push_back({kart.KartPage, crwlogicquest(1) ? "Include Kelv on" : "off"});
             key(KeyEnter);
           }};
  rundialog();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].page, 1);
  EXPECT_EQ(seen[1].page, 5);
  EXPECT_EQ(seen[1].focus, "Include Kelv on");
  // Unphased amplitudes are asked for and there is no .m91: reported, the file still written.
  EXPECT_NE(console().find("The file s.m91 doesn't exist."), std::string::npos);
  ASSERT_TRUE(existfile("s.inorvn"));
  const std::string text = fourtest::readbytes("s.inorvn");
  for (const char* line : {"perform CF\n", "outputfile s.m81 s.m80\n", "delta AUTO\n", "writem40 s.m40\n",
                           "searchsymmetry average\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find("# MEM-specific keywords"), std::string::npos);
}

TEST_F(MemDialog, ChoosingAnExistingFileReopensTheDialogWithItsSettings) {
  fourtest::writebytes("other.TolMEM", "title read back\nvoxel 32 40 48\n");
  installmemexport();
  steps = {[] {
    clickedw("%File name");
    cleartext();
    type("other.TolMEM");
    key(KeyTab);    // leaving the field asks whether to read the file
    key(KeyEnter);  // the preselected Yes
  }};
  then();
  runmemexport();  // the second dialog finds the script dry and ends as Esc
  EXPECT_EQ(usedpart(memexportcmn.MemTitle), "read back");
  EXPECT_EQ(usedpart(memexportcmn.MemInputFile), "other.TolMEM");
  EXPECT_EQ(memexportcmn.MemVoxel(2), 40);
  EXPECT_EQ(usedpart(memexportcmn.MemReadFile), "");
}

}  // namespace
