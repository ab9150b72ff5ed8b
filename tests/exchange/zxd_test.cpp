// The XD import: the master file, both parameter-file versions and the reflections of the
// structure that tools/ref/xd_fixtures.py simulated with cctbx, against the values it
// committed; master records, reflection records and damaged inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/spacegroups/genpg.h"
#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "crystal/metrics/setmet.h"
#include "exchange/xdimport.h"
#include "files/m50/meze.h"
#include "import_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

using namespace vorn;
using importtest::exists;
using importtest::readbytes;
using importtest::writebytes;

namespace {

std::string data(const std::string& name) { return readbytes(std::string(VORN_TEST_DATA) + "/xd/" + name); }

// The committed values of the script: per label the numbers that follow it.
std::map<std::string, std::vector<double>> reference() {
  // For atom, pop and kappa the second word joins the label, giving keys such as "pop C1", while
  // "scale" and the limits go by one word. An entry is made only once a number is read, so at()
  // throws for a label that has none.
  std::map<std::string, std::vector<double>> r;
  std::istringstream in(data("reference.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream w(line);
    std::string label, word;
    w >> label;
    if (label == "atom" || label == "pop" || label == "kappa") {
      w >> word;
      label += " " + word;
    }
    double v;
    while (w >> v) r[label].push_back(v);
  }
  return r;
}

// A name that is not found fails the test but still returns 1, so the caller goes on with an index
// it can use.
int atomnamed(const char* name) {
  for (int i = 1; i <= cm4.NAtInd; ++i)
    if (usedpart(cm4.Atom(i)) == name) return i;
  ADD_FAILURE() << "no atom " << name;
  return 1;
}

// Key of element pos (1-based) of atom i's block.
int key(int i, int pos) { return keys.Key(cm4.AtParFirst(i) + pos - 1); }

// The tests share the global model blocks, so state left by one import would reach the next. The
// helpers therefore reset it before they read a master file.
class XdImportTest : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    // The names in the dialog outlast an import; the reset brings back the proposed ones, which
    // fixture() uses for its files.
    resetxdnames();
    // The refine commands keep work files in the temporary folder.
    worksp.TmpDir = tofield(dir_.string() + "/", 256);
  }
  // The fixture files in the scratch directory under the names of the dialog.
  void fixture(int version) {
    writebytes("xd.mas", data("xd.mas"));
    // Both parameter file versions get the same name, so the reader has to tell them apart by
    // content.
    writebytes("xd.inp", data(version == 1 ? "xd_v1.inp" : "xd_v2.inp"));
    writebytes("xd.hkl", data("xd.hkl"));
  }
  // The master file alone.
  bool master(XdImport& x) {
    // The reset comes first, because the reader adds types, atoms and operators to the model. It
    // allows several master files to be read in one test, as the record tests do.
    xdresetstructure();
    x.cvf = "s.cvf";
    units.ErrFlag = 0;
    return xdmasterfile(x);
  }
  // Old structure files, to see that a failing import leaves them alone.
  void oldfiles() {
    writebytes("s.m40", "old m40\n");
    writebytes("s.m50", "old m50\n");
    writebytes("s.m95", "old m95\n");
    writebytes("s.cvf", "old cvf\n");
  }
  void expectoldfiles() {
    EXPECT_EQ(readbytes("s.m40"), "old m40\n");
    EXPECT_EQ(readbytes("s.m50"), "old m50\n");
    EXPECT_EQ(readbytes("s.m95"), "old m95\n");
    EXPECT_EQ(readbytes("s.cvf"), "old cvf\n");
    // oldfiles() writes no s.m91, so one found here would come from the failed import.
    EXPECT_FALSE(exists("s.m91"));
  }
};

