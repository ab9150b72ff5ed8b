// The basin integration: the symmetry-generated atoms, the capture radii dialog, and the
// number of electrons in the basin of one neutral spherical atom (Slater density, by hand 8).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/topology/chdgensymmatoms.h"
#include "contour/contour.h"
#include "contour/topology/topolc.h"
#include "contour/topology/tpintegration.h"
#include "contour/contour_scratch.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "editm50/editm50.h"
#include "files/reset/vornreset.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"
#include "scratchstructure.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

class Basins : public scratchtest::ScratchDir<DialogTest> {
 protected:
  Basins() : ScratchDir(1400) {}
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    ScratchDir::TearDown();
  }
  // The pm1 basic data with the cell and group given (P-1 as it stands), and the atoms of m40.
  void structure(const char* cell, bool p1, const std::string& m40) {
    const fs::path from = fs::path(VORN_TEST_DATA) / "contour" / "pm1";
    std::ifstream in(from / "pm1.m50");
    std::ofstream out(dir_ / "b.m50");
    for (std::string l; std::getline(in, l);) {
      if (cell && l.rfind("cell", 0) == 0) l = cell;
      if (p1 && l.rfind("spgroup", 0) == 0) l = "spgroup P1 1 1";
      if (p1 && l == "centro") continue;
      out << l << "\n";
    }
    out.close();
    if (m40.empty())
      fs::copy_file(from / "pm1.m40", dir_ / "b.m40");
    else
      std::ofstream(dir_ / "b.m40") << m40;
    installem50services();
    worksp.InstallDir = tofield(std::string(VORN_TEST_DATA) + "/install/", 256);
    worksp.TmpDir = tofield(dir_.string() + "/", 256);
    units.ErrFlag = 0;
    file.StructureName = tofield("b", 80);
    file.StructureNameLen = 1;
    vornreset();
    ASSERT_EQ(units.ErrFlag, 0) << console();
    resetcontour();
    console();
  }
};

const char* OneAtom =
    "    1    0    0    0\n"
    " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
    " 0.000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
    "O1        2  1     1.000000 0.500000 0.500000 0.500000\n"
    " 0.012000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n"
    "O1                0.000000 0.000000 0.000000 0.000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n";

}  // namespace

// P 1 gives one image per atom; P -1 two, but one for Fe1 on the inversion centre.
TEST_F(Basins, GeneratedAtoms) {
  structure(nullptr, true, "");
  chdgensymmatoms();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(atchd.NAtChd, cm4.NAtAll);
  TearDown();
  SetUp();
  structure(nullptr, false, "");
  chdgensymmatoms();
  ASSERT_EQ(atchd.NAtChd, 5);
  int peratom[4] = {};
  for (int m = 1; m <= atchd.NAtChd; ++m) {
    ++peratom[atchd.IAtChd(m)];
    for (int i = 1; i <= 3; ++i) {
      EXPECT_GE(atchd.XChd(i, m), 0.f);
      EXPECT_LT(atchd.XChd(i, m), 1.f);
    }
  }
  EXPECT_EQ(peratom[1], 1);
  EXPECT_EQ(peratom[2], 2);
  EXPECT_EQ(peratom[3], 2);
  // O1 at (0.25, 0.125, 0.375) and its inverse
  bool inverse = false;
  for (int m = 1; m <= atchd.NAtChd; ++m)
    if (atchd.IAtChd(m) == 2 && atchd.ISymChd(m) < 0)
      inverse = std::fabs(atchd.XChd(1, m) - 0.75f) < 1e-5f && std::fabs(atchd.XChd(2, m) - 0.875f) < 1e-5f &&
                std::fabs(atchd.XChd(3, m) - 0.625f) < 1e-5f;
  EXPECT_TRUE(inverse);
}

