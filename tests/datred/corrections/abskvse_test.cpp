// The absorption dialog driven by scripted presses (grid limit, a sphere run and its summary
// line, a formula without data, Esc), and mu and density of a formula against xraylib and
// gemmi.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/scattering/formula.h"
#include "datred/corrections/abskvse.h"
#include "datred/corrections/drcalcdenabs.h"
#include "datred/corrections/gauss.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/zakladd.h"
#include "datred/import_scratch.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

// Runs the absorption dialog from a script and checks what it leaves in the shared blocks, in
// s.m95 and in s_datred.tmp. A test hands run() a list of steps; the first is queued before
// abskvse() starts, and a step posts its presses and calls then() to queue its successor behind
// them. A step thus sees the dialog as the earlier presses left it, which matters because the
// helpers read window positions at the moment they are called. The mu and density test skips the
// dialog and calls drcalcdenabs directly.
const char* const Quartz =
    "title quartz\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 4.9134 4.9134 5.4052 90 90 120\n"
    "spgroup P1 1 1\nlattice P\nsymmetry x y z\nend\n";
const char* const Fragment = "datred\nstandards: ?\nstandards:\nabsorption: ?\nend\n";

// The running script: run() refills both, and runstep() moves through them. A step that ends
// without then() ends the chain.
std::vector<std::function<void()>> steps;
std::size_t nextstep = 0;
void runstep() {
  // The index moves on before the step runs, so a then() inside the step queues the following one;
  // past the end nothing happens.
  if (nextstep < steps.size()) steps[nextstep++]();
}
void then() { dllscriptcall(runstep); }

void clickbox(const std::string& label) {
  const int i = findbox(label);
  // A label that gives no positive index posts no click, and the script goes on.
  if (i > 0) click(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i));
}
// The open edit window labelled LABEL (the mu and the formula window share "=>").
int openedw(const std::string& label) {
  // g counts over the edit windows of all quests, while edwstatequest wants the place within the
  // current one, counted from 1; hence g - EdwFr + 1.
  for (int g = edw.EdwFr; g <= edw.EdwMax; g++)
    if (usedpart(edw.EdwLabel(g)) == label && edwstatequest(g - edw.EdwFr + 1) == 1) return g;
  // The failure is not fatal: the first window is returned so that the script can still run to its
  // end.
  ADD_FAILURE() << "no open edit window " << label;
  return edw.EdwFr;
}
void retype(const std::string& label, const char* text) {
  const int g = openedw(label);
  click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
  key(KeyEnd);
  // End followed by 60 backspaces empties a text of up to 60 characters; a longer one would keep
  // its beginning.
  for (int k = 0; k < 60; k++) key(KeyBackspace);
  type(text);
  // Tab leaves the window, so that the dialog takes the new text over.
  key(KeyTab);
}
void ok() {
  const int i = quest.OkButton;
  click(but.ButtonXMin(i), but.ButtonXMax(i), but.ButtonYMin(i), but.ButtonYMax(i));
}

std::map<std::string, double> reference() {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/drcalcdenabs_xraylib.txt");
  std::map<std::string, double> m;
  std::string k;
  double v;
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    // Lines hold a name and a value; an empty line fails the extraction and is skipped like a #
    // line.
    if (line[0] != '#' && s >> k >> v) m[k] = v;
  }
  return m;
}

class AbsorptionDialog : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    // The atom data are looked up under this directory; tests that need them missing point it at
    // the scratch directory.
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    usem50(Quartz);
    ASSERT_EQ(units.ErrFlag, 0);
    atomy.LamType = 6;
    cabs.Formula = tofield("Si1 O2", 80);
    int ich = 0;
    // Parses the formula set just above into the counts, so it has to come after it.
    pitfor(ich);
    ASSERT_EQ(ich, 0);
    cabs.NUnits = 3;
    gauss.NGrid.fill(10);
    datredtest::writebytes("s_datred.tmp", Fragment);
    std::vector<datredtest::M95Rec> recs;
    for (int n = 1; n <= 5; n++) recs.push_back({n, 0, 0, 100.f, 4.f});
    ASSERT_TRUE(datredtest::writem95(recs, "import_report_begin\nfrom s.dat\nimport_report_end\n"));
    // Must equal the number of records written above.
    m94info.nref95 = 5;
  }
  void run(std::vector<std::function<void()>> s) {
    steps = std::move(s);
    nextstep = 0;
    then();
    // Cleared last, so that the flag seen after the run comes from abskvse() itself.
    units.ErrFlag = 0;
    abskvse();
    // Drops presses left unused, so that a second run() in the same test starts with an empty
    // script.
    dllscriptreset();
  }
};

