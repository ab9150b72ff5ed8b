// The making of .m91 with its boxes and questions answered by scripted events: Enter
// everywhere, and one of the three choices of the acceptance.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "datred/reflfile/editm9.h"
#include "datred/reflfile/em9average.h"
#include "datred/reflfile/em9filterpass.h"
#include "datred/reflfile/em9makescales.h"
#include "datred/reflfile/exportm91.h"
#include "datred/datred_scratch.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/m50/m50calls.h"
#include "files/reflfiles/m94info.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/messages/feflowchart.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

std::string choice;  // the acceptance line to tick
int dialogs = 0;     // dialogs answered
bool chosen = false;  // the acceptance was reached

// Answers the dialog that waits: Enter, or at the acceptance the chosen line and Enter. The
// progress windows are left alone (Enter would cancel them).
void answer() {
  if (dialogs > 40) return;  // a dialog that Enter does not end: the script runs dry
  if (feflowchartquest() != 0) {
    // A key that the progress window ignores ends its look at the queue; the answer waits
    // behind it for the next dialog.
    key('x');
    dllscriptcall(answer);
    return;
  }
  for (int g = cross.CrwFr; g <= cross.CrwMax; ++g) {
    if (cross.CrwState(g) == 0 || usedpart(cross.CrwText(g)) != choice) continue;
    click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
    key(KeyEnter);
    chosen = true;
    return;
  }
  key(KeyEnter);
  ++dialogs;
  dllscriptcall(answer);
}

class ExportDialogTest : public DialogTest {
 protected:
  ExportDialogTest() : DialogTest(2000) {}
  void SetUp() override {
    unitcloseall();
    m50test::resetmodel();
    resetm94info();
    resetem9basic();
    resetem9ave();
    resetem9pass();
    resetem9avepar();
    ScaleLevel = 10.f;
    DialogTest::SetUp();
    dir_ = scratch_.make("vornexportdlg").string();
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    m50calls.setcoreval = nullptr;
    m50calls.realfromatomfile = nullptr;
    m50calls.stringfromatomfile = nullptr;
    dialogs = 0;
    chosen = false;
  }
  void TearDown() override {
    unitcloseall();
    resetm50calls();
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
    m50test::resetmodel();
  }
  void prepare() {
    datredtest::writebytes("s.m50", datredtest::fixture("datred/p21c.m50"));
    datredtest::writebytes("s.m95", datredtest::fixture("datred/export.m95"));
    datredtest::writebytes("s.m91", "   1   0   0    100.0      1.0 1 0 1\n 999\n");
    datredtest::writebytes("s.smr", "makem91\nsiglevp: 9\nend\n");
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    units.ExistM(3) = 1;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0) << console();
    m94info.corrlp = 1;
    m94info.nref95 = 162;
    for (int i = 1; i <= 9; ++i) m94info.trmat(i) = (i == 1 || i == 5 || i == 9) ? 1.f : 0.f;
    iom94(1);
    ASSERT_EQ(units.ErrFlag, 0);
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  fs::path old_;
};

}  // namespace

TEST_F(ExportDialogTest, DoNotAcceptLeavesEveryFileAsItWas) {
  prepare();
  const std::string m91 = datredtest::readbytes("s.m91"), m50 = datredtest::readbytes("s.m50"),
                    smr = datredtest::readbytes("s.smr");
  choice = "Do not accept the new M91";
  dllscriptcall(answer);
  exportm91();
  dllscriptreset();
  EXPECT_TRUE(chosen) << console();
  EXPECT_EQ(datredtest::readbytes("s.m91"), m91);
  EXPECT_EQ(datredtest::readbytes("s.m50"), m50);
  EXPECT_EQ(datredtest::readbytes("s.smr"), smr);
  for (const char* f : {"s.l90", "s.l91", "s_makem91.tmp"}) EXPECT_FALSE(fs::exists(f)) << f;
  for (int u : {89, 90, 91, 95}) EXPECT_FALSE(unitopened(u)) << u;
}

TEST_F(ExportDialogTest, AcceptWithoutCoverageLeavesTheFullThetaUnknown) {
  prepare();
  // Values of an earlier coverage run are not carried into the new section.
  em9basic.ThFull = 20.f;
  em9basic.CovFull = 50.f;
  choice = "Accept the new M91";
  dllscriptcall(answer);
  exportm91();
  dllscriptreset();
  EXPECT_TRUE(chosen) << console();
  EXPECT_EQ(datredtest::lines(datredtest::readbytes("s.m91")).size(), 41u);
  const std::string smr = datredtest::readbytes("s.smr");
  EXPECT_NE(smr.find("number90:   160\n"), std::string::npos) << smr;
  EXPECT_NE(smr.find("\nthfull: ?\nend\n"), std::string::npos) << smr;
  EXPECT_EQ(smr.find("siglevp: 9"), std::string::npos) << smr;
}
