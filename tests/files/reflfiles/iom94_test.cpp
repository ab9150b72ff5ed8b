// The data-reduction parameter file .m94: order-free passes, repeated and skipped slots,
// the tube look-up, the matrices and the formats of the reflection files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crystal/const.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/plochy.h"
#include "files/reflfiles/zakladd.h"
#include "files/m50_scratch.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/symm.h"
#include "platform/blocks/worksp.h"

using namespace vorn;

namespace {

// Exercises iom94 in both directions: mode 0 reads s.m94 into the global blocks and mode 1 writes
// it back from them. SetUp first runs the base fixture, then clears the data-reduction blocks and
// prepares the structure name, installation directory and formula that the tests start from. The
// read helper returns the messages of one read, and the write helper returns the bytes of the file
// produced. Since results live in shared blocks, a second read in the same test starts from what
// the first one left.
class Iom94Test : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    resetm94info();
    resetormat();
    resetplochy();
    resetzakladd();
    worksp.InstallDir = std::string(VORN_TEST_DATA) + "/../../";
    // The text is held at a fixed length of 256, filled with blanks; a longer path would be cut
    // here.
    worksp.InstallDir.resize(256, ' ');
    // The name is also blank-filled, to 80 characters, and its used length is kept separately.
    // Length 1 makes the file s.m94, the name the helpers use.
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    atomy.Radiation = 1;
    cabs.NFormula = 2;
    cabs.FormulaAt(1, 1) = "Fe";
    cabs.FormulaAt(2, 1) = "O ";
  }
  std::string read(const std::string& text) {
    m50test::writebytes("s.m94", text);
    // Drops the messages left by earlier steps, so that the returned text belongs to this read
    // alone.
    messages();
    iom94(0);
    return messages();
  }
  std::string write() {
    iom94(1);
    EXPECT_EQ(units.ErrFlag, 0);
    return m50test::readbytes("s.m94");
  }
};

TEST_F(Iom94Test, ModulatedDataSetReadsAndWritesStably) {
  read(m50test::readbytes(std::string(VORN_TEST_DATA) + "/m41/fourdim.m94"));
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(m94info.difcode, 12);
  EXPECT_EQ(m94info.corrabs, 2);
  EXPECT_EQ(m94info.nref95, 3);
  EXPECT_EQ(modul.NDim, 4);
  EXPECT_EQ(cabs.NUnits, 4);
  EXPECT_EQ(zakladd.mmax, 2);
  EXPECT_FLOAT_EQ(zakladd.diffsat(3), 0.003f);
  EXPECT_EQ(atomy.NAlpha(1), 2);  // Mo K-alpha doublet
  EXPECT_FLOAT_EQ(atomy.KAlpha1Rad(1), 0.70926f);
  EXPECT_FLOAT_EQ(atomy.KAlpha2Rad(1), 0.713543f);
  EXPECT_FLOAT_EQ(zakladd.cell3(1), 10.2f);
  EXPECT_FLOAT_EQ(zakladd.qvec2(1, 1), 0.125f);
  EXPECT_FLOAT_EQ(zakladd.qvec3(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(ormat.UB(1, 3), -0.002f);  // row 1 of the file
  EXPECT_FLOAT_EQ(ormat.UB(3, 1), 0.001f);
  // UBI has to be the inverse of the UB just read, so the product is compared with the unit
  // matrix. This would also catch a UBI left over from before the read.
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      float s = 0.f;
      for (int k = 1; k <= 3; k++) s += ormat.UB(i, k) * ormat.UBI(k, j);
      EXPECT_NEAR(s, i == j ? 1.f : 0.f, 1e-5f);
    }
  // The 4 by 4 matrix is stored flat, column after column: element (row, column) sits at row +
  // 4(column - 1). So (4, 1) is index 4 and (1, 4) is index 13; a transposed read would swap the
  // two values.
  EXPECT_FLOAT_EQ(m94info.trmat(4), 0.5f);  // element (4, 1)
  EXPECT_FLOAT_EQ(m94info.trmat(13), 0.f);
  EXPECT_EQ(plochy.NFaces, 3);
  EXPECT_FLOAT_EQ(plochy.FaceRec(4, 3), 0.075f);
  EXPECT_FLOAT_EQ(m94info.AtAbs(2), 12.25f);
  EXPECT_EQ(m94info.AtAbsGiven, 1);
  EXPECT_FLOAT_EQ(m94info.radius, 0.1f);
  EXPECT_EQ(std::string(usedpart(cabs.Formula)), "Fe2 O3");
  EXPECT_EQ(std::string(usedpart(symm.GroupSymbol)), "P2/m(a0g)0s");
  EXPECT_EQ(formc.FormatM95.substr(0, 8), "(i6,4i4,");
  EXPECT_EQ(formc.FormatM95Import.substr(0, 8), "(i6,4i4,");
  EXPECT_EQ(formc.FormatRefl.substr(0, 3), "(4i");
  // V = abc sin(beta) of the monoclinic cell 1.
  EXPECT_NEAR(metrics.CellVolume(1, 1), 5.1 * 6.2 * 7.3 * std::sin(95.5 * kPi / 180.), 2e-3);

  // The written text is checked by fragments, because the writer uses its own layout and need not
  // repeat the fixture byte for byte. Stability is tested afterwards: reading w1 and writing again
  // must give exactly w1.
  const std::string w1 = write();
  for (const char* want : {"difcode 12 corrlp 1 corrabs 2\n", "ndim 4 unitsnumb 4\n", "diffsat 0.002 0.002 0.003 mmax 2\n",
                           "radtype 1 lambda 0.71073\n", "cell3 10.2 6.2 7.3 90 95.5 90\n", "qvec3 0.5 0 0.5\n",
                           "ormat\n    0.100000    0.010000   -0.002000\n",
                           "       0.500       0.000       0.000       1.000\n", "formula Fe2 O3\n",
                           "atabs 300.5 12.25\n", "face 0 1 1 0.075\n", "radius 0.1\n", "spgroup P2/m(a0g)0s\nend\n"})
    EXPECT_NE(w1.find(want), std::string::npos) << want << "\n" << w1;
  EXPECT_EQ(w1.find("twin"), std::string::npos);
  read(w1);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(write(), w1);
}

TEST_F(Iom94Test, LambdaDuplicatesAndDamagedFiles) {
  // Several keywords may share a line. A repeated ndim is only reported: the first value, 4, stays
  // and the error flag remains 0. The bare lambda gives a single wavelength with no tube assigned.
  std::string m = read("lambda 0.7 ndim 4\nndim 5\nend\n");
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(atomy.NAlpha(1), 1);
  EXPECT_FLOAT_EQ(atomy.KAlpha1Rad(1), 0.7f);
  EXPECT_EQ(atomy.TubeIndex(1), 0);
  EXPECT_EQ(modul.NDim, 4);
  EXPECT_NE(m.find("duplicate occurrence of \"ndim\""), std::string::npos) << m;
  struct Case {
    const char* text;
    const char* message;
  };
  // The first text appears twice because a file without its end line yields two messages, and each
  // case looks for one of them.
  for (const Case& c : std::vector<Case>{{"difcode 12\n", "wrong data on M94 file"},
                                         {"difcode 12\n", "Unexpected end of file"},
                                         {"nref95 1x\nend\n", "READING ERROR"},
                                         {"cell1 1 2 3 90 a 90\nend\n", "READING ERROR"}}) {
    SCOPED_TRACE(c.text);
    m = read(c.text);
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_NE(m.find(c.message), std::string::npos) << m;
  }
}

}  // namespace
