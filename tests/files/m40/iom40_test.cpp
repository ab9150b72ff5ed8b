// Structure-parameter file: read, write, read, write round trips of fixture pairs, the atom
// records with their units and parameter numbers, and damaged files.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/m40/iom40.h"
#include "files/reset/m40reset.h"
#include "files/reflfiles/pwdc.h"
#include "files/m50/setbasic.h"
#include "files/m40_scratch.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/baskeys.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/worksp.h"

using namespace vorn;
using m50test::readbytes;
using m50test::writebytes;

namespace {

using m50test::m40fixture;
using Iom40Test = m50test::M40Test;

struct Pair {
  const char* m50;
  const char* m40;
  bool canonical;  // written back unchanged
  int atoms;
};

TEST_F(Iom40Test, ReadWriteReadWriteGivesTheSameBytes) {
  const Pair pairs[] = {
      {"example.m50", "empty.m40", false, 0},
      {"example.m50", "commands.m40", false, 0},
      {"example.m50", "triclinic.m40", true, 3},
      {"modulated.m50", "modulated.m40", true, 3},
      {"example.m50", "multipole.m40", true, 1},
      {"modulated.m50", "anharmonic.m40", true, 1},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.m40);
    const std::string text = m40fixture(p.m40);
    load(p.m50, text);
    ASSERT_EQ(readm40(), 0) << messages();
    EXPECT_EQ(cm4.NAtInd, p.atoms);
    const std::string first = writem40();
    ASSERT_EQ(readm40(), 0) << messages();
    EXPECT_EQ(cm4.NAtInd, p.atoms);
    const std::string second = writem40();
    EXPECT_EQ(first, second);
    if (p.canonical) {
      EXPECT_EQ(first, text);
    }
  }
}

TEST_F(Iom40Test, EmptyAndCommandsOnlyAreEmptyModels) {
  load("example.m50", m40fixture("commands.m40"));
  scal.OverallADP = 3.f;
  ASSERT_EQ(readm40(), 0);
  EXPECT_EQ(scal.MaxSc, 8);
  EXPECT_EQ(cm4.NAtInd, 0);
  EXPECT_EQ(scal.OverallADP, 0.f);
  EXPECT_EQ(cm4.NextParam, 27040);
  EXPECT_EQ(cm4.AtParamLast, 27039);
  const std::string written = writem40();
  EXPECT_EQ(written.rfind("commands\nmaxsc  8\nend\n    0    0    0    0\n", 0), 0u) << written;
}

TEST_F(Iom40Test, TriclinicAtomsInUnitsOfU) {
  load("example.m50", m40fixture("triclinic.m40"));
  ASSERT_EQ(readm40(), 0) << messages();
  // B = 8 pi^2 U of the isotropic atom, the other five 0.
  EXPECT_NEAR(cm4.Beta(1, 1), 0.012 * 8 * kPi * kPi, 1e-6);
  for (int j = 2; j <= 6; ++j) EXPECT_EQ(cm4.Beta(j, 1), 0.f);
  std::ifstream ref(std::string(VORN_TEST_DATA) + "/ref/m40_beta.txt");
  std::string name;
  for (int i = 2; i <= 3; ++i) {
    ASSERT_TRUE(ref >> name);
    for (int j = 1; j <= 6; ++j) {
      double b = 0;
      ref >> b;
      EXPECT_NEAR(cm4.Beta(j, i), b, 1e-6 * std::fabs(b)) << name << " beta " << j;
    }
  }
  EXPECT_EQ(cm4.AdpType(3), 2);
  EXPECT_EQ(cm4.AdpExtra(3), 1);
  EXPECT_FLOAT_EQ(cm4.AtRfree(3), 0.75f);
  // Parameters from 27040: ten basic ones, and rfree for the third atom.
  const int first[] = {27040, 27050, 27060}, count[] = {10, 10, 11};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(cm4.AtParFirst(i), first[i - 1]);
    EXPECT_EQ(cm4.AtParCount(i), count[i - 1]);
  }
  EXPECT_EQ(keys.Key(27044), 1);  // the Biso key of Fe1
  EXPECT_EQ(keys.Key(27045), 0);
  EXPECT_EQ(keys.Key(27070), 1);  // rfree of O2
  EXPECT_EQ(cm4.AtParamLast, 27070);
  EXPECT_FLOAT_EQ(csm4.sAtRfree(3), 0.05f);
  EXPECT_NEAR(csm4.sBeta(1, 1), 0.0005 * 8 * kPi * kPi, 1e-6);
}

