// The CIF writer: basic CIFs of the simulated structures against golden files that
// tools/ref/cif_readback.py checked with gemmi, and the pieces of the structure block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "exchange/makefinalcif.h"
#include "exchange/readcif.h"
#include "exchange/zshelxe.h"
#include "cifverdict.h"
#include "import_scratch.h"
#include "platform/blocks/control.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

using namespace vorn;
using importtest::readbytes;
using importtest::verdictok;
using importtest::writebytes;

namespace {

std::string data(const std::string& rel) { return std::string(VORN_TEST_DATA) + "/" + rel; }

// The fixtures and golden files are numbered 01 to 30, so a single digit needs its leading zero: 9
// gives "09", 30 stays "30".
std::string two(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

}  // namespace

class CifOutputTest : public importtest::ImportTest {};

// Each structure is imported from its CIF and written again; the text must equal its golden file
// byte for byte. The verdict is asked for the golden file, so it holds for the written text only
// because the two are equal.
TEST_F(CifOutputTest, BasicCifOfSimulatedStructures) {
  const bool regenerate = std::getenv("VORN_WRITE_GOLDEN") != nullptr;
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE("structure " + two(n));
    // All thirty structures share the name s in one directory, so the model files of the previous
    // one go before the next import.
    for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
    writebytes("s.cif", readbytes(data("cif/structures/" + two(n) + ".cif")));
    units.ErrFlag = 0;
    readcif(0);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    // The test opens unit 55 and makebasiccif writes to it and closes it, as the check after the
    // call requires; the file is read back only then.
    ASSERT_EQ(unitopen(55, "basic.cif", UnitForm::Formatted, "unknown"), UnitOk);
    makebasiccif(0);
    EXPECT_FALSE(unitopened(55));
    const std::string written = readbytes("basic.cif");
    // Searching backwards from position 0 can match only at the very start, so this is a test of
    // the file's first line.
    EXPECT_EQ(written.rfind("data_(I)\n", 0), 0u);
    EXPECT_EQ(written.find("data_global"), std::string::npos);
    const std::string golden = data("cifout/" + two(n) + ".cif");
    // With VORN_WRITE_GOLDEN set, the golden file is replaced before the comparison, which then
    // cannot fail; in such a run only the verdict still judges the output.
    if (regenerate) writebytes(golden, written);
    EXPECT_EQ(written, readbytes(golden));
    EXPECT_TRUE(verdictok(two(n) + ".cif", readbytes(golden))) << "not checked by tools/ref/cif_readback.py";
  }
}

// The SHELX files of tools/ref/shelx_fixtures.py imported as the structure solution does and
// written as basic CIFs; tools/ref/cif_readback.py reads these back against cctbx's values.
TEST_F(CifOutputTest, BasicCifOfShelxImports) {
  const bool regenerate = std::getenv("VORN_WRITE_GOLDEN") != nullptr;
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE("r" + two(n));
    for (const char* ext : {".m40", ".m41", ".m50", ".m95", ".m91"}) std::remove(("s" + std::string(ext)).c_str());
    writebytes("s.ins", readbytes(data("shelx/r" + two(n) + ".ins")));
    units.ErrFlag = 0;
    csm4.sAtX(1, 1) = 0.002f;  // an s.u. of the structure before, which the import drops
    zshelxe(1);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    ASSERT_EQ(unitopen(55, "basic.cif", UnitForm::Formatted, "unknown"), UnitOk);
    makebasiccif(0);
    const std::string written = readbytes("basic.cif");
    // The search starts at this atom item because parentheses earlier in the file are legitimate,
    // such as those in the block name data_(I). The s.u. planted in sAtX before the import would
    // show up here as a "(" if it survived.
    EXPECT_EQ(written.find('(', written.find("_atom_site_disorder_group")), std::string::npos);  // no s.u. in the file
    const std::string golden = data("cifout/shelx_r" + two(n) + ".cif");
    if (regenerate) writebytes(golden, written);
    EXPECT_EQ(written, readbytes(golden));
    EXPECT_TRUE(verdictok("shelx_r" + two(n) + ".cif", readbytes(golden))) << "not checked by tools/ref/cif_readback.py";
  }
}

