// The CIF writer's atom-type loop by radiation and form-factor kind, the merging of split
// atoms, the site occupancy of modulated atoms, and the symmetry and cell items of section 6.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms/addspec.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/specat.h"
#include "crystal/spacegroups/spgroupfile.h"
#include "exchange/cifwriter.h"
#include "exchange/makefinalcif.h"
#include "exchange/readcif.h"
#include "import_scratch.h"
#include "platform/blocks/control.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

using namespace vorn;
using importtest::readbytes;
using importtest::writebytes;

namespace {

std::string data(const std::string& rel) { return std::string(VORN_TEST_DATA) + "/" + rel; }

// The item name padded as the writer pads it, and the value.
std::string item(const std::string& name, const std::string& value) {
  return "\n" + tofield(name, 40) + " " + value + "\n";
}

// The lines of text from the line after the one equal to first up to the first empty line.
std::vector<std::string> rowsafter(const std::string& text, const std::string& first) {
  std::vector<std::string> rows;
  std::istringstream in(text.substr(text.find("\n" + first + "\n") + first.size() + 2));
  for (std::string l; std::getline(in, l) && !l.empty() && l[0] != '_';) rows.push_back(l);
  return rows;
}

}  // namespace

class CifSitesTest : public importtest::ImportTest {
 protected:
  void load(const std::string& fixture) { loadtext(readbytes(data(fixture))); }
  void loadtext(const std::string& cif) {
    for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
    writebytes("s.cif", cif);
    units.ErrFlag = 0;
    readcif(0);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    std::remove("s.cif");
  }
  std::string basic() {
    EXPECT_EQ(unitopen(55, "basic.cif", UnitForm::Formatted, "unknown"), UnitOk);
    makebasiccif(0);
    return readbytes("basic.cif");
  }
  int slot(const char* name) {
    for (int i = 1; i <= cm4.NAtInd; ++i)
      if (usedpart(cm4.Atom(i)) == name) return i;
    return 0;
  }
};

// A fuzz input: a loop of position waves without the axis column. It stored its terms at axis
// 0, past the tables; now the import ends with an Error naming the row.
TEST_F(CifSitesTest, AWaveRowWithoutItsAxisIsAnError) {
  for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
  writebytes("s.cif", readbytes(data("cif/fuzz-wave-without-axis.cif")));
  units.ErrFlag = 0;
  readcif(0);
  const std::string m = messages();
  EXPECT_NE(m.find("names no axis"), std::string::npos) << m;
  EXPECT_NE(m.find("line"), std::string::npos) << m;
  std::remove("s.cif");
}

// X-rays with a 20-point table: pairs of lines of 9, 9 and 2 values from column 7; neutrons:
// the scattering length and the source on one line per type.
TEST_F(CifSitesTest, AtomTypeLoopByRadiationAndTableKind) {
  load("cif/structures/09.cif");
  const int kp = metrics.KPhase;
  ASSERT_EQ(atomy.NAtFormula, 4);
  atomy.FFType = 20;
  for (int t = 1; t <= 4; ++t)
    for (int n = 1; n <= 20; ++n) atomy.FFBasic(n, t, kp) = 8.f - 0.25f * static_cast<float>(n - 1) + static_cast<float>(t);
  atomy.FFra(1, kp) = 0.f;
  atomy.FFia(1, kp) = 0.f;
  std::string cif = basic();
  std::string stol = " stol ", f = "  f   ", table;
  auto flush = [&] {
    table += stol + "\n" + f + "\n";
    stol = " stol ", f = "  f   ";
  };
  for (int n = 1; n <= 20; ++n) {
    char b[16];
    std::snprintf(b, sizeof b, "%8.2f", 0.05 * (n - 1));
    stol += b;
    std::snprintf(b, sizeof b, "%8.3f", 8.0 - 0.25 * (n - 1) + 1);
    f += b;
    if (n % 9 == 0 || n == 20) flush();
  }
  const std::string loop = "loop_\n" + std::string(" _atom_type_symbol") + "\n" + std::string(" _atom_type_scat_dispersion_real") +
                           "\n" + std::string(" _atom_type_scat_dispersion_imag") + "\n" + std::string(" _atom_type_scat_source") +
                           "\n" + std::string(" _atom_type_scat_versus_stol_list") + "\n O    0.000   0.000\n" +
                           " 'International Tables Vol C Tables  4.2.6.8 and 6.1.1.1'\n;\n" + table + ";\n N ";
  EXPECT_NE(cif.find(loop), std::string::npos) << cif;
  EXPECT_EQ(table.substr(0, table.find('\n')).size(), 78u);  // nine fields end in column 78
  EXPECT_EQ(cif.find("_atom_type_scat_Cromer_Mann"), std::string::npos);

  atomy.Radiation = 2;
  for (int t = 1; t <= 4; ++t) atomy.FFn(t, kp) = 0.5f * static_cast<float>(t);
  cif = basic();
  EXPECT_NE(cif.find("loop_\n" + std::string(" _atom_type_symbol") + "\n" + std::string(" _atom_type_scat_length_neutron") +
                     "\n" + std::string(" _atom_type_scat_source") +
                     "\n O    0.500 International_Tables_Vol_C\n N    1.000 International_Tables_Vol_C\n"
                     " C    1.500 International_Tables_Vol_C\n Fe   2.000 International_Tables_Vol_C\n\n"),
            std::string::npos)
      << cif;
  EXPECT_EQ(cif.find("dispersion"), std::string::npos);
}