TEST_F(Iom40Test, ModulatedWavesAndCrenel) {
  load("modulated.m50", m40fixture("modulated.m40"));
  ASSERT_EQ(readm40(), 0) << messages();
  // Ni1 one position wave and phason; O1 A0, an occupancy, two position and one ADP wave,
  // phason; Cr1 crenel width, centre, a position wave, phason.
  const int first[] = {27040, 27057, 27095}, count[] = {17, 38, 20};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(cm4.AtParFirst(i), first[i - 1]);
    EXPECT_EQ(cm4.AtParCount(i), count[i - 1]);
  }
  EXPECT_FLOAT_EQ(cm4.PosSin(1, 1, 1), 0.01f);
  EXPECT_FLOAT_EQ(cm4.PosCos(2, 1, 1), 0.02f);
  EXPECT_EQ(keys.Key(27050), 1);  // first value of Ni1's position wave
  EXPECT_FLOAT_EQ(cm4.OccSin(1, 2), 0.05f);
  EXPECT_FLOAT_EQ(cm4.OccCos(1, 2), -0.04f);
  EXPECT_FLOAT_EQ(cm4.AdpCos(6, 1, 2), 0.0006f);  // beta on file: no conversion
  EXPECT_EQ(cm4.ModFun(3, 1), 1);
  EXPECT_FLOAT_EQ(cm4.A0(3), 0.5f);
  EXPECT_FLOAT_EQ(cm4.OccSin(1, 3), 0.25f);
  EXPECT_EQ(cm4.OccCos(1, 3), 0.f);
  EXPECT_FLOAT_EQ(cm4.Beta(1, 3), 1.2f);
  EXPECT_EQ(modul.NoModWaves, 0);
  EXPECT_EQ(cm4.NWaveMax, 2);
  // A fresh model has read no waves: the next structure starts from the switch set.
  setbasicm40(1);
  EXPECT_EQ(modul.NoModWaves, 1);
}

TEST_F(Iom40Test, DuplicateNamesAreReportedSilently) {
  std::string text = m40fixture("triclinic.m40");
  const std::size_t at = text.find("O2      ");
  text.replace(at, 8, "o1      ");
  load("example.m50", text);
  EXPECT_EQ(readm40(), -1);
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(cm4.NAtInd, 3);
  EXPECT_EQ(usedpart(cm4.Atom(3)), "O1");
  EXPECT_FLOAT_EQ(cm4.AtRfree(3), 0.75f);
}

struct Damage {
  const char* m50;
  const char* m40;
  const char* from;  // replaced text; empty: the file is cut at length
  const char* to;
  std::size_t length;
  const char* message;
};

TEST_F(Iom40Test, DamagedFilesAreRefusedAndKept) {
  static const std::string manywaves = "000  1 99  1" + std::string(400, '\n');
  const Damage cases[] = {
      {"example.m50", "triclinic.m40", "    3    0", "    4    0", 0, "incorrect atomic or ADP parameter type for atom"},
      {"example.m50", "triclinic.m40", "    3    0", "    4    0", 0, "You have probably incorrect number of atoms ..."},
      {"example.m50", "triclinic.m40", "", "", 940, "READING ERROR"},
      {"example.m50", "triclinic.m40", "", "", 940, "s.m40"},
      {"example.m50", "triclinic.m40", "    3    0", "  501    0", 0, "the number of atoms 501 exceeds the limit 500"},
      {"modulated.m50", "modulated.m40", "    3    0", "commands\nwave 1 1\nend\n    3    0", 0,
       "the basic modulation vector(s) cannot be changed"},
      // A wave count beyond the wave tables, with lines enough for its waves: a damaged record.
      {"modulated.m50", "modulated.m40", "000  1  2  1", manywaves.c_str(), 0, "READING ERROR"},
      // The counts of an empty model damaged: an error, not an empty model.
      {"example.m50", "empty.m40", "    0    0    0    0", "    0    x    0    0", 0, "READING ERROR"},
      {"example.m50", "empty.m40", "    0    0    0    0", "   -1    0    0    0", 0, "s.m40"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.message);
    std::string text = m40fixture(d.m40);
    if (*d.from != 0)
      text.replace(text.find(d.from), std::string(d.from).size(), d.to);
    else
      text.resize(d.length);
    load(d.m50, text);
    EXPECT_EQ(readm40(), 1);
    EXPECT_NE(messages().find(d.message), std::string::npos);
    EXPECT_EQ(readbytes("s.m40"), text);
  }
}