TEST_F(XdImportTest, MasterFileGivesTypesAtomsKeysAndIndices) {
  fixture(2);
  XdImport x;
  ASSERT_TRUE(master(x)) << messages();
  // The title starts right behind the keyword, so the blank after TITL is kept.
  EXPECT_EQ(std::string(usedpart(title.StructureTitle)), " urea like test");
  EXPECT_EQ(symm.ICentro, 1);
  EXPECT_EQ(symm.LatticeSymbol[0], 'p');
  // P21/c has four operations, but the table holds two: the unit and -x, 1/2+y, 1/2-z. ICentro 1
  // stands for the centre that gives the other two.
  ASSERT_EQ(symm.NSymm, 2);
  EXPECT_EQ(symm.SymmRot3(1, 1, 2, 1, 1), -1.f);
  EXPECT_EQ(symm.SymmRot3(2, 2, 2, 1, 1), 1.f);
  EXPECT_EQ(symm.SymmRot3(3, 3, 2, 1, 1), -1.f);
  EXPECT_FLOAT_EQ(symm.SymmTrans(2, 2, 1, 1), 0.5f);
  EXPECT_FLOAT_EQ(symm.SymmTrans(3, 2, 1, 1), 0.5f);
  EXPECT_EQ(atomy.NAlpha(1), 2);
  EXPECT_FLOAT_EQ(atomy.KAlpha1Rad(1), 0.70926f);

  // Scattering table: carbon 1s core, 2s and 2p valence; nitrogen's Slater functions.
  ASSERT_EQ(atomy.NAtFormula, 3);
  ASSERT_EQ(cabs.NFormula, 3);
  const char* types[3] = {"C", "N", "O"};
  for (int t = 1; t <= 3; ++t) {
    EXPECT_EQ(std::string(usedpart(atomy.AtTypeFull(t, 1))), types[t - 1]);
    EXPECT_EQ(std::string(usedpart(cabs.FormulaAt(t, 1))), types[t - 1]);
  }
  // The shells are in the order 1s, 2s, 2p, 3s, 3p and so on, so carbon has 2 core electrons in
  // the first place and 2 valence electrons in each of the second and third.
  const float ccore[10] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, cval[10] = {0, 2, 2, 0, 0, 0, 0, 0, 0, 0};
  for (int s = 1; s <= 10; ++s) {
    EXPECT_EQ(atomy.PopCore(s, 1, 1), ccore[s - 1]) << s;
    EXPECT_EQ(atomy.PopVal(s, 1, 1), cval[s - 1]) << s;
  }
  EXPECT_EQ(atomy.PopVal(3, 2, 1), 3.f);
  EXPECT_NEAR(atomy.FFra(1, 1), 0.0033f, 1e-6f);
  EXPECT_NEAR(atomy.FFia(1, 1), 0.0016f, 1e-6f);
  EXPECT_NEAR(atomy.FFn(1, 1), 0.6648f, 1e-6f);
  EXPECT_NEAR(atomy.AtWeight(1, 1), 12.0107f, 1e-4f);
  for (int l = 1; l <= 5; ++l) {
    EXPECT_EQ(atomy.NSlater(l, 2, 1), 4);
    // Five exponents from 2.0 to 2.4 in steps of 0.1, so a shift by one place in the record would
    // be noticed.
    EXPECT_FLOAT_EQ(atomy.ZSlater(l, 2, 1), 2.f + 0.1f * static_cast<float>(l - 1));
  }
  // Two tables of nitrogen, spread over records of 7 and 9 values, appended to .cvf.
  EXPECT_EQ(readbytes("s.cvf"), data("expected.cvf"));
  EXPECT_EQ(baskeys.AllowCvf, 1);
  // Nitrogen's tables come from .cvf (40 points), the valence one per electron.
  EXPECT_FLOAT_EQ(atomy.FFCore(1, 2, 1), 2.f);
  EXPECT_NEAR(atomy.FFCore(40, 2, 1), 0.6392f, 1e-4f);
  EXPECT_NEAR(atomy.FFVal(5, 2, 1), 2.3599f / 3.f, 1e-4f);
  // Carbon's core from the wave functions: the two 1s electrons.
  EXPECT_NEAR(atomy.FFCore(1, 1, 1), 2.f, 1e-3f);

  // Atoms: three of level 6 (39 parameters each) and the dummy.
  ASSERT_EQ(cm4.NAtInd, 4);
  EXPECT_EQ(x.ndummy, 1);
  const char* names[4] = {"C1", "O1", "N1", "Dum0"};
  // A block with multipoles has 14 + (order - 1)^2 elements, so order 6 takes 14 + 25 = 39; the
  // dummy has 10. Blocks follow one another without gaps: 27040 + 39 = 27079, and so on to 27157.
  const int first[4] = {27040, 27079, 27118, 27157}, count[4] = {39, 39, 39, 10};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(std::string(usedpart(cm4.Atom(i))), names[i - 1]);
    EXPECT_EQ(cm4.AtParFirst(i), first[i - 1]) << i;
    EXPECT_EQ(cm4.AtParCount(i), count[i - 1]) << i;
  }
  EXPECT_EQ(cm4.MultOrder(1), 6);
  // N1 is isotropic: below, of its displacement parameters element 5 has key 1 and element 6 key
  // 0.
  EXPECT_EQ(cm4.AdpType(3), 1);
  EXPECT_EQ(cm4.AtType(2), 3);
  EXPECT_EQ(cm4.MultOrder(4), 0);
  EXPECT_EQ(cm4.AdpType(4), 1);
  // With occupancy 0 the dummy adds nothing to the scattering; it is there as a point for local
  // axes.
  EXPECT_EQ(cm4.Ai(4), 0.f);
  EXPECT_FLOAT_EQ(cm4.AtX(2, 4), 0.35f);
  // The kappa set of each atom in the order of the atoms: O1 uses set 2, the others set 1, and the
  // dummy has an entry too, so the indices stay in step.
  EXPECT_EQ(x.kappaset, (std::vector<int>{1, 2, 1, 1}));
  // Local axes: the second axis from the atom itself, or "end - start".
  EXPECT_EQ(cm4.AtLocAtoms(1, 1), tofield(" O1", 27));
  EXPECT_EQ(cm4.AtLocAtoms(2, 1), tofield(" N1", 27));
  // O1's record reads "C1 Z C1 N1 X": z points from the atom to C1, and x runs from C1 to N1,
  // which gives "N1 - C1" and the axes "zx". Where the second axis starts at the atom itself, the
  // end atom alone is stored.
  EXPECT_EQ(cm4.AtLocAtoms(2, 2), tofield(" N1 - C1", 27));
  EXPECT_EQ(cm4.AtLocAxes(1), "xy");
  EXPECT_EQ(cm4.AtLocAxes(2), "zx");

  // Keys: positions, ADPs, Pv (block element 12), dipoles "110" -> P10 0, P11+ 1, P11- 1.
  for (int p = 2; p <= 10; ++p) EXPECT_EQ(key(1, p), 1) << p;
  EXPECT_EQ(key(1, 1), 0);
  EXPECT_EQ(key(1, 11), 0);
  EXPECT_EQ(key(1, 12), 1);
  EXPECT_EQ(key(1, 13), 0);
  EXPECT_EQ(key(2, 16), 0);
  EXPECT_EQ(key(2, 17), 1);
  EXPECT_EQ(key(2, 18), 1);
  EXPECT_EQ(key(3, 5), 1);
  EXPECT_EQ(key(3, 6), 0);
  // The multipoles start at element 15 with the monopole, 16 to 18 are the dipoles and 19 to 23
  // the quadrupoles, so the third quadrupole is element 21.
  EXPECT_EQ(key(3, 14 + 7), 1);  // P21- of the quadrupoles "00100"
  EXPECT_EQ(key(1, 14 + 25), 1);  // the last hexadecapole
}