// "S%et" with O* changes the O atoms only, "%Set" the atoms of the type shown (not with a blank
// "to"); Esc restores the radii the program started with.
TEST_F(Basins, CaptureRadiiDialog) {
  structure(nullptr, false, "");
  const int n = cm4.NAtAll;
  ASSERT_EQ(n, 3);
  for (int a = 1; a <= n; ++a) intprop.CapRad(a) = 0.8f;
  const std::vector<float> saved(3, 0.8f);
  key('N', DllAlt);
  type("O*");
  key(KeyTab);
  key(KeyEnd);
  for (int i = 0; i < 10; ++i) key(KeyBackspace);
  type("1.1");
  key('E', DllAlt);
  key(KeyEnter);
  tpcaptureradii(n, saved);
  EXPECT_FLOAT_EQ(intprop.CapRad(1), 0.8f);  // Fe1
  EXPECT_FLOAT_EQ(intprop.CapRad(2), 1.1f);
  EXPECT_FLOAT_EQ(intprop.CapRad(3), 1.1f);
  // "%Set" by type: the type window starts with Fe; a blank "to" changes nothing
  key('Y', DllAlt);
  key(KeyTab);  // over the type list's button to "to"
  key(KeyTab);
  key(KeyEnd);
  for (int i = 0; i < 10; ++i) key(KeyBackspace);
  key('S', DllAlt);
  key(KeyEnter);
  tpcaptureradii(n, saved);
  EXPECT_FLOAT_EQ(intprop.CapRad(1), 0.8f);
  EXPECT_FLOAT_EQ(intprop.CapRad(2), 1.1f);
  key('Y', DllAlt);
  key(KeyTab);  // over the type list's button to "to"
  key(KeyTab);
  key(KeyEnd);
  for (int i = 0; i < 10; ++i) key(KeyBackspace);
  type("0.5");
  key('S', DllAlt);
  key(KeyEnter);
  tpcaptureradii(n, saved);
  EXPECT_FLOAT_EQ(intprop.CapRad(1), 0.5f);
  EXPECT_FLOAT_EQ(intprop.CapRad(2), 1.1f);
  EXPECT_FLOAT_EQ(intprop.CapRad(3), 1.1f);
  // changes of earlier openings go too
  key('N', DllAlt);
  type("Fe*");
  key('E', DllAlt);
  key(KeyEsc);
  tpcaptureradii(n, saved);
  for (int a = 1; a <= n; ++a) EXPECT_FLOAT_EQ(intprop.CapRad(a), 0.8f) << a;
}

// Thirty-five atoms: the radii come in pages of 30 with "down" and "up"; a page turned takes
// over its values first, "down" is disabled on the last page and "up" on the first, and Ok
// takes the page shown.
TEST_F(Basins, CaptureRadiiPages) {
  std::string m40 = "   35    0    0    0\n"
                    " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
                    " 0.000000\n"
                    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
                    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n";
  std::string su;
  for (int a = 1; a <= 35; ++a) {
    char l[200];
    const std::string name = "O" + std::to_string(a);
    std::snprintf(l, sizeof l, "%-10s2  1     1.000000 %8.6f %8.6f %8.6f\n", name.c_str(), 0.02 * a, 0.5, 0.25);
    m40 += l;
    m40 += " 0.012000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n";
    std::snprintf(l, sizeof l, "%-19s0.000000 0.000000 0.000000 0.000000\n", name.c_str());
    su += l;
    su += " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n";
  }
  structure("cell 20 20 20 90 90 90", true, m40 + su);
  const int n = cm4.NAtAll;
  ASSERT_EQ(n, 35);
  for (int a = 1; a <= n; ++a) intprop.CapRad(a) = 0.8f;
  const std::vector<float> saved(static_cast<std::size_t>(n), 0.8f);
  // Each step runs when the events queued before it have been taken.
  static int states[4];
  static void (*const retype)(const char*, const char*) = [](const char* label, const char* value) {
    const int e = findedw(label);
    if (e > 0) click(edw.EdwXMin(e), edw.EdwXMax(e), edw.EdwYMin(e), edw.EdwYMax(e));
    key(KeyEnd);
    for (int i = 0; i < 10; ++i) key(KeyBackspace);
    type(value);
  };
  dllscriptcall([] {
    states[0] = but.ButtonState(findbutton("^"));
    retype("O2", "0.7");
    pressbutton("v");
    dllscriptcall([] {
      states[1] = but.ButtonState(findbutton("v"));
      states[2] = but.ButtonState(findbutton("^"));
      retype("O33", "0.6");
      pressbutton("^");
      dllscriptcall([] {
        states[3] = but.ButtonState(findbutton("v"));
        retype("O30", "0.9");
        key(KeyEnter);
      });
    });
  });
  tpcaptureradii(n, saved);
  EXPECT_EQ(states[0], 3);  // up, first page
  EXPECT_EQ(states[1], 3);  // down, last page
  EXPECT_NE(states[2], 3);
  EXPECT_NE(states[3], 3);
  for (int a = 1; a <= n; ++a) {
    const float want = a == 2 ? 0.7f : a == 33 ? 0.6f : a == 30 ? 0.9f : 0.8f;
    EXPECT_FLOAT_EQ(intprop.CapRad(a), want) << a;
  }
}