TEST_F(Iom40Test, CutInsideAnEmptyModelIsForgiven) {
  load("example.m50", "commands\nmaxsc 8\n");
  EXPECT_EQ(readm40(), 0);
  EXPECT_EQ(cm4.NAtInd, 0);
}

}  // namespace

namespace {

TEST_F(Iom40Test, ValueTooWideKeepsTheOldFile) {
  const std::string text = m40fixture("triclinic.m40");
  load("example.m50", text);
  ASSERT_EQ(readm40(), 0);
  cm4.AtX(2, 2) = 123.f;  // y of O1: parameter 27050 + 2
  cm4.AtRfree(3) = 1.e9f;
  units.ErrFlag = 0;
  iom40(1, 0);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(messages().find("atom O1, parameter 27052"), std::string::npos);
  cm4.AtX(2, 2) = 0.125f;
  iom40(1, 0);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(messages().find("atom O2, parameter 27070"), std::string::npos);
  EXPECT_EQ(readbytes("s.m40"), text);
}

}  // namespace

namespace {

// The reset's step for the structure parameters.
TEST_F(Iom40Test, ResetWritesTheDefaultAndRereadsOnlyChanges) {
  usefixture("example.m50");
  ASSERT_EQ(read(), "");
  units.M40CopyName = "snap40";
  units.ExistM(1) = 0;
  EXPECT_FALSE(m40resetread());
  EXPECT_EQ(units.ExistM(1), 1);
  EXPECT_EQ(readbytes("s.m40").rfind("    0    0    0    0\n", 0), 0u);
  // Changed since the snapshot: read, snapshot renewed; unchanged: not read again.
  const std::string text = m40fixture("triclinic.m40");
  writebytes("s.m40", text);
  EXPECT_FALSE(m40resetread());
  EXPECT_EQ(cm4.NAtInd, 3);
  EXPECT_EQ(units.ReadErrM40, 0);
  EXPECT_EQ(readbytes("snap40"), text);
  cm4.NAtInd = 7;
  EXPECT_FALSE(m40resetread());
  EXPECT_EQ(cm4.NAtInd, 7);
  // A damaged file leaves the flag; duplicate names ask for the dialog.
  writebytes("s.m40", text.substr(0, 940));
  EXPECT_FALSE(m40resetread());
  EXPECT_EQ(units.ReadErrM40, 1);
  std::string twins = text;
  twins.replace(twins.find("O2      "), 8, "O1      ");
  writebytes("s.m40", twins);
  EXPECT_TRUE(m40resetread());
  EXPECT_EQ(units.ReadErrM40, 0);
}

}  // namespace

namespace {

// Level 3: core, valence, kappa, kappa', the local system and four populations; the level
// stays on the main line although the structure is not marked for charge density.
TEST_F(Iom40Test, MultipoleLevelThree) {
  std::string text = m40fixture("multipole.m40");
  text.replace(text.find(" 0.000000 0.100000-0.200000"), 9, " 0.250000");
  load("example.m50", text);
  ASSERT_EQ(readm40(), 0) << messages();
  EXPECT_EQ(cm4.MultOrder(1), 3);
  EXPECT_EQ(cm4.MultipoleMax, 3);
  EXPECT_FLOAT_EQ(cm4.A0(1), 1.8f);              // core
  EXPECT_FLOAT_EQ(cm4.Phason(1), 0.6f + 0.25f);  // valence with the monopole
  EXPECT_EQ(cm4.MultPop(1, 1), 0.f);
  EXPECT_FLOAT_EQ(cm4.MultPop(4, 1), 0.3f);
  EXPECT_FLOAT_EQ(cm4.KappaP(1), 0.95f);
  EXPECT_EQ(usedpart(cm4.AtLocAtoms(2, 1)), "-O2");
  EXPECT_EQ(usedpart(cm4.AtLocPG(1)), "mm2");
  EXPECT_EQ(cm4.AtParCount(1), 18);
  const std::string written = writem40();
  EXPECT_NE(written.find("Fe1       1  1  3  1.000000"), std::string::npos);
  EXPECT_NE(written.find(" 1.800000 0.850000 1.000000 0.950000"), std::string::npos);
}

}  // namespace

