// The dialog "Limits of the figure" of the approximant, run by scripted events.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editm50/editm50.h"
#include "exchange/graphicoutput.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/m50_scratch.h"
#include "import_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;
using importtest::readbytes;
using importtest::writebytes;

namespace {

const std::string Data = std::string(VORN_TEST_DATA) + "/approximant/";

// Gives each dialog test the structure "s" in a scratch folder that is the current and the
// temporary folder at once. Folder paths, the model and the limits are process-wide state, so
// SetUp sets them anew and TearDown puts the paths back.
class LimitsDialog : public DialogTest {
 protected:
  LimitsDialog() : DialogTest(1400) {}
  void SetUp() override {
    DialogTest::SetUp();
    dir_ = scratch_.make("vornapxdlg");
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    tmpdir_ = worksp.TmpDir;
    worksp.TmpDir = tofield(dir_.string() + "/", 256);
    unitcloseall();
    // GraphicsOn is carried across resetmodel, so the dialog runs with the value it had after
    // DialogTest::SetUp.
    const bool graphics = baskeys.GraphicsOn;
    m50test::resetmodel();
    baskeys.GraphicsOn = graphics;
    installem50services();
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    consolesetinput("");
    // The limits outlive a call of graphicoutput: without this reset the 3 typed by one test would
    // be the starting box of the next.
    exchange::approximantlimits() = exchange::ApproximantLimits{};
    writebytes("s.m50", readbytes(Data + "mod.m50"));
    writebytes("s.m40", readbytes(Data + "mod.m40"));
    units.ExistM(1) = units.ExistM(3) = 1;
    // Cleared here so that the assertion below reports only errors of these two reads.
    units.ErrFlag = 0;
    iom50(0, 0);
    iom40(0, 0);
    ASSERT_EQ(units.ErrFlag, 0) << console();
  }
  // Quests go from the last one down, then the units are closed. The old current folder comes back
  // before the scratch folder is removed, since the process should not stand in a folder being
  // deleted.
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    unitcloseall();
    consoleclearinput();
    worksp.TmpDir = tmpdir_;
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
  }
  fs::path dir_, old_;
  scratchtest::ScratchFolder scratch_;
  std::string tmpdir_;
};

// The script is a plain function without arguments, so this and withatc carry values between it
// and the test body.
int lines = 0;
bool withatc = false;

// End puts the cursor behind the text, and 12 backspaces then clear a field of up to 12
// characters; a longer text would keep its beginning.
void retype(int g, const char* text) {
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
  key(KeyEnd);
  for (int i = 0; i < 12; ++i) key(KeyBackspace);
  type(text);
  key(KeyTab);
}

// x to 3, the correspondence file asked for, Ok.
void limits() {
  // Has to be read while the dialog is open; 0 means that no quest was there.
  lines = quest.QuestLast > 0 ? quest.QuestLines(2, quest.QuestLast) : 0;
  retype(findedw("to"), "3");
  if (withatc) {
    // If the label is not found nothing is clicked, and the test then fails on the correspondence
    // file.
    const int b = findbox("%Save correspondance file");
    if (b > 0) click(cross.CrwXMin(b), cross.CrwXMax(b), cross.CrwYMin(b), cross.CrwYMax(b));
  }
  key(KeyEnter);
}

int count(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace

TEST_F(LimitsDialog, BoxAndCorrespondenceFileFromTheDialog) {
  withatc = true;
  // The script must be set before graphicoutput, the call that opens the dialog.
  dllscriptcall(limits);
  int ich = 1;
  exchange::graphicoutput(-6, "apx", 0, ich);
  EXPECT_EQ(ich, 0) << console();
  EXPECT_EQ(lines, 13);
  // The atoms of the batch run against numpy (ModulatedAtomsEqualTheNumpyEvaluation), one
  // correspondence line each; the limits are kept for the next call.
  const std::string m40 = readbytes("apx.m40");
  const std::string atc = readbytes("s.atc");
  // Five header lines and two lines per atom: 3 atoms would give 11 lines against 3 correspondence
  // lines.
  EXPECT_EQ(count(m40), 5 + 2 * count(atc)) << atc;
  int expected = 0;
  std::istringstream ref(readbytes(Data + "mod_numpy.txt"));
  for (std::string l; std::getline(ref, l);) expected += !l.empty() && l[0] != '#';
  EXPECT_EQ(count(atc), expected);
  EXPECT_EQ(atc.substr(0, 12), "O1a1     => ");
  EXPECT_FLOAT_EQ(exchange::approximantlimits().To[0], 3.f);
  EXPECT_EQ(readbytes("s.m40"), readbytes(Data + "mod.m40"));
}

TEST_F(LimitsDialog, EscWritesNothing) {
  dllscriptcall([] { key(KeyEsc); });
  // Starts at 0, so the check below passes only if the call itself sets a nonzero value.
  int ich = 0;
  exchange::graphicoutput(-8, "out", 0, ich);
  EXPECT_NE(ich, 0);
  EXPECT_FALSE(fs::exists("out.cel"));
  EXPECT_FALSE(fs::exists("s.atc"));
  for (const auto& f : fs::directory_iterator(dir_)) EXPECT_NE(f.path().extension(), ".tmp") << f.path();
}