// One O atom in a 20 A P 1 cell, core 2 and valence 6 electrons in one Slater function
// r^2 exp(-4.5 r): its basin holds 8 electrons; the default radii give beta 0.6294.
TEST_F(Basins, OneNeutralAtomHoldsItsElectrons) {
  structure("cell 20 20 20 90 90 90", true, OneAtom);
  for (int k = 1; k <= 21; ++k) atomy.PopCore(k, 2, 1) = atomy.PopVal(k, 2, 1) = 0.f;
  atomy.PopCore(1, 2, 1) = atomy.PopVal(1, 2, 1) = -2.f;
  atomy.SlaterValN(2, 1) = 2;
  atomy.SlaterValZeta(2, 1) = 4.5f * 0.52917701f;
  cm4.Kappa(1) = 1.f;
  cm4.A0(1) = 2.f;
  cm4.Phason(1) = 6.f;
  cm4.MultOrder(1) = 0;
  key(KeyEnter);  // atoms
  // the grid 8 x 6 and the cutoff 8 A
  key(KeyEnd);
  for (int i = 0; i < 5; ++i) key(KeyBackspace);
  type("8");
  key(KeyTab);
  key(KeyEnd);
  for (int i = 0; i < 5; ++i) key(KeyBackspace);
  type("6");
  key(KeyTab);
  key(KeyTab);
  key(KeyEnd);
  for (int i = 0; i < 8; ++i) key(KeyBackspace);
  type("8");
  key(KeyEnter);
  tpintegration();
  const std::string out = console();
  EXPECT_EQ(units.ErrFlag, 0) << out;
  const std::string inb = contourtest::readtext(dir_ / "b.inb");
  EXPECT_NE(inb.find("Number of steps in phi   :  8"), std::string::npos) << inb;
  EXPECT_NE(inb.find("Number of steps in theta :  6"), std::string::npos) << inb;
  EXPECT_NE(inb.find("The cutoff distance for calculation of density :   8.000"), std::string::npos) << inb;
  EXPECT_NE(inb.find("0.6294"), std::string::npos) << inb;
  const auto k = inb.find("Number of electrons : ");
  ASSERT_NE(k, std::string::npos) << inb << out;
  EXPECT_NEAR(std::stod(inb.substr(k + 22, 8)), 8.0, 0.01) << inb;
  const auto c = inb.find("Charge in electrons : ");
  ASSERT_NE(c, std::string::npos);
  EXPECT_NEAR(std::stod(inb.substr(c + 22, 8)), 0.0, 0.01) << inb;
}