namespace {

// Order 4 with rfree in a (3+1) phase: the second wave line announces a third-order wave.
TEST_F(Iom40Test, AnharmonicWithRfreeAndThirdOrderWave) {
  load("modulated.m50", m40fixture("anharmonic.m40"));
  ASSERT_EQ(readm40(), 0) << messages();
  EXPECT_EQ(cm4.AdpType(1), 4);
  EXPECT_EQ(cm4.AdpExtra(1), 1);
  EXPECT_EQ(cm4.NWave(1, 4), 1);
  EXPECT_FLOAT_EQ(cm4.C3(10, 1), 0.01f);
  EXPECT_FLOAT_EQ(cm4.D4(15, 1), 0.0015f);
  EXPECT_FLOAT_EQ(cm4.AtRfree(1), 0.5f);
  EXPECT_FLOAT_EQ(cm4.C3Cos(10, 1, 1), -0.0003f);
  EXPECT_EQ(cm4.MaxAdpOrder, 4);
  // 10 basic, 10 + 15 anharmonic, rfree, a position wave, 10 + 10 of the wave, phason.
  EXPECT_EQ(cm4.AtParCount(1), 63);
  EXPECT_EQ(keys.Key(27040 + 10 + 10 + 15), 1);  // rfree
  // An anisotropic order keeps no anharmonic waves: the kind is cleared on writing.
  cm4.AdpType(1) = 2;
  const std::string written = writem40();
  EXPECT_EQ(written.find("Sn1" + std::string(57, ' ')), std::string::npos);
  EXPECT_NE(written.find("Sn1       1 12     1.000000 0.100000 0.200000 0.300000      000  0  1  0\n"),
            std::string::npos) << written;
}

}  // namespace

namespace {

// The shipped example: both files come back byte for byte through our reader and writers.
TEST_F(Iom40Test, TheShippedExampleRewritesUnchanged) {
  const std::string dir = std::string(VORN_SOURCE_DIR) + "/examples/nacl/";
  const std::string m50 = readbytes(dir + "nacl.m50"), m40 = readbytes(dir + "nacl.m40");
  // The symmetry is checked against the installation's space-group table.
  worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  use(m50);
  ASSERT_EQ(read(), "");
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(write(), m50);
  writebytes("s.m40", m40);
  ASSERT_EQ(readm40(), 0);
  EXPECT_EQ(writem40(), m40);
}

}  // namespace

