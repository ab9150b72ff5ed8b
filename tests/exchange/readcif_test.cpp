// The CIF import of structures simulated with cctbx (tools/ref/cif_fixtures.py), the record
// file of the batch tool, and damaged blocks that must leave the structure files alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cifsites.h"
#include "crystal/model/cm4.h"
#include "crystal/scattering/atomdata.h"
#include "editm50/em50readanom.h"
#include "exchange/readcif.h"
#include "import_scratch.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

using namespace vorn;
using importtest::readbytes;
using importtest::writebytes;

namespace {

// The number is written with two digits, so structure 1 is read from 01.cif and 01.ref, and 10
// from 10.cif. The file comes back as one string, which lets the tests cut it, join it and edit it
// before they write it as s.cif.
std::string fixture(int n, const char* ext) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d.%s", n, ext);
  return readbytes(std::string(VORN_TEST_DATA) + "/cif/structures/" + name);
}

}  // namespace

// The tests below import a file s.cif through readcif and then read the result from the global
// model blocks (cm4, symm, atomy and others). These blocks outlive an import, so a test that
// imports more than once must remove the old structure files, reset units.ErrFlag and take the old
// messages first.
class CifImportTest : public importtest::ImportTest {
 protected:
  // The base class part comes first and the folder is then built from its dir_. The value ends in
  // a slash and is held as a field of 256 characters, which is why readers of it go through
  // usedpart.
  void SetUp() override {
    ImportTest::SetUp();
    worksp.TmpDir = tofield(dir_.string() + "/", 256);
  }
  // The test looks at the entries directly in dir_ and needs both the beginning cif and the ending
  // .tmp: cif1.tmp counts, while s.cif does not, since its name begins with s. The first match
  // ends the search.
  bool scratchleft() {
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename().string().rfind("cif", 0) == 0 && e.path().extension() == ".tmp") return true;
    return false;
  }
};

// A fixture that points the temporary folder into its scratch directory gives it back.
TEST(CifImportFixture, LeavesTheTemporaryFolderAsItWas) {
  // TEST_F would run SetUp and TearDown around the body, and the state after TearDown could not be
  // checked. This local class runs both by hand instead; its empty TestBody is there only because
  // testing::Test leaves that method pure virtual.
  struct Probe : CifImportTest {
    void TestBody() override {}
    void run() {
      SetUp();
      EXPECT_EQ(std::string(usedpart(worksp.TmpDir)), dir_.string() + "/");
      TearDown();
    }
  };
  // The folder of the running process is kept and put back at the end, as worksp is shared with
  // the tests that follow. The checks between are EXPECT ones, so a failed check still reaches the
  // last line.
  const std::string before = worksp.TmpDir;
  worksp.TmpDir = tofield("/tmp/", 256);
  Probe().run();
  EXPECT_EQ(std::string(usedpart(worksp.TmpDir)), "/tmp/");
  worksp.TmpDir = before;
}

