// The critical-point program with scripted keys: two equal O atoms 1.5 A apart in a 20 A P 1
// cell, their density from the installed 2s and 2p wave functions. The parameter dialog at
// its first call, the bond search with the defaults, and Esc.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "contour/contour.h"
#include "contour/density/condefatfordencalc.h"
#include "contour/topology/topolc.h"
#include "contour/topology/tpcriticalpoints.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "editm50/editm50.h"
#include "files/reset/vornreset.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"
#include "contour/contour_scratch.h"
#include "scratchstructure.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

// Edit window texts of the open dialog, keyed by their label as written, "%" included. Read with
// operator[], a label that was not there gives an empty string, so the comparison fails instead of
// crashing.
std::map<std::string, std::string> shown;
// Runs from the key script while the dialog is still up, because its windows can't be read this
// way after the program returns. Only windows in state 1 are taken.
void look() {
  shown.clear();
  for (int i = edw.EdwFr; i <= edw.EdwMax; ++i)
    if (edw.EdwState(i) == 1) {
      std::string l(usedpart(edw.EdwLabel(i)));
      std::string t(usedpart(edw.EdwText(i)));
      // Leading blanks go; for a text of blanks only the search gives npos, and the minimum then
      // erases the whole text.
      t.erase(0, std::min(t.size(), t.find_first_not_of(' ')));
      shown[l] = t;
    }
}

// Builds the two-atom structure in the scratch directory for each test, so no test depends on the
// files or points of another.
class TpCriticalPoints : public scratchtest::ScratchDir<DialogTest> {
 protected:
  TpCriticalPoints() : ScratchDir(1400) {}
  void SetUp() override {
    ScratchDir::SetUp();
    resettpcriticalpoints();
    resetcondefat();
    const fs::path from = fs::path(VORN_TEST_DATA) / "contour" / "pm1";
    std::ifstream in(from / "pm1.m50");
    std::ofstream out(dir_ / "two.m50");
    for (std::string l; std::getline(in, l);) {
      // The atoms are placed as fractions of this edge, so the 1.5 A distance holds only with 20
      // here.
      if (l.rfind("cell", 0) == 0) l = "cell 20 20 20 90 90 90";
      if (l.rfind("spgroup", 0) == 0) l = "spgroup P1 1 1";
      // Together with P1 this leaves no inversion, so the two O atoms are independent.
      if (l == "centro") continue;
      out << l << "\n";
    }
    // Closed here so that the text is on disk before vornreset() reads it; the .m40 stream below
    // is a temporary and closes at the end of its statement.
    out.close();
    // Along x the atoms stand at 0.4625 * 20 = 9.25 A and 0.5375 * 20 = 10.75 A, with their
    // midpoint at 0.5.
    std::ofstream(dir_ / "two.m40") << "    2    0    0    0\n"
        " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
        " 0.000000\n"
        " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
        " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
        "O1        2  1     1.000000 0.462500 0.500000 0.500000\n"
        " 0.012000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n"
        "O2        2  1     1.000000 0.537500 0.500000 0.500000\n"
        " 0.012000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n"
        "O1                0.000000 0.000000 0.000000 0.000000\n"
        " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "O2                0.000000 0.000000 0.000000 0.000000\n"
        " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n";
    installem50services();
    worksp.InstallDir = tofield(std::string(VORN_TEST_DATA) + "/install/", 256);
    worksp.TmpDir = tofield(dir_.string() + "/", 256);
    units.ErrFlag = 0;
    file.StructureName = tofield("two", 80);
    file.StructureNameLen = 3;
    vornreset();
    ASSERT_EQ(units.ErrFlag, 0) << console();
    resetcontour();
    resettopolc();
    // spherical O: a single Slater valence function r^2 exp(-zeta r) with population 6
    for (int k = 1; k <= 21; ++k) atomy.PopCore(k, 2, 1) = atomy.PopVal(k, 2, 1) = 0.f;
    atomy.PopVal(1, 2, 1) = -2.f;
    atomy.SlaterValN(2, 1) = 2;
    atomy.SlaterValZeta(2, 1) = 4.5f;
    // Both atoms get the same values, which makes the density symmetric about the midpoint.
    for (int a = 1; a <= 2; ++a) {
      cm4.Kappa(a) = 1.f;
      cm4.Phason(a) = 6.f;
      cm4.MultOrder(a) = 0;
    }
    pdf.AtomCutoff = 4.f;
    pdf.AtomSelected.assign(2, 1);
    console();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    ScratchDir::TearDown();
  }
};

}  // namespace

TEST_F(TpCriticalPoints, BondSearchWithTheDefaults) {
  // Queued ahead of the keys, so the defaults are read before Enter accepts them.
  dllscriptcall(look);
  key(KeyEnter);  // parameters
  key(KeyEnter);  // atoms
  key(KeyEnter);  // images
  tpcriticalpoints();
  const std::string out = console();
  EXPECT_EQ(units.ErrFlag, 0) << out;
  EXPECT_EQ(shown["%Type of search"], "between all bonds within interval");
  EXPECT_EQ(shown["D(%geom)"], "2");
  EXPECT_EQ(shown["D(m%in)"], "0");
  EXPECT_EQ(shown["D(m%ax)"], "2");
  EXPECT_EQ(shown["Max. %number of iterations"], "40");
  // The pair at 1.5 A lies within the default 0 to 2 A, while the next image along x is 18.5 A
  // away. The checks below need point 1 to exist.
  ASSERT_EQ(topolc.NCP, 1) << out;
  EXPECT_EQ(topolc.TypeCP(1), "(3,-1)");
  // The tolerance is 1e-4 A turned into a cell fraction, 5e-6.
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(topolc.XCP(i, 1), 0.5f, 1e-4f / 20.f);
  EXPECT_LT(topolc.EigCP(1, 1), 0.f);
  // The density is the same all round the O-O axis, so the two curvatures across it are equal;
  // with the third positive this is the (3,-1) pattern.
  EXPECT_NEAR(topolc.EigCP(1, 1) / topolc.EigCP(2, 1) - 1.f, 0.f, 1e-3f);
  EXPECT_GT(topolc.EigCP(3, 1), 0.f);
  const std::string cp = contourtest::readtext(dir_ / "two.cp");
  EXPECT_NE(cp.find("(3,-1)    0.5000    0.5000    0.5000"), std::string::npos) << cp;
}

TEST_F(TpCriticalPoints, EscMakesNoListing) {
  // Esc meets the parameter dialog, the first one, so neither the atoms nor the images are asked
  // for.
  key(KeyEsc);
  tpcriticalpoints();
  EXPECT_FALSE(fs::exists(dir_ / "two.cp"));
  EXPECT_EQ(topolc.NCP, 0);
}