// Split entries of one site (O1 and its image by 2_1) give one row with the summed
// occupancy, the model keeps its own; an atom at occupancy 0 has no row; when no atom is
// left the loop has its header only and no anisotropic loop follows.
TEST_F(CifSitesTest, SplitAtomsMergeOnCopies) {
  load("cif/structures/09.cif");
  const int o1 = slot("O1"), n2 = slot("N2");
  ASSERT_GT(o1, 0);
  ASSERT_GT(n2, 0);
  const int image = cm4.NAtInd + 1;
  atcopy(o1, image);
  ++cm4.NAtInd;
  ++cm4.NAtAll;
  cm4.Atom(image) = tofield("O1b", 8);
  const float x = cm4.AtX(1, o1), y = cm4.AtX(2, o1), z = cm4.AtX(3, o1);
  cm4.AtX(1, image) = -x;
  cm4.AtX(2, image) = y + 0.5f;
  cm4.AtX(3, image) = -z + 0.5f + 0.00005f;  // 0.0005 A off, within the 0.001 A tolerance
  cm4.Ai(o1) = 0.125f;
  cm4.Ai(image) = 0.0625f;
  cm4.Ai(n2) = 0.f;
  specat();
  const std::string cif = basic();
  const std::vector<std::string> rows = rowsafter(cif, std::string(" _atom_site_disorder_group"));
  ASSERT_EQ(rows.size(), 3u) << cif;
  // O1 in the general position (multiplicity 4): occupancy 0.1875 with no s.u.
  EXPECT_EQ(rows[0].substr(0, 4), " O1 ");
  EXPECT_NE(rows[0].find(" Uiso 0.0453 4 0.1875 d . . ."), std::string::npos) << rows[0];
  EXPECT_EQ(rows[1].substr(0, 4), " C3 ");
  EXPECT_EQ(rows[2].substr(0, 5), " Fe1 ");
  EXPECT_EQ(cif.find("O1b"), std::string::npos);
  EXPECT_FLOAT_EQ(cm4.Ai(o1), 0.125f);
  EXPECT_FLOAT_EQ(cm4.Ai(image), 0.0625f);

  for (int i = 1; i <= cm4.NAtInd; ++i) cm4.Ai(i) = 0.f;
  cm4.AdpType(o1) = 2;
  const std::string empty = basic();
  EXPECT_TRUE(rowsafter(empty, std::string(" _atom_site_disorder_group")).empty()) << empty;
  EXPECT_EQ(empty.find("_atom_site_aniso_label"), std::string::npos);
}

// The site occupancy m a and its s.u. m s by hand: plain atoms, occupation waves (a0 enters
// the value and its s.u. replaces the atom's), crenels in one and in two dimensions.
TEST_F(CifSitesTest, SiteOccupancyOfModulatedAtoms) {
  struct Case {
    int ndimi, waves, crenel, m;
    float ai, sai, a0, sa0, c1, sc1, c2, sc2;
    float a, s;
  };
  const float crenel2 = 0.5f * 0.4f;
  const Case cases[] = {
      {0, 1, 0, 2, 0.5f, 0.01f, 0.6f, 0.02f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.02f},      // not modulated
      {1, 0, 0, 1, 0.5f, 0.01f, 0.6f, 0.02f, 0.f, 0.f, 0.f, 0.f, 0.5f, 0.01f},     // no occupation wave
      {1, 1, 0, 2, 0.5f, 0.01f, 0.6f, 0.02f, 0.f, 0.f, 0.f, 0.f, 0.6f, 0.02f},     // a a0, a s(a0)
      {1, 1, 0, 1, 0.5f, 0.01f, 0.6f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.3f, 0.01f},       // s(a0) 0: s kept
      {1, 1, 1, 1, 0.5f, 0.01f, 0.6f, 0.02f, 0.f, 0.f, 0.f, 0.f, 0.3f, 0.01f},     // crenel, one dimension
      {2, 2, 0, 1, 0.5f, 0.01f, 0.6f, 0.02f, 0.5f, 0.01f, 0.4f, 0.02f, 0.3f, 0.01f},  // harmonic, two
      {2, 2, 1, 3, 0.5f, 0.01f, 0.6f, 0.02f, 0.5f, 0.01f, 0.4f, 0.02f, 3 * crenel2,
       3 * std::sqrt(std::pow(crenel2 * 0.01f / 0.5f, 2.f) + std::pow(crenel2 * 0.02f / 0.4f, 2.f))},
      {2, 2, 1, 1, 0.5f, 0.01f, 0.6f, 0.02f, 0.5f, 0.01f, 0.f, 0.02f, 0.f, 0.f},   // a zero amplitude
  };
  const int i = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    modul.NDimI = c.ndimi;
    cm4.NWave(i, 1) = c.waves;
    cm4.ModFun(i, 1) = c.crenel;
    cm4.Ai(i) = c.ai;
    csm4.sAi(i) = c.sai;
    cm4.A0(i) = c.a0;
    csm4.sA0(i) = c.sa0;
    cm4.OccCos(1, i) = c.c1;
    csm4.sOccCos(1, i) = c.sc1;
    cm4.OccCos(2, i) = c.c2;
    csm4.sOccCos(2, i) = c.sc2;
    float a = -1.f, s = -1.f;
    cifout::siteoccupancy(i, c.m, a, s);
    EXPECT_NEAR(a, c.a, 1e-6f);
    EXPECT_NEAR(s, c.s, 1e-6f);
  }
  modul.NDimI = 0;
}