// Each .ref file is a list of records that begin with a keyword. A branch must read exactly the
// values of its record, because a value left over would be taken for the next keyword; a word that
// no branch knows is passed over.
TEST_F(CifImportTest, SimulatedStructures) {
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE("structure " + std::to_string(n));
    // Each import starts without the structure files that the previous turn wrote.
    for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
    writebytes("s.cif", fixture(n, "cif"));
    units.ErrFlag = 0;
    // Takes the messages of earlier steps, so that the text kept in shown belongs to this import
    // alone.
    messages();
    readcif(0);
    const std::string shown = messages();
    // A failed import leaves no model worth comparing. ASSERT ends the whole test here, so the
    // structures after this one are not tried either.
    ASSERT_EQ(units.ErrFlag, 0) << shown;
    EXPECT_FALSE(scratchleft());
    std::istringstream ref(fixture(n, "ref"));
    std::string word;
    int atom = 0;
    while (ref >> word) {
      if (word == "cell") {
        for (int i = 1; i <= 6; ++i) {
          float v = 0.f;
          ref >> v;
          EXPECT_NEAR(metrics.CellDir(i, 1, 1), v, 1e-4f) << i;
        }
      } else if (word == "su") {
        for (int i = 1; i <= 6; ++i) {
          float v = 0.f;
          ref >> v;
          EXPECT_NEAR(metrics.CellEsd(i, 1), v, 1e-6f) << i;
        }
      } else if (word == "symm") {
        // The order in the record is fixed: symmetry operators, lattice vectors, then the centre
        // flag.
        int ns = 0, nl = 0, ic = 0;
        ref >> ns >> nl >> ic;
        EXPECT_EQ(symm.NSymm, ns);
        EXPECT_EQ(symm.NLattVec, nl);
        EXPECT_EQ(symm.ICentro, ic);
      } else if (word == "group") {
        std::string g;
        ref >> g;
        EXPECT_EQ(std::string(usedpart(symm.GroupSymbol)), g);
      } else if (word == "z") {
        int z = 0;
        ref >> z;
        EXPECT_EQ(cabs.NUnits, z);
      } else if (word == "types") {
        // The number of types varies, so the rest of the line is read as a whole and split; the
        // end of the line ends the list.
        std::string line;
        std::getline(ref, line);
        std::istringstream t(line);
        int k = 0;
        for (std::string e; t >> e;) {
          ++k;
          // This check stops the test before the type table is read behind its last entry. The
          // comparison of k after the loop finds the opposite case, a model with more types than
          // the reference.
          ASSERT_LE(k, atomy.NAtFormula);
          EXPECT_EQ(std::string(usedpart(atomy.AtTypeName(k, 1))), e);
        }
        EXPECT_EQ(atomy.NAtFormula, k);
      } else if (word == "atom") {
        // Atoms are matched by position, not by label: the n-th atom record must describe the n-th
        // atom of the model.
        ++atom;
        std::string label, el;
        float x[3], ai = 0.f;
        int order = 0;
        ref >> label >> el >> x[0] >> x[1] >> x[2] >> ai >> order;
        ASSERT_LE(atom, cm4.NAtInd);
        EXPECT_EQ(std::string(usedpart(cm4.Atom(atom))), label);
        // The type number is followed into the type table, so the link between the atom and its
        // element is tested and not the bare number.
        EXPECT_EQ(std::string(usedpart(atomy.AtTypeName(cm4.AtType(atom), 1))), el);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(cm4.AtX(k + 1, atom), x[k], 1e-5f) << label;
        EXPECT_NEAR(cm4.Ai(atom), ai, 1e-5f) << label;
        EXPECT_EQ(cm4.AdpType(atom), order) << label;
        // Order 2 has six values in the record and every other order has one. The loop must take
        // just as many, or the next keyword would be read from the wrong place.
        for (int k = 1; k <= (order == 2 ? 6 : 1); ++k) {
          double b = 0.;
          ref >> b;
          // The tolerance has a relative and a fixed part: for b = 0.01 it is 2e-8 + 2e-7 =
          // 2.2e-7, and for b = 0 the fixed 2e-7 remains.
          EXPECT_NEAR(cm4.Beta(k, atom), b, 2e-6 * std::fabs(b) + 2e-7) << label << " " << k;
        }
      }
    }
    // The loop has only looked at atoms of the reference; this finds atoms that the import has
    // added to them.
    EXPECT_EQ(cm4.NAtInd, atom);
    // The files written read back to the same model (.m40 keeps six decimals).
    const float x1 = cm4.AtX(1, 1);
    // Reading back fills the same cm4 block again, which is why x1 was taken before this call. An
    // empty text means that the files were read without a complaint.
    EXPECT_EQ(readback(), "");
    EXPECT_EQ(cm4.NAtInd, atom);
    EXPECT_NEAR(cm4.AtX(1, 1), x1, 1e-6f);
  }
}

TEST_F(CifImportTest, BatchCodeWritesTheRecordFile) {
  std::string text = fixture(10, "cif");
  text.replace(0, text.find('\n') + 1, "");  // code 2 reads up to the first data_ record
  // The added items show how the record file is formed: three authors are joined by a comma and
  // the last by an ampersand, 0.04567 is rounded to 0.046, and what is not given, such as the last
  // page or the journal name, becomes a question mark or the words Unknown journal.
  text += "loop_\n_publ_author_name\n'Novak, J.'\n'Smith, A.'\n'Lee, K.'\n_journal_volume 12\n"
          "_journal_year 2001\n_journal_page_first 100\n_refine_ls_R_factor_all 0.04567\n";
  writebytes("s.cif", text);
  units.ErrFlag = 0;
  readcif(2);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::string bib = readbytes("s.bib");
  // The comparison is exact up to the first operator record, 0032. The operators that follow are
  // not compared one by one.
  EXPECT_EQ(bib.substr(0, bib.find("0032")),
            "0010 Novak, J., Smith, A. & Lee, K.\n0010 Unknown journal\n0010 12 (2001) 100-?\n0020 0.046\n"
            "0021 ?\n0022 ?\n0023 O2 N2 C2 Fe2\n0029 ?\n0030 ?\n0031 C 1 2/c 1\n");
  // This operator is the inversion -x,-y,-z combined with the C centring (1/2, 1/2, 0). Finding it
  // shows that the products with the lattice vectors are listed as well.
  EXPECT_NE(bib.find("0032 -x+1/2,-y+1/2,-z\n"), std::string::npos) << bib;
}

