// Data-reduction basic data made from the basic data and written to .m94: what the file then
// holds when it is read back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "crystal/basic.h"
#include "crystal/metrics/setmet.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/plochy.h"
#include "files/m50/setbasic.h"
#include "files/reflfiles/zakladd.h"
#include "files/m50_scratch.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/worksp.h"

using namespace vorn;

namespace {

// Puts the basic data of Fe2 O3 into the blocks directly, without a .m50 file. It builds on
// M50Test::SetUp, which has to run first because it resets the structure blocks that are filled
// here.
class SetBasicM94 : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    resetm94info();
    resetormat();
    resetplochy();
    resetzakladd();
    worksp.InstallDir = tofield(std::string(VORN_TEST_DATA) + "/../../", 256);
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    cabs.NFormula = 2;
    cabs.FormulaAt(1, 1) = "Fe";
    cabs.FormulaAt(2, 1) = "O ";
    cabs.FormulaCount(1, 1) = 2.f;
    cabs.FormulaCount(2, 1) = 3.f;
    // A blank formula is what makes setbasicm94 compose one from the atom types and their counts;
    // a formula already given is left as it is, as the second test shows.
    cabs.Formula = std::string(80, ' ');
    const float cell[6] = {5.0356f, 5.0356f, 13.7489f, 90.f, 90.f, 120.f};
    for (int k = 1; k <= 6; ++k) metrics.CellDir(k, 1, 1) = cell[k - 1];
    setmet(0);
    symm.GroupSymbol = tofield("R-3c", GroupSymbolLen);
    // These four values differ from what setbasicm94 must leave behind: no faces, difcode 99, mi 0
    // and Radiation 1. A value that was not replaced would therefore be seen.
    plochy.NFaces = 2;
    m94info.difcode = 7;
    m94info.mi = 3.5f;
    atomy.Radiation = 2;
  }
};

TEST_F(SetBasicM94, DefaultsFromTheBasicDataReadBack) {
  // Only the flag says that there are basic data, since the test puts no s.m50 in the directory.
  // It is enough for the group symbol R-3c to be kept.
  units.ExistM(3) = 1;
  units.ExistM(6) = 0;
  setbasicm94();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(units.ExistM(6), 1);
  EXPECT_EQ(atomy.Radiation, 1);
  EXPECT_FLOAT_EQ(m94info.mi, 0.f);
  // The formula was built from the types before the file was written.
  EXPECT_EQ(usedpart(cabs.Formula), "Fe2 O3");
  EXPECT_TRUE(std::filesystem::exists("s.m94"));
  // The expected matrix is copied column by column before the blocks are reset: element (2, 3)
  // goes to index 2 * 3 + 2 - 1 = 7. In trmat, which counts from 1, the same element is number 8.
  float ub[9];
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) ub[(j - 1) * 3 + i - 1] = metrics.OrthoMatInv(i, j, 1, 1);
  // Everything set above comes back from the file alone.
  resetm94info();
  resetormat();
  resetplochy();
  resetzakladd();
  // Each of these differs from the value expected after reading, so a field that iom94 did not
  // fill would fail its check.
  m94info.difcode = 0;
  m94info.corrlp = m94info.corrabs = 7;
  plochy.NFaces = 5;
  iom94(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(m94info.difcode, 99);
  EXPECT_EQ(m94info.corrlp, 1);
  EXPECT_EQ(m94info.corrabs, 1);
  EXPECT_EQ(plochy.NFaces, 0);
  EXPECT_EQ(zakladd.mmax, 4);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      EXPECT_NEAR(ormat.UB(i, j), ub[(j - 1) * 3 + i - 1], 1e-5f) << i << j;
      EXPECT_FLOAT_EQ(m94info.trmat((j - 1) * 3 + i), i == j ? 1.f : 0.f);
    }
  EXPECT_EQ(usedpart(symm.GroupSymbol), "R-3c");
}

TEST_F(SetBasicM94, WithoutBasicDataFileTheSymbolIsUnknown) {
  units.ExistM(3) = 0;
  cabs.Formula = tofield("Fe2O3 given", 80);
  setbasicm94();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(usedpart(symm.GroupSymbol), "???");
  EXPECT_EQ(usedpart(cabs.Formula), "Fe2O3 given");
  // The cell went to all three slots of the data collection.
  for (int k = 1; k <= 6; ++k) {
    EXPECT_FLOAT_EQ(zakladd.cell1(k), metrics.CellDir(k, 1, 1));
    EXPECT_FLOAT_EQ(zakladd.cell3(k), metrics.CellDir(k, 1, 1));
  }
}

}  // namespace
