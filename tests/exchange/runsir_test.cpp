// The input of the structure-solution programs and the reading of their atom lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "exchange/runsir.h"
#include "exchange/zshelxe.h"
#include "files/m50/iom50.h"
#include "import_scratch.h"
#include "main/componentslots.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/worksp.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

using namespace vorn;
using importtest::ImportTest;
using importtest::readbytes;
using importtest::writebytes;

namespace {

// Item i of the text is row i of the matrix, stored by columns: in "c,a,b" the first item c is row
// 1, column 3, so t[6] is 1. That matrix and the one of "-b,a,c" are not symmetric, so they would
// show a swap of rows and columns, which "b,a,-c" cannot. A leading plus, a capital, a wrong
// number of items and an unknown letter are refused.
TEST(SirAxes, ChangesOfAxes) {
  struct Case {
    const char* text;
    bool ok;
    float t[9];  // by columns
  };
  const Case cases[] = {
      {"b,a,-c", true, {0, 1, 0, 1, 0, 0, 0, 0, -1}},
      {"-b,a,c", true, {0, 1, 0, -1, 0, 0, 0, 0, 1}},
      {"c,a,b", true, {0, 1, 0, 0, 0, 1, 1, 0, 0}},
      {"a,b,c", true, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"+b,a,c", false, {}},
      {"B,a,c", false, {}},
      {"a,b", false, {}},
      {"a,b,c,a", false, {}},
      {"a,b,x", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float t[9];
    EXPECT_EQ(sirreadaxes(c.text, t), c.ok);
    // After a refusal the array is not looked at: it starts uninitialised, and the test asks
    // nothing of its contents then.
    if (!c.ok) continue;
    for (int k = 0; k < 9; ++k) EXPECT_EQ(t[k], c.t[k]) << k;
  }
}

// Helper for the tests that compare reflection records. It needs s.m91 and the structure in the
// global blocks to be ready first. The default SirSetting leaves the indices as they were
// measured, so 1 2 3 comes out as 1 2 3, and a test may call it twice, since the second call
// replaces prog.hkl.
class SirInput : public ImportTest {
 protected:
  // The records of the reflection file written for the program.
  std::vector<std::string> reflections(bool combine) {
    const int job = 71;
    openfile(job, "job.sir", "formatted", "unknown");
    SirSetting set;
    EXPECT_TRUE(sirreflections(job, "prog.hkl", set, combine)) << messages();
    // The job file is closed here although only prog.hkl is read back, so that unit 71 is free for
    // the next call.
    unitclose(job);
    std::vector<std::string> lines;
    std::istringstream in(readbytes("prog.hkl"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

// Every record of the table: the lookup a phase of that record makes gives the change of axes
// and the origin shift of tools/ref/sir_settings_gemmi.py, under which gemmi's operators of the
// standard setting are the record's.
TEST_F(SirInput, EveryRecordOfTheTableAgainstGemmi) {
  std::ifstream table(std::string(VORN_SOURCE_DIR) + "/source/data/spgroup.dat");
  std::vector<std::string> records;
  // Blank lines and lines beginning with # are not counted, so the number n that opens a reference
  // line is the 1-based position among the data records, not a line number of the table.
  for (std::string l; std::getline(table, l);)
    if (!l.empty() && l[0] != '#') records.push_back(l);
  std::ifstream ref(std::string(VORN_TEST_DATA) + "/ref/sir_settings.txt");
  int checked = 0;
  for (std::string line; std::getline(ref, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    int n = 0, taken = 0;
    // A reference line holds n, a count that must be positive, nine matrix elements by rows, three
    // shift components and a verdict.
    s >> n >> taken;
    ASSERT_GT(taken, 0) << line;
    int t[9];
    float shift[3];
    std::string verdict;
    for (int& v : t) s >> v;
    for (float& v : shift) s >> v;
    s >> verdict;
    ASSERT_EQ(verdict, "ok") << line;
    const std::string& rec = records[static_cast<std::size_t>(n - 1)];
    const int number = std::stoi(rec.substr(0, 3));
    symm.GroupSymbol = tofield(usedpart(rec.substr(10, 8)), GroupSymbolLen);
    // For groups 3 to 15 the unique axis follows from the position of the record: n = 3 gives 1, n
    // = 4 gives 2 and n = 5 gives 3. Outside that range the axis is 0.
    symm.CrSystemAxis = number >= 3 && number <= 15 ? n % 3 + 1 : 0;
    // The value 1 stands for a centrosymmetric phase and 2 for one without the centre. With NSymm
    // at 1 below, no listed operator can add an inversion, so this flag alone decides whether the
    // table's shift is applied.
    symm.ICentro = rec[19] == '-' ? 1 : 2;
    symm.NSymm = 1;
    SirSetting set;
    ASSERT_TRUE(sirsetting(sirgroupsymbol(), set)) << line << messages();
    // set.t is stored by columns and the reference by rows, hence the crossed indices: for i = 1,
    // j = 3 element 6 of set.t is compared with element 2 of the reference. The matrix must agree
    // exactly, the shift only to 1e-6.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(set.t[3 * (j - 1) + i - 1], static_cast<float>(t[3 * (i - 1) + j - 1])) << line;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(set.s[i], shift[i], 1e-6) << line;
    ++checked;
  }
  // Without this count a short or absent reference file would pass unnoticed, because the loop
  // would simply check fewer records.
  EXPECT_EQ(checked, static_cast<int>(records.size()));
}

TEST_F(SirInput, SettingLookupRules) {
  // A non-centrosymmetric phase ignores the table's shift; "sgshift" is subtracted always.
  symm.GroupSymbol = tofield("Pnnn", GroupSymbolLen);
  symm.CrSystemAxis = 0;
  symm.ICentro = 2;
  symm.NSymm = 1;
  symm.OriginShift(1, 1) = 0.1f;
  SirSetting set;
  ASSERT_TRUE(sirsetting(sirgroupsymbol(), set));
  // The table's shift of 0.25 is left out here, so only the phase's own shift remains: 0 - 0.1 =
  // -0.1.
  EXPECT_FLOAT_EQ(set.s[0], -0.1f);
  EXPECT_FLOAT_EQ(set.s[1], 0.f);
  // The operator -1 among the listed ones makes the phase centrosymmetric.
  symm.NSymm = 2;
  // Elements 1, 5 and 9 are the diagonal of the 3x3 matrix, the ones with k % 4 == 1, so operator
  // 2 becomes -1. ICentro stays 2, which leaves the operator list as the only sign of the centre.
  for (int k = 1; k <= 9; ++k) symm.SymmRot(k, 2, 1, 1) = k % 4 == 1 ? -1.f : 0.f;
  ASSERT_TRUE(sirsetting(sirgroupsymbol(), set));
  EXPECT_FLOAT_EQ(set.s[0], 0.25f - 0.1f);
  EXPECT_FLOAT_EQ(set.s[2], 0.25f);
  // The origin shift is global and would be subtracted in the lookups below as well.
  symm.OriginShift(1, 1) = 0.f;
  // A superspace symbol of one vector is looked up by its basic group, of two it is not found.
  symm.GroupSymbol = tofield("Pbnm(00g)0s0", GroupSymbolLen);
  modul.NDimI = 1;
  ASSERT_TRUE(sirsetting(sirgroupsymbol(), set));
  // The part in brackets is dropped and the basic group Pbnm is found as a setting of Pnma, whose
  // symbol is the one returned.
  EXPECT_EQ(set.symbol, "Pnma");
  modul.NDimI = 2;
  messages();
  EXPECT_FALSE(sirsetting(sirgroupsymbol(), set));
  EXPECT_NE(messages().find("SIR97 requires the standard setting of space group"), std::string::npos);
  // The lookups below are for an ordinary three-dimensional symbol, so the modulation must be
  // switched off again.
  modul.NDimI = 0;
  // A monoclinic phase with unique axis c takes the record of that axis.
  symm.GroupSymbol = tofield("P21/b", GroupSymbolLen);
  // The symbol P21/b stays the same for both lookups and only the axis changes: 3 leads to P21/a
  // and 1 to P21/c. The symbol alone therefore does not identify a monoclinic record.
  symm.CrSystemAxis = 3;
  ASSERT_TRUE(sirsetting(sirgroupsymbol(), set));
  EXPECT_EQ(set.symbol, "P21/a");
  symm.CrSystemAxis = 1;
  ASSERT_TRUE(sirsetting(sirgroupsymbol(), set));
  EXPECT_EQ(set.symbol, "P21/c");
}

TEST_F(SirInput, TwinDomainsTakeTheirShareOut) {
  importins("TITL twin\nCELL 0.71073 5 6 7 90 90 90\nLATT -1\nSFAC C\nUNIT 4\nFVAR 1.0\n"
            "C1 1 0.1 0.2 0.3 11.0 0.02\nEND\n");
  twin.NTwin = 2;
  twin.KPhaseTwin(2) = 1;
  // A twofold rotation about a. It is its own inverse, so the same numbers can fill both RTw and
  // RTwInv, and being diagonal it does not depend on the order of the indices.
  const float m[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k) twin.RTw(k % 3 + 1, k / 3 + 1, 2) = twin.RTwInv(k % 3 + 1, k / 3 + 1, 2) = m[k];
  // Only the second fraction is set; the share of domain 1 is the rest, 1 - 0.3 = 0.7.
  scal.TwVol(2) = 0.3f;
  // Met by both domains; measured in domain 2 alone; in domain 1 alone.
  writebytes("s.m91", "   1   2   3    100.0      2.0 1 0 1\n"
                      "   2   1   1     40.0      1.0 1 0-2\n"
                      "   0   0   1     30.0      1.5 1 0-1\n 999\n");
  const std::vector<std::string> lines = reflections(false);
  // The last column of s.m91 tells the domain: 1 is the overlap, whose intensity becomes 100 * 0.7
  // = 70 while its sigma stays 2.0. The record with -2 is left out, and the one with -1 keeps its
  // full 30.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "   1   2   3      70.0       2.0");
  EXPECT_EQ(lines[1], "   0   0   1      30.0       1.5");
}

// Satellites added to their main reflections over the operators of P222(00g)000: hand values
// (tools/ref/sir_combination.py).
TEST_F(SirInput, SatellitesCombineWithTheirMainReflections) {
  std::filesystem::copy_file(std::string(VORN_TEST_DATA) + "/m50/modulated.m50", "s.m50");
  std::filesystem::copy_file(std::string(VORN_TEST_DATA) + "/m40/modulated.m40", "s.m40");
  readback();
  // The records below have four indices, so the test stops here if the copied files did not give
  // one modulation vector.
  ASSERT_EQ(modul.NDim, 4);
  writebytes("s.m91", "   1   0   0   0    100.0      3.0 1 0 1\n"
                      "   0   1   0   0     50.0      2.0 1 0 1\n"
                      "   1   0   0   1     10.0      1.0 1 0 1\n"
                      "   0   1   0  -1     -5.0      2.0 1 0 1\n"
                      "   0   0   1   0     20.0      1.0 1 0 1\n 999\n");
  const std::vector<std::string> combined = reflections(true);
  ASSERT_EQ(combined.size(), 3u);
  // The satellite counts twice, for the orders +1 and -1 that the operators relate: 100 + 2 * 10 =
  // 120, with sigma sqrt(9 + 2 * 1) = 3.3.
  EXPECT_EQ(combined[0], "   1   0   0     120.0       3.3");
  // A negative satellite adds nothing to the intensity, which stays 50 and not 40, but its sigma
  // still counts: sqrt(4 + 2 * 4) = 3.5.
  EXPECT_EQ(combined[1], "   0   1   0      50.0       3.5");
  EXPECT_EQ(combined[2], "   0   0   1      20.0       1.0");
  // Without combining, the satellites are dropped and the main reflections keep their own
  // intensity and sigma, even though the same s.m91 is read again.
  const std::vector<std::string> plain = reflections(false);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0], "   1   0   0     100.0       3.0");
  EXPECT_EQ(plain[1], "   0   1   0      50.0       2.0");
}

// With two modulation vectors nothing is combined and nothing asked: the satellites stay out.
TEST_F(SirInput, TwoVectorsNeverCombine) {
  writebytes("s.m50", "title two vectors\nlambda 0.71073\ncell 5 6 7 90 90 90\nndim 5 ncomp 1\n"
                      "qi 0 0 0.3\nqi 0.2 0 0\nspgroup P1 1 1\nlattice P\nsymmetry x1 x2 x3 x4 x5\n"
                      "unitsnumb 1\nend\n");
  units.ExistM(3) = 1;
  iom50(0, 0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  ASSERT_EQ(modul.NDimI, 2);
  writebytes("s.m91", "   1   0   0   0   0    100.0      3.0 1 0 1\n"
                      "   1   0   0   1   0     10.0      1.0 1 0 1\n"
                      "   0   1   0   0  -1     10.0      1.0 1 0 1\n"
                      "   0   0   1   0   0     20.0      1.0 1 0 1\n 999\n");
  std::filesystem::create_directories("prog");
  std::filesystem::copy_file(std::string(VORN_TEST_DATA) + "/sir/sirstub", "prog/sirstub");
  messages();
  runsir("prog/", "sirstub");
  const std::string shown = messages();
  EXPECT_EQ(units.ErrFlag, 0) << shown;
  // The word would appear in the question about combining, so its absence shows that the question
  // was not put.
  EXPECT_EQ(shown.find("combine"), std::string::npos) << shown;
  // The file is read as the program received it. Both satellites are missing, one along each
  // vector, and the indices have shrunk from five to three.
  EXPECT_EQ(readbytes("prog/seen/s.hkl"), "   1   0   0     100.0       3.0\n   0   0   1      20.0       1.0\n");
}

TEST_F(SirInput, JobLinesOfTheCellAndItsContents) {
  importins("TITL job\nCELL 0.71073 5.43 10.2 7.75 90 98.25 90\nLATT 1\nSYMM -X,Y+1/2,-Z+1/2\n"
            "SFAC Fe O\nUNIT 4 6\nFVAR 1.0\nFe1 1 0.1 0.2 0.3 11.0 0.02\nEND\n");
  const int job = 71;
  openfile(job, "job.sir", "formatted", "unknown");
  SirSetting set;
  // The setting has to be looked up before the head is written, since sirjobhead takes it as an
  // argument.
  ASSERT_TRUE(sirsetting(sirgroupsymbol(), set)) << messages();
  sirjobhead(job, set);
  sirjobend(job);
  unitclose(job);
  // The contents pair the SFAC names with the UNIT counts, giving Fe 4 O 6, although the atom list
  // holds a single Fe. LATT 1 with the one SYMM record yields P21/c.
  EXPECT_EQ(readbytes("job.sir"),
            "%structure s\n%init\n%job Solution of s\n%data\n  cell 5.43 10.2 7.75 90 98.25 90\n"
            "  space P21/c\n  cont Fe 4 O 6\n%continue\n%end\n");
}

// Runs that end before the program starts leave no file of theirs and the structure as it was.
TEST_F(SirInput, RunsEndingBeforeTheStartLeaveNothing) {
  importins("TITL early\nCELL 0.71073 5.43 10.2 7.75 90 98.25 90\nLATT 1\nSYMM -X,Y+1/2,-Z+1/2\n"
            "SFAC Fe O\nUNIT 4 6\nFVAR 1.0\nFe1 1 0.1 0.2 0.3 11.0 0.02\nEND\n");
  writebytes("s.m91", "   1   0   0    100.0      3.0 1 0 1\n 999\n");
  std::filesystem::create_directories("prog");
  const std::string m40 = readbytes("s.m40");
  const auto cwd = std::filesystem::current_path();
  struct Case {
    const char* what;
    std::string prog;
    const char* message;
  };
  // The changes to the space-group table last from one case to the next, so the order matters: the
  // bad name is tried on the full table, then one group is taken out, and the table is deleted
  // last.
  const Case cases[] = {
      {"a control character in the program's name", "sir\tstub", "holds a character that cannot be used"},
      {"no record of the group", "sirstub", "SIR97 requires the standard setting of space group"},
      {"no space-group table", "sirstub", "spgroup.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "no record of the group") importtest::installwithoutgroup("P21/c");
    if (std::string(c.what) == "no space-group table") std::filesystem::remove("inst/source/data/spgroup.dat");
    messages();
    runsir("prog/", c.prog);
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_NE(messages().find(c.message), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty("prog"));
    // The working directory belongs to the whole process, so a run that ended early in another one
    // would break the relative paths of the next case and of later tests.
    EXPECT_EQ(std::filesystem::current_path(), cwd);
    EXPECT_EQ(readbytes("s.m40"), m40);
    // The flag is global; left at 1 it would make the next case pass its first check without a new
    // error.
    units.ErrFlag = 0;
  }
}

// Run line 11 through main's slot: the second program of the settings, with its warning.
TEST_F(SirInput, SecondProgramIsWarnedAbout) {
  importins("TITL second\nCELL 0.71073 5.43 10.2 7.75 90 98.25 90\nLATT 1\nSYMM -X,Y+1/2,-Z+1/2\n"
            "SFAC Fe O\nUNIT 4 6\nFVAR 1.0\nFe1 1 0.1 0.2 0.3 11.0 0.02\nEND\n");
  writebytes("s.m91", "   1   0   0    100.0      3.0 1 0 1\n 999\n");
  std::filesystem::create_directories("prog");
  std::filesystem::copy_file(std::string(VORN_TEST_DATA) + "/sir/sirstub", "prog/sirstub");
  const std::string prog = (std::filesystem::current_path() / "prog").string() + "/";
  // Directory and name must stand in these fixed-length fields before the run, because runsir(2)
  // is given nothing but the number of the program.
  worksp.Sir2002Dir = tofield(prog, 256);
  worksp.Sir2002Name = tofield("sirstub", 15);
  componentslots.runsir = runsir;
  messages();
  runsir(2);
  // The slot is global and is emptied at once, so that no later test reaches runsir through it.
  componentslots.runsir = nullptr;
  const std::string shown = messages();
  EXPECT_EQ(units.ErrFlag, 0) << shown;
  EXPECT_NE(shown.find("IMPORTANT WARNING"), std::string::npos) << shown;
  EXPECT_NE(shown.find("The program SIR2002 doesn't save automatically the result"), std::string::npos) << shown;
  EXPECT_NE(shown.find("it yourself. The only accepted format is the SHELX format."), std::string::npos) << shown;
  EXPECT_EQ(grc.EventTimeOut, 0);
  // It got its job; no result, no question, nothing of the run left.
  EXPECT_NE(readbytes("prog/seen/s.sir").find("  refl s.hkl\n"), std::string::npos);
  EXPECT_EQ(shown.find("accept the solution"), std::string::npos) << shown;
  std::vector<std::string> left;
  for (const auto& f : std::filesystem::directory_iterator("prog")) left.push_back(f.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted before the comparison.
  // Anything left beyond the program and its "seen" directory fails the test.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"seen", "sirstub"}));
  // The fields are blanked at their full lengths, 256 and 15, to keep the settings of this test
  // from reaching others.
  worksp.Sir2002Dir = std::string(256, ' ');
  worksp.Sir2002Name = std::string(15, ' ');
}

TEST_F(SirInput, AtomListOfThePowderProgram) {
  importins("TITL xyz\nCELL 1.5406 5 6 7 90 90 90\nLATT -1\nSFAC Fe O\nUNIT 4 4\nFVAR 1.0\n"
            "Fe1 1 0.1 0.2 0.3 11.0 0.02\nEND\n");
  writebytes("s.xyz", "Result of the powder program\nO 0.1 0.1 0.1 1 1 0.01\n\n  TYPE  x  y  z\n"
                      "fe 0.10 0.20 0.30 1.0 0.5 0.010\n"
                      "O  0.40 0.50 0.60 2.0 1.0 0.020\n"
                      "Cl 0.00 0.00 0.00 1.0 1.0 0.030\n"
                      "\n"
                      "FE 0.70 0.80 0.90 1.0 0.25 0.040\n"
                      "O  0.15 0.25 0.35 1.0 1.0 0.050\n"
                      "O  0.11 0.22 x 1.0 1.0 0.060\n");
  // The O line above the header is ignored, and Cl is skipped because it is not among the SFAC
  // types. The blank line after it does not end the list, and fe, FE and Fe are one type. That
  // leaves five atoms, numbered within each type.
  ASSERT_EQ(sirreadxyz(72, "s.xyz"), 5) << messages();
  const char* names[] = {"Fe1", "O1", "Fe2", "O2", "O3"};
  const int types[] = {1, 2, 1, 2, 2};
  // Columns are x, y, z, occupancy and the displacement value; the sixth is not compared. The
  // occupancy comes from the sixth field of a line, so O1 gets 1.0 and not the 2.0 before it. In
  // the last row the unreadable z and all after it become 0, yet the atom is kept.
  const float x[][6] = {{0.1f, 0.2f, 0.3f, 0.5f, 0.01f, 0.f},
                        {0.4f, 0.5f, 0.6f, 1.0f, 0.02f, 0.f},
                        {0.7f, 0.8f, 0.9f, 0.25f, 0.04f, 0.f},
                        {0.15f, 0.25f, 0.35f, 1.0f, 0.05f, 0.f},
                        {0.11f, 0.22f, 0.f, 0.f, 0.f, 0.f}};
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(usedpart(cm4.Atom(i)), names[i - 1]);
    EXPECT_EQ(cm4.AtType(i), types[i - 1]);
    EXPECT_EQ(cm4.AdpType(i), 1);
    for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(cm4.AtX(k, i), x[i - 1][k - 1]);
    EXPECT_FLOAT_EQ(cm4.Ai(i), x[i - 1][3]);
    EXPECT_FLOAT_EQ(cm4.Beta(1, i), x[i - 1][4]);
    // Each atom takes ten parameters, so the first of atom 5 is 27040 + 40 = 27080.
    EXPECT_EQ(cm4.AtParFirst(i), 27040 + 10 * (i - 1));
  }
  // The list replaces the imported atoms: with the earlier Fe1 kept there would be six.
  EXPECT_EQ(cm4.NAtInd, 5);
  EXPECT_FLOAT_EQ(scal.Scale(1), 1.f);
  // Without its header line the list holds no atoms.
  writebytes("s.xyz", "Fe 0.1 0.2 0.3 1 1 0.01\n");
  // A missing header is reported as -1, not as a count of 0.
  EXPECT_EQ(sirreadxyz(72, "s.xyz"), -1);
}

}  // namespace
