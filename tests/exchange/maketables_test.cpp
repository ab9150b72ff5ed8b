// Tables for publication made from the model in memory: the atomic tables of an unmodulated
// and a modulated structure, the molecular tables, and the distance table with its marks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "crystal/model/cm4.h"
#include "crystal/molec.h"
#include "crystal/model/ortho.h"
#include "exchange/maketables.h"
#include "exchange/symmetrycode.h"
#include "import_scratch.h"
#include "platform/blocks/control.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

using namespace vorn;
using importtest::ImportTest;
using importtest::readbytes;
using importtest::writebytes;
namespace fs = std::filesystem;

namespace {

const std::string Data = std::string(VORN_TEST_DATA) + "/";

// C-centred, non-centrosymmetric: an isotropic atom and an anisotropic one on the twofold
// axis with the stored occupancy 0.5.
const char* const Centred =
    "TITL centred\nCELL 1.54056 5.0000 7.0000 6.0000 90 105 90\nZERR 2 0.001 0.001 0.001 0 0.01 0\n"
    "LATT -7\nSYMM -X,Y,-Z\nSFAC C N\nUNIT 8 4\nFVAR 1.0\n"
    "C1 1 0.12000 0.23000 0.34000 11.00000 0.02000\n"
    "N1 2 0.00000 0.41000 0.00000 10.50000 0.020 0.030 0.025 0 0.005 0\nEND\n";

class Tables : public ImportTest {
 protected:
  void TearDown() override {
    control.RoundAsActa = true;
    ImportTest::TearDown();
  }
};

// Occupancy times the site order (N1: 0.5 on the twofold axis gives 1), Uiso from B, Ueq,
// U by the conversion factors, no empty cell after the name; the s.u. digits by the setting;
// an atom without ADP gets "-".
TEST_F(Tables, UnmodulatedAtoms) {
  struct Case {
    bool acta;
    int adp;  // ADP order of C1
    const char* c1;
  };
  const Case cases[] = {
      {true, 1, "C1;1; 0.120(12); 0.2300(4); 0.34; 0.0200(2)"},
      {false, 1, "C1;1; 0.12(1); 0.2300(4); 0.34; 0.0200(2)"},
      {true, 0, "C1;1; 0.120(12); 0.2300(4); 0.34;-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c1);
    importins(Centred);
    readback();
    csm4.sAtX(1, 1) = 0.0123f;
    csm4.sAtX(2, 1) = 0.0004f;
    csm4.sBeta(1, 1) = 0.0158f;
    csm4.sBeta(1, 2) = 0.00002f;
    cm4.AdpType(1) = c.adp;
    control.RoundAsActa = c.acta;
    exchange::maketables();
    EXPECT_EQ(units.ErrFlag, 0) << messages();
    EXPECT_EQ(readbytes("s.tba"), std::string("Positional parameters\n") + c.c1 +
                                      "\nN1;1; 0; 0.41; 0; 0.025152(8)\n\n"
                                      "ADP harmonic parameters\nN1; 0.02000(2); 0.03; 0.025; 0; 0.005; 0\n\n");
    const std::string shown = messages();
    EXPECT_NE(shown.find("Tables of atomic parameters saved to:    s.tba"), std::string::npos) << shown;
    // No summary: no distance table; no molecule: no molecular table.
    EXPECT_FALSE(fs::exists("s.tbd"));
    EXPECT_FALSE(fs::exists("s.tbm"));
    for (const auto& e : fs::directory_iterator("."))
      EXPECT_EQ(e.path().extension().string().rfind(".ta", 0) == 0 && e.path().extension() != ".tba", false)
          << e.path();
  }
}

// The (3+1)D model: an empty cell after the name or the occupancy where the wave rows carry
// their labels s,1 / c,1, a final ";" on every wave row, table 1 only for the atom with
// occupational waves, the ADP waves converted to U.
TEST_F(Tables, ModulatedAtoms) {
  writebytes("s.m50", readbytes(Data + "m50/modulated.m50"));
  writebytes("s.m40", readbytes(Data + "m40/modulated.m40"));
  readback();
  exchange::maketables();
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(readbytes("s.tba"), readbytes(Data + "tables/modulated.tba"));
}

// Centrosymmetric with the inversion implied: operator 2 is -x,1/2+y,1/2-z.
const char* const Centro =
    "TITL centro\nCELL 0.71073 5.4310 10.2000 7.7500 90 98.25 90\nZERR 4 0.001 0.001 0.001 0 0.01 0\n"
    "LATT 1\nSYMM -X,Y+1/2,-Z+1/2\nSFAC Fe O\nUNIT 4 6\nFVAR 0.85\n"
    "Fe1 1 0.10000 0.20000 0.30000 11.00000 0.01200\n"
    "O1 2 0.25000 0.12500 0.37500 11.00000 0.011 0.013 0.015 0.004 -0.003 0.002\nEND\n";

// Marks in the order of first use, one numeral for a repeated operation, n = NSymm + 1 the
// inversion, the central atom unmarked, unreadable records skipped, the footnotes after the
// line of one blank (written, as every record, without trailing blanks).
TEST_F(Tables, DistancesAndAnglesWithTheirMarks) {
  importins(Centro);
  readback();
  writebytes("s.smr",
             "rfactors1: 0.03 0.04\n"
             "distance: Fe1 O1 1.9234 0.0012 . 2_655\n"
             "Angle: O1 Fe1 O1 95.123 0.05 3_555 . 2_655\n"
             "distance: Fe1 O1 x 0.1 . .\n"
             "distance:\tFe1\tO1 2.5 0 . 4_565\n"
             "distance: Fe1 Fe1 3.1 0.002 . bad\n"
             "distance: O1 O1 2.8 0.003 . .\n");
  exchange::maketables();
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(readbytes("s.tbd"),
            "Fe1-O1^i^;1.9234(12)\n"
            "O1^ii^-Fe1-O1^i^;95.12(5)\n"
            "Fe1-O1^iii^;2.5\n"
            "Fe1-Fe1;3.100(2)\n"
            "O1-O1;2.800(3)\n"
            "\n"
            "(i)                 1-x,1/2+y,1/2-z\n"
            "(ii)                -x,-y,-z\n"
            "(iii)               x,3/2-y,1/2+z\n");
  EXPECT_NE(messages().find("Distances and angles to:                 s.tbd"), std::string::npos);
}

TEST_F(Tables, DistanceTableWithoutRowsOrSummary) {
  importins(Centro);
  readback();
  // Without a summary an older table stays.
  writebytes("s.tbd", "older\n");
  exchange::maketables();
  EXPECT_EQ(readbytes("s.tbd"), "older\n");
  // An empty summary counts as none.
  writebytes("s.smr", "");
  exchange::maketables();
  EXPECT_EQ(readbytes("s.tbd"), "older\n");
  // A summary without distances: the older table goes.
  writebytes("s.smr", "rfactors1: 0.03 0.04\n");
  exchange::maketables();
  EXPECT_FALSE(fs::exists("s.tbd"));
  EXPECT_EQ(messages().find("Distances and angles to:"), std::string::npos);
}

// Twenty operations have numerals; a further one is marked "^?^" without a footnote.
TEST_F(Tables, TwentyOneOperations) {
  importins(Centro);
  readback();
  std::string smr;
  for (int k = 0; k < 21; ++k) smr += "distance: Fe1 O1 2.0 0.001 . 2_" + std::to_string(551 + k % 5 + 10 * (k / 5)) + "\n";
  writebytes("s.smr", smr);
  exchange::maketables();
  const std::string tbd = readbytes("s.tbd");
  EXPECT_NE(tbd.find("Fe1-O1^xx^;"), std::string::npos) << tbd;
  EXPECT_NE(tbd.find("Fe1-O1^?^;"), std::string::npos) << tbd;
  EXPECT_NE(tbd.find("\n(xx)  "), std::string::npos) << tbd;
  EXPECT_EQ(tbd.find("(xxi)"), std::string::npos) << tbd;
}

// A modulated structure: average, minimum and maximum, each with its s.u.
TEST_F(Tables, ModulatedDistances) {
  writebytes("s.m50", readbytes(Data + "m50/modulated.m50"));
  writebytes("s.m40", readbytes(Data + "m40/modulated.m40"));
  readback();
  writebytes("s.smr", "distance: Ni1 O1 2.001 0.002 1.95 0.003 2.07 0.004 . .\ndistance: Ni1 O1 2.0 0.1 . .\n");
  exchange::maketables();
  EXPECT_EQ(readbytes("s.tbd"), "Ni1-O1;2.001(2);1.950(3);2.070(4)\n\n");
}

// Rigid bodies: the label cells Benzene#1 and #2, angles with 3 decimals, the three TLS
// rows of each position as stored, no TLS rows for the molecule without TLS; the model atoms
// under their molecule's header in the atomic tables.
TEST_F(Tables, MolecularTables) {
  writebytes("s.m50", readbytes(Data + "tls/mono.m50"));
  writebytes("s.m40", readbytes(Data + "tls/tls.m40"));
  readback();
  molecp.PosAngles(1, 1) = 12.3456f;
  molecs.sPosAngles(1, 1) = 0.0123f;
  molecp.PosTrans(2, 2) = 0.25f;
  molecs.sPosTrans(2, 2) = 0.0004f;
  exchange::maketables();
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(readbytes("s.tbm"), readbytes(Data + "tables/tls.tbm"));
  EXPECT_EQ(readbytes("s.tba"), readbytes(Data + "tables/tls.tba"));
  EXPECT_NE(messages().find("Tables of molecular parameters saved to: s.tbm"), std::string::npos);
}

// ADP order 6: tables 4 to 7 under their anharmonic headers, one row each.
TEST_F(Tables, AnharmonicOrderSix) {
  importins(Centred);
  readback();
  cm4.AdpType(2) = 6;
  for (int l = 1; l <= 10; ++l) cm4.C3(l, 2) = 0.0001f * l;
  for (int l = 1; l <= 28; ++l) cm4.F6(l, 2) = -0.000001f * l;
  csm4.sF6(28, 2) = 0.0000012f;
  exchange::maketables();
  const std::string tba = readbytes("s.tba");
  EXPECT_NE(tba.find("\n\nADP anharmonic parameters of 3rd order\nN1; 0.0001; 0.0002; 0.0003;"), std::string::npos) << tba;
  for (const char* h : {"4th order\nN1; 0;", "5th order\nN1; 0;", "6th order\nN1;-0.000001;-0.000002;"})
    EXPECT_NE(tba.find(std::string("\n\nADP anharmonic parameters of ") + h), std::string::npos) << h;
  // The row of 28 coefficients is written whole.
  EXPECT_NE(tba.find(";-0.000027;-0.0000280(12)\n\n"), std::string::npos) << tba;
  EXPECT_EQ(tba.find("C1; 0.0001"), std::string::npos);
}

// Two phases: a phase line before each phase's block, each with its own atoms.
TEST_F(Tables, TwoPhases) {
  for (const char* e : {".m50", ".m40", ".m41"})
    writebytes(std::string("s") + e, readbytes(Data + "refine/powderbatch/twophase" + e));
  readback();
  exchange::maketables();
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(readbytes("s.tba"),
            "#Phase: Si\nPositional parameters\nSi1;1; 0; 0; 0; 0.006\n\n"
            "#Phase: Mono\nPositional parameters\nC1;1; 0.11; 0.23; 0.31; 0.015\nO1;1; 0.37; 0.08; 0.19; 0.019\n"
            "O2;1; 0.21; 0.41; 0.07; 0.018\nN1;1; 0.43; 0.33; 0.41; 0.016\n\n");
  EXPECT_EQ(metrics.KPhase, 1);
}

// An atom with orthogonalised functions: its positional and ADP wave rows labelled o,1, o,2 …
// (the count starting again in each table), the occupational ones still s,1 / c,1, and its
// rows of the definition in the last table.
TEST_F(Tables, OrthogonalisedFunctions) {
  writebytes("s.m50", readbytes(Data + "m50/modulated.m50"));
  writebytes("s.m40", readbytes(Data + "m40/modulated.m40"));
  readback();
  ortho.NOrtho = 1;
  for (int l = 1; l <= 5; ++l) ortho.OrthoUse(l, 1) = 1;
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) ortho.OrthoMat(i, j, 1) = i == j ? 1.f : 0.25f;
  const int o1 = 2;
  ASSERT_EQ(std::string(usedpart(cm4.Atom(o1))), "O1");
  cm4.OrthoSel(o1) = 1;
  exchange::maketables();
  const std::string tba = readbytes("s.tba");
  EXPECT_NE(tba.find("O1;; 1\n  ;s,1; 0.050(2);\n  ;c,1;-0.040(3);\n"), std::string::npos) << tba;
  EXPECT_NE(tba.find("\n  ;;o,1; 0.0100(10); 0.0200(10); 0.0300(10);\n  ;;o,2; 0; 0; 0;\n  ;;o,3; 0; 0; 0;\n"
                     "  ;;o,4; 0.0040(2); 0.0050(2); 0.0060(2);\n"),
            std::string::npos)
      << tba;
  EXPECT_NE(tba.find("\n  ;o,1; 0.00127(13);"), std::string::npos) << tba;
  EXPECT_NE(tba.find("\n  ;o,2; 0; 0; 0; 0.000608;"), std::string::npos) << tba;
  const std::size_t last = tba.find("List of used orthogonalized functions\nO1;o1;");
  ASSERT_NE(last, std::string::npos) << tba;
  // Four rows: twice the two positional waves.
  EXPECT_NE(tba.find("\n   o4;", last), std::string::npos) << tba.substr(last);
  EXPECT_EQ(tba.find("o5;", last), std::string::npos) << tba.substr(last);
  EXPECT_EQ(tba.substr(tba.size() - 2), "\n\n");
}

// A modulated molecule: an empty cell after the label cell, the wave rows of a0, of the
// rotation and translation amplitudes, and those of T, L and S after their own rows.
TEST_F(Tables, ModulatedMolecule) {
  writebytes("s.m50", readbytes(Data + "m50/modulated.m50"));
  writebytes("s.m40", readbytes(Data + "m40/molecule.m40"));
  readback();
  exchange::maketables();
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(readbytes("s.tbm"), readbytes(Data + "tables/molecule.tbm"));
}

}  // namespace

// Codes through the centring vector of a C-centred cell: the same triplet shares a numeral,
// another lattice shift gets the next one.
TEST_F(Tables, CentringCodesShareTheirNumeral) {
  importins(Centred);
  readback();
  writebytes("s.smr",
             "rfactors1: 0.03 0.04\n"
             "distance: C1 N1 2.1234 0.0012 . 3_555\n"
             "distance: N1 N1 2.5 0.002 . 3_555\n"
             "distance: C1 C1 3.0 0.003 . 3_455\n");
  exchange::maketables();
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(readbytes("s.tbd"),
            "C1-N1^i^;2.1234(12)\n"
            "N1-N1^i^;2.500(2)\n"
            "C1-C1^ii^;3.000(3)\n"
            "\n"
            "(i)                 1/2+x,1/2+y,z\n"
            "(ii)                -1/2+x,1/2+y,z\n");
}
