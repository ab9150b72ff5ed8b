// The SHELX import of a small monoclinic structure with its reflections, read back from the
// files it wrote; the rewrite question; damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "crystal/atoms/atsym.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/model/scal.h"
#include "crystal/spacegroups/spgroupfile.h"
#include "crystal/model/keys.h"
#include "crystal/model/twin.h"
#include "exchange/makefinalcif.h"
#include "exchange/zshelxe.h"
#include "editm40/hydrogens/em40setnewh.h"
#include "files/m50/meze.h"
#include "import_scratch.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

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

}  // namespace

class ShelxImportTest : public importtest::ImportTest {};

TEST_F(ShelxImportTest, MonoclinicStructureWithReflections) {
  writebytes("s.ins", Ins);
  writebytes("s.hkl", Hkl);
  zshelxe(0);
  const std::string shown = messages();
  // MOVE, SADI and AFIX are instructions, no atoms; the restraint, the riding and the
  // residual peak are named.
  EXPECT_EQ(shown.find("wasn't correctly interpreted"), std::string::npos) << shown;
  EXPECT_NE(shown.find("not carried over: SADI, AFIX, Q PEAKS"), std::string::npos) << shown;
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
  EXPECT_EQ(readbytes("s.m50").substr(0, 30), "title test structure in P21/c\n");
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

  // The peak Q1 is no atom.
  ASSERT_EQ(cm4.NAtInd, 5);
  const char* names[5] = {"C1_1", "H1", "O1", "O2", "C2"};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(std::string(usedpart(cm4.Atom(i))), names[i - 1]);
  EXPECT_NEAR(cm4.AtX(2, 5), -0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(cm4.Ai(3), 0.5f);             // on a centre of symmetry
  EXPECT_NEAR(cm4.Ai(4), 0.3f, 1e-6f);          // 1 x FV(1)
  EXPECT_EQ(cm4.AdpType(1), 2);

  // U -> beta: beta_ij = 2 pi^2 a*_i a*_j U_ij (monoclinic b unique).
  const double a = 7.5, b = 9.2, c = 11.3, beta = 101.5 * kPi / 180.;
  const double as = 1. / (a * std::sin(beta)), bs = 1. / b, cs = 1. / (c * std::sin(beta));
  const double u[6] = {0.02, 0.03, 0.04, 0.003, -0.002, 0.001};  // 11 22 33 12 13 23
  const double f[6] = {as * as, bs * bs, cs * cs, as * bs, as * cs, bs * cs};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(cm4.Beta(k + 1, 1), 2. * kPi * kPi * f[k] * u[k], 2e-6) << k;
  // Ueq (Fischer & Tillmanns 1988) times 8 pi^2, carried 1.2-fold by the riding H.
  const double ueq = (u[0] * a * a * as * as + u[1] * b * b * bs * bs + u[2] * c * c * cs * cs +
                      2. * u[4] * a * c * std::cos(beta) * as * cs) / 3.;
  EXPECT_NEAR(cm4.Beta(1, 2), 1.2 * 8. * kPi * kPi * ueq, 2e-4);
  EXPECT_NEAR(cm4.Beta(1, 3), 8. * kPi * kPi * 0.05, 1e-4);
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

namespace {

// Every SHELXL instruction, and some of SHELXS, around a disordered Fe/Co site (EXYZ, EADP and
// free variable 2), two oxygen atoms on one site with ADP of their own, a fragment and a
// shifted atom.
const char* const EveryInstruction =
    "TITL every instruction\n"
    "CELL 0.71073 10.0 11.0 12.0 90 95.0 90\n"
    "ZERR 4 0.0012 0.0013 0.0014 0 0.021 0\n"
    "LATT 1\n"
    "SYMM -X,1/2+Y,1/2-Z\n"
    "SFAC C O FE CO\n"
    "DISP $Fe 0.35 0.85 3000\n"
    "UNIT 40 16 2 2\n"
    "LAUE 2\nSIZE 0.1 0.2 0.3\nTEMP -173\nMORE 1\nTIME 100\nHOPE\nL.S. 10\nCGLS 10\nBLOC 1 C1\n"
    "DAMP 0.7 15\nSTIR 2.0 0.1\nHTAB\nCONF\nBOND $H\nACTA\nLIST 4\nFMAP 2\nPLAN 20\nGRID\n"
    "MPLA 4 C1 C2 O1 O2\nRTAB Dist C1 C2\nWPDB -2\nSPEC 0.2\nMERG 2\nTWST 1\nWIGL 0.2\nPRIG 1.2\n"
    "XNPD 0.001\nFREE C1 C2\nBIND C1 C2\nCONN 4 C1\nEQIV $1 -x,-y,-z\nDEFS 0.02 0.1 0.01 0.04 1\n"
    "REM a remark that ends in =\n"
    "WGHT 0.05 0.1\nEXTI 0.01\nSWAT 1.0 2.0\n"
    "ABSC 1\nAXIS 1\nFACE 1 0 0 0.1\nEEES 1\nTANG 1\nPHIX 1\nAFLS 1\nILSF 1\nNIC 1\nMOLE 1\n"
    "PATT\nTREF 100\nESEL 1.2\nEGEN 2\nINIT 1\nPHAN 1\nVECT 1 0 0\nFIND 5\nPSMF 2\nDSUL 1\n"
    "TEXP 5\nSPIN 1\nRTAN 1\n"
    "OMIT -3 55\nOMIT 1 0 0\nSHEL 99 0.8\n"
    "TWIN -1 0 0 0 -1 0 0 0 -1 2\nBASF 1.5\n"
    "NEUT\nABIN\nANSC 1 0.1 0.1 0.1 0.1 0.1 0.1\nANSR 0.001\nBEDE 0.1 0.2\nLONE 1 C1\n"
    "SUMP 1 0.001 1 2 1 3\n"
    "DFIX 1.5 C1 C2\nDANG 2.5 C1 O1\n"
    "SADI 0.02 C1 C2 C1 O1 =\n"
    "   C2 O1 C1 Fe1\n"
    "SAME C1 > C2\nSIMU 0.01 C1 C2\nDELU C1 C2\nRIGU C1 C2\nISOR 0.1 O1\nFLAT C1 C2 O1 O2\n"
    "CHIV C2\nBUMP\nNCSY 1 C1 C2\nANIS\nHFIX 43 C1\n"
    "FRAG 17 1 1 1 90 90 90\n"
    "C1 1 1.2 0.0 0.0\n"
    "C2 1 2.4 0.0 0.0 =\n"
    "   C3 1 3.6 0.0 0.0\n"
    "FEND\n"
    "EXYZ Fe1 Co1\n"
    "EADP Co1 Fe1\n"
    "EXYZ O2 O3\n"
    "EADP C1 C2\n"
    "FVAR 1.0 0.7 0.4\n"
    "PART 1\n"
    "FE1   3 0.1 0.2 0.3 21.0 0.02\n"
    "PART 2\n"
    "CO1   4 0.1 0.2 0.3 -21.0 0.02\n"
    "PART 0\n"
    "C1    1 0.3 0.3 0.3 11.0 0.03\n"
    "C2    1 0.35 0.3 0.3 11.0 0.03\n"
    "O1    2 0.0 0.0 0.5 10.5 0.04\n"
    "O2    2 0.4 0.1 0.2 31.0 0.03\n"
    "O3    2 0.4 0.1 0.2 -31.0 0.035\n"
    "O4    2 0.45 0.15 0.25 30.5 0.03\n"
    "MOVE 0.5 0 0 -1\n"
    "O5    2 0.1 0.1 0.1 11.0 0.03\n"
    "MOVE\n"
    "AFIX 43\n"
    "H1    1 0.6 0.6 0.6 11.0 -1.2\n"
    "AFIX 0\n"
    "HKLF 4\n"
    "END\n";

// The lines of a block of .m50 between its keyword line and its "end".
std::vector<std::string> block(const std::string& m50, const std::string& keyword) {
  std::vector<std::string> out;
  std::istringstream in(m50);
  bool inside = false;
  for (std::string l; std::getline(in, l);) {
    if (!inside) {
      inside = l == keyword;
      continue;
    }
    if (l == "end") break;
    if (!l.empty()) out.push_back(l);
  }
  return out;
}

}  // namespace

TEST_F(ShelxImportTest, EveryInstructionKnownAndTheUnkeptNamedOnce) {
  // The same records as an instruction file and as a result file.
  for (const char* file : {"s.ins", "s.res"}) {
    SCOPED_TRACE(file);
    for (const char* old : {"s.ins", "s.m40", "s.m50", "s.l51"}) std::remove(old);
    writebytes(file, EveryInstruction);
    messages();
    zshelxe(1);
    const std::string shown = messages();
    ASSERT_EQ(units.ErrFlag, 0) << shown;
    // No instruction is read as an atom; the one box is the warning, at the end.
    EXPECT_EQ(shown.find("wasn't correctly interpreted"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("inform authors"), std::string::npos) << shown;
    const std::size_t warning = shown.find("not carried over:");
    ASSERT_NE(warning, std::string::npos) << shown;
    EXPECT_EQ(shown.find("not carried over:", warning + 1), std::string::npos) << shown;
    EXPECT_EQ(shown.find("WARNING"), shown.rfind("WARNING")) << shown;
    std::string named = shown.substr(warning);
    for (char& c : named)
      if (c == '\n') c = ' ';
    for (const char* n : {"WGHT", "EXTI", "SWAT", "OMIT", "SHEL", "NEUT", "ABIN", "ANSC", "ANSR", "BEDE", "LONE",
                          "SUMP", "DFIX", "DANG", "SADI", "SAME", "SIMU", "DELU", "RIGU", "ISOR", "FLAT", "CHIV",
                          "BUMP", "NCSY", "ANIS", "HFIX", "AFIX", "BASF"})
      EXPECT_NE(named.find(std::string(" ") + n), std::string::npos) << n << "\n" << named;
    // What the model keeps is not named.
    for (const char* n : {"ZERR", "EXYZ", "EADP", "MOVE", "FRAG", "TWIN", "DISP", "FVAR", "MERG", "L.S.", "TEMP",
                          "PART"})
      EXPECT_EQ(named.find(n), std::string::npos) << n << "\n" << named;

    // The fragment's atoms are no atoms of the structure; the atom after MOVE 0.5 0 0 -1 is
    // at 0.5 - x, -y, -z, and MOVE alone goes back to no shift.
    ASSERT_EQ(cm4.NAtInd, 10);
    const char* names[10] = {"Fe1", "Co1", "C1", "C2", "O1", "O2", "O3", "O4", "O5", "H1"};
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(std::string(usedpart(cm4.Atom(i))), names[i - 1]);
    EXPECT_NEAR(cm4.AtX(1, 9), 0.4f, 1e-6f);
    EXPECT_NEAR(cm4.AtX(2, 9), -0.1f, 1e-6f);
    EXPECT_NEAR(cm4.AtX(1, 10), 0.6f, 1e-6f);
    EXPECT_NEAR(cm4.Ai(1), 0.7f, 1e-6f);
    EXPECT_NEAR(cm4.Ai(2), 0.3f, 1e-6f);
    EXPECT_NEAR(cm4.Ai(8), 0.2f, 1e-6f);  // 0.5 FV(2)
    // BASF 1.5 is no twin fraction: the two domains keep their defaults.
    EXPECT_EQ(twin.NTwin, 2);
    EXPECT_NE(scal.TwVol(2), 1.5f);
    EXPECT_NEAR(scal.TwVol(1) + scal.TwVol(2), 1.f, 1e-6f);
    EXPECT_NEAR(atomy.FFra(3, 1), 0.35f, 1e-6f);  // DISP $Fe

    const std::string m50 = readbytes("s.m50");
    EXPECT_NE(m50.find("\nesdcell 0.0012 0.0013 0.0014 0 0.021 0\n"), std::string::npos) << m50;
    // Fe1/Co1 share site and ADP; C1/C2 their ADP; O2/O3 their site only (equations); the
    // occupancies of free variables 2 and 3 through the first atom of each.
    const std::vector<std::string> refine = block(m50, "refine");
    const std::vector<std::string> want = {
        "restric Fe1 11 Co1",
        "restric C1 13 C2",
        "equation : x[O3]=x[O2]",
        "equation : y[O3]=y[O2]",
        "equation : z[O3]=z[O2]",
        "equation : ai[Co1]=1-ai[Fe1]",
        "equation : ai[O3]=1-ai[O2]",
        "equation : ai[O4]=0.5*ai[O2]",
        // U -1.2: 1.2 Ueq of the atom before.
        "keep ADP riding O5 1.2000 H1",
    };
    for (const std::string& w : want)
      EXPECT_NE(std::find(refine.begin(), refine.end(), w), refine.end()) << w << "\n" << m50;
    EXPECT_EQ(refine.size(), want.size()) << m50;
    // The block is read back by the refinement's reader without a word.
    const std::string read = readback();
    EXPECT_EQ(read, "");
  }
}

// P21/n, the commonest monoclinic setting, is found in the table: group 14, its symbol, and
// in the CIF its Hall symbol and the full symbol the question offers.
TEST_F(ShelxImportTest, P21nIsGroup14WithItsSymbols) {
  writebytes("s.ins",
             "TITL p21n\nCELL 0.71073 7.5 9.2 11.3 90 101.5 90\nLATT 1\nSYMM 1/2-X,1/2+Y,1/2-Z\n"
             "SFAC C O\nUNIT 8 8\nFVAR 1.0\nC1 1 0.1 0.2 0.3 11.0 0.02\nO1 2 0.3 0.2 0.1 11.0 0.03\nHKLF 4\nEND\n");
  zshelxe(1);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(std::string(usedpart(symm.GroupSymbol)), "P21/n");
  EXPECT_EQ(symm.SpaceGroupNumber, 14);
  EXPECT_EQ(symm.CrSystem, 22);
  EXPECT_NE(readbytes("s.m50").find("\nspgroup P21/n 14 22\n"), std::string::npos) << readbytes("s.m50");
  messages();
  ASSERT_EQ(unitopen(55, "basic.cif", UnitForm::Formatted, "unknown"), UnitOk);
  makebasiccif(0);
  const std::string cif = readbytes("basic.cif"), shown = messages();
  // The writer asks full or short symbol (the batch run keeps the preset, the short one).
  EXPECT_NE(shown.find("Select Hermann-Mauguin symbol to be used"), std::string::npos) << shown;
  EXPECT_NE(cif.find("\n_space_group_name_H-M_alt" + std::string(15, ' ') + " 'P 21/n'\n"), std::string::npos) << cif;
  EXPECT_NE(cif.find("\n_space_group_name_Hall" + std::string(18, ' ') + " '-P 2yn'\n"), std::string::npos) << cif;
  // The full symbol it offers is that of the record the writer takes: the first P21/n of
  // unique axis b.
  const int unit = spgroupopen();
  ASSERT_GE(unit, 0);
  SpGroupRecord rec;
  std::string full;
  for (int n = 1; full.empty() && spgroupnext(unit, rec) == 0; ++n)
    if (n % 3 + 1 == 2 && usedpart(rec.symbol) == "P21/n") full = usedpart(rec.fullsymbol);
  unitclose(unit);
  EXPECT_EQ(full, "P 1 21/n 1");
}

// A group whose symbol the table does not hold is still named from its operators: with a
// table without P21/n the import writes "P21/n" (no number), never "???".
TEST_F(ShelxImportTest, UntabulatedGroupNamedFromItsOperators) {
  importtest::installwithoutgroup("P21/n");
  writebytes("s.ins",
             "TITL p21n\nCELL 0.71073 7.5 9.2 11.3 90 101.5 90\nLATT 1\nSYMM 1/2-X,1/2+Y,1/2-Z\n"
             "SFAC C O\nUNIT 8 8\nFVAR 1.0\nC1 1 0.1 0.2 0.3 11.0 0.02\nO1 2 0.3 0.2 0.1 11.0 0.03\nHKLF 4\nEND\n");
  zshelxe(1);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(std::string(usedpart(symm.GroupSymbol)), "P21/n");
  EXPECT_EQ(symm.SpaceGroupNumber, 0);
  EXPECT_NE(readbytes("s.m50").find("\nspgroup P21/n 0 22\n"), std::string::npos) << readbytes("s.m50");
  // findsmbsg alone finds no origin for it in that table.
  std::string group(60, ' ');
  findsmbsg(group, 0, 1);
  EXPECT_EQ(std::string(usedpart(group)), "???");
}


// CELL wavelengths that are no tube's mean: 0.71 and 1.0 A take f' and f'' from the
// anomalous-scattering table at their energy, Cu K-alpha1 (1.54056 A) the Cu tube's values; all
// within 0.01 of xraylib's, and no reading error.
TEST_F(ShelxImportTest, AnyCellWavelengthTakesTheAnomalousTable) {
  const std::vector<importtest::AnomRow> rows =
      importtest::anomrows(std::string(VORN_TEST_DATA) + "/ref/shelx_anom_xraylib.txt");
  ASSERT_EQ(rows.size(), 18u);
  for (const float lambda : {0.71f, 1.0f, 1.54056f}) {
    SCOPED_TRACE(lambda);
    char cell[64];
    std::snprintf(cell, sizeof cell, "CELL %.5f 7.5 9.2 11.3 90 101.5 90\n", lambda);
    writebytes("s.ins", std::string("TITL wavelength\n") + cell +
                            "LATT 1\nSFAC C N O F S FE\nUNIT 8 4 4 2 2 1\nFVAR 1.0\n"
                            "C1 1 0.1 0.2 0.3 11.0 0.02\nFe1 6 0.3 0.2 0.1 11.0 0.03\nHKLF 4\nEND\n");
    units.ErrFlag = 0;
    messages();
    zshelxe(1);
    const std::string shown = messages();
    ASSERT_EQ(units.ErrFlag, 0) << shown;
    EXPECT_EQ(shown.find("READING ERROR"), std::string::npos) << shown;
    EXPECT_EQ(atomy.LamType, 0);
    ASSERT_EQ(atomy.NAtFormula, 6);
    int compared = 0;
    for (int t = 1; t <= 6; ++t) {
      const std::string el(usedpart(atomy.AtTypeName(t, 1)));
      for (const importtest::AnomRow& r : rows)
        if (r.el == el && std::fabs(r.lambda - lambda) < 1e-5f) {
          EXPECT_NEAR(atomy.FFra(t, 1), r.f1, 0.01f) << el;
          EXPECT_NEAR(atomy.FFia(t, 1), r.f2, 0.01f) << el;
          ++compared;
        }
    }
    EXPECT_EQ(compared, 6);
  }
}

// What the file fixes and refines comes with it: +10 on a coordinate or U a "fixed" line, a
// plain occupancy and one tied to a free variable keyed (the partner by its equation), two
// coordinates of one free variable tied by an equation; PART
// kept as the disorder groups of the CIF; TEMP in degrees Celsius the temperature in K; the
// residual peaks of a result file no atoms.
TEST_F(ShelxImportTest, FixesFreeVariablesPartsTemperatureAndPeaks) {
  const std::string head =
      "TITL kept\nCELL 0.71073 8.0 9.0 10.0 90 100 90\nLATT 1\nSYMM -X,1/2+Y,1/2-Z\nSFAC C O\n"
      "UNIT 12 8\nTEMP -123\nFVAR 1.0 0.7 0.5 0.25\n"
      "C1   1 10.25000 0.30000 0.40000 11.00000 10.02000 0.03000 =\n    0.04000 0.00100 0.00200 0.00300\n"
      "O1   2 0.10000 41.00000 0.30000 1.00000 10.05000\n"
      "PART 1\nC2A  1 0.32000 0.24000 0.12000 21.00000 0.04\n"
      "PART 2\nC2B  1 0.33500 0.22000 0.09000 -21.00000 0.04\nPART 0\n"
      "O2   2 0.40000 40.50000 0.20000 31.00000 0.03\n"
      "C3   1 9.95000 10.10000 10.20000 11.00000 0.05\n";
  std::string peaks;
  for (int q = 1; q <= 20; ++q) {
    char l[80];
    std::snprintf(l, sizeof l, "Q%d   1 0.%02d000 0.50000 0.50000 11.00000 0.05 %.2f\n", q, q, 2.5 - 0.1 * q);
    peaks += l;
  }
  std::vector<std::string> names[2];
  for (int withpeaks = 0; withpeaks < 2; ++withpeaks) {
    SCOPED_TRACE(withpeaks);
    for (const char* old : {"s.ins", "s.res", "s.m40", "s.m50", "s.l51", "s.prt"}) std::remove(old);
    writebytes(withpeaks ? "s.res" : "s.ins", head + (withpeaks ? peaks : "") + "HKLF 4\nEND\n");
    messages();
    zshelxe(1);
    const std::string shown = messages();
    ASSERT_EQ(units.ErrFlag, 0) << shown;
    EXPECT_EQ(shown.find("PART"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Q PEAKS") != std::string::npos, withpeaks == 1) << shown;
    for (int i = 1; i <= cm4.NAtInd; ++i) names[withpeaks].push_back(std::string(usedpart(cm4.Atom(i))));
    EXPECT_NEAR(atomy.DatCollTemp, 150.f, 1e-4f);
    // Occupancy keys: C1 fixed (11), O1 refined (plain), C2a the reference of free variable 2,
    // C2b through its equation, O2 alone on free variable 3.
    const int want[6] = {0, 1, 1, 0, 1, 0};
    ASSERT_EQ(cm4.NAtInd, 6);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(keys.Key(cm4.AtParFirst(i)), want[i - 1]) << names[withpeaks].back();
    EXPECT_NEAR(cm4.AtX(2, 6), 0.1f, 1e-6f);  // 10.1: fixed at 0.1
    const std::string m50 = readbytes("s.m50");
    EXPECT_NE(m50.find("\ndatcolltemp 150\n"), std::string::npos) << m50;
    const std::vector<std::string> refine = block(m50, "refine");
    const std::vector<std::string> lines = {"equation : y[O2]=0.5*y[O1]", "equation : ai[C2b]=1-ai[C2a]",
                                            "fixed ind x[C1] U11[C1]", "fixed u O1", "fixed xyz C3"};
    for (const std::string& w : lines)
      EXPECT_NE(std::find(refine.begin(), refine.end(), w), refine.end()) << w << "\n" << m50;
    EXPECT_EQ(refine.size(), lines.size()) << m50;
    EXPECT_EQ(readback(), "");
    // The CIF's atom sites: the parts as disorder groups.
    ASSERT_EQ(unitopen(55, "basic.cif", UnitForm::Formatted, "unknown"), UnitOk);
    makebasiccif(0);
    const std::string cif = readbytes("basic.cif");
    EXPECT_NE(cif.find(" O1 O 0.1 0.25 0.3 Uiso 0.05 4 1 d . . .\n"), std::string::npos) << cif;
    EXPECT_NE(cif.find(" C2a C 0.32 0.24 0.12 Uiso 0.04 4 0.7 d . . 1\n"), std::string::npos) << cif;
    EXPECT_NE(cif.find(" C2b C 0.335 0.22 0.09 Uiso 0.04 4 0.3 d . . 2\n"), std::string::npos) << cif;
  }
  EXPECT_EQ(names[0], names[1]);
}

namespace {

std::string datafile(const std::string& name) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/shelx_riding/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int atomindex(const char* name) {
  for (int i = 1; i <= cm4.NAtInd; ++i)
    if (std::string(usedpart(cm4.Atom(i))) == name) return i;
  return 0;
}

double cartesian(int a, const float* x) {
  const float* g = &metrics.MetricDir(1, 1, 1, metrics.KPhase);
  double s = 0.;
  float u[3];
  for (int l = 0; l < 3; ++l) u[l] = x[l] - cm4.AtX(l + 1, a);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += u[i] * g[3 * j + i] * u[j];
  return std::sqrt(s);
}

}  // namespace

// AFIX 147, 43, 23 and 137 as SHELXL writes them: every hydrogen group becomes the keep
// command of its geometry on the neighbours of its parent, every U of -k an ADP riding
// command; nothing of them is named as not carried over. The rotating methyl (137) has no
// anchor, its turn is refined; the staggered one (133) keeps the file's torsion on an anchor.
TEST_F(ShelxImportTest, AfixHydrogensRideByKeepCommands) {
  struct Case {
    const char *methyl, *methylline;
    bool fixed;
  } cases[] = {{"AFIX 137", "keep hydro tetrahed C8 1 3 C4 0.9600 H8a H8b H8c", false},
               {"AFIX 133", "keep hydro tetrahed C8 2 3 C4 * C5 0.9600 H8a H8b H8c", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.methyl);
    // A fresh folder: the keyword files of the refine block too.
    for (const auto& f : std::filesystem::directory_iterator("."))
      if (f.is_regular_file()) std::filesystem::remove(f.path());
    std::string res = datafile("riding.res");
    res.replace(res.find("AFIX 137"), 8, c.methyl);
    writebytes("s.res", res);
    writebytes("s.hkl", datafile("riding.hkl"));
    messages();
    zshelxe(1);
    const std::string shown = messages();
    ASSERT_EQ(units.ErrFlag, 0) << shown;
    EXPECT_EQ(shown.find("AFIX"), std::string::npos) << shown;
    EXPECT_NE(shown.find("10 hydrogens ride on their atoms, 10 with riding ADP"), std::string::npos) << shown;
    std::vector<std::string> keep;
    for (const std::string& l : block(readbytes("s.m50"), "refine"))
      if (l.rfind("keep", 0) == 0) keep.push_back(l);
    // SHELXL's room-temperature distances (TEMP 20); the ring's neighbours by bonds.
    const std::vector<std::string> expected = {
        "keep hydro tetrahed O1 1 1 C7 0.8200 H1",  "keep hydro triang C2 2 1 C3 C1 0.9300 H2",
        "keep hydro triang C3 2 1 C2 C4 0.9300 H3", "keep hydro triang C5 2 1 C4 C6 0.9300 H5",
        "keep hydro triang C6 2 1 C5 C1 0.9300 H6", "keep hydro tetrahed C7 2 2 C1 O1 0.9700 H7a H7b",
        c.methylline,                               "keep ADP riding O1 1.5000 H1",
        "keep ADP riding C2 1.2000 H2",             "keep ADP riding C3 1.2000 H3",
        "keep ADP riding C5 1.2000 H5",             "keep ADP riding C6 1.2000 H6",
        "keep ADP riding C7 1.2000 H7a H7b",        "keep ADP riding C8 1.5000 H8a H8b H8c"};
    ASSERT_EQ(keep.size(), expected.size());
    float tors = 0.f;
    for (std::size_t k = 0; k < keep.size(); ++k) {
      if (expected[k].find('*') == std::string::npos) {
        EXPECT_EQ(keep[k], expected[k]);
        continue;
      }
      std::istringstream w(keep[k]);
      std::string word, t;
      for (int n = 0; n < 7; ++n) w >> word;
      w >> t;
      tors = std::stof(t);
      std::string line = keep[k];
      line.replace(line.find(t), t.size(), "*");
      EXPECT_EQ(line, expected[k]);
    }
    float xn[6], xh[9];
    if (c.fixed) {
      // The torsion puts the methyl's hydrogens where the file has them (SHELXL placed them
      // at 0.96 A, tetrahedral).
      const int c8 = atomindex("C8"), c4 = atomindex("C4"), c5 = atomindex("C5");
      ASSERT_GT(c8 * c4 * c5, 0);
      for (int l = 0; l < 3; ++l) {
        xn[l] = cm4.AtX(l + 1, c4);
        xn[3 + l] = cm4.AtX(l + 1, c5);
      }
      em40allbutoneh(&cm4.AtX(1, c8), xn, xh, 3, 0.96f, tors, 1);
      const char* h[3] = {"H8a", "H8b", "H8c"};
      for (int j = 0; j < 3; ++j) EXPECT_LT(cartesian(atomindex(h[j]), xh + 3 * j), 0.01) << h[j];
    }
    // The order of C7's neighbours keeps H7a and H7b on their sides, where the file has them.
    const int c7 = atomindex("C7"), c1 = atomindex("C1"), o1 = atomindex("O1");
    for (int l = 0; l < 3; ++l) {
      xn[l] = cm4.AtX(l + 1, c1);
      xn[3 + l] = cm4.AtX(l + 1, o1);
    }
    ASSERT_TRUE(em40tetraadd2h(&cm4.AtX(1, c7), xn, xh, 0.97f, 1));
    EXPECT_LT(cartesian(atomindex("H7a"), xh), 0.005);
    EXPECT_LT(cartesian(atomindex("H7b"), xh + 3), 0.005);
  }
}

// A methylene whose second carbon is its own image through the centre of symmetry
// (HO-CH2-CH2-OH about the origin of P-1): the neighbour is named with its symmetry part and
// resolves to the image 1.53 A away; the hydroxyl's neighbour is the carbon of the same image.
TEST_F(ShelxImportTest, AfixNeighbourAcrossSymmetry) {
  writebytes("s.ins",
             "TITL glycol\nCELL 0.71073 6 6 6 90 90 90\nLATT 1\nSFAC C H O\nUNIT 2 6 2\nTEMP 20\nFVAR 1.0\n"
             "O1 3 0.179700 0.106200 0.222400 11.00000 0.03\nAFIX 147\nH1 2 0.25 0.15 0.25 11.00000 -1.5\n"
             "AFIX 0\nC1 1 0.110000 0.065000 0.000000 11.00000 0.03\nAFIX 23\n"
             "H1A 2 0.110000 0.215000 -0.050000 11.00000 -1.2\nH1B 2 0.160000 -0.035000 -0.100000 11.00000 -1.2\n"
             "AFIX 0\nHKLF 4\nEND\n");
  messages();
  zshelxe(1);
  const std::string shown = messages();
  ASSERT_EQ(units.ErrFlag, 0) << shown;
  EXPECT_EQ(shown.find("AFIX"), std::string::npos) << shown;
  std::vector<std::string> keep;
  for (const std::string& l : block(readbytes("s.m50"), "refine"))
    if (l.rfind("keep hydro", 0) == 0) keep.push_back(l);
  ASSERT_EQ(keep.size(), 2u);
  EXPECT_EQ(keep[0], "keep hydro tetrahed O1 1 1 C1 0.8200 H1");
  std::istringstream w(keep[1]);
  std::vector<std::string> words;
  for (std::string x; w >> x;) words.push_back(x);
  ASSERT_EQ(words.size(), 11u) << keep[1];
  EXPECT_EQ(std::string("keep hydro tetrahed C1 2 2"), words[0] + " " + words[1] + " " + words[2] + " " + words[3] +
                                                           " " + words[4] + " " + words[5]);
  EXPECT_EQ(words[8] + " " + words[9] + " " + words[10], "0.9700 H1a H1b");
  const std::string image = words[6] == "O1" ? words[7] : words[6];
  EXPECT_EQ(image.rfind("C1#", 0), 0u) << keep[1];
  float x[3], dx4[3], tz[3];
  int ia = 0, isym = 0, err = 0;
  atsym(image, ia, x, dx4, tz, isym, err);
  ASSERT_EQ(err, 0) << image;
  const int c1 = atomindex("C1");
  EXPECT_EQ(ia, c1);
  EXPECT_NEAR(cartesian(c1, x), 1.533, 0.002) << image;
  for (int l = 0; l < 3; ++l) EXPECT_NEAR(x[l], -cm4.AtX(l + 1, c1), 1e-5) << image;
}

// A parameter tied to a free variable that FVAR does not give is an error naming the file
// and the line; nothing is written.
TEST_F(ShelxImportTest, UndefinedFreeVariableIsAnError) {
  struct Case {
    const char* fvar;
    const char* occ;
    const char* variable;
  } cases[] = {{"FVAR 0.5 0.3", "31.0", "free variable 3 of ai"},
               {"FVAR 0.5", "21.0", "free variable 2 of ai"},
               {"FVAR 0.5 0.3 0.4", "-41.5", "free variable 4 of ai"},
               {"FVAR 0.5", "1000000001.0", "free variable 100000001 of ai"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.occ);
    for (const char* old : {"s.ins", "s.m40", "s.m50"}) std::remove(old);
    writebytes("s.ins", std::string("TITL t\nCELL 0.71073 5 6 7 90 90 90\nLATT 1\nSFAC C O\nUNIT 4 4\n") + c.fvar +
                            "\nC1 1 0.1 0.2 0.3 11.0 0.02\nO1 2 0.3 0.2 0.1 " + c.occ + " 0.03\nHKLF 4\nEND\n");
    messages();
    zshelxe(1);
    const std::string shown = messages();
    EXPECT_NE(units.ErrFlag, 0);
    EXPECT_NE(shown.find(std::string(c.variable) + " is not in FVAR: s.ins (line 8)"), std::string::npos)
        << shown;
    // The line as written.
    EXPECT_NE(shown.find(std::string("O1 2 0.3 0.2 0.1 ") + c.occ + " 0.03"), std::string::npos) << shown;
    EXPECT_FALSE(std::filesystem::exists("s.m40"));
  }
  // Defined, it is taken: 21.0 with a second FVAR number.
  for (const char* old : {"s.ins", "s.m40", "s.m50"}) std::remove(old);
  writebytes("s.ins", "TITL t\nCELL 0.71073 5 6 7 90 90 90\nLATT 1\nSFAC C O\nUNIT 4 4\nFVAR 0.5 0.3\n"
                      "C1 1 0.1 0.2 0.3 11.0 0.02\nO1 2 0.3 0.2 0.1 21.0 0.03\nHKLF 4\nEND\n");
  messages();
  zshelxe(1);
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_NEAR(cm4.Ai(2), 0.3f, 1e-6f);
}

// HFIX records of an instruction file without hydrogens (SFAC without H): a tertiary CH
// opposite its three bonds (0.98 A) at the fixed U the HFIX gives, a methyl staggered to the other bonds of its
// neighbour at the HFIX's U and distance (and at its occupancy, free variable and disorder part),
// a rigid-group code and a code whose neighbours do not
// fit named as not carried over. Hand geometry: C1 at the centre of a 10 A cube, C2-C4 at
// 1.53 A along (1,-1,-1), (-1,1,-1), (-1,-1,1).
TEST_F(ShelxImportTest, HfixMakesTheHydrogensOfItsCodes) {
  const char* const ins =
      "TITL tertiary\nCELL 0.71073 10 10 10 90 90 90\nLATT -1\nSFAC C\nUNIT 4\nTEMP 20\n"
      "hfix 13 0.05 C1\nHFIX 33 -1.3 1.00 C2\nHFIX 66 C3\nHFIX 43 C4\nFVAR 1.0 0.6\n"
      "C1 1 0.5 0.5 0.5 11.0 0.03\n"
      "PART 1\nC2 1 0.5883346 0.4116654 0.4116654 21.0 0.04\nPART 0\n"
      "C3 1 0.4116654 0.5883346 0.4116654 11.0 0.04\n"
      "C4 1 0.4116654 0.4116654 0.5883346 11.0 0.04\n"
      "HKLF 4\nEND\n";
  writebytes("s.ins", ins);
  writebytes("s.hkl", "   1   0   0   12.34    0.56\n   0   1   1    5.00    0.00\n   0   0   0    0.00    0.00\n");
  messages();
  zshelxe(1);
  const std::string shown = messages();
  ASSERT_EQ(units.ErrFlag, 0) << shown;
  EXPECT_NE(shown.find("not carried over: HFIX 66, HFIX 43 ON C4"), std::string::npos) << shown;
  EXPECT_NE(shown.find("4 hydrogens ride on their atoms, 3 with riding ADP"), std::string::npos) << shown;
  ASSERT_EQ(cm4.NAtInd, 8);
  const int kp = metrics.KPhase;
  // The element H added as a type, with the hydrogens made in the cell contents.
  const int h1 = atomindex("H1");
  ASSERT_GT(h1, 0);
  EXPECT_EQ(std::string(usedpart(atomy.AtTypeName(cm4.AtType(h1), kp))), "H");
  EXPECT_NEAR(cabs.FormulaCount(cm4.AtType(h1), kp), 4.f, 1e-5f);
  auto cart = [](int i, double* v) {
    for (int l = 0; l < 3; ++l) v[l] = 10. * cm4.AtX(l + 1, i);
  };
  double c1[3], c2[3], h[3];
  cart(atomindex("C1"), c1);
  cart(atomindex("C2"), c2);
  cart(h1, h);
  for (int l = 0; l < 3; ++l) EXPECT_NEAR(h[l] - c1[l], 0.98 / std::sqrt(3.), 1e-4) << l;
  EXPECT_NEAR(cm4.Beta(1, h1), kEightPiSqF * 0.05f, 1e-4f);
  // The methyl: 1.00 A, 109.47 degrees at C2, each hydrogen 60 or 180 degrees from C3 and C4
  // about C2-C1, at 1.3 Ueq.
  auto dihedral = [](const double* a, const double* b, const double* c, const double* d) {
    double b1[3], b2[3], b3[3], n1[3], n2[3];
    for (int l = 0; l < 3; ++l) {
      b1[l] = b[l] - a[l];
      b2[l] = c[l] - b[l];
      b3[l] = d[l] - c[l];
    }
    auto cross = [](const double* u, const double* v, double* w) {
      w[0] = u[1] * v[2] - u[2] * v[1];
      w[1] = u[2] * v[0] - u[0] * v[2];
      w[2] = u[0] * v[1] - u[1] * v[0];
    };
    cross(b1, b2, n1);
    cross(b2, b3, n2);
    const double nb = std::sqrt(b2[0] * b2[0] + b2[1] * b2[1] + b2[2] * b2[2]);
    double m[3];
    cross(n1, n2, m);
    const double y = (m[0] * b2[0] + m[1] * b2[1] + m[2] * b2[2]) / nb;
    const double x = n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2];
    return std::atan2(y, x) * 180. / kPi;
  };
  for (const char* n : {"H2a", "H2b", "H2c"}) {
    SCOPED_TRACE(n);
    const int i = atomindex(n);
    ASSERT_GT(i, 0);
    cart(i, h);
    double u[3], w[3], d = 0., uw = 0., ww = 0.;
    for (int l = 0; l < 3; ++l) {
      u[l] = h[l] - c2[l];
      w[l] = c1[l] - c2[l];
      d += u[l] * u[l];
      uw += u[l] * w[l];
      ww += w[l] * w[l];
    }
    EXPECT_NEAR(std::sqrt(d), 1.00, 1e-4);
    EXPECT_NEAR(std::acos(uw / std::sqrt(d * ww)) * 180. / kPi, 109.47, 0.01);
    for (const char* other : {"C3", "C4"}) {
      double x[3];
      cart(atomindex(other), x);
      const double t = std::fabs(dihedral(h, c2, c1, x));
      EXPECT_NEAR(std::min({std::fabs(t - 60.), std::fabs(t - 180.)}), 0., 0.01) << other << " " << t;
    }
    EXPECT_NEAR(cm4.Beta(1, i), 1.3f * kEightPiSqF * 0.04f, 1e-4f);
    EXPECT_NEAR(cm4.Ai(i), 0.6f, 1e-6f);
  }
  const std::vector<std::string> refine = block(readbytes("s.m50"), "refine");
  for (const char* e : {"equation : ai[H2a]=ai[C2]", "equation : ai[H2b]=ai[C2]", "equation : ai[H2c]=ai[C2]"})
    EXPECT_NE(std::find(refine.begin(), refine.end(), e), refine.end()) << e;
  // The CIF's atom sites: the methyl's hydrogens in the disorder group of their carbon.
  ASSERT_EQ(unitopen(55, "basic.cif", UnitForm::Formatted, "unknown"), UnitOk);
  makebasiccif(0);
  const std::string cif = readbytes("basic.cif");
  for (const char* n : {" H2a H ", " H2b H ", " H2c H "}) {
    const std::size_t at = cif.find(n);
    ASSERT_NE(at, std::string::npos) << n << cif;
    EXPECT_EQ(cif.substr(cif.find('\n', at) - 2, 2), " 1") << cif.substr(at, cif.find('\n', at) - at);
  }
  std::vector<std::string> keep;
  for (const std::string& l : refine)
    if (l.rfind("keep", 0) == 0) keep.push_back(l);
  ASSERT_EQ(keep.size(), 3u);
  EXPECT_EQ(keep[0], "keep hydro tetrahed C1 3 1 C2 C3 C4 0.9800 H1");
  // The methyl's torsion from its anchor C3: staggered, 180 degrees.
  std::istringstream w(keep[1]);
  std::vector<std::string> words;
  for (std::string x; w >> x;) words.push_back(x);
  ASSERT_EQ(words.size(), 13u) << keep[1];
  EXPECT_NEAR(std::fabs(std::stod(words[7])), 180., 0.01) << keep[1];
  words[7] = "*";
  std::string line;
  for (const std::string& x : words) line += (line.empty() ? "" : " ") + x;
  EXPECT_EQ(line, "keep hydro tetrahed C2 2 3 C1 * C3 1.0000 H2a H2b H2c");
  EXPECT_EQ(keep[2], "keep ADP riding C2 1.3000 H2a H2b H2c");
}