TEST_F(AbsorptionDialog, MuAndDensityOfQuartzAgainstXraylib) {
  const std::map<std::string, double> ref = reference();
  // Stops here if the file is missing or incomplete, before ref.at() would throw.
  ASSERT_EQ(ref.size(), 3u);
  float mass = 0.f, density = 0.f;
  int ierr = -1;
  drcalcdenabs(mass, density, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(mass, ref.at("mass"), 1e-3 * ref.at("mass"));
  EXPECT_NEAR(density, ref.at("density"), 1e-3 * ref.at("density"));
  EXPECT_NEAR(m94info.mi, ref.at("mu"), 1e-3 * ref.at("mu"));
  // No atom data, or no formula: ierr 1.
  worksp.InstallDir = tofield(dir_ + "/", 256);
  drcalcdenabs(mass, density, ierr);
  EXPECT_EQ(ierr, 1);
  units.ErrFlag = 0;
  cabs.NFormula = 0;
  drcalcdenabs(mass, density, ierr);
  EXPECT_EQ(ierr, 1);
}

TEST_F(AbsorptionDialog, GridLimitAndEscRestores) {
  const std::string before = datredtest::readbytes("s.m95");
  m94info.mi = 1.5f;
  run({[] {
         // Without an earlier correction: three kinds, the Gaussian one on.
         EXPECT_TRUE(crwlogicquest(findbox("%Gaussian integration method") - cross.CrwFr + 1));
         // 20 * 20 * 26 = 10400 points, just over the limit of 10000; the fixture's 10 * 10 * 10 =
         // 1000 is well below it.
         retype("%integration grid", "20 20 26");
         then();
       },
       [] {
         // The refused grid is nevertheless already in gauss, so the 10 found after Esc shows a
         // real restore.
         EXPECT_EQ(gauss.NGrid(3), 26);
         retype("=>", "Si1 O4");
         then();
       },
       [] { key(KeyEsc); }});
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(console().find("number of grid points 10400 exceeds the limit 10000"), std::string::npos);
  // Esc: the grid and the formula as they were, .m95 untouched.
  EXPECT_EQ(gauss.NGrid(3), 10);
  EXPECT_EQ(std::string(usedpart(cabs.Formula)), "Si1 O2");
  // The parsed count of O is back as well, 2 and not the 4 of the edited formula.
  EXPECT_EQ(cabs.FormulaCount(2, 1), 2.f);
  EXPECT_EQ(m94info.mi, 1.5f);
  EXPECT_EQ(datredtest::readbytes("s.m95"), before);
  EXPECT_EQ(datredtest::readbytes("s_datred.tmp"), Fragment);
}

TEST_F(AbsorptionDialog, SphereRunWritesTheSummaryLine) {
  run({[] {
         clickbox("Correction for %spherical sample");
         then();
       },
       [] {
         // A step of its own, because the radius window is looked up only after the click on the
         // sphere has been handled.
         retype("radius of the sp%here [mm]", "0.5");
         clickbox("D%efine absorption coeffient");
         then();
       },
       [] {
         retype("=>", "2");
         then();
       },
       [] { ok(); }});
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(m94info.corrabs, 1);
  EXPECT_FLOAT_EQ(m94info.mi, 2.f);
  EXPECT_FLOAT_EQ(m94info.radius, .5f);
  const std::vector<std::string> lines = datredtest::lines(datredtest::readbytes("s_datred.tmp"));
  // As many lines as in Fragment: the summary replaces "absorption: ?" in place.
  ASSERT_EQ(lines.size(), 5u);
  const std::string& l = lines[3];
  EXPECT_EQ(l.substr(0, 11), "absorption:");
  // Columns counted from 0: the kind in 12-13, mu in 14-22, then the smallest and largest
  // transmission, 9 wide each.
  EXPECT_EQ(l.substr(12, 2), " 1");
  EXPECT_EQ(l.substr(14, 9), "   2.0000");
  char want[40];
  std::snprintf(want, sizeof want, "%9.4f%9.4f", zakladd.TrMin, zakladd.TrMax);
  EXPECT_EQ(l.substr(23), want);
  EXPECT_EQ(lines[4], "end");
  EXPECT_EQ(absorptionline(1, 2.f, .2f, .33f), "absorption:  1   2.0000   0.2000   0.3300");

  // The next opening: four kinds with the sphere on.
  run({[] {
         // The first run left corrabs at 1, which makes the dialog open with the sphere chosen.
         EXPECT_TRUE(crwlogicquest(findbox("Correction for %spherical sample") - cross.CrwFr + 1));
         EXPECT_GT(cross.CrwXMax(findbox("%Remove absorption correction")), 0.f);
         key(KeyEsc);
       }});
}

TEST_F(AbsorptionDialog, FormulaWithoutDataRunsNothing) {
  // A formula that does not parse keeps the focus in its window; atom types without data (no
  // atom file here) stop the Ok.
  const std::string before = datredtest::readbytes("s.m95");
  worksp.InstallDir = tofield(dir_ + "/", 256);
  run({[] {
         clickbox("Correction for %spherical sample");
         retype("=>", "Si1 Q2");
         then();
       },
       [] {
         EXPECT_EQ(std::string(usedpart(edw.EdwLabel(quest.QuestEdwFocus))), "=>");
         retype("=>", "Si1 O2");
         then();
       },
       [] { ok(); }});
  EXPECT_EQ(units.ErrFlag, 1);
  const std::string con = console();
  EXPECT_NE(con.find("in calculation of the absorption coefficient."), std::string::npos) << con;
  EXPECT_EQ(datredtest::readbytes("s.m95"), before);
  EXPECT_EQ(m94info.corrabs, 0);
}

}  // namespace
