// The dialog of the XD import run with scripted events: a missing master file, Browse on the
// second line, Esc.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "exchange/xdimport.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/edw.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/sbw.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class XdDialog : public DialogTest {
 protected:
  XdDialog() : DialogTest(1400) {}
  void SetUp() override {
    DialogTest::SetUp();
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    resetxdnames();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    resetxdnames();
    DialogTest::TearDown();
  }
};

void write(const char* name) { std::ofstream(name) << "x\n"; }

// Seen from inside the dialog after the file manager has returned.
std::string second;
int secondstate = -1;

int browsebutton(int line) {
  int n = 0;
  for (int i = but.ButtonFr; i <= but.ButtonMax; ++i)
    if (usedpart(but.ButtonText(i)) == "Browse" && ++n == line) return i;
  ADD_FAILURE() << "no Browse button " << line;
  return but.ButtonFr;
}

TEST_F(XdDialog, EscChangesNothing) {
  units.ErrFlag = 0;
  key(KeyEsc);
  zxd();
  EXPECT_EQ(quest.QuestLast, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_FALSE(existfile("s.m40"));
  EXPECT_EQ(xdnames.Master, "xd.mas");
}

TEST_F(XdDialog, MissingMasterFileIsNamedAndTheDialogGoesOn) {
  // Ok finds no master file; the script then runs dry, which ends the dialog as Esc.
  key(KeyEnter);
  zxd();
  const std::string shown = console();
  EXPECT_NE(shown.find("file \"xd.mas\" doesn't exist"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Please try again"), std::string::npos) << shown;
  EXPECT_EQ(quest.QuestLast, 0);
  EXPECT_FALSE(existfile("s.m40"));
}


TEST_F(XdDialog, BrowseOnTheSecondLineFillsItsWindow) {
  std::filesystem::create_directories("sub");
  write("sub/xd.inp");
  const std::string cwd = std::filesystem::current_path().string() + "/";
  second.clear();
  secondstate = -1;
  dllscriptcall([] {
    const int b = browsebutton(2);
    click(but.ButtonXMin(b), but.ButtonXMax(b), but.ButtonYMin(b), but.ButtonYMax(b));
    dllscriptcall([] {
      dialogtest::doubleclickline(sbw.SbwFr, "sub");
      dllscriptcall([] {
        key(KeyEnter);  // the file manager's Ok: the proposed name in the directory entered
        dllscriptcall([] {
          const int w = findedw("XD %parameter file");
          second = usedpart(edwstringquest(w - edw.EdwFr + 1));
          secondstate = but.ButtonState(browsebutton(2));
          key(KeyEsc);
        });
      });
    });
  });
  zxd();
  EXPECT_EQ(second, cwd + "sub/xd.inp") << console();
  EXPECT_EQ(secondstate, 1);
  EXPECT_EQ(quest.QuestLast, 0);
  EXPECT_FALSE(existfile("s.m40"));
  // Esc keeps the names of the last confirmed dialog.
  EXPECT_EQ(xdnames.Parameters, "xd.inp");
}

}  // namespace
