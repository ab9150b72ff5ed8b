// The dialog of the pattern import run with scripted events in the scratch directory of the
// window tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/reflfiles/pwdp.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "powder/pwdimport.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class ImportDialog : public DialogTest {
 protected:
  ImportDialog() : DialogTest(1400) {}
  void SetUp() override {
    DialogTest::SetUp();
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    // The basic data written at the end of the import need the installation's atom data.
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    resetpwdp();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
  }
};

TEST_F(ImportDialog, EscChangesNothing) {
  std::filesystem::copy_file(std::string(VORN_TEST_DATA) + "/powder/pattern.mac", "s.mac");
  key(KeyEsc);
  pwdimport();
  EXPECT_EQ(quest.QuestLast, 0);
  EXPECT_EQ(pwdp.NPnts, 0);
  EXPECT_FALSE(existfile("s.m92"));
}

TEST_F(ImportDialog, OkNeedsAnExistingFile) {
  key(KeyEnter);  // the proposed s.mac is not there; the script then runs dry: Esc
  pwdimport();
  const std::string shown = console();
  EXPECT_NE(shown.find("the file \"s.mac\" doesn't exist"), std::string::npos) << shown;
  EXPECT_NE(shown.find("try again"), std::string::npos) << shown;
  EXPECT_EQ(quest.QuestLast, 0);
  EXPECT_FALSE(existfile("s.m92"));
}

TEST_F(ImportDialog, OkImportsTheProposedFile) {
  std::filesystem::copy_file(std::string(VORN_TEST_DATA) + "/powder/pattern.mac", "s.mac");
  key(KeyEnter);
  pwdimport();
  EXPECT_EQ(quest.QuestLast, 0);
  EXPECT_EQ(pwdp.NPnts, 100);
  EXPECT_EQ(units.ErrFlag, 0) << console();
  EXPECT_TRUE(existfile("s.m92"));
}

}  // namespace
