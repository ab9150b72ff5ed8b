// The MEM input file: the symmetry block against gemmi's operations, the sections and their
// conditional lines, the round trip through the reader, and the prior displacements against
// cctbx.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "memexport_scratch.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

using namespace vorn;
using namespace memtest;

namespace {

using Lines = std::vector<std::string>;

// Each line of the file becomes one element, in the key form that operations() builds. Being a
// set, it makes the order of operators and repeated entries irrelevant to the comparison.
std::set<std::string> reference(const std::string& name) {
  std::set<std::string> out;
  for (const std::string& l : lines(datafile(name))) out.insert(l);
  return out;
}

// Every case writes the same out.TolMEM, and the hand checks after the loop read that file again.
// They therefore apply to the last case, so p2c4 must stay at the end of the table.
TEST_F(MemTest, SymmetryBlockHoldsGemmisOperations) {
  struct Case {
    const char* name;
    int ndim;
    bool centro;
    const char* first;  // the identity line, right-justified in the width the texts need
  };
  const Case cases[] = {
      {"p21c", 3, true, "     x1     x2     x3"},
      {"c2c", 3, false, "     x1     x2     x3"},
      {"p63mmc", 3, true, "     x1     x2     x3"},
      {"p2c4", 4, false, "     x1     x2     x3     x4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(std::string(c.name) + ".m50");
    mempresets(0);
    memexportcmn.MemUseRefl = 0;
    const Lines out = write("out.TolMEM");
    ASSERT_EQ(modul.NDim, c.ndim);
    EXPECT_TRUE(has(out, c.centro ? "centro yes" : "centro no"));
    const Lines sym = block(out, "symmetry", "endsymmetry");
    // NSymm counts only one operator of each pair related by inversion. A centrosymmetric group
    // has both written out, so its block has twice NSymm lines; centring vectors go into a block
    // of their own and do not raise the count.
    EXPECT_EQ(static_cast<int>(sym.size()), (c.centro ? 2 : 1) * symm.NSymm);
    ASSERT_FALSE(sym.empty());
    EXPECT_EQ(sym[0], c.first);
    // operations() combines every symmetry line with every centring vector and reduces
    // translations modulo 24, so only the full set of three-dimensional operations has to agree,
    // not the choice of representatives. The internal row of p2c4 is not covered here and is
    // checked after the loop.
    EXPECT_EQ(operations(sym, block(out, "centers", "endcenters")), reference(std::string(c.name) + "_ops.txt"));
    EXPECT_EQ(startswith(out, "qvectors"), c.ndim > 3);
    EXPECT_EQ(has(out, std::string("dimension  ") + std::to_string(c.ndim)), true);
  }
  // The internal row of the (3+1) operators: -x4, 1/2-x4 and 1/2+x4 by hand, and q.
  const Lines out = lines("out.TolMEM");
  const Lines sym = block(out, "symmetry", "endsymmetry");
  const char* x4[] = {"x4", "-x4", "1/2-x4", "1/2+x4"};
  ASSERT_EQ(sym.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    std::istringstream in(sym[static_cast<std::size_t>(i)]);
    std::string w[4];
    in >> w[0] >> w[1] >> w[2] >> w[3];
    EXPECT_EQ(w[3], x4[i]) << i;
  }
  // The trailing digits come from single precision: 0.31 and 0.23 stored as float print as
  // 0.310000002 and 0.230000004 with nine decimals.
  EXPECT_EQ(block(out, "qvectors", "endqvectors"), (Lines{"   0.310000002   0.000000000   0.230000004"}));
  EXPECT_EQ(out[6], "cell     7.1000    5.3000    9.2000   90.00  104.00   90.00");
  // At five divisions per unit of cell length the targets are 35.5, 26.5 and 46, giving 36, 27 and
  // 48; the internal axis gets 16. Reading by index also fixes the order of the header lines,
  // voxel directly before cell.
  EXPECT_EQ(out[5], "voxel   36  27  48  16");
}

TEST_F(MemTest, SixDimensionalOperatorsAreNotCutAtColumn80) {
  load("p21c.m50");
  // The symmetry just loaded is overwritten by one hand-made operator, so this has to follow
  // load(). ICentro = 2 means no inversion centre, which is why a single line is expected in the
  // block.
  modul.NDim = 6;
  modul.NDimI = 3;
  symm.NSymm = 1;
  symm.ICentro = 2;
  symm.NLattVec = 1;
  // The matrix is stored column by column: the coefficient of column c in row r, both from zero,
  // is at c * 6 + r. So 2 * 6 + 3 = 15 is the x3 coefficient of the fourth component, and the
  // diagonal 1 at 3 * 6 + 3 is replaced by -1 below.
  float rot[36] = {};
  for (int i = 0; i < 6; ++i) rot[i * 6 + i] = 1.f;
  rot[2 * 6 + 3] = 1.f;  // x4 -> 1/2 + x3 - x4 + x5 - x6, the longest text (15) there is
  rot[3 * 6 + 3] = -1.f;
  rot[4 * 6 + 3] = 1.f;
  rot[5 * 6 + 3] = -1.f;
  for (int k = 1; k <= 36; ++k) symm.SymmRot(k, 1, 1, 1) = rot[k - 1];
  for (int k = 1; k <= 6; ++k) symm.SymmTrans(k, 1, 1, 1) = k == 4 ? 0.5f : 0.f;
  mempresets(0);
  memexportcmn.MemUseRefl = 0;
  const Lines sym = block(write("six.TolMEM"), "symmetry", "endsymmetry");
  ASSERT_EQ(sym.size(), 1u);
  // w = 16: the six components need 96 columns.
  const int w = 16;
  EXPECT_EQ(static_cast<int>(sym[0].size()), 6 * w);
  // The column width is the longest text plus one blank, 15 + 1, so neighbouring components stay
  // separated even when one fills its field.
  EXPECT_EQ(sym[0].substr(3 * w, w), " 1/2+x3-x4+x5-x6");
  // The sixth component starts at column 5 * 16 = 80, so it is exactly the part a cut at 80
  // columns would lose.
  EXPECT_EQ(sym[0].substr(5 * w), "              x6");
}

// Settings of every kind for one modulated structure.
void fullsettings() {
  // Fields not set here, such as the voxel division, keep their preset values, so mempresets() has
  // to run first. The atom flags need the two atoms of the loaded structure, and the t range with
  // index 1 belongs to its single internal axis.
  Memexportcmn& m = memexportcmn;
  m.MemTitle = tofield("mixed run", MemTextLen);
  m.MemPerform = 3;
  m.MemUseMem = m.MemUseCf = m.MemUsePrior = m.MemUseKelv = 1;
  m.MemUseRefl = 0;
  m.MemAlgorithm = 2;
  m.MemAim = 1.5f;
  m.MemRate = 0.75f;
  m.MemConOrder = 4;
  m.MemConWeight = 3;
  m.MemInitDensity = 2;
  m.MemPriorFormat = tofield("TMascii", MemTextLen);
  m.MemPriorFile = tofield("prior.raw", MemTextLen);
  m.MemTwoChannel = 1;
  m.MemPriorSf = 1;
  m.MemPdcSMin = 0.1f;
  m.MemPdcSMax = 0.9f;
  m.MemPdcSigma = 0.02f;
  m.MemPdcMaxSat = 2;
  // With the automatic choice on, the file would say "delta AUTO" and the number would not be
  // tested; the seed below is switched to manual for the same reason.
  m.CfDeltaAuto = 0;
  m.CfDelta = 0.35f;
  m.CfDeltaFraction = 1;
  m.CfWeakRatio = 0.2f;
  m.CfBiso = 1.25f;
  m.CfSeedAuto = 0;
  m.CfSeed = 4711;
  m.CfSearchSymmetry = 2;
  m.PriorOutputFile = tofield("s_p.m81", MemTextLen);
  m.PriorAtom(1) = true;
  m.KelvMaxima = 2;
  m.KelvAtom(2) = true;
  m.KelvPosition = 2;
  m.KelvTolerance = 0.2f;
  m.KelvFullCell = 1;
  m.KelvScale = 2;
  m.KelvPLimit = 0.5f;
  m.KelvCenterOfCharge = 1;
  m.KelvChLimit = 0.3f;
  m.KelvChLimList = 0.15f;
  m.KelvChLimAbsolute = 0;
  m.KelvProjection = 0;
  m.KelvAddBorder = 0.15f;
  m.KelvTStart(1) = 0.1f;
  m.KelvTEnd(1) = 0.9f;
  m.KelvTStep(1) = 0.05f;
  m.KelvWriteM40 = 1;
  m.KelvM40File = tofield("k.m40", MemTextLen);
  m.KelvNumberOfAtoms = 24;
}

TEST_F(MemTest, WriteReadWriteGivesTheSameFile) {
  load("p2c4.m50");
  mempresets(0);
  fullsettings();
  const Lines first = write("a.TolMEM");
  EXPECT_TRUE(has(first, "algorithm MEMSys 4 1  1.500  0.750 0.05"));
  EXPECT_TRUE(has(first, "conweight H3"));
  EXPECT_TRUE(has(first, "priorsf  0.100 0.900 0.020 2"));
  EXPECT_TRUE(has(first, "delta  0.350 fraction"));
  EXPECT_TRUE(has(first, "numberofatoms  24"));
  EXPECT_TRUE(has(first, "composition C O"));
  EXPECT_TRUE(has(first, "chlimlist    0.1500 relative"));
  EXPECT_TRUE(has(first, "  0.10  0.90  0.05"));

  // Everything back to other values, the fields the reader does not restore kept.
  const Memexportcmn kept = memexportcmn;
  // Another mode replaces the settings, so that equality at the end shows what the reader
  // restored. The atom selections, the m40 switch and the number of atoms are copied back from
  // kept, because the reader does not bring them back and the second file would differ.
  mempresets(1);
  memexportcmn.PriorAtom = kept.PriorAtom;
  memexportcmn.KelvAtom = kept.KelvAtom;
  memexportcmn.KelvWriteM40 = kept.KelvWriteM40;
  memexportcmn.KelvNumberOfAtoms = kept.KelvNumberOfAtoms;
  memexportcmn.MemUseRefl = 0;
  // The name is set after mempresets(), which puts its own default there, s.inorvn for mode 1.
  memexportcmn.MemInputFile = tofield("a.TolMEM", MemTextLen);
  nactimem();
  EXPECT_EQ(memexportcmn.CfDeltaAuto, 0);
  EXPECT_FLOAT_EQ(memexportcmn.CfDelta, 0.35f);
  EXPECT_EQ(memexportcmn.CfDeltaFraction, 1);
  // All lines are compared, including those without a check of their own above. The two files have
  // different names, so the text must not depend on MemInputFile.
  EXPECT_EQ(write("b.TolMEM"), first);
}

TEST_F(MemTest, ConditionalLinesOfTheSections) {
  load("p21c.m50");
  struct Case {
    const char* what;
    void (*set)(Memexportcmn&);
    // Entries of present must equal a whole line, blanks included, while those of absent are only
    // line beginnings: "2channel" excludes both "2channel yes" and "2channel no".
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {"S-S defaults", [](Memexportcmn&) {}, {"algorithm S-S", "initialdensity flat", "title s"},
       {"conorder ", "conweight H", "2channel", "tlist", "addborder", "projection"}},
      {"S-S aim 2", [](Memexportcmn& m) { m.MemAim = 2.f; }, {"algorithm S-S AUTO  2.000"}, {}},
      {"S-S lambda", [](Memexportcmn& m) { m.MemLambda = 0.5f; }, {"algorithm S-S  0.500 1.000"}, {}},
      {"MEMSys bare", [](Memexportcmn& m) { m.MemAlgorithm = 2; }, {"algorithm MEMSys"}, {}},
      {"priorsf 3D",
       [](Memexportcmn& m) {
         // In three dimensions priorsf carries three numbers; the saturation limit that ends the
         // line of the modulated structure is left out.
         m.MemInitDensity = 2;
         m.MemPriorSf = 1;
       },
       {"initialdensity vorn", "initialfile s_prior.m81", "priorsf   0.000  1.500  0.010"}, {"2channel yes"}},
      {"blank title", [](Memexportcmn& m) { m.MemTitle = std::string(MemTextLen, ' '); }, {"title "}, {}},
      {"no prior atoms",
       [](Memexportcmn& m) {
         m.MemUsePrior = 1;
         m.PriorAtom.fill(false);
       },
       {"# Prior-specific keywords", "outputprior s_prior.m81"}, {}},
      {"Kelv atoms without charge",
       [](Memexportcmn& m) {
         // The scale and charge settings are the same as in the "Kelv all" case, where they
         // produce lines. Their absence here is thus due to KelvMaxima = 2 alone.
         m.MemUseKelv = 1;
         m.KelvMaxima = 2;
         m.KelvScale = 1;
         m.KelvCenterOfCharge = 0;
       },
       {"maxima atoms", "position absolute", "tolerance  0.150", "fullcell no"},
       {"scale", "centerofcharge", "chlimit"}},
      {"Kelv all",
       [](Memexportcmn& m) {
         m.MemUseKelv = 1;
         m.KelvScale = 1;
         m.KelvCenterOfCharge = 0;
       },
       {"maxima all", "scale angstrom", "centerofcharge no", "plimit    0.0000"}, {"writem40"}},
      {"CF seed",
       [](Memexportcmn& m) {
         m.MemUseCf = 1;
         m.CfSeedAuto = 0;
       },
       {"delta AUTO", "weakratio 0.000", "Biso   0.000", "randomseed     1000", "searchsymmetry average"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The presets come first in each round, since they would overwrite what set() changes and
    // would otherwise let settings of the previous case through.
    mempresets(0);
    memexportcmn.MemUseRefl = 0;
    c.set(memexportcmn);
    const Lines out = write("c.TolMEM");
    for (const std::string& l : c.present) EXPECT_TRUE(has(out, l)) << l;
    for (const std::string& l : c.absent) EXPECT_FALSE(startswith(out, l)) << l;
  }
  // A prior without atoms: the list is empty.
  mempresets(0);
  memexportcmn.MemUseRefl = 0;
  memexportcmn.MemUsePrior = 1;
  memexportcmn.PriorAtom.fill(false);
  EXPECT_TRUE(block(write("d.TolMEM"), "prioratoms", "endprioratoms").empty());
  // block() returns an empty list also when a marker is missing, so the check above cannot tell an
  // empty list from an absent section; this one does.
  EXPECT_TRUE(has(lines("d.TolMEM"), "endprioratoms"));
}

TEST_F(MemTest, ReaderMergesOnlyWhatTheFileNames) {
  load("p21c.m50");
  mempresets(1);  // CF and Kelv on
  fourtest::writebytes("r.TolMEM",
             "title other\n"
             "maxima nonsense\n"
             "perform XX\n"
             "voxel 10 x 12\n"
             "tolerance 0.4\n"
             "algorithm S-S AUTO  2.000\n"
             "# End of MEM-specific keywords\n");
  memexportcmn.MemInputFile = tofield("r.TolMEM", MemTextLen);
  // Cleared after the presets, so that a 1 found later can only come from the file.
  memexportcmn.MemUseKelv = 0;
  nactimem();
  const Memexportcmn& m = memexportcmn;
  EXPECT_EQ(usedpart(m.MemTitle), "other");
  EXPECT_EQ(m.MemUseKelv, 1);  // "maxima" sets the flag though its value is not recognised
  EXPECT_EQ(m.KelvMaxima, 1);
  EXPECT_EQ(m.MemPerform, 1);
  // The section flags follow the file in both directions: this one was on and goes off without a
  // keyword, while MemUseMem comes on through the MEM keywords.
  EXPECT_EQ(m.MemUseCf, 0);  // no charge-flipping keyword
  EXPECT_EQ(m.MemUseMem, 1);
  EXPECT_FLOAT_EQ(m.MemAim, 2.f);
  EXPECT_FLOAT_EQ(m.KelvTolerance, 0.4f);
  // The 10 before the bad field is not taken over either, so a partly readable line does not
  // change the first division.
  EXPECT_EQ(m.MemVoxel(1), 32);  // a value that does not parse keeps the old division
  EXPECT_EQ(m.MemUseRefl, 1);    // no "fbegin": the switch stays
}

TEST_F(MemTest, PriorDisplacementsMatchCctbx) {
  load("prior.m50", "prior.m40");
  mempresets(0);
  memexportcmn.MemUseRefl = 0;
  memexportcmn.MemUsePrior = 1;
  memexportcmn.PriorAtom(1) = memexportcmn.PriorAtom(2) = true;
  const Lines atoms = block(write("p.TolMEM"), "prioratoms", "endprioratoms");
  const Lines ref = lines(datafile("prior_u.txt"));
  ASSERT_EQ(atoms.size(), 2u);
  EXPECT_EQ(atoms[0].substr(0, 22), "C1      C     1.000000");
  for (std::size_t a = 0; a < 2; ++a) {
    std::istringstream want(ref[a]);
    for (int k = 0; k < 6; ++k) {
      double u = 0;
      want >> u;
      // The six displacements are cut out by column, ten characters each from column 54, so the
      // last starts at 104. Splitting at blanks would fail if a value filled its field.
      const double got = std::stod(atoms[a].substr(54 + 10 * static_cast<std::size_t>(k), 10));
      EXPECT_NEAR(got, u, 1.0e-6) << "atom " << a + 1 << " U" << k + 1;
    }
  }
}

}  // namespace
