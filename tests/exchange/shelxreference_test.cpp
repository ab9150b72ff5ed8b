// Random structures of tools/ref/shelx_fixtures.py imported with caller code 1 and compared
// with the values cctbx reads from the same files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/model/scal.h"
#include "exchange/zshelxe.h"
#include "import_scratch.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

// One structure of the reference file, filled from its "structure" line and the op and atom lines
// under it. An isotropic atom has only adp[0] read.
struct Expected {
  std::string name, group;
  int nsymm = 0, centro = 0, nlatt = 0, z = 0, ntypes = 0;
  std::vector<std::vector<double>> ops;  // 9 rotation elements by rows, 3 translations
  struct Atom {
    std::string name;
    double x[3], occ;
    bool aniso;
    double adp[6];
  };
  std::vector<Atom> atoms;
};

// Reads the file line by line. Op and atom lines belong to the structure opened last, so a
// "structure" line must come before them; other kinds of line are passed over.
std::vector<Expected> reference() {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/shelx/reference.txt");
  std::vector<Expected> all;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string kind;
    w >> kind;
    if (kind == "structure") {
      all.emplace_back();
      Expected& e = all.back();
      w >> e.name >> e.group >> e.nsymm >> e.centro >> e.nlatt >> e.z >> e.ntypes;
    } else if (kind == "op") {
      std::vector<double> v(12);
      for (double& d : v) w >> d;
      all.back().ops.push_back(v);
    } else if (kind == "atom") {
      Expected::Atom a{};
      std::string adp;
      w >> a.name >> a.x[0] >> a.x[1] >> a.x[2] >> a.occ >> adp;
      a.aniso = adp == "aniso";
      for (int k = 0; k < (a.aniso ? 6 : 1); ++k) w >> a.adp[k];
      all.back().atoms.push_back(a);
    }
  }
  return all;
}

// Fraction of a translation, shifted so that rounding just below a whole number does not end near
// 1: 0.9999999 gives -0.0000001, which compares equal to 0 within the tolerance.
double frac(double t) { return t - std::floor(t + 1e-6); }

}  // namespace

class ShelxReferenceTest : public importtest::ImportTest {};

TEST_F(ShelxReferenceTest, RandomStructuresMatchCctbx) {
  const std::vector<Expected> all = reference();
  // A file that cannot be opened gives an empty list, and the loop below would then pass without
  // checking anything.
  ASSERT_EQ(all.size(), 30u);
  for (const Expected& e : all) {
    SCOPED_TRACE(e.name + " " + e.group);
    importtest::writebytes("s.ins", importtest::readbytes(std::string(VORN_TEST_DATA) + "/shelx/" + e.name + ".ins"));
    units.ErrFlag = 0;
    zshelxe(1);
    EXPECT_EQ(symm.NSymm, e.nsymm);
    EXPECT_EQ(symm.ICentro, e.centro);
    EXPECT_EQ(symm.NLattVec, e.nlatt);
    EXPECT_EQ(cabs.NUnits, e.z);
    EXPECT_EQ(atomy.NAtFormula, e.ntypes);
    EXPECT_NEAR(scal.Scale(1), std::sqrt(10.), 1e-5);
    // Every operator of cctbx is among the imported ones (the order may differ).
    for (const auto& op : e.ops) {
      bool found = false;
      for (int n = 1; n <= symm.NSymm && !found; ++n) {
        bool same = true;
        for (int i = 1; i <= 3; ++i) {
          // Row i starts at op[(i - 1) * 3], so element (2, 3) is op[5], and the translations
          // follow from op[9]. Rotations must agree exactly, translations up to whole cells.
          for (int j = 1; j <= 3; ++j) same = same && symm.SymmRot3(i, j, n, 1, 1) == op[(i - 1) * 3 + j - 1];
          same = same && std::fabs(frac(symm.SymmTrans(i, n, 1, 1)) - frac(op[8 + i])) < 1e-5;
        }
        found = same;
      }
      EXPECT_TRUE(found);
    }
    std::vector<int> heavy;
    for (int i = 1; i <= cm4.NAtInd; ++i)
      if (cm4.Atom(i)[0] != 'H') heavy.push_back(i);
    // The atoms are paired by position from here on, so the counts must agree before e.atoms is
    // indexed and the order must be that of the reference.
    ASSERT_EQ(heavy.size(), e.atoms.size());
    for (std::size_t k = 0; k < heavy.size(); ++k) {
      const int i = heavy[k];
      const Expected::Atom& a = e.atoms[k];
      SCOPED_TRACE(a.name);
      EXPECT_TRUE(eqigcase(usedpart(cm4.Atom(i)), a.name));
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(cm4.AtX(c + 1, i), a.x[c], 1e-5);
      EXPECT_NEAR(cm4.Ai(i), a.occ, 1e-5);
      ASSERT_EQ(cm4.AdpType(i), a.aniso ? 2 : 1);
      // The tolerance is relative with a small floor for values near zero: 0.002 is allowed
      // 2.1e-8.
      for (int c = 0; c < (a.aniso ? 6 : 1); ++c)
        EXPECT_NEAR(cm4.Beta(c + 1, i), a.adp[c], 1e-5 * std::fabs(a.adp[c]) + 1e-9) << c;
    }
  }
}