// Every Hall symbol the writer makes from the generator fields of spgroup.dat is the one that
// tools/ref/spgroup_hall.py found, by gemmi, to give the record's group.
TEST_F(CifSitesTest, HallSymbolsOfTheSpaceGroupTable) {
  std::ifstream ref(data("cifout/hall_symbols.txt"));
  const int unit = spgroupopen();
  ASSERT_GE(unit, 0);
  SpGroupRecord rec;
  int n = 0;
  for (std::string line; spgroupnext(unit, rec) == 0;) {
    ++n;
    ASSERT_TRUE(static_cast<bool>(std::getline(ref, line))) << "record " << n;
    std::istringstream w(line);
    int number = 0;
    std::string verdict, hall;
    w >> number >> verdict;
    std::getline(w >> std::ws, hall);
    EXPECT_EQ(number, n);
    EXPECT_EQ(verdict, "ok") << line;
    EXPECT_EQ(cifhallsymbol(std::string(usedpart(rec.generators))), hall) << usedpart(rec.symbol);
  }
  unitclose(unit);
  EXPECT_EQ(n, 508);
}

// The symmetry items of the basic CIF: P2_1/c asks for the symbol (the batch run keeps the
// short one) unless the viewer switch is on; rows by centring vector, then half (the implied
// centre's inverted copies), then operator: Cmcm stores 4 operators and lists 16.
TEST_F(CifSitesTest, SymmetryItemsAndTheSymbolQuestion) {
  // Pnnn in its two origin choices (gemmi's P n n n:1 and :2): the table's record is origin 1
  // (centre at 1/4,1/4,1/4), whose Hall symbol carries the shift; with the centre at the
  // origin it has none.
  const char* pnnn1 = "'x,y,z'\n'-x,-y,z'\n'-x,y,-z'\n'x,-y,-z'\n'-x+1/2,-y+1/2,-z+1/2'\n'x+1/2,y+1/2,-z+1/2'\n"
                      "'x+1/2,-y+1/2,z+1/2'\n'-x+1/2,y+1/2,z+1/2'\n";
  const char* pnnn2 = "'x,y,z'\n'-x+1/2,-y+1/2,z'\n'-x+1/2,y,-z+1/2'\n'x,-y+1/2,-z+1/2'\n'-x,-y,-z'\n'x+1/2,y+1/2,-z'\n"
                      "'x+1/2,-y,z+1/2'\n'-x,y+1/2,z+1/2'\n";
  struct Case {
    const char* fixture;
    const char* ops;  // the operator loop of 09.cif replaced by these
    int viewer;
    const char* symbol;
    const char* hall;
    std::size_t rows;
    bool asked;
  };
  const Case cases[] = {
      {"cif/structures/09.cif", nullptr, 0, "'P 21/c'", "'-P 2ybc'", 4, true},
      {"cif/structures/09.cif", nullptr, 1, "'P 21/c'", "'-P 2ybc'", 4, false},
      {"cif/structures/10.cif", nullptr, 0, "'C 2/c'", "'-C 2yc'", 8, true},
      {"cif/structures/18.cif", nullptr, 0, "'C m c m'", "'-C 2x 2yc 2zc'", 16, false},
      {"cif/structures/19.cif", nullptr, 1, "'F d d d'", "'-F 2xvw 2yuw 2zuv'", 32, false},
      {"cif/structures/09.cif", pnnn1, 0, "'P n n n'", "'-P 2xbc 2yac 2zab (3 3 3)'", 8, false},
      {"cif/structures/09.cif", pnnn2, 0, "'P n n n'", "'-P 2xbc 2yac 2zab'", 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + (c.ops ? " Pnnn" : ""));
    if (c.ops) {
      std::string text = readbytes(data(c.fixture));
      const std::size_t from = text.find("'x,y,z'"), to = text.find("loop_", from);
      text.replace(from, to - from, c.ops);
      text.replace(text.find("'P 1 21/c 1'"), 12, "'P n n n'");
      text.replace(text.find("_cell_angle_beta 109.000"), 24, "_cell_angle_beta 90");
      loadtext(text);
    } else {
      load(c.fixture);
    }
    control.ViewerOutput = c.viewer;
    messages();
    const std::string cif = basic();
    const std::string shown = messages();
    control.ViewerOutput = 0;
    EXPECT_EQ(shown.find("Select Hermann-Mauguin symbol to be used") != std::string::npos, c.asked) << shown;
    EXPECT_NE(cif.find(item("_space_group_name_H-M_alt", c.symbol)), std::string::npos) << cif;
    EXPECT_NE(cif.find(item("_space_group_name_Hall", c.hall)), std::string::npos) << cif;
    const std::vector<std::string> rows = rowsafter(cif, std::string(" _space_group_symop_operation_xyz"));
    EXPECT_EQ(rows.size(), c.rows) << cif;
    if (c.rows == 16) {
      ASSERT_EQ(symm.NSymm, 4);
      ASSERT_EQ(symm.ICentro, 1);
      EXPECT_EQ(rows[0], " 1   x,y,z");
      EXPECT_EQ(rows[4], " 5   -x,-y,-z");
      EXPECT_EQ(rows[8], " 9   1/2+x,1/2+y,z");
      EXPECT_EQ(rows[12], " 13  1/2-x,1/2-y,-z");
    }
  }
}