TEST_F(XdImportTest, ParameterFilesOfBothVersionsMatchTheSimulation) {
  const auto ref = reference();
  // The master file is read anew for each version, since the parameter file fills and then cuts
  // the blocks that the master file laid out.
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    fixture(version);
    XdImport x;
    ASSERT_TRUE(master(x)) << messages();
    ASSERT_TRUE(xdparameterfile(x, "xd.inp")) << messages();
    for (const char* name : {"C1", "O1", "N1"}) {
      SCOPED_TRACE(name);
      const int i = atomnamed(name);
      const auto& a = ref.at(std::string("atom ") + name);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(cm4.AtX(c + 1, i), a[c], 1e-6);
      // The tolerance is relative, with a small absolute part so that a component of 0 can still
      // pass.
      for (int c = 0; c < 6; ++c) EXPECT_NEAR(cm4.Beta(c + 1, i), a[3 + c], 1e-6 * std::fabs(a[3 + c]) + 1e-9) << c;
      const auto& p = ref.at(std::string("pop ") + name);
      // Phason holds the valence population Pv for these atoms, the first number of the "pop"
      // record; the multipole populations follow it from p[1].
      EXPECT_NEAR(cm4.Phason(i), p[0], 1e-5);
      // The order is the one left after cutting, so 25 populations are compared for order 6 but 4
      // for O1's order 3.
      const int npop = (cm4.MultOrder(i) - 1) * (cm4.MultOrder(i) - 1);
      for (int j = 1; j <= npop; ++j) EXPECT_NEAR(cm4.MultPop(j, i), p[j], 1e-5) << j;
      const auto& k = ref.at(std::string("kappa ") + name);
      EXPECT_NEAR(cm4.Kappa(i), k[0], 1e-6);
      EXPECT_NEAR(cm4.KappaP(i), k[1], 1e-6);
      EXPECT_EQ(cm4.A0(i), 2.f);  // Pc: the core electrons of C, O and of N's table
    }
    const auto& s = ref.at("scale");
    EXPECT_NEAR(scal.Scale(1), s[0], 1e-5);
    EXPECT_NEAR(scal.Scale(2), s[1], 1e-5);
    // O1 is the one oxygen atom, so its occupancy of 0.5 is also the sum for type 3 checked next.
    EXPECT_EQ(cm4.Ai(2), 0.5f);
    // Occupancies summed per type.
    EXPECT_FLOAT_EQ(cabs.FormulaCount(3, 1), 0.5f);
    // The blocks cut to what the populations and keys need: level 6 stays, 6 -> 3 moves the
    // later atoms down by 21, N1's keyed quadrupole keeps level 4.
    const int first[4] = {27040, 27079, 27097, 27120}, count[4] = {39, 18, 23, 10}, level[4] = {6, 3, 4, 0};
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(cm4.AtParFirst(i), first[i - 1]) << i;
      EXPECT_EQ(cm4.AtParCount(i), count[i - 1]) << i;
      EXPECT_EQ(cm4.MultOrder(i), level[i - 1]) << i;
    }
    EXPECT_EQ(key(2, 17), 1);
    EXPECT_EQ(key(2, 18), 1);
    // The keys must move with their block: this one was at 27118 + 20 = 27138 and is now at 27117.
    EXPECT_EQ(key(3, 21), 1);
    EXPECT_EQ(key(3, 5), 1);
    EXPECT_EQ(cm4.AtLocPG(1), tofield(pointgroupssymbols.PGSymbolHM(1), 8));
    EXPECT_EQ(std::string(usedpart(cm4.AtLocPG(2))), "m");
    EXPECT_EQ(cm4.AtLocPG(3), tofield(pointgroupssymbols.PGSymbolSF(3), 8));
    // Closes what this version opened before the next one writes files of the same names.
    unitcloseall();
  }
}