TEST_F(CifImportTest, DamagedBlocksChangeNothing) {
  const std::string good = fixture(21, "cif");  // P4
  // Replaces the first occurrence only. When the text is not there, the expectation reports it and
  // the block comes back unchanged; the second test of at is needed because replace would throw
  // for npos.
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    const std::size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
  };
  // Both loops go one entry beyond a limit: 21 types against 20, and 501 sites against 500.
  std::string types21 = "loop_\n_atom_type_symbol\n", sites501 = "loop_\n_atom_site_label\n_atom_site_fract_x\n"
                                                            "_atom_site_fract_y\n_atom_site_fract_z\n";
  // The names run from Xa to Xu, so no type is given twice and the count alone is the reason for
  // the refusal.
  for (int t = 1; t <= 21; ++t) types21 += "X" + std::string(1, static_cast<char>('a' + t - 1)) + "\n";
  for (int a = 1; a <= 501; ++a) sites501 += "C" + std::to_string(a) + " 0.1 0.2 0.3\n";
  // The row of the first site from its label up to, but not including, the line end. Cases can
  // therefore append a value to the row or replace it without touching the next one.
  const std::string firstsite = good.substr(good.find("O1 "), good.find('\n', good.find("O1 ")) - good.find("O1 "));
  // Each case damages one place of the good block. Changing one of the two axes 5.9605 to 5.9705
  // breaks the equality of a and b that P4 needs. In the last two cases the original column is
  // renamed with _unused, so that the overlong loop put before it is the one that counts.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {edit("'-y,x,z'", "'-y,x,q'"), "CIF syntax problem in s.cif, line 13"},
      {edit("'-y,x,z'", "?"), "the symmetry operator with id 2 has no text in s.cif"},
      {edit("5.9605(3)", "5.9705(3)"), "Cell parameters and/or modulation vectors are not"},
      {edit("_cell_length_c", "_cell_lngth_c"), "Cell parameters or modulation vector missing"},
      {edit("_atom_site_label", "_atom_site_name"), "the crutial information is missing in s.cif"},
      {edit(firstsite, "O1 O 0.1(2 0.2 0.3 0.02 1"), "CIF syntax problem in s.cif, line"},
      {edit("_cell_formula_units_Z 4", "_cell_formula_units_Z 4\n_diffrn_radiation_type 'Mo K-alpha"),
       "CIF syntax problem in s.cif, line 9"},
      {edit(firstsite, firstsite + " 0.5"), "CIF syntax problem in s.cif, line"},  // a shifted row
      {edit("_cell_formula_units_Z 4", "_cell_formula_units_Z 4\n_cell_modulation_dimension 5"),
       "the modulation dimension of s.cif must be 0 to 3"},
      {edit("5.9605(4)", "?"), "Cell parameters or modulation vector missing"},
      {edit("loop_\n_atom_type_symbol", types21 + "loop_\n_atom_type_symbol_unused"), "more than 20 atom types in s.cif"},
      {edit("loop_\n_atom_site_label", sites501 + "loop_\n_atom_site_label_unused"), "more than 500 atom sites in s.cif"},
  };
  // Files that do not make the structure exist (no question is asked); .m40 and .m50 must
  // not be left behind, also when the failure comes after .m50 was written.
  writebytes("s.m41", "old m41\n");
  writebytes("s.m95", "old m95\n");
  // No case has to clean up for the next: s.m40 and s.m50 are expected to be missing after every
  // turn, and s.m41 and s.m95 to keep the bytes written above.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    writebytes("s.cif", c.text);
    messages();
    units.ErrFlag = 0;
    readcif(0);
    const std::string shown = messages();
    EXPECT_EQ(units.ErrFlag, 1) << shown;
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    EXPECT_FALSE(importtest::exists("s.m40"));
    EXPECT_FALSE(importtest::exists("s.m50"));
    EXPECT_EQ(readbytes("s.m41"), "old m41\n");
    EXPECT_EQ(readbytes("s.m95"), "old m95\n");
    EXPECT_FALSE(scratchleft());
  }
}

#include "crystal/modulation/makeposmod.h"
#include "crystal/model/waves.h"
#include "crystal/model/modul.h"
#include "platform/blocks/konst.h"

namespace {

// The wave coefficients of one import, atom by atom in the order of the sites.
struct Waves4 {
  std::vector<float> values;
  // Two waves are taken for every atom, also where it has fewer, so the vector has a fixed layout:
  // 2 values and 2 times 20 wave terms make 42 per atom, or 168 for four atoms. Clearing first
  // lets the same object be filled again.
  void take() {
    values.clear();
    for (int i = 1; i <= cm4.NAtInd; ++i) {
      values.push_back(cm4.A0(i));
      values.push_back(cm4.Ai(i));
      for (int w = 1; w <= 2; ++w) {
        values.push_back(cm4.OccSin(w, i));
        values.push_back(cm4.OccCos(w, i));
        for (int x = 1; x <= 3; ++x) {
          values.push_back(cm4.PosSin(x, w, i));
          values.push_back(cm4.PosCos(x, w, i));
        }
        for (int x = 1; x <= 6; ++x) {
          values.push_back(cm4.AdpSin(x, w, i));
          values.push_back(cm4.AdpCos(x, w, i));
        }
      }
    }
  }
};

}  // namespace