// The superspace symbol with its Greek letters coded and 0 for a missing one.
TEST_F(CifSitesTest, SuperspaceSymbolWithCodedGreekLetters) {
  std::string cif = readbytes(data("cif/modulated_cossin.cif"));
  cif.replace(cif.find("1 0 0 0.3000\nloop_\n_space_group"), 12, "1 0.3 0 0.2");
  cif.replace(cif.find("1 0 0 0.3000\n2 0 0 0.6000"), 24, "1 0.3 0 0.2\n2 0.6 0 0.4");
  const std::string ops = "1 x1,x2,x3,x4\n2 -x1,-x2,-x3,-x4";
  cif.replace(cif.find(ops), ops.size(),
              "1 x1,x2,x3,x4\n2 -x1,x2,-x3,-x4\n3 -x1,-x2,-x3,-x4+1/2\n4 x1,-x2,x3,x4+1/2");
  writebytes("s.cif", cif);
  readcif(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  ASSERT_EQ(symm.NSymm * (3 - symm.ICentro), 4);
  const std::string text = basic();
  EXPECT_NE(text.find(item("_space_group_ssg_name", "'P2/m(\\a0\\g)0s'")), std::string::npos) << text;
}

// The cell under both s.u. rules, and the formula inline up to 47 characters.
TEST_F(CifSitesTest, CellSuRulesAndFormulaLength) {
  load("cif/structures/09.cif");
  const int kp = metrics.KPhase;
  metrics.CellDir(1, 1, kp) = 5.4321f;
  metrics.CellEsd(1, kp) = 0.0012f;
  for (auto [acta, text] : {std::pair{true, "5.4321(12)"}, std::pair{false, "5.432(1)"}}) {
    control.RoundAsActa = acta;
    EXPECT_NE(basic().find(item("_cell_length_a", text)), std::string::npos) << text;
  }
  control.RoundAsActa = true;
  // Ten types; the count of the last one makes the formula 47 or 48 characters long.
  const char* symbols[] = {"C", "H", "Br", "Cl", "Cu", "Fe", "N", "O", "S", "Zn"};
  cabs.NFormula = 10;
  for (int t = 1; t <= 10; ++t) {
    cabs.FormulaAt(t, kp) = tofield(symbols[t - 1], 2);
    cabs.FormulaCount(t, kp) = 12.f;
  }
  cabs.FormulaCount(1, kp) = 1234.f;
  for (auto [count, inl] : {std::pair{1.f, true}, std::pair{10.f, false}}) {
    cabs.FormulaCount(10, kp) = count;
    const std::string formula = ciformula();
    ASSERT_EQ(formula.size(), inl ? 47u : 48u) << formula;
    const std::string cif = basic();
    const std::string name = "_chemical_formula_sum";
    EXPECT_NE(cif.find(inl ? item(name, formula) : "\n" + name + "\n " + formula + "\n"), std::string::npos)
        << cif;
  }
}