TEST_F(XdImportTest, MasterRecords) {
  struct Case {
    const char* records;
    // The lambdas capture nothing, so they convert to plain function pointers; they can look only
    // at the global model, not at the XdImport object of the loop.
    void (*check)();
  };
  const Case cases[] = {
      {"TITLE urea\n", [] { EXPECT_EQ(idel(title.StructureTitle), 0); }},
      {"TITL urea\n", [] { EXPECT_EQ(std::string(usedpart(title.StructureTitle)), " urea"); }},
      {"titl\n", [] { EXPECT_EQ(idel(title.StructureTitle), 0); }},
      {"LATT C P\n", [] {
         // In LATT the letter C means centrosymmetric and A acentric, held as ICentro 1 and 2. A
         // later LATT without words changes nothing, as a case below shows.
         EXPECT_EQ(symm.ICentro, 1);
         EXPECT_EQ(symm.LatticeSymbol, tofield("p", 4));
       }},
      {"LATT A I\n", [] {
         EXPECT_EQ(symm.ICentro, 2);
         EXPECT_EQ(symm.LatticeSymbol, tofield("i", 4));
       }},
      {"LATT A I\nLATT\n", [] { EXPECT_EQ(symm.ICentro, 2); }},
      // A word beyond column 80 is not read.
      {"LATT                                                                                a i\n",
       [] { EXPECT_EQ(symm.ICentro, 1); }},
      {"WAVE 0.71073\n", [] {
         // A wavelength close to the mean of molybdenum K-alpha is replaced by the doublet with
         // its intensity ratio. 0.71077 is still close enough, 0.7 is not.
         EXPECT_EQ(atomy.NAlpha(1), 2);
         EXPECT_FLOAT_EQ(atomy.KAlpha1Rad(1), 0.70926f);
         EXPECT_FLOAT_EQ(atomy.KAlpha2Rad(1), 0.713543f);
         EXPECT_FLOAT_EQ(atomy.KAlphaR(1), 0.499f);
       }},
      {"WAVE 0.71077\n", [] { EXPECT_EQ(atomy.NAlpha(1), 2); }},
      {"WAVE 0.7\n", [] {
         // For a single wavelength both fields hold the same value and the ratio is 0.
         EXPECT_EQ(atomy.NAlpha(1), 1);
         EXPECT_FLOAT_EQ(atomy.KAlpha1Rad(1), 0.7f);
         EXPECT_FLOAT_EQ(atomy.KAlpha2Rad(1), 0.7f);
         EXPECT_EQ(atomy.KAlphaR(1), 0.f);
       }},
      {"SYMM X, Y, Z\n", [] { EXPECT_EQ(symm.NSymm, 1); }},
      {"SYMM -x, -y, 1/2+z\n", [] {
         // The unit operation is in the table from the start, so this operator becomes number 2,
         // and the "X, Y, Z" of the case before adds nothing.
         ASSERT_EQ(symm.NSymm, 2);
         EXPECT_EQ(symm.SymmRot3(1, 1, 2, 1, 1), -1.f);
         EXPECT_EQ(symm.SymmRot3(3, 3, 2, 1, 1), 1.f);
         EXPECT_FLOAT_EQ(symm.SymmTrans(3, 2, 1, 1), 0.5f);
       }},
      // Numeric: t1, row 1, t2, row 2, t3, row 3.
      {"SYMM 0 -1 0 0  0 0 -1 0  0.5 0 0 1\n", [] {
         ASSERT_EQ(symm.NSymm, 2);
         EXPECT_EQ(symm.SymmRot3(1, 1, 2, 1, 1), -1.f);
         EXPECT_EQ(symm.SymmRot3(2, 2, 2, 1, 1), -1.f);
         EXPECT_EQ(symm.SymmRot3(3, 3, 2, 1, 1), 1.f);
         // Tells the order of the numbers: if the row were read before its translation, "0 -1 0 0"
         // would put -1 in this place.
         EXPECT_EQ(symm.SymmRot3(1, 2, 2, 1, 1), 0.f);
         EXPECT_FLOAT_EQ(symm.SymmTrans(3, 2, 1, 1), 0.5f);
       }},
      // Several symbolic operators; each is read right after its ";".
      {"SYMM x,y,z; -x,1/2+y,1/2-z;-x,-y,-z\n", [] {
         // Three operators and not four, because the leading x,y,z is the unit already held.
         ASSERT_EQ(symm.NSymm, 3);
         EXPECT_FLOAT_EQ(symm.SymmTrans(2, 2, 1, 1), 0.5f);
         EXPECT_EQ(symm.SymmRot3(2, 2, 3, 1, 1), -1.f);
       }},
      // Comments in column 1, blank records and TABs; " !" is no comment, so its record is
      // one with the keyword "!" and is ignored as well.
      {"! TITL not this\n\n\t\nTITL\tthis\n !LATT a i\n", [] {
         // The TAB behind the keyword has become a blank, and the commented TITL left no trace.
         EXPECT_EQ(std::string(usedpart(title.StructureTitle)), " this");
         EXPECT_EQ(symm.ICentro, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    writebytes("xd.mas", c.records);
    XdImport x;
    EXPECT_TRUE(master(x));
    c.check();
    unitcloseall();
  }
}

TEST_F(XdImportTest, ScatteringRecords) {
  // A type "cl" (digit-led records skipped), a nine-character name cut to seven.
  writebytes("xd.mas",
             "SCAT CORE SPHV DEFV\n"
             "12 anything\n"
             "cl   CHFW CHFW CSZD 2 2 2 0 6 -5 0 0 0 0 0.1 0.2 0.3\n"
             "END SCAT\n");
  XdImport x;
  ASSERT_TRUE(master(x)) << messages();
  ASSERT_EQ(atomy.NAtFormula, 1);
  // The lower-case "cl" of the record is stored as "Cl", padded to the seven characters of the
  // field.
  EXPECT_EQ(atomy.AtTypeFull(1, 1), "Cl     ");
  EXPECT_EQ(std::string(usedpart(atomy.AtTypeName(1, 1))), "Cl");
  // The record counts 1s 2s 3s 4s 2p 3p, with a minus for valence shells. Its "2 2 2 0 6 -5"
  // therefore becomes core 2, 2, 6, 2 for 1s, 2s, 2p, 3s and valence 5 for 3p.
  const float core[10] = {2, 2, 6, 2, 0, 0, 0, 0, 0, 0}, val[10] = {0, 0, 0, 0, 5, 0, 0, 0, 0, 0};
  for (int s = 1; s <= 10; ++s) {
    EXPECT_EQ(atomy.PopCore(s, 1, 1), core[s - 1]) << s;
    EXPECT_EQ(atomy.PopVal(s, 1, 1), val[s - 1]) << s;
  }
  // Without an "rdtb" table an old .cvf stays and is used.
  writebytes("s.cvf", "Cl core\n");
  XdImport y;
  ASSERT_TRUE(master(y));
  EXPECT_EQ(readbytes("s.cvf"), "Cl core\n");
  EXPECT_EQ(baskeys.AllowCvf, 1);
}

// The newline at the end of a text does not give an extra empty line, so the sizes checked below
// are numbers of records.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

// Reading stops at the first word that is no number, so a damaged column shows as a wrong size in
// the callers.
std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  double d;
  while (in >> d) v.push_back(d);
  return v;
}

TEST_F(XdImportTest, ReflectionRecords) {
  struct Case {
    const char* file;
    // F^2 data are multiplied by 100, so 25.0 and 0.5 become 2500 and 50. A positive seventh word
    // is appended as a ninth number; the negative one is left out here but stays in the second
    // .m95 line.
    std::vector<double> m91;  // the numbers of the first .m91 record
    std::vector<double> m95a, m95b;  // of the two lines of the first .m95 record
    // 1 when the intensity is above 3 sigma and so enters the limits. The last case gives 100 *
    // 1.5^2 = 225 and 200 * 1.5 * 0.25 = 75, exactly 3 sigma, and does not count.
    int strong;
  };
  const Case cases[] = {
      {"xd F^2 NDAT 7\n   1   0   0   1 25.0 0.5 0.12\n",
       {1, 0, 0, 2500, 50, 1, 0, 1, 0.12},
       {1, 1, 0, 0, 0, 0, 0, 0, 2500, 50, 0.1, 1, 1},
       {1, 1, 0.12, 0, 0, 0, 0, 0, 0, 0},
       1},
      {"xd f2 ndat 7\n   1   0   0   2 25.0 0.5 -0.12\n",
       {1, 0, 0, 2500, 50, 2, 0, 1},
       {1, 1, 0, 0, 0, 0, 0, 0, 2500, 50, 0.1, 2, 1},
       {1, 1, -0.12, 0, 0, 0, 0, 0, 0, 0},
       1},
      // F: I = 100 F^2, sigma = 200 F s; six data, the seventh word not read.
      {"xd F\n  0 2 0 1 25.0 0.5 9\n", {0, 2, 0, 62500, 2500, 1, 0, 1}, {1, 0, 2, 0, 0, 0, 0, 0, 62500, 2500, 0.1, 1, 1},
       {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
      // I = 3 sigma is written but not counted; the header's own reflection is lost.
      {"1 1 1 1 4.0 0.1\n0 0 2 1 1.5 0.25\n", {0, 0, 2, 225, 75, 1, 0, 1}, {1, 0, 0, 2, 0, 0, 0, 0, 225, 75, 0.1, 1, 1},
       {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    xdresetstructure();
    // The reset clears the cell, so one is set after it: 5, 6, 7 with right angles. setmet() then
    // derives the metric, which the limits in sin(theta)/lambda need.
    for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = i <= 3 ? 4.f + static_cast<float>(i) : 90.f;
    setmet(0);
    writebytes("r.hkl", c.file);
    XdImport x;
    ASSERT_TRUE(xdreflections(x, "r.hkl")) << messages();
    const auto m91 = lines(readbytes("s.m91")), m95 = lines(readbytes("s.m95"));
    // One reflection and the end record in .m91; in .m95 the same reflection takes two lines and
    // there is no end record.
    ASSERT_EQ(m91.size(), 2u);
    EXPECT_EQ(m91[1], " 999");
    ASSERT_EQ(m95.size(), 2u);
    const auto r = numbers(m91[0]), a = numbers(m95[0]), b = numbers(m95[1]);
    // The sizes are asserted first, because the loop indexes the expected vector by the numbers
    // found.
    ASSERT_EQ(r.size(), c.m91.size());
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i], c.m91[i], 1e-4) << i;
    ASSERT_EQ(a.size(), c.m95a.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], c.m95a[i], 1e-4) << i;
    ASSERT_EQ(b.size(), c.m95b.size());
    for (std::size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(b[i], c.m95b[i], 1e-4) << i;
    EXPECT_EQ(meze.NoOfRef, 1);
    if (c.strong == 1) {
      // With a single strong reflection the last limit has to reach it, so it cannot be 0.
      EXPECT_GT(meze.SLimits(8), 0.f);
    } else {
      for (int l = 1; l <= 8; ++l) EXPECT_EQ(meze.SLimits(l), 0.f);
    }
    EXPECT_TRUE(exists("s.m94"));
    EXPECT_FALSE(exists("s.m91.tmp"));
  }
  // A file without records (comments and blanks only): .m91 holds the end record alone.
  writebytes("r.hkl", "! no header\n\n");
  XdImport x;
  ASSERT_TRUE(xdreflections(x, "r.hkl"));
  EXPECT_EQ(readbytes("s.m91"), " 999\n");
  EXPECT_EQ(readbytes("s.m95"), "");
  EXPECT_EQ(meze.NoOfRef, 0);
}

// Changes the first occurrence only. A text that is not found fails the test, as otherwise an
// unchanged fixture would pass for a damaged one.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(XdImportTest, WholeImportWritesTheStructure) {
  const auto ref = reference();
  fixture(1);
  // Stands for a backup of the parameter file; a successful import must remove it.
  writebytes("copy40", "backup\n");
  units.M40CopyName = tofield("copy40", 256);
  zxd();
  EXPECT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_FALSE(exists("copy40"));
  EXPECT_EQ(readbytes("s.cvf"), data("expected.cvf"));
  // The 91 reflections and the end record.
  EXPECT_EQ(lines(readbytes("s.m91")).size(), 92u);
  // Loads the structure from the written files, so the checks below see what was stored and not
  // what the import left in memory.
  readback();
  EXPECT_EQ(cabs.NUnits, 4);
  // The 0.5 comes from the occupancy of O1, since the formula is made from the atoms.
  EXPECT_EQ(std::string(usedpart(cabs.Formula)), "C N O0.5");
  EXPECT_EQ(std::string(usedpart(symm.GroupSymbol)), "P21/c");
  EXPECT_EQ(baskeys.MultipoleModel, 1);
  EXPECT_NE(readbytes("s.m50").find("\nautkeys 0\n"), std::string::npos);
  ASSERT_EQ(cm4.NAtInd, 4);
  for (const char* name : {"C1", "O1", "N1"}) {
    SCOPED_TRACE(name);
    const int i = atomnamed(name);
    const auto& a = ref.at(std::string("atom ") + name);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(cm4.AtX(c + 1, i), a[c], 1e-6);
    // Wider than in the parameter file test, because the values have passed through the text of
    // the structure files.
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(cm4.Beta(c + 1, i), a[3 + c], 1e-4 * std::fabs(a[3 + c]) + 1e-6) << c;
    EXPECT_NEAR(cm4.Phason(i), ref.at(std::string("pop ") + name)[0], 1e-5);
    EXPECT_NEAR(cm4.Kappa(i), ref.at(std::string("kappa ") + name)[0], 1e-6);
  }
  const int first[4] = {27040, 27079, 27097, 27120}, level[4] = {6, 3, 4, 0};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(cm4.AtParFirst(i), first[i - 1]) << i;
    EXPECT_EQ(cm4.MultOrder(i), level[i - 1]) << i;
  }
  EXPECT_EQ(key(2, 17), 1);
  EXPECT_EQ(key(3, 21), 1);
  EXPECT_NEAR(scal.Scale(2), 2.f, 1e-5f);
  // Reflections: every record, the limits of those above 3 sigma.
  EXPECT_EQ(meze.NoOfRef, 91);
  const auto& sl = ref.at("slimits");
  const auto& fl = ref.at("flimits");
  // The limits come from the simulation's own list, so they check the 3 sigma selection and the
  // metric together.
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(meze.SLimits(i + 1), sl[static_cast<std::size_t>(i)], 2e-6) << i;
    EXPECT_NEAR(meze.FLimits(i + 1), fl[static_cast<std::size_t>(i)], 0.06) << i;
  }
}

TEST_F(XdImportTest, DamagedInputsLeaveTheStructure) {
  // One text of one fixture file is replaced; an empty replacement instead cuts the file off where
  // that text begins. All the pieces in shown must appear in the messages.
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    std::vector<const char*> shown;
  };
  std::string types, dummies;
  // With the three types of the fixture these make 21, one above the limit. They take the place of
  // END SCAT at record 26, so the eighteenth is record 43.
  for (int t = 0; t < 18; ++t) types += "C CHFW CHFW CSZD 2 -2 0 0 -2 0 0 0 0 0 0 0 0\n";
  // Four atoms are there already, so the 497th dummy is number 501; counted from END ATOM at
  // record 32 it is record 528.
  for (int i = 0; i < 498; ++i) dummies += "DUM" + std::to_string(i + 1) + " 0.1 0.2 0.3\n";
  types += "END SCAT";
  dummies += "END ATOM";
  // The cases keep pointers into types and dummies, so both strings must be complete by now and
  // stay unchanged until the loop ends.
  const Case cases[] = {
      {"xd.mas", "END SCAT", types.c_str(), {"more than 20 atom types in xd.mas (record 43)"}},
      {"xd.mas", "END ATOM", dummies.c_str(), {"more than 500 atoms in xd.mas (record 528)"}},
      {"xd.inp", "O1       0 0", "Q1       0 0", {"atom \"Q1\" present only on parameter file.", "in xd.inp (record 13)"}},
      {"xd.inp", "  1  1.0123", "", {"### EOF detected ###", "xd.inp"}},
      {"xd.hkl", "   4   3   0  1       2.6007", "   4   3   0  1       2.6x07", {"READING ERROR", "xd.hkl", "2.6x07"}},
      {"xd.mas", "O    CHFW", "Qq   CHFW", {"data bank error for atom \"Qq\"", "in xd.mas (record 25)"}},
      {"xd.mas", "N1    C1   X  N1  O1   Y   R   1  2   1", "N1    C1   X  N1  O1   Y   R   1  2   3",
       {"kappa set 3 of atom \"N1\" outside 1..2", "in xd.mas (record 30)"}},
      {"xd.mas", "N1    C1   X  N1  O1   Y   R   1  2   1   4", "N1    C1   X  N1  O1   Y   R   1  2   1  -3",
       {"multipole order -3 outside -1..7 in xd.mas (record 30)"}},
      {"xd.inp", "0 0 53 0", "0 0 101 0", {"point group 101 above 100 in xd.inp (record 16)"}},
      {"xd.mas", "CELL 7.1234", "CELL 7.1x34", {}},
      {"xd.mas", "O1    C1   Z  C1  N1   X   R   2", "O1    C1   Z  C1  N1   X   R   3",
       {"anharmonic ADPs of \"O1\" are not read in xd.inp (record 13)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    fixture(2);
    const std::string cut = c.to[0] == 0 ? readbytes(c.file).substr(0, readbytes(c.file).find(c.from))
                                         : replaced(readbytes(c.file), c.from, c.to);
    writebytes(c.file, cut);
    // Written anew for each case, so that one failure does not carry over to the next.
    oldfiles();
    messages();
    zxd();
    const std::string shown = messages();
    EXPECT_EQ(units.ErrFlag, 1);
    for (const char* s : c.shown) EXPECT_NE(shown.find(s), std::string::npos) << s << "\n" << shown;
    // The damage may be found late, in the reflection file, when the types and atoms are already
    // read; the old files must be intact even then.
    expectoldfiles();
    unitcloseall();
  }
}

TEST_F(XdImportTest, ZeroOccupancyKeepsThePopulations) {
  fixture(2);
  // Sets the occupancy of N1 to 0. That is no error: both readers still succeed and the user gets
  // a message.
  writebytes("xd.inp", replaced(readbytes("xd.inp"), "0.629883 1.000000", "0.629883 0.000000"));
  XdImport x;
  ASSERT_TRUE(master(x));
  ASSERT_TRUE(xdparameterfile(x, "xd.inp"));
  const std::string shown = messages();
  EXPECT_NE(shown.find("atom \"N1\" has occupancy 0"), std::string::npos) << shown;
  // Atom 3 is N1. A population divided by this occupancy would not be finite, so the value has to
  // stay at 5.2.
  EXPECT_NEAR(cm4.Phason(3), 5.2f, 1e-6f);
}

}  // namespace
