// The SHELX import of a small monoclinic structure with its reflections, read back from the
// files it wrote; the rewrite question; damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "crystal/atomy.h"
#include "crystal/cabs.h"
#include "crystal/cm4.h"
#include "crystal/scal.h"
#include "exchange/zshelxe.h"
#include "files/meze.h"
#include "import_scratch.h"
#include "platform/fieldtext.h"
#include "platform/metrics.h"
#include "platform/symm.h"
#include "platform/title.h"
#include "platform/units.h"

using namespace vorn;
using importtest::readbytes;
using importtest::writebytes;

namespace {

const char* const Ins =
    "TITL test structure in P21/c\n"
    "CELL 0.71073 7.5 9.2 11.3 90 101.5 90\n"
    "ZERR 4 0.001 0.001 0.001 0 0.01 0\n"
    "LATT 1\n"
    "SYMM -X,1/2+Y,1/2-Z\n"
    "SFAC C H O\n"
    "UNIT 24 20 4\n"
    "L.S. 4\n"
    "FVAR 0.5 0.3\n"
    "REM a remark\n"
    "RESI 1\n"
    "C1    1 0.1 0.2 0.3 11.0 0.02 0.03 0.04 =\n"
    "   0.001 -0.002 0.003\n"
    "RESI\n"
    "H1    2 0.15 0.25 0.35 11.0 -1.2\n"
    "O1    3 0.5 0.0 0.5 10.5 0.05\n"
    "O2    3 0.2 0.4 0.6 21.0 0.04\n"
    "C2    1 0.3-0.1 0.2 11 0.03\n"
    "MOVE 1 1 1 1\n"
    "SADI 0.02 C1 C2\n"
    "AFIX 43\n"
    "Q1    1 0.4 0.4 0.4 11.0 0.05 1.23\n"
    "HKLF 4\n"
    "END\n";

const char* const Hkl =
    "   1   0   0   12.34    0.56\n"
    "   0   2   0    5.00    0.00\n"
    "   0   0   2   -0.50    0.00\n"
    "  -1   1   1  100.00    1.00\n"
    "   0   0   0    0.00    0.00\n"
    "   9   9   9    1.00    1.00\n";

constexpr double Pi = 3.14159265358979;

}  // namespace

class ShelxImportTest : public importtest::ImportTest {};