// Both files describe one structure in different forms of the wave coefficients. Each import is
// checked against the same numbers, and its coefficients are kept so that the two can be compared
// value by value at the end.
TEST_F(CifImportTest, ModulatedStructureInBothForms) {
  Waves4 forms[2];
  int n = 0;
  for (const char* name : {"cossin", "polar"}) {
    SCOPED_TRACE(name);
    for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
    std::string text = readbytes(std::string(VORN_TEST_DATA) + "/cif/modulated_" + name + ".cif");
    // The foreign row goes into one of the two files only, so the other turn shows that the
    // warning does not appear without a cause.
    const bool cossin = std::string(name) == "cossin";
    // A wave row of an atom that is not in the structure is warned about and skipped.
    if (cossin) text.insert(text.find("Fe1 x 1"), "Xx9 x 1 0.5 0.5\n");
    writebytes("s.cif", text);
    messages();
    units.ErrFlag = 0;
    readcif(0);
    const std::string shown = messages();
    ASSERT_EQ(units.ErrFlag, 0) << shown;
    // Compares two truth values: the warning must be there for cossin and must be missing for
    // polar.
    EXPECT_EQ(shown.find("names no atom of the structure") != std::string::npos, cossin) << shown;
    ASSERT_EQ(modul.NDimI, 1);
    EXPECT_NEAR(modul.QVec(3, 1, 1, 1), 0.3f, 1e-7f);
    EXPECT_EQ(symm.NSymm, 1);
    EXPECT_EQ(symm.ICentro, 1);
    // Wave 2 is 2q.
    EXPECT_EQ(waves.KWave(1, 2, 1), 2);
    EXPECT_EQ(waves.KWave(2, 2, 1), 0);
    ASSERT_EQ(cm4.NAtInd, 4);
    // Fe1: x with wave 1, z with wave 2; U11 and U23 terms as beta.
    EXPECT_EQ(cm4.NWave(1, 2), 2);
    // The indices are axis, wave and atom: (1, 1, 1) is the x term of wave 1 of Fe1, and (3, 2, 1)
    // is the z term of its wave 2.
    EXPECT_NEAR(cm4.PosCos(1, 1, 1), 0.01f, 1e-6f);
    EXPECT_NEAR(cm4.PosSin(1, 1, 1), 0.02f, 1e-6f);
    EXPECT_NEAR(cm4.PosCos(3, 2, 1), -0.005f, 1e-6f);
    // The second index selects the kind of wave: 1 for occupation, 2 for position and 3 for the
    // displacement parameters.
    EXPECT_EQ(cm4.NWave(1, 3), 1);
    // A U term becomes beta by 2 pi^2 times the two reciprocal axes. The divisors 25 and 42 stand
    // for 1/(a* a*) and 1/(b* c*), so 0.002 becomes about 0.001579 and the 23 term -0.0005, kept
    // at index 6, about -0.000235.
    const double pi2 = 2. * kPi * kPi;
    EXPECT_NEAR(cm4.AdpCos(1, 1, 1), 0.002 * pi2 / 25., 1e-7);
    EXPECT_NEAR(cm4.AdpSin(1, 1, 1), 0.001 * pi2 / 25., 1e-7);
    EXPECT_NEAR(cm4.AdpCos(6, 1, 1), -0.0005 * pi2 / 42., 1e-8);
    // O1: one occupational wave; its occupancy goes into a0.
    EXPECT_EQ(cm4.NWave(2, 1), 1);
    EXPECT_NEAR(cm4.OccCos(1, 2), 0.1f, 1e-6f);
    EXPECT_NEAR(cm4.OccSin(1, 2), 0.05f, 1e-6f);
    EXPECT_NEAR(cm4.A0(2), 1.f, 1e-6f);
    EXPECT_NEAR(cm4.Ai(2), 1.f, 1e-6f);
    // O2: a crenel of centre 0.25 and width 0.5.
    EXPECT_EQ(cm4.ModFun(3, 1), 1);
    EXPECT_EQ(cm4.NWave(3, 1), 1);
    // A crenel has no amplitude; its centre stands where a wave would have its sine term.
    EXPECT_NEAR(cm4.OccSin(1, 3), 0.25f, 1e-7f);
    EXPECT_NEAR(cm4.A0(3), 0.5f, 1e-7f);
    // O3: a sawtooth.
    EXPECT_EQ(cm4.ModFun(4, 2), 1);
    EXPECT_EQ(cm4.NWave(4, 2), 1);
    // The sawtooth uses the position wave in its own way: the displacement is in the sine terms,
    // and the first two cosine places hold 0.5 and 1 as parameters of the function.
    EXPECT_NEAR(cm4.PosSin(3, 1, 4), -0.02f, 1e-7f);
    EXPECT_NEAR(cm4.PosCos(1, 1, 4), 0.5f, 1e-7f);
    EXPECT_NEAR(cm4.PosCos(2, 1, 4), 1.f, 1e-7f);
    // The coefficients must be copied now, since the next turn imports into the same cm4 block.
    // cossin goes to forms[0] and polar to forms[1].
    forms[n++].take();
    // Fe1 displaced at five t against numpy (tools/ref/cif_modulated.py).
    std::istringstream ref(readbytes(std::string(VORN_TEST_DATA) + "/cif/modulated.ref"));
    std::string word;
    float x40 = 0.f;
    // The reference starts with a word and the x4 of the atom; the 15 displacements follow and are
    // read in the loop below.
    ref >> word >> x40;
    // Five points from 0 in steps of 0.2 give t = 0, 0.2, 0.4, 0.6 and 0.8, and three components
    // at each make the 15 values of u. The numbers are named because makeposmod takes their
    // addresses.
    const float t0 = 0.f, dt = 0.2f, m = 1.f;
    const int nt = 5;
    float u[15];
    makeposmod(u, &x40, &t0, &nt, &dt, &cm4.PosSin(1, 1, 1), &cm4.PosCos(1, 1, 1), cm4.NWave(1, 2), 0, &m);
    for (int p = 0; p < 15; ++p) {
      float v = 0.f;
      ref >> v;
      EXPECT_NEAR(u[p], v, 1e-6f) << p;
    }
  }
  // Equal sizes are required first, because the loop indexes the second vector by the length of
  // the first.
  ASSERT_EQ(forms[0].values.size(), forms[1].values.size());
  for (std::size_t k = 0; k < forms[0].values.size(); ++k) EXPECT_NEAR(forms[0].values[k], forms[1].values[k], 1e-6f) << k;
}

