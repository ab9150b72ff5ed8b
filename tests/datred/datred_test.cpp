// The Datred menu: the enabling of its items over the data source, the profiles, the X-Shape
// command and the dimension; the questions at its end; a space-group test from the menu that
// finds nothing new; and "Run->Datred" from a batch command file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "datred/datred.h"
#include "datred/sgtest/drsgtest.h"
#include "datred/reflfile/reflrecord.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/zakladd.h"
#include "import_scratch.h"
#include "p21a_data.h"
#include "platform/blocks/baskeys.h"
#include "platform/dll/dllmessages.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/worksp.h"
#include "runprogram.h"
#include "platform/strings/fixedstrings.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

TEST(DatredMenu, EnablingOfTheItems) {
  struct Case {
    int difcode;
    int profiles;
    const char* xshape;
    int ndim;
    std::vector<int> enabled;  // items 1..12
  } cases[] = {
      {99, 0, "", 3, {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1}},
      {99, 1, "xshape.exe", 4, {0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1}},
      {2, 0, "", 3, {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1}},
      {3, 1, "xshape.exe", 3, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1}},
      {8, 0, "x", 5, {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1}},
      {1, 1, "", 4, {1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
      {7, 0, "xs", 3, {1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1}},
      {12, 0, "", 6, {1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    m94info.difcode = c.difcode;
    zakladd.ProfPresent = c.profiles;
    worksp.XShapeCommand = tofield(c.xshape, 80);
    modul.NDim = c.ndim;
    EXPECT_EQ(datredenabled(), c.enabled) << c.difcode << " " << c.profiles << " " << c.xshape << " " << c.ndim;
  }
  resetm94info();
  resetzakladd();
  resetmodul();
  worksp.XShapeCommand = std::string(80, ' ');
}

using p21atest::P21a;

class Datred : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    resetsgtest();
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    datredtest::writebytes("s.m50", P21a);
    units.ExistM(3) = 1;
    iom50(0, 0);
    // A P 1 21/a 1 data set as .m91, and .m95 and .m94 made from it.
    p21atest::writem91(5, 5, 6);
    units.ExistM(4) = 1;
    ASSERT_TRUE(drm95fromm91());
    units.ExistM(6) = 1;
    // Measured data: the space-group test is offered.
    m94info.difcode = 2;
    iom94(1);
  }
  void TearDown() override {
    resetsgtest();
    baskeys.GraphicsOn = true;
    ImportTest::TearDown();
  }
};

bool asked = false;

// Enter in every dialog and wait of the test; Esc in the Datred menu once the test has named
// its group.
void enteruntilmenu() {
  if (quest.QuestLast > 0 || idel(sgtest.SgSymbol) == 0) {
    key(KeyEnter);
    dllscriptcall(enteruntilmenu);
  } else {
    key(KeyEsc);
    // Whatever reads an event after the menu has closed: the end question, answered No.
    dllscriptcall([] {
      asked = quest.QuestLast > 0;
      key(KeyEsc);
    });
  }
}

// With .m91 kept nothing is asked; with .m91 gone the refinement file is offered.
TEST_F(Datred, SpaceGroupTestFindingNothingNewAsksNothing) {
  const std::string m91 = datredtest::readbytes("s.m91"), m50 = datredtest::readbytes("s.m50");
  for (int exists91 : {1, 0}) {
    units.ExistM(4) = exists91;
    resetsgtest();
    asked = false;
    type("g");
    dllscriptcall(enteruntilmenu);
    datred();
    dllscriptreset();
    EXPECT_EQ(std::string(usedpart(sgtest.SgSymbol)), "P21/a") << console();
    EXPECT_EQ(asked, exists91 == 0);
    EXPECT_EQ(datredtest::readbytes("s.m91"), m91);
    EXPECT_EQ(datredtest::readbytes("s.m50"), m50);
  }
}

// Without graphics the menu closes at once; the question depends on the files and the state.
TEST_F(Datred, QuestionsAtTheEnd) {
  // The basic data without symmetry are not complete enough for a refinement file.
  std::string nosymmetry = P21a;
  nosymmetry.erase(nosymmetry.find("spgroup"), nosymmetry.find("end") - nosymmetry.find("spgroup"));
  struct Case {
    const char* name;
    int m91, corrlp;
    std::string m50;
    const char* question;  // nullptr: none
  } cases[] = {
      {"m91 there, nothing changed", 1, 1, P21a, nullptr},
      {"no m91", 0, 1, P21a, "Do you want to create refinement reflection file (m91)?"},
      {"no m91, basic data incomplete", 0, 1, nosymmetry, "Do you want to create or complete basic data file (m50)?"},
      {"no Lp correction", 0, 0, P21a, nullptr},
  };
  baskeys.GraphicsOn = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m94info.corrlp = c.corrlp;
    iom94(1);
    units.ExistM(4) = c.m91;
    datredtest::writebytes("s.m50", c.m50);
    consolesetinput("No\nNo\n");
    console();
    datred();
    const std::string out = console();
    for (const char* q : {"Do you want to create refinement reflection file (m91)?",
                          "Do you want to create or complete basic data file (m50)?"})
      EXPECT_EQ(out.find(q) != std::string::npos, c.question != nullptr && std::string(q) == c.question) << out;
  }
}

TEST(DatredBatch, RunDatredLeavesTheMenuAndChangesNothing) {
  const testrun::Scratch s("vorn_datredbatch_", {"spgroup.dat"});
  fs::copy_file(fs::path(VORN_TEST_DATA) / "datred/p21c.m50", s.work / "s.m50");
  std::ofstream(s.work / "s.m40") << "    0    0    0    0\n";
  const std::string m95 =
      "import_report_begin\nfrom s.dat\nimport_report_end\n"
      "     1   1   0   0  10.00  20.00  30.00  12.00   0.100000E+03   0.500000E+01     0.000 1 1\n"
      "   0.100000E+01   0.100000E+01  0.1000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000\n";
  std::ofstream(s.work / "s.m95") << m95;
  const std::string m94 = "difcode 2 corrlp 0 corrabs 0\nnref95 1 nref96 0\nndim 3 unitsnumb 1\nradtype 1 lambda 0.71073\nend\n";
  std::ofstream(s.work / "s.m94") << m94;
  std::ofstream(s.work / "cmds") << "Run->Datred\n";
  const std::string m50 = testrun::slurp(s.work / "s.m50");
  const fs::path log = s.top / "out.txt";
  const int status = testrun::runprogram(s.work, s.inst, {"@cmds", "s"}, log);
  const std::string out = testrun::slurp(log);
  EXPECT_EQ(out.find("is not built yet"), std::string::npos) << out;
  EXPECT_EQ(out.find("Warning - the record"), std::string::npos) << out;
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(testrun::slurp(s.work / "s.m95"), m95);
  EXPECT_EQ(testrun::slurp(s.work / "s.m50"), m50);
  EXPECT_FALSE(fs::exists(s.work / "s.m91"));
}

}  // namespace