namespace {

// A charge-density structure: the local system of a level-3 atom from its neighbours; the
// other atoms keep the orthogonalisation of the cell.
std::string localsystemfile(const std::string& first) {
  std::string text = m40fixture("multipole.m40");
  text.replace(0, 5, "    3");
  const std::size_t end = text.find("Fe1                0.000000");  // the s.u. section
  text = text.substr(0, end);
  text.replace(text.find("Fe1       1  1  3  1.000000 0.100000 0.200000 0.300000"), 54,
               "C1        1  1  3  1.000000 0.100000 0.200000 0.300000");
  const std::string def = "O1                         -O2";
  text.replace(text.find(def), def.size(), first + std::string(27 - first.size(), ' ') + "H2 ");
  for (const char* h : {"H1        2  1  0  1.000000 0.350000 0.200000 0.300000\n",
                        "H2        2  1  0  1.000000 0.100000 0.400000 0.300000\n"})
    text += std::string(h) + " 0.012000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n";
  return text;
}

TEST_F(Iom40Test, LocalSystemsOfMultipoleAtoms) {
  load("example.m50", localsystemfile("H1"));
  baskeys.MultipoleModel = 1;
  ASSERT_EQ(readm40(), 0) << messages();
  // C1->H1 (0.25 a) lies on the local x axis, C1->H2 (0.2 b) in the local xy plane.
  const float d1[3] = {0.25f, 0.f, 0.f}, d2[3] = {0.f, 0.2f, 0.f};
  float l1[3] = {}, l2[3] = {};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      l1[r] += cm4.AtLocMat(r + 1, c + 1, 1) * d1[c];
      l2[r] += cm4.AtLocMat(r + 1, c + 1, 1) * d2[c];
    }
  EXPECT_NEAR(l1[0], 0.25f * 5.1f, 1e-5f);
  EXPECT_NEAR(l1[1], 0.f, 1e-5f);
  EXPECT_NEAR(l1[2], 0.f, 1e-5f);
  EXPECT_NEAR(std::hypot(l2[0], l2[1]), 0.2f * 6.2f, 1e-5f);
  EXPECT_NEAR(l2[2], 0.f, 1e-5f);
  for (int i = 1; i <= 3; ++i)
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) {
        float p = 0.f;
        for (int k = 1; k <= 3; ++k) p += cm4.AtLocMat(r, k, i) * cm4.AtLocMatInv(k, c, i);
        EXPECT_NEAR(p, r == c ? 1.f : 0.f, 1e-5f) << i;
      }
  // A plain atom: the cell's orthogonalisation.
  EXPECT_NEAR(cm4.AtLocMat(1, 1, 2), metrics.OrthoMat(1, 1, 1, 1), 1e-6f);
  EXPECT_NEAR(cm4.AtLocMat(2, 3, 3), metrics.OrthoMat(2, 3, 1, 1), 1e-6f);
  // A neighbour that does not exist: the read fails with the message of the local system.
  load("example.m50", localsystemfile("H9"));
  baskeys.MultipoleModel = 1;
  EXPECT_NE(readm40(), 0);
  EXPECT_NE(messages().find("local coordinate system"), std::string::npos);
}

}  // namespace

namespace {

// A powder structure of two phases: a value of the second phase too wide for its field in
// .m41 refuses the whole write, so that neither .m40 (written first) nor .m41 changes.
TEST_F(Iom40Test, PowderValueTooWideKeepsBothFiles) {
  baskeys.PowderData = 1;
  load("twophases.m50", m40fixture("twophase.m40"));
  const std::string profile = "# Cell parameters - a,b,c,alpha,beta,gamma\n";
  writebytes("s.m41",
             "bckgtype 1 bckgnum 2 manbckg 0 wtlebail 1 rough 0\nphase one\nproffun 1\nphase two\nproffun 1\nend\n" +
                 std::string(79, '*') + "\n# Shift parameters - zero, sycos, sysin\n 0.000000 0.000000 0.000000\n" +
                 "# Background parameters\n 100.0000 1.000000\n### phase one\n" + profile +
                 " 5.43 5.43 5.43 90 90 90\n# Gaussian parameters - U,V,W,P\n 1.000000 0.000000 1.000000 0.000000\n" +
                 "### phase two\n" + profile +
                 " 4.2 4.2 4.2 90 90 90\n# Gaussian parameters - U,V,W,P\n 2.000000 0.000000 2.000000 0.000000\n");
  ASSERT_EQ(readm40(), 0) << messages();
  const std::string m40 = writem40(), m41 = readbytes("s.m41");
  ASSERT_NE(m41.find("### phase two"), std::string::npos) << m41;
  cm4.AtX(1, 1) = 0.25f;
  pwdc.GaussPar(3, 2) = 2.e8f;
  messages();
  units.ErrFlag = 0;
  iom40(1, 0);
  EXPECT_EQ(units.ErrFlag, 1);
  const std::string shown = messages();
  EXPECT_NE(shown.find("Error - the value is too large to be written to M41"), std::string::npos) << shown;
  // The key of W of the second phase, with the phase.
  EXPECT_NE(shown.find("phase two, parameter " + std::to_string(26500 + 100 + 57 + 2) + " = 0.200000E+09"),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("EOF"), std::string::npos) << shown;
  EXPECT_EQ(readbytes("s.m40"), m40);
  EXPECT_EQ(readbytes("s.m41"), m41);
  EXPECT_FALSE(std::filesystem::exists("s.m40.tmp"));
  EXPECT_FALSE(std::filesystem::exists("s.m41.tmp"));
}

}  // namespace