TEST_F(CifImportTest, DataBlocksOfOneFile) {
  std::string s10 = fixture(10, "cif"), s21 = fixture(21, "cif");
  // Imports a text as a fresh s.cif and returns the number of symmetry operators, which tells the
  // two fixtures apart: 2 for structure 10 and 4 for structure 21. The expectation inside reports
  // a failed import, and the returned number then means nothing.
  auto imported = [&](const std::string& text) {
    for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
    writebytes("s.cif", text);
    units.ErrFlag = 0;
    messages();
    readcif(0);
    EXPECT_EQ(units.ErrFlag, 0) << messages();
    return symm.NSymm;
  };
  // Two blocks with a cell: the dialog's first choice; a block of text only is not offered,
  // so the one block with a cell behind it is taken without asking.
  EXPECT_EQ(imported(s10 + s21), 2);
  EXPECT_EQ(imported("data_publication\n_journal_name_full 'Acta'\n" + s21), 4);
  // No data_ record: the whole file.
  EXPECT_EQ(imported(s21.substr(s21.find('\n') + 1)), 4);
  // The old name of the operator number, indented, is rewritten (the fixture of structure
  // 10 uses it); the block name is cut to 8 characters.
  EXPECT_EQ(imported("data_averylongblockname\n" + s10.substr(s10.find('\n') + 1)), 2);
  std::string indented = s10;
  // 22 is the length of _symmetry_equiv_pos_id. The new text has two leading blanks and capitals,
  // so the name must be recognized in spite of both.
  indented.replace(indented.find("_symmetry_equiv_pos_id"), 22, "  _SYMMETRY_equiv_pos_id");
  EXPECT_EQ(imported(indented), 2);
  EXPECT_EQ(symm.NLattVec, 2);
  // The rewritten column is the id column: an id given twice is refused.
  indented.replace(indented.find("2 '-x,y,-z+1/2'"), 1, "1");
  for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
  writebytes("s.cif", indented);
  messages();
  readcif(0);
  EXPECT_EQ(units.ErrFlag, 1);
  // The message is checked only up to the word line, so the line number itself is free.
  EXPECT_NE(messages().find("the symmetry operator id 1 is given twice in s.cif, line"), std::string::npos);
  // Caller code 2 with a file that begins with its data_ record copies nothing.
  for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
  writebytes("s.cif", s21);
  messages();
  readcif(2);
  EXPECT_EQ(units.ErrFlag, 1);
  const std::string shown = messages();
  // Since nothing was copied there is no cell item to read, although s21 itself has a complete
  // cell.
  EXPECT_NE(shown.find("Cell parameters or modulation vector missing"), std::string::npos) << shown;
}

namespace {

// A small P21/c block; the cases add items to it or change it.
const char* const P21c =
    "data_p21c\n_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n_cell_angle_alpha 90\n"
    "_cell_angle_beta 100\n_cell_angle_gamma 90\n_cell_formula_units_Z 2\n"
    "loop_\n_space_group_symop_operation_xyz\nx,y,z\n-x,y+1/2,-z+1/2\n-x,-y,-z\nx,-y+1/2,z+1/2\n";

}  // namespace