TEST_F(ShelxImportTest, MonoclinicStructureWithReflections) {
  writebytes("s.ins", Ins);
  writebytes("s.hkl", Hkl);
  zshelxe(0);
  const std::string shown = messages();
  // MOVE and SADI are read as atoms and dropped, each with its file and line.
  EXPECT_NE(shown.find("the following line from s.ins (line 19) wasn't correctly interpreted"), std::string::npos) << shown;
  EXPECT_NE(shown.find("the following line from s.ins (line 20) wasn't correctly interpreted"), std::string::npos);
  EXPECT_NE(shown.find("Both systems SHELX and VORN use a different strategy"), std::string::npos);

  // .m91 as the final export makes it from .m95: I and sigma times 10, the sigma floor; each
  // class has one member, so it keeps its values, ordered by l, k, h of its representative
  // (the image largest in l, then k, then h) and ending with the mean path; 0 0 0 ends the file.
  EXPECT_EQ(readbytes("s.m91"),
            "   1   0   0    123.4      5.6 1 0 1  0.0000\n"
            "   0   2   0     50.0      7.1 1 0 1  0.0000\n"
            "  -1   1   1   1000.0     10.0 1 0 1  0.0000\n"
            "   0   0   2      0.1      0.1 1 0 1  0.0000\n"
            " 999\n");
  std::istringstream m95(readbytes("s.m95"));
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(m95, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 9u + 2 * 4);
  EXPECT_EQ(lines[0], "import_report_begin");
  EXPECT_EQ(lines[1], "s.hkl");
  EXPECT_EQ(lines[2], "    3    3    1    1    0    F    1    1    1   0.010   0.010   0.010  10.00000");
  EXPECT_EQ(lines[3], "  1.000000  0.000000  0.000000");
  EXPECT_EQ(lines[6], "(3i4,2f8.2,i4,6f8.5)");
  EXPECT_EQ(lines[7], "         4");
  EXPECT_EQ(lines[8], "import_report_end");
  EXPECT_EQ(lines[9].substr(0, 22), "     1   1   0   0   0");
  EXPECT_NE(lines[11].find("0.707107E+01"), std::string::npos) << lines[11];

  const std::string read = readback();
  EXPECT_EQ(read, "");
  // Written again by the export, which stores the number of reflections and the limits.
  EXPECT_EQ(readbytes("s.m50").substr(0, 30), "title test structure in p21/c\n");
  EXPECT_NE(readbytes("s.m50").find("noofref 4\n"), std::string::npos) << readbytes("s.m50");
  EXPECT_EQ(symm.NSymm, 2);
  EXPECT_EQ(symm.ICentro, 1);
  EXPECT_EQ(symm.NLattVec, 1);
  EXPECT_EQ(std::string(usedpart(symm.GroupSymbol)), "P21/c");
  EXPECT_EQ(cabs.NUnits, 4);
  ASSERT_EQ(atomy.NAtFormula, 3);
  EXPECT_NEAR(cabs.FormulaCount(1, 1), 6.f, 1e-5f);
  EXPECT_NEAR(cabs.FormulaCount(2, 1), 5.f, 1e-5f);
  EXPECT_NEAR(cabs.FormulaCount(3, 1), 1.f, 1e-5f);
  EXPECT_NEAR(atomy.KAlpha1Rad(1), 0.70926f, 1e-6f);
  EXPECT_NEAR(atomy.KAlpha2Rad(1), 0.713543f, 1e-6f);
  EXPECT_EQ(atomy.NAlpha(1), 2);
  EXPECT_NEAR(scal.Scale(1), 0.5f * std::sqrt(10.f), 1e-4f);
  EXPECT_EQ(meze.NoOfRef, 4);

  ASSERT_EQ(cm4.NAtInd, 6);
  const char* names[6] = {"C1_1", "H1", "O1", "O2", "C2", "Q1"};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(std::string(usedpart(cm4.Atom(i))), names[i - 1]);
  EXPECT_NEAR(cm4.AtX(2, 5), -0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(cm4.Ai(3), 0.5f);             // on a centre of symmetry
  EXPECT_NEAR(cm4.Ai(4), 0.3f, 1e-6f);          // 1 x FV(1)
  EXPECT_EQ(cm4.AdpType(1), 2);
  EXPECT_EQ(cm4.AdpType(6), 1);                 // the peak height is no U

  // U -> beta: beta_ij = 2 pi^2 a*_i a*_j U_ij (monoclinic b unique).
  const double a = 7.5, b = 9.2, c = 11.3, beta = 101.5 * Pi / 180.;
  const double as = 1. / (a * std::sin(beta)), bs = 1. / b, cs = 1. / (c * std::sin(beta));
  const double u[6] = {0.02, 0.03, 0.04, 0.003, -0.002, 0.001};  // 11 22 33 12 13 23
  const double f[6] = {as * as, bs * bs, cs * cs, as * bs, as * cs, bs * cs};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(cm4.Beta(k + 1, 1), 2. * Pi * Pi * f[k] * u[k], 2e-6) << k;
  // Ueq (Fischer & Tillmanns 1988) times 8 pi^2, carried 1.2-fold by the riding H.
  const double ueq = (u[0] * a * a * as * as + u[1] * b * b * bs * bs + u[2] * c * c * cs * cs +
                      2. * u[4] * a * c * std::cos(beta) * as * cs) / 3.;
  EXPECT_NEAR(cm4.Beta(1, 2), 1.2 * 8. * Pi * Pi * ueq, 2e-4);
  EXPECT_NEAR(cm4.Beta(1, 3), 8. * Pi * Pi * 0.05, 1e-4);
}

TEST_F(ShelxImportTest, NoToTheRewriteQuestionKeepsEveryFile) {
  writebytes("s.ins", Ins);
  writebytes("s.hkl", Hkl);
  zshelxe(0);
  const std::string m40 = readbytes("s.m40"), m50 = readbytes("s.m50"), m91 = readbytes("s.m91"),
                    m95 = readbytes("s.m95");
  writebytes("s.ins", std::string(Ins).replace(std::string(Ins).find("0.1 0.2 0.3"), 11, "0.4 0.2 0.3"));
  messages();
  zshelxe(0);  // end of input answers the question with its preset, No
  EXPECT_NE(messages().find("already exists, rewrite it?"), std::string::npos);
  EXPECT_EQ(readbytes("s.m40"), m40);
  EXPECT_EQ(readbytes("s.m50"), m50);
  EXPECT_EQ(readbytes("s.m91"), m91);
  EXPECT_EQ(readbytes("s.m95"), m95);
}

TEST_F(ShelxImportTest, DamagedFilesNameFileAndLineAndWriteNothing) {
  std::string many = "CELL 0.71073 5 5 5 90 90 90\nLATT -1\nSFAC C\nUNIT 1\n";
  for (int i = 1; i <= 501; ++i) many += "C" + std::to_string(i) + " 1 0.1 0.2 0.3 11 0.02\n";
  const struct {
    std::string ins;
    const char* message;
  } cases[] = {
      {"CELL 0.71073 5 5 5 90 90 90\nLATT -1\nSYMM x,y+q,z\nEND\n", "the symmetry was incorrect in s.ins (line 3)"},
      {many, "more than 500 atoms in s.ins (line 505)"},
      {"CELL 0.71073 5 5 5 90 90 90\nFVAR 1.0 abc\nEND\n",
       "the following line from s.ins (line 2) wasn't correctly interpreted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Files that do not make the structure exist (no question is asked), and must stay.
    writebytes("s.m94", "kept m94\n");
    writebytes("s.m95", "kept m95\n");
    writebytes("s.ins", c.ins);
    writebytes("s.hkl", Hkl);
    units.ErrFlag = 0;
    messages();
    zshelxe(0);
    const std::string shown = messages();
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    if (std::string(c.message).rfind("the following", 0) == 0) continue;  // the import goes on
    EXPECT_EQ(readbytes("s.m94"), "kept m94\n");
    EXPECT_EQ(readbytes("s.m95"), "kept m95\n");
    EXPECT_FALSE(importtest::exists("s.m40"));
    EXPECT_FALSE(importtest::exists("s.m50"));
    EXPECT_FALSE(importtest::exists("s.m91"));
  }
}