// Under "use one s.u. digit" every s.u. has one digit; tools/ref/cif_readback.py checks the
// digits and the values against the imported model.
TEST_F(CifOutputTest, BasicCifUnderTheOneDigitRule) {
  writebytes("s.cif", readbytes(data("cif/structures/09.cif")));
  readcif(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // The rounding rule is global and is read while the CIF is written, so it is switched only
  // around makebasiccif and set back for the tests that run later in the same process.
  control.RoundAsActa = false;
  ASSERT_EQ(unitopen(55, "basic.cif", UnitForm::Formatted, "unknown"), UnitOk);
  makebasiccif(0);
  control.RoundAsActa = true;
  const std::string written = readbytes("basic.cif");
  EXPECT_NE(written.find("\n_cell_angle_gamma                        90.00(1)\n"), std::string::npos) << written;
  const std::string golden = data("cifout/onesu_09.cif");
  if (std::getenv("VORN_WRITE_GOLDEN") != nullptr) writebytes(golden, written);
  EXPECT_EQ(written, readbytes(golden));
  EXPECT_TRUE(verdictok("onesu_09.cif", readbytes(golden))) << "not checked by tools/ref/cif_readback.py";
}

TEST_F(CifOutputTest, VolumeSuAgainstMonteCarlo) {
  // tools/ref/cif_volume_su.py: sigma(V) of 2e6 normal draws of the six parameters.
  const float cases[][13] = {
      {5.4321f, 6.1234f, 7.3456f, 90.f, 90.f, 90.f, 0.0012f, 0.0009f, 0.0011f, 0.f, 0.f, 0.f, 0.074466f},
      {7.123f, 9.456f, 11.789f, 90.f, 104.25f, 90.f, 0.002f, 0.003f, 0.004f, 0.f, 0.05f, 0.f, 0.45126f},
      {3.8208f, 4.9671f, 6.4954f, 83.f, 109.f, 129.f, 0.0003f, 0.0004f, 0.0005f, 0.002f, 0.f, 0.012f, 0.020328f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    const double ca = std::cos(c[3] * kToRad), cb = std::cos(c[4] * kToRad), cg = std::cos(c[5] * kToRad);
    // The blocks count from 1 and the table from 0: i = 1 takes the length c[0] and its s.u. c[6],
    // i = 6 the angle c[5] and its s.u. c[11].
    for (int i = 1; i <= 6; ++i) {
      metrics.CellDir(i, 1, 1) = c[i - 1];
      metrics.CellEsd(i, 1) = c[i + 5];
    }
    // cifvolumesu takes no arguments, so the volume in the block has to be made to match the cell
    // just stored. For right angles the root is 1 and V is a*b*c.
    metrics.CellVolume(1, 1) =
        static_cast<float>(c[0] * c[1] * c[2] * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg));
    // The tolerance is relative, 5 % of the simulated value: 0.0226 for the second case.
    EXPECT_NEAR(cifvolumesu(), c[12], 0.05 * c[12]);
  }
}

// With carbon present C comes first, H second and the rest by the alphabet. A count of 1 is
// written out (N1), a fraction keeps its decimals (O0.5), and the quotes belong to the returned
// text because it contains blanks.
TEST_F(CifOutputTest, FormulaInHillOrder) {
  struct Case {
    std::vector<std::pair<const char*, float>> types;
    const char* formula;
  };
  const Case cases[] = {
      {{{"O", 2.f}, {"H", 10.f}, {"C", 12.f}, {"N", 1.f}}, "'C12 H10 N1 O2'"},
      {{{"O", 0.5f}, {"Cl", 2.f}, {"H", 2.f}, {"Ca", 1.f}}, "'Ca1 Cl2 H2 O0.5'"},  // no carbon: all alphabetical
      {{{"Si", 3.f}, {"C", 1.f}}, "'C1 Si3'"},
  };
  for (const Case& c : cases) {
    // NFormula alone limits what is read. The last case has two types while H and Ca of the case
    // before still stand in places 3 and 4, and they must not reach the formula.
    cabs.NFormula = static_cast<int>(c.types.size());
    for (int t = 1; t <= cabs.NFormula; ++t) {
      cabs.FormulaAt(t, 1) = tofield(c.types[t - 1].first, 2);
      cabs.FormulaCount(t, 1) = c.types[t - 1].second;
    }
    EXPECT_EQ(ciformula(), c.formula);
  }
}

// A section counts only when it is closed by "end" and has real values: refine with nothing but
// "?" is reported, and so is dist when the file stops early. Powder data need only refine and
// dist. The names come back in one fixed order, separated by blanks.
TEST_F(CifOutputTest, MissingSummaryComponents) {
  struct Case {
    const char* summary;  // nullptr: no summary
    bool powder;
    const char* missing;
  };
  const char* complete =
      "datred\n n 12\nend\nmakem91\n n 3\nend\nrefine\n r 0.03\nend\nfourier\n max 0.3\nend\ndist\n d 1\nend\n";
  const Case cases[] = {
      {nullptr, false, "datred makem91 refine fourier dist"},
      {nullptr, true, "refine dist"},
      {complete, false, ""},
      {"datred\n n 12\nend\nrefine\n r ?\n gof ?\nend\ndist\n d 1\nend\n", false, "makem91 refine fourier"},
      {"refine\n r 0.03\nend\ndist\n d 1\n", true, "dist"},  // the file ends before "end"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary ? c.summary : "none");
    // Unit 0 tells cifmissingcomponents that there is no summary to read.
    int unit = 0;
    if (c.summary) {
      writebytes("check.smr", c.summary);
      ASSERT_EQ(unitopen(89, "check.smr", UnitForm::Formatted, "old"), UnitOk);
      unit = 89;
    }
    EXPECT_EQ(cifmissingcomponents(unit, c.powder), c.missing);
    // Unit 89 must be free again before the next case opens it; the call is also made for cases
    // that opened nothing.
    unitclose(89);
  }
}

TEST_F(CifOutputTest, OperatorTexts) {
  // The operator -x,y,-z with a translation 0.00001 below 1 (written as 0), its inverted copy
  // and the C centring added; the inverted copy keeps the translation.
  writebytes("s.cif", readbytes(data("cif/structures/" + two(1) + ".cif")));
  readcif(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  symm.NSymm = 1;
  // Elements 1, 5 and 9 are the diagonal of the 3x3 matrix, here -1, 1, -1, which gives -x,y,-z.
  for (int e = 1; e <= 9; ++e) symm.SymmRot(e, 1, 1, 1) = e == 1 || e == 9 ? -1.f : e == 5 ? 1.f : 0.f;
  const float t[3] = {0.f, 0.f, 0.49999f + 0.5f};
  for (int i = 1; i <= 3; ++i) symm.SymmTrans(i, 1, 1, 1) = t[i - 1];
  symm.NLattVec = 2;
  for (int i = 1; i <= 3; ++i) symm.CentrVec(i, 2, 1, 1) = i < 3 ? 0.5f : 0.f;
  struct Case {
    int half, cent;
    const char* text;
  };
  std::string text;
  // half 2 negates the rotation but keeps the translation, so -x,y,-z becomes x,-y,z. cent 2 adds
  // the second lattice vector (1/2,1/2,0), giving 1/2-x,1/2+y,-z. In all three the 0.99999 along z
  // must vanish instead of appearing as 1.
  for (const Case& c : {Case{1, 1, "-x,y,-z"}, Case{2, 1, "x,-y,z"}, Case{1, 2, "1/2-x,1/2+y,-z"}}) {
    codesymcif(1, c.half, c.cent, text);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(CifOutputTest, FullCifWithSummary) {
  const bool regenerate = std::getenv("VORN_WRITE_GOLDEN") != nullptr;
  writebytes("s.cif", readbytes(data("cif/structures/09.cif")));
  readcif(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // An existing s.cif would raise the rewrite question, whose batch answer No leaves the file
  // unwritten; the end of this test relies on exactly that.
  std::remove("s.cif");
  // All five sections are filled, so no question about missing components arises. The absorption
  // record supplies type 3 (gaussian), mu, T_min and T_max in that order, and F(000) 212.0 must
  // come out as the integer 212.
  writebytes("s.smr",
             "datred\n n 12\nend\nmakem91\n n 3\nend\nrefine\nextinction: 1 1 1\nF(000): 212.0\n"
             "absorption: 3 1.234 0.712 0.843\nend\nfourier\n max 0.3\nend\ndist\n d 1\nend\n");
  writebytes("s.m83", "1 0 0 12.0 11.5 0.3\n");
  makefinalcif();
  // The structure-factor companion: its block line, an empty line, the loop of .m83.
  EXPECT_EQ(readbytes("s-FoFc.cif"),
            "data_(I)\n\nloop_\n _refln_index_h\n _refln_index_k\n _refln_index_l\n _refln_F_squared_meas\n"
            " _refln_F_squared_calc\n _refln_F_squared_sigma\n1 0 0 12.0 11.5 0.3\n");
  const std::string written = readbytes("s.cif");
  ASSERT_FALSE(written.empty()) << messages();
  EXPECT_EQ(written.rfind("\n" + ("#" + std::string(71, '=')) + "\ndata_global\n", 0), 0u);
  for (const char* line : {"\nBecker, P. J. & Coppens, P. (1974). Acta Cryst. A30, 129-153.\n",
                           "\n_exptl_absorpt_correction_type           gaussian\n",
                           "\n_exptl_absorpt_correction_T_min          0.712\n",
                           "\n_exptl_absorpt_correction_T_max          0.843\n",
                           "\n_exptl_absorpt_coefficient_mu            1.234\n",
                           "\n_exptl_crystal_F_000                     212\n", "\ndata_(I)\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line;
  EXPECT_EQ(written.find("# Version"), std::string::npos);  // the version line of the references
  const std::string golden = data("cifout/full_09.cif");
  if (regenerate) writebytes(golden, written);
  EXPECT_EQ(written, readbytes(golden));
  EXPECT_TRUE(verdictok("full_09.cif", readbytes(golden))) << "not checked by tools/ref/cif_readback.py";

  // The rewrite question answered No (the batch default) leaves the file as it was.
  writebytes("s.cif", "old\n");
  writebytes("s-FoFc.cif", "old companion\n");
  makefinalcif();
  EXPECT_EQ(readbytes("s.cif"), "old\n");
  EXPECT_EQ(readbytes("s-FoFc.cif"), "old companion\n");
}

// The import gives a (3+1)-dimensional model, and the second part is then set directly in the
// block.
TEST_F(CifOutputTest, CompositeOfTwoPartsInSuperspace) {
  writebytes("s.cif", readbytes(data("cif/modulated_cossin.cif")));
  readcif(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  ASSERT_EQ(modul.NDim, 4);
  comp.NComp = 2;
  // Part 2 exchanges a with q: W = ((0 0 0 1) (0 1 0 0) (0 0 1 0) (1 0 0 0)).
  for (int e = 1; e <= 16; ++e) {
    comp.WMat(e, 1, 1) = e % 5 == 1 ? 1.f : 0.f;
    // The element -0.2 must be printed as a plain 0: the matrices are written as whole numbers,
    // and a "-0" would break the expected rows below.
    comp.WMat(e, 2, 1) = e == 4 || e == 13 || e == 6 || e == 11 ? 1.f : e == 2 ? -0.2f : 0.f;
  }
  ASSERT_EQ(unitopen(55, "basic.cif", UnitForm::Formatted, "unknown"), UnitOk);
  makebasiccif(0);
  const std::string written = readbytes("basic.cif");
  std::string names;
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) names += "_cell_subsystem_matrix_W_" + std::to_string(i) + "_" + std::to_string(j) + "\n";
  // The expected text runs on to the next item, _cell_formula_units_Z, so an extra row after the
  // second part would also fail.
  const std::string loop = "_cell_subsystems_number                  2\nloop_\n _cell_subsystem_code\n"
                           " _cell_subsystem_description\n" + names +
                           "?              '1-st subsystem'\n   1   0   0   0\n   0   1   0   0\n   0   0   1   0\n"
                           "   0   0   0   1\n?              '2-nd subsystem'\n   0   0   0   1\n   0   1   0   0\n"
                           "   0   0   1   0\n   1   0   0   0\n_cell_formula_units_Z";
  EXPECT_NE(written.find(loop), std::string::npos) << written;
  EXPECT_EQ(written.find("_space_group_name_Hall"), std::string::npos);
  // The symbol P-1(abg)0 with the Greek letters coded, operators over x1..x4, the vector row.
  for (const char* line : {"\n_space_group_ssg_name                    'P-1(\\a\\b\\g)0'\n", "\n 2   -x1,-x2,-x3,-x4\n",
                           "\n_cell_modulation_dimension               1\n", "\n 1   0.00000   0.00000   0.30000\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << written;
}

TEST(CifOutputNames, CompanionFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"s.cif", "s-FoFc.cif"}, {"out", "out-FoFc"}, {"dir.v2/out", "dir.v2/out-FoFc"}, {"a.b.cif", "a.b-FoFc.cif"}};
  // The suffix goes before the last extension only (a.b.cif gives a.b-FoFc.cif), and a dot in a
  // directory name is no extension (dir.v2/out).
  for (auto [output, companion] : cases) EXPECT_EQ(fofcname(output), companion);
}

// tools/ref/cif_words.py reads each value back with gemmi.
TEST(CifOutputNames, ValuesReadBackAsThemselves) {
  // A bare ? or . has a special meaning in CIF, so as text it is quoted. A quote mark ends a
  // string only before a blank: C1' stays bare, a' b needs double quotes, and a text with both
  // marks before blanks becomes a semicolon field.
  const std::pair<const char*, const char*> cases[] = {
      {"O1", "O1"},          {"C1'", "C1'"},         {"?", "'?'"},          {".", "'.'"},
      {"_a", "'_a'"},        {"#1", "'#1'"},         {"O 1", "'O 1'"},      {"a' b", "\"a' b\""},
      {"[x]", "'[x]'"},      {"a b'", "\"a b'\""},      {"a' \" b", "\n;a' \" b\n;"}};
  for (auto [text, value] : cases) EXPECT_EQ(cifword(text), value) << text;
}

TEST_F(CifOutputTest, WarningWithoutSummaryAnsweredNoWritesNothing) {
  writebytes("s.cif", readbytes(data("cif/structures/09.cif")));
  readcif(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  std::remove("s.cif");
  // Drops the console text of the import, so that shown holds only what makefinalcif prints.
  messages();
  makefinalcif();  // the batch run takes the preselected No
  const std::string shown = messages();
  EXPECT_NE(shown.find("DATRED MAKEM91 REFINE FOURIER DIST"), std::string::npos) << shown;
  EXPECT_NE(shown.find("is not present or complete!!!"), std::string::npos) << shown;
  EXPECT_FALSE(importtest::exists("s.cif"));
  // The working copy must not be left behind either when the answer is No.
  EXPECT_FALSE(importtest::exists("s.cif#new"));
}