TEST_F(CifImportTest, RadiationTypesAndSites) {
  // The general position has 4 points. o2 at 0,0,0 and O3 at 1/2,0,1/2 lie on inversion centres
  // with 2 points each; O3 says so, while o2 claims 4 and causes the one mismatch warning. The
  // last site is marked dum and has a label of nine characters.
  const std::string sites =
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "_atom_site_symmetry_multiplicity\n_atom_site_calc_flag\n"
      "FE1 0.1 0.2 0.3 4 .\no2 0 0 0 4 .\nO3 0.5 0 0.5 2 .\nC12345678 0.3 0.3 0.3 4 dum\n";
  const std::string typeloop = "loop_\n_atom_type_symbol\n_atom_type_number_in_cell\n_atom_type_scat_dispersion_real\n"
                               "Fe3+ 8 1.5\nO 4 0.25\n";
  // 1.5418 is taken as the mean of a doublet: (1.54051 + 0.497 * 1.54433) / 1.497 = 1.54178.
  // 1.5406 is a single line, so both lines equal it and the ratio is 0. The word neutrons is not
  // taken as Neutron: it gives radiation 1 and, as no wavelength is given, 0.71073.
  const struct {
    std::string extra;
    float lambda, k1, k2, ratio;
    int nalpha, radiation;
  } rad[] = {
      {"_diffrn_radiation_wavelength 1.5418\n", 1.5418f, 1.54051f, 1.54433f, 0.497f, 2, 1},
      {"_diffrn_radiation_wavelength 1.5406\n", 1.5406f, 1.5406f, 1.5406f, 0.f, 1, 1},
      {"_diffrn_radiation_type neutrons\n", 0.71073f, 0.70926f, 0.713543f, 0.499f, 2, 1},
      {"_diffrn_radiation_type Neutron\n_diffrn_radiation_wavelength 1.2\n", 1.2f, 1.2f, 1.2f, 0.f, 1, 2},
  };
  for (const auto& r : rad) {
    SCOPED_TRACE(r.extra);
    for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
    writebytes("s.cif", std::string(P21c) + r.extra + typeloop + sites);
    units.ErrFlag = 0;
    messages();
    readcif(0);
    const std::string shown = messages();
    ASSERT_EQ(units.ErrFlag, 0) << shown;
    EXPECT_NEAR(atomy.LamAve, r.lambda, 1e-6f);
    EXPECT_NEAR(atomy.KAlpha1Rad(1), r.k1, 1e-6f);
    EXPECT_NEAR(atomy.KAlpha2Rad(1), r.k2, 1e-6f);
    EXPECT_NEAR(atomy.KAlphaR(1), r.ratio, 1e-6f);
    EXPECT_EQ(atomy.NAlpha(1), r.nalpha);
    EXPECT_EQ(atomy.Radiation, r.radiation);
    // Fe3+: element Fe; the counts of the cell per formula unit, Z = 2 of the file.
    ASSERT_EQ(atomy.NAtFormula, 3);
    EXPECT_EQ(std::string(usedpart(atomy.AtTypeFull(1, 1))), "Fe3+");
    EXPECT_EQ(std::string(usedpart(atomy.AtTypeName(2, 1))), "O");
    EXPECT_EQ(std::string(usedpart(atomy.AtTypeName(3, 1))), "C");  // added from the sites
    // The file gives 8 and 4 atoms in the cell; divided by Z = 2 they become 4 and 2.
    EXPECT_NEAR(cabs.FormulaCount(1, 1), 4.f, 1e-6f);
    EXPECT_NEAR(cabs.FormulaCount(2, 1), 2.f, 1e-6f);
    if (r.radiation == 1) {
      // A row goes to the type whose element it names: O's does, Fe3+'s is no element.
      EXPECT_NEAR(atomy.FFra(2, 1), 0.25f, 1e-6f);
      EXPECT_NE(atomy.FFra(1, 1), 1.5f);
    }
    // Names, types from the labels, site factors; the dummy atom; one multiplicity mismatch.
    ASSERT_EQ(cm4.NAtInd, 4);
    // The case of the labels is put right (FE1 to Fe1, o2 to O2), and a label is cut to eight
    // characters.
    const char* names[4] = {"Fe1", "O2", "O3", "C1234567"};
    const int types[4] = {1, 2, 2, 3};
    // A site on an inversion centre gets 2 / 4 = 0.5, also for O2, whose stated multiplicity is
    // wrong: the value follows the symmetry and not the file. The dummy atom gets 0.
    const float ai[4] = {1.f, 0.5f, 0.5f, 0.f};
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(std::string(usedpart(cm4.Atom(i))), names[i - 1]);
      EXPECT_EQ(cm4.AtType(i), types[i - 1]) << i;
      EXPECT_NEAR(cm4.Ai(i), ai[i - 1], 1e-6f) << i;
    }
    EXPECT_NE(shown.find("the item \"_atom_site_symmetry_multiplicity\" for the atom \"O2\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("is not in accordance with the derived site symmetry"), std::string::npos);
    // Confirms that O2 is the only site warned about, so the correct 2 of O3 is accepted.
    EXPECT_NE(shown.find("the previous error has occurred just once"), std::string::npos);
    EXPECT_NE(readbytes("s.m50").find("C"), std::string::npos);
  }
}

TEST_F(CifImportTest, IsotropicAndAnisotropicRowsByLabel) {
  // The values stand in loops of their own, in an order other than that of the sites, so they can
  // be joined by the label only; o1 must find O1. O2 has both a U and a B, and Si1 only a U.
  const std::string text = std::string(P21c) +
                           "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                           "Si1 0.1 0.2 0.3\nO1 0.2 0.3 0.4\nO2 0.3 0.1 0.2\n"
                           "loop_\n_atom_site_label\n_atom_site_U_iso_or_equiv\nO2 0.03(1)\nSi1 0.01\n"
                           "loop_\n_atom_site_label\n_atom_site_B_iso_or_equiv\nO2 2.0(2)\n"
                           "loop_\n_atom_site_aniso_label\n_atom_site_aniso_B_11\n_atom_site_aniso_B_22\n"
                           "_atom_site_aniso_B_33\n_atom_site_aniso_B_12\n_atom_site_aniso_B_13\n_atom_site_aniso_B_23\n"
                           "o1 1.0(1) 1.2 1.4 0.1 0.2 0.3\n";
  // The same block is imported with both caller codes. For code 2 the first line with the data_
  // record is cut off, because that code reads only up to the first such record.
  for (int code : {0, 2}) {
    SCOPED_TRACE(code);
    writebytes("s.cif", code == 0 ? text : text.substr(text.find('\n') + 1));
    for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
    units.ErrFlag = 0;
    readcif(code);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    EXPECT_EQ(cm4.AdpType(1), 1);
    // The isotropic value is stored as B = 8 pi^2 U, about 0.79 for U = 0.01. For O2 the U of 0.03
    // would give 2.37, so the 2.0 expected next can come from the B row only.
    EXPECT_NEAR(cm4.Beta(1, 1), 8. * kPi * kPi * 0.01, 1e-5);
    EXPECT_NEAR(cm4.Beta(1, 3), 2.f, 1e-6f);  // B replaces U
    // The uncertainty in parentheses belongs to the last digit: 2.0(2) gives 0.2.
    EXPECT_NEAR(csm4.sBeta(1, 3), 0.2f, 1e-6f);
    EXPECT_EQ(cm4.AdpType(2), 2);
    // beta_ij = B_ij a*_i a*_j / 4 (International Tables Vol. C, 8.2.1), or the batch tool's 0.0001.
    const double be = 100. * kPi / 180.;
    // In a monoclinic cell the reciprocal lengths of a and c are divided by sin(beta), while b* is
    // simply 1/b.
    const double as = 1. / (5. * std::sin(be)), bs = 1. / 6., cs = 1. / (7. * std::sin(be));
    // Both arrays follow the order 11, 22, 33, 12, 13, 23, which is also that of Beta.
    const double f[6] = {as * as, bs * bs, cs * cs, as * bs, as * cs, bs * cs}, b[6] = {1.0, 1.2, 1.4, 0.1, 0.2, 0.3};
    for (int k = 0; k < 6; ++k) {
      // For the 11 term code 0 gives 1.0 * 0.04124 / 4 = 0.01031, but code 2 gives 1.0 * 0.0001,
      // whatever the cell is.
      const double want = code == 0 ? b[k] * f[k] / 4. : b[k] * 0.0001;
      EXPECT_NEAR(cm4.Beta(k + 1, 2), want, 1e-6 * std::fabs(want) + 1e-9) << k;
    }
  }
}

TEST_F(CifImportTest, ReflectionFilesGetTheTimedWarning) {
  writebytes("s.cif", std::string(P21c) +
                          "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                          "C1 0.1 0.2 0.3\n");
  // The flag alone stands for the old reflection files; the test writes none.
  units.ExistM(7) = 1;
  units.ErrFlag = 0;
  messages();
  readcif(0);
  const std::string shown = messages();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_NE(shown.find("WARNING"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Please note possible inconsistency between"), std::string::npos);
  EXPECT_NE(shown.find("imported structure and old reflection files."), std::string::npos);
  // The block is shared by all tests of the program, so the flag must not stay set.
  units.ExistM(7) = 0;
}

TEST_F(CifImportTest, OneOperatorGivenAsSingleItems) {
  std::string text = P21c;
  // Replaces everything from the operator loop to the end of the block, so that the identity,
  // given outside a loop, is the only operator left.
  text.replace(text.find("loop_\n_space_group_symop"), std::string::npos,
               "_space_group_symop_id 1\n_space_group_symop_operation_xyz 'x, y, z'\n");
  text += "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0.1 0.2 0.3\n";
  writebytes("s.cif", text);
  units.ErrFlag = 0;
  readcif(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(symm.NSymm, 1);
  // The zero vector is counted, so a primitive lattice has 1, where the C lattice of structure 10
  // has 2.
  EXPECT_EQ(symm.NLattVec, 1);
  // 2 is the value for a structure without an inversion centre.
  EXPECT_EQ(symm.ICentro, 2);
}

// A wavelength that is no tube's mean takes f' and f'' from the anomalous-scattering table at
// its energy (xraylib's values within the table's interpolation), a tube's K-alpha1 line the
// tube's tabulated values; no reading error.
TEST_F(CifImportTest, WavelengthOfNoTube) {
  const std::vector<importtest::AnomRow> rows =
      importtest::anomrows(std::string(VORN_TEST_DATA) + "/ref/cif_anom_xraylib.txt");
  // Two elements at two wavelengths make four rows. The loop over the rows below checks nothing
  // when no row fits, so an incomplete table must stop the test here.
  ASSERT_EQ(rows.size(), 4u);
  for (const float lambda : {1.54056f, 0.71f}) {
    SCOPED_TRACE(lambda);
    for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
    char wl[64];
    std::snprintf(wl, sizeof wl, "_diffrn_radiation_wavelength %.5f\n", lambda);
    writebytes("s.cif", std::string("data_zno\n_cell_length_a 3.25\n_cell_length_b 3.25\n_cell_length_c 5.2\n"
                                    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n") +
                            wl + "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nloop_\n_atom_site_label\n"
                                 "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nZn1 0.3333 0.6667 0\n"
                                 "O1 0.3333 0.6667 0.382\n");
    units.ErrFlag = 0;
    messages();
    readcif(0);
    const std::string shown = messages();
    ASSERT_EQ(units.ErrFlag, 0) << shown;
    EXPECT_EQ(shown.find("READING ERROR"), std::string::npos) << shown;
    ASSERT_EQ(atomy.NAtFormula, 2);
    EXPECT_EQ(atomy.LamType, 0);
    for (int t = 1; t <= 2; ++t) {
      const std::string el(usedpart(atomy.AtTypeName(t, 1)));
      float f1 = 0.f, f2 = 0.f;
      // 0.71 is the wavelength of no tube. em50readanom gets no wavelength as an argument, so it
      // is called while the state left by the import is still in place.
      if (lambda < 1.f) {
        em50readanom(el, f1, f2);
      } else {
        int ierr = 0;
        realfromatomfile(el, "Xray_f'", f1, 5, ierr);  // Cu
        realfromatomfile(el, "Xray_f\"", f2, 5, ierr);
      }
      // The import and the test read the same tables, so the values must be equal without a
      // tolerance; only the comparison with xraylib below allows 0.02.
      EXPECT_EQ(atomy.FFra(t, 1), f1) << el;
      EXPECT_EQ(atomy.FFia(t, 1), f2) << el;
      for (const importtest::AnomRow& r : rows)
        if (r.el == el && std::fabs(r.lambda - lambda) < 1e-5f) {
          EXPECT_NEAR(atomy.FFra(t, 1), r.f1, 0.02f) << el;
          EXPECT_NEAR(atomy.FFia(t, 1), r.f2, 0.02f) << el;
        }
    }
  }
}

// The Wyckoff letter and the multiplicity of each site, for the batch bond-valence listing:
// under the current and the dotted names, "?" and a missing item giving blank and 0.
TEST_F(CifImportTest, SiteLettersAndMultiplicitiesAreKept) {
  // letters has one character for each site, namely the first of the field: e for e, but 4 for 4e,
  // and a blank where nothing is known. A multiplicity written as 4.0 is read as 4.
  const struct {
    std::string sites;
    std::string letters;
    int mult[3];
  } cases[] = {
      {"loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
       "_atom_site_Wyckoff_symbol\n_atom_site_symmetry_multiplicity\n"
       "Fe1 0.1 0.2 0.3 e 4\nO1 0 0 0 a 2\nO2 0.2 0.3 0.1 ? 4\n",
       "ea ", {4, 2, 4}},
      {"loop_\n_atom_site.label\n_atom_site.fract_x\n_atom_site.fract_y\n_atom_site.fract_z\n"
       "_atom_site.Wyckoff_symbol\n_atom_site.site_symmetry_multiplicity\n"
       "Fe1 0.1 0.2 0.3 4e 4.0\nO1 0 0 0 2a 2.0\nO2 0.2 0.3 0.1 4e 4.0\n",
       "424", {4, 2, 4}},
      {"loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
       "Fe1 0.1 0.2 0.3\nO1 0 0 0\nO2 0.2 0.3 0.1\n",
       "   ", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sites);
    for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
    writebytes("s.cif", std::string(P21c) + c.sites);
    units.ErrFlag = 0;
    messages();
    readcif(0);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    ASSERT_EQ(cm4.NAtInd, 3);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(cifsites.AtWyckoff(i), std::string(1, c.letters[static_cast<std::size_t>(i - 1)])) << i;
      EXPECT_EQ(cifsites.AtSiteMult(i), c.mult[i - 1]) << i;
    }
  }
}

// Form factors given as 6-Gaussian fits (a1..a6, b1..b6) do not fit the nine coefficients: the
// program's own tables come instead, with one warning naming the fits; f(0) is then the
// element's electron count, not the 5.69 of C's first four terms.
TEST_F(CifImportTest, SixGaussianFormFactorsGiveWayToTheTables) {
  writebytes("s.cif", readbytes(std::string(VORN_TEST_DATA) + "/cif/sixgaussian/cnf.cif"));
  units.ErrFlag = 0;
  messages();
  readcif(0);
  const std::string shown = messages();
  ASSERT_EQ(units.ErrFlag, 0) << shown;
  const std::size_t warning = shown.find("are 6-Gaussian fits");
  EXPECT_NE(warning, std::string::npos) << shown;
  // The text are 6-Gaussian fits has 19 characters, so the search goes on behind the warning
  // found; another Gaussian there would mean a second warning.
  EXPECT_EQ(shown.find("Gaussian", warning + 20), std::string::npos) << shown;
  ASSERT_EQ(atomy.NAtFormula, 3);
  const float electrons[3] = {6.f, 7.f, 9.f};
  for (int t = 1; t <= 3; ++t) {
    SCOPED_TRACE(t);
    // At zero angle each exponential is 1, so f(0) is c plus the four a coefficients. c is at
    // index 10, and the loop takes the a values at 2, 4, 6 and 8.
    float f0 = atomy.FFBasic(10, t, 1);  // c
    for (int k = 0; k < 4; ++k) f0 += atomy.FFBasic(2 + 2 * k, t, 1);
    EXPECT_NEAR(f0, electrons[t - 1], 0.01f);
    EXPECT_NEAR(atomy.FFBasic(1, t, 1), electrons[t - 1], 0.01f);
  }
}

// The sites' disorder groups become the structure's disorder parts; a CIF without them leaves
// no table of an earlier import behind.
TEST_F(CifImportTest, DisorderGroupsAreTheStructuresParts) {
  // The text ends inside the header of the site loop, so a case can add one more column before its
  // rows.
  const std::string head = "data_d\n_cell_length_a 8\n_cell_length_b 9\n_cell_length_c 10\n_cell_angle_alpha 90\n"
                           "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n"
                           "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                           "_atom_site_fract_y\n_atom_site_fract_z\n";
  // An old table that names C1, an atom without a disorder group in the new file. It must be
  // replaced as a whole and not added to.
  writebytes("s.prt", "C1 1\n");
  writebytes("s.cif", head + "_atom_site_disorder_group\nC1 C 0.1 0.2 0.3 .\nC2a C 0.2 0.2 0.3 1\n"
                             "C2b C 0.21 0.22 0.3 2\nC3 C 0.3 0.3 0.3 -1\n");
  units.ErrFlag = 0;
  readcif(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // The group . means no part and gives no line, while the negative group -1 is kept with its
  // sign.
  EXPECT_EQ(readbytes("s.prt"), "C2a 1\nC2b 2\nC3 -1\n");
  for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
  writebytes("s.cif", head + "C1 C 0.1 0.2 0.3\nC2a C 0.2 0.2 0.3\n");
  readcif(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // The table written by the first import must be removed by the second, whose sites have no
  // disorder column.
  EXPECT_FALSE(importtest::exists("s.prt"));
}
