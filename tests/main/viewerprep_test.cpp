// Viewer preparation: the atom-name rule, the Fourier peaks offered as atoms, the standard
// setting, and Tools->Graphic viewer in batch runs leaving the structure's files as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "crystal/model/cm4.h"
#include "crystal/model/em50services.h"
#include "crystal/model/keys.h"
#include "editm50/editm50.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reset/resetstructureblocks.h"
#include "main/viewerprep.h"
#include "platform/messages/batchrecords.h"
#include "platform/messages/console.h"
#include "platform/blocks/control.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolrun.h"
#include "scratchfolder.h"

namespace fs = std::filesystem;
using namespace vorn;

namespace {

TEST(ViewerNames, TypeSymbolThenNumber) {
  const struct {
    const char* name;
    const char* type;
    bool fits;
  } cases[] = {{"C1", "C", true},   {"Cl2", "Cl", true}, {"O1a", "O", true},  {"Fe+3", "Fe", true},
               {"O.5", "O", true},  {"C1", "Cl", false}, {"Cx", "C", false},  {"Oa", "O", false},
               {"C", "C", false},   {"Fe-", "Fe", true}, {"c1", "C", false}};
  for (const auto& c : cases) EXPECT_EQ(atomnamefits(c.name, c.type), c.fits) << c.name << " " << c.type;
}

// p21c with a peak section: max1 0.4 A from the inversion image of O1 along a, max2 0.6 A from
// it, max3 far from every atom; a list of minima before them is passed over.
class Peaks : public ::testing::Test {
 protected:
  fs::path dir, old;
  scratchtest::ScratchFolder scratch_;
  void SetUp() override {
    resetstructureblocks();
    resetbatchrecords();
    worksp.InstallDir = std::string(VORN_SOURCE_DIR) + "/";
    worksp.InstallDir.resize(256, ' ');
    installem50services();
    dir = scratch_.make("vornpeaks");
    ASSERT_FALSE(dir.empty());
    old = fs::current_path();
    fs::copy(fs::path(VORN_TEST_DATA) / "main/p21c", dir, fs::copy_options::recursive);
    fs::current_path(dir);
    consolecapturestart();
  }
  void TearDown() override {
    consolecapturestop();
    resetbatchrecords();
    fs::current_path(old);
    scratch_.remove();
    resetstructureblocks();
    resetem50services();
  }
  void load(bool minima, bool maxima) {
    std::ofstream m40("p21c.m40", std::ios::app);
    const std::string stars(79, '*');
    if (minima)
      m40 << stars << "\n    1    0\n"
          << "min1               0.000000 0.300000 0.300000 0.300000      000  0  0  0\n -1.500000\n";
    if (maxima)
      m40 << stars << "\n    1    0\n"
          << "max1               0.000000-0.043662-0.200000-0.300000      000  0  0  0\n  2.000000\n"
          << "max2               0.000000-0.015493-0.200000-0.300000      000  0  0  0\n  1.500000\n"
          << "max3               0.000000 0.500000 0.500000 0.500000      000  0  0  0\n  1.000000\n";
    m40 << stars << "\n";
    m40.close();
    file.StructureName = tofield("p21c", 80);
    file.StructureNameLen = 4;
    units.ExistM(3) = 1;
    iom50(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
    iom40(0, 0);
    ASSERT_EQ(units.ErrFlag, 0);
  }
};

TEST_F(Peaks, FarPeaksArePreselectedAndBecomeIsotropicAtoms) {
  load(true, true);
  ASSERT_EQ(cm4.NAtAll, 2);
  batchcommandstart("Tools->Graphic viewer");
  batchaddrecord("Yes");
  includepeaks();
  const std::string out = consolecapturestop();
  consolecapturestart();
  EXPECT_NE(out.find("Do you want to include Fourier peaks?"), std::string::npos) << out;
  ASSERT_EQ(cm4.NAtAll, 4) << out;
  EXPECT_EQ(cm4.NAtInd, 4);
  EXPECT_EQ(cm4.NAtIndPart(1), 4);
  const char* names[2] = {"max2", "max3"};
  for (int k = 0; k < 2; ++k) {
    const int a = 3 + k;
    EXPECT_EQ(usedpart(cm4.Atom(a)), names[k]);
    EXPECT_EQ(cm4.AtType(a), 1);
    EXPECT_EQ(cm4.AdpType(a), 1);
    EXPECT_FLOAT_EQ(cm4.Ai(a), 1.f);
    EXPECT_FLOAT_EQ(cm4.Beta(1, a), 3.f);
    EXPECT_EQ(cm4.AtPhase(a), 1);
    EXPECT_EQ(cm4.AtPart(a), 1);
    EXPECT_EQ(cm4.AtParFirst(a), cm4.AtParFirst(a - 1) + cm4.AtParCount(a - 1));
  }
  EXPECT_FLOAT_EQ(cm4.AtX(1, 3), -0.015493f);
  // .m40 rewritten with the new atoms and its peak section kept.
  resetstructureblocks();
  file.StructureName = tofield("p21c", 80);
  file.StructureNameLen = 4;
  units.ExistM(3) = 1;
  iom50(0, 0);
  iom40(0, 0);
  EXPECT_EQ(cm4.NAtAll, 4);
  std::ifstream in("p21c.m40");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("max1     "), std::string::npos) << text;
}

// The whole command in memory: the peaks go into the picture's model, the file comes back as
// it was, and the work files and the output flag are cleared.
TEST_F(Peaks, ViewerOutputPutsTheFileBack) {
  load(false, true);
  const std::string before = testrun::slurp("p21c.m40");
  batchcommandstart("Tools->Graphic viewer");
  batchaddrecord("Yes");
  viewerprep();
  units.ErrFlag = 0;
  EXPECT_EQ(cm4.NAtAll, 4);
  EXPECT_EQ(testrun::slurp("p21c.m40"), before);
  EXPECT_FALSE(fs::exists("p21c.l40"));
  EXPECT_FALSE(fs::exists("p21c_tmp.cif"));
  EXPECT_EQ(control.ViewerOutput, 0);
}

TEST_F(Peaks, OnlyMinimaAskNothing) {
  load(true, false);
  batchcommandstart("Tools->Graphic viewer");
  batchaddrecord("Yes");
  includepeaks();
  const std::string out = consolecapturestop();
  consolecapturestart();
  EXPECT_EQ(out.find("Do you want to include Fourier peaks?"), std::string::npos) << out;
  EXPECT_EQ(cm4.NAtAll, 2);
}

TEST(StandardSetting, InversionKeptOrWrittenOut) {
  const struct {
    float s;
    int nsymm, icentro;
    const char* second;
  } cases[] = {{0.f, 1, 1, ""}, {0.5f, 1, 1, ""}, {0.125f, 2, 2, "1/4-x -y -z"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s);
    resetstructureblocks();
    modul.NDim = 3;
    modul.NDimQ = 9;
    metrics.KPhase = 1;
    toolrun::storegroup({"x y z"}, 1, {});
    symm.OriginShift(1, 1) = c.s;
    cm4.NAtAll = cm4.NAtCalc = 1;
    cm4.AtPhase(1) = 1;
    cm4.AtX(1, 1) = 0.1f;
    strtostandsetting();
    EXPECT_FLOAT_EQ(cm4.AtX(1, 1), 0.1f + c.s);
    EXPECT_EQ(symm.NSymm, c.nsymm);
    EXPECT_EQ(symm.ICentro, c.icentro);
    if (c.nsymm == 2) {
      std::string s;
      for (int k = 1; k <= 3; ++k) s += (k > 1 ? " " : "") + std::string(usedpart(symm.SymmText(k, 2, 1, 1)));
      EXPECT_EQ(s, c.second);
    }
  }
  resetstructureblocks();
}

// With a drawing program named, so that the menu line is on.
struct ViewerRun : toolrun::Run {
  ViewerRun() : Run("vorn_viewer_") {
    std::ofstream(s.inst / "Vorn2000.ini") << "vorn2000.GraphicCommand: viewer\n";
    start("p21c");
  }
  void go(const std::string& commands) { Run::go("p21c", commands); }
};

// With the names in order the tool writes the viewer's file and ends cleanly; afterwards .m40 is
// as it was and no work file is left.
TEST(GraphicViewer, FilesAsBefore) {
  ViewerRun r;
  const std::string m40 = testrun::slurp(r.s.work / "p21c.m40");
  r.go("Tools->Graphic viewer\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Atoms names don't have form"), std::string::npos) << r.out;
  EXPECT_EQ(testrun::slurp(r.s.work / "p21c.m40"), m40);
  EXPECT_FALSE(fs::exists(r.s.work / "p21c.l40"));
  EXPECT_FALSE(fs::exists(r.s.work / "p21c_tmp.cif"));
}

// A name that does not fit asks; "Return" ends the command at once.
TEST(GraphicViewer, ReturnEndsAtOnce) {
  ViewerRun r;
  std::string m40 = testrun::slurp(r.s.work / "p21c.m40");
  m40.replace(m40.find("O1        2"), 11, "Ox        2");
  m40.replace(m40.find("\nO1       "), 10, "\nOx       ");
  std::ofstream(r.s.work / "p21c.m40") << m40;
  r.go("Tools->Graphic viewer\nReturn\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Atoms names don't have form \"atom_type\"+number"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Answer: Return"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("trm4050"), std::string::npos) << r.out;
  EXPECT_EQ(testrun::slurp(r.s.work / "p21c.m40"), m40);
  EXPECT_FALSE(fs::exists(r.s.work / "p21c.l40"));
}

}  // namespace
