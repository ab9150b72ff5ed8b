// Reading and writing the basic-data file.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "crystal/const.h"
#include "files/m50/iom50.h"
#include "files/m50/meze.h"
#include "files/reflfiles/pwdc.h"
#include "files/m50_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "platform/window_scratch.h"
#include "platform/blocks/worksp.h"

using namespace vorn;
using m50test::fixture;
using m50test::M50Test;
using m50test::readbytes;

namespace {

// The tests share the vorn globals that iom50 fills and writes out. A text is put in place with
// use() or usefixture(), read() loads it and returns the messages, and write() returns the bytes
// of the resulting file. Because the model lives in globals, a test that reads a second file calls
// resetmodel() in between; otherwise values of the first file could satisfy the checks on the
// second.
class Iom50 : public M50Test {};

// The line of 79 asterisks that stands between the "end" of the basic data and the command blocks
// after it.
const std::string stars(79, '*');

// A minimal complete one-phase file around the given records.
std::string complete(const std::string& records) {
  // The given records go in after the operator and before "end". Some tests edit this text by
  // position: the title line is 8 characters with its line end, and the cell record "cell 5 6 7 90
  // 90 90" is 19, so a change to either must be carried into their replace() calls.
  return "title t\nlambda 1.5418\ncell 5 6 7 90 90 90\nspgroup P1 1 1\nlattice P\nsymmetry x y z\n" +
         records + "end\n";
}

TEST_F(Iom50, ReadWriteReadWriteGivesTheSameBytes) {
  for (const char* name : {"tworad.m50", "neutrons.m50", "modulated.m50", "composite.m50", "twin3.m50",
                           "threephases.m50", "density.m50", "blocks.m50"}) {
    SCOPED_TRACE(name);
    m50test::resetmodel();
    usefixture(name);
    const std::string m1 = read();
    EXPECT_EQ(units.ErrFlag, 0) << m1;
    EXPECT_EQ(m1, "");
    const std::string first = write();
    EXPECT_EQ(units.ErrFlag, 0);
    // Without this reset the second read could pass on values left by the first, and a record that
    // the writer drops would go unnoticed.
    m50test::resetmodel();
    use(first);
    const std::string m2 = read();
    EXPECT_EQ(units.ErrFlag, 0) << m2;
    // The second output is compared with the first and not with the fixture, since a fixture may
    // have a layout that the writer does not keep.
    EXPECT_EQ(write(), first);
  }
}

TEST_F(Iom50, RecordsInAnyOrderWriteTheSameBytes) {
  usefixture("tworad.m50");
  read();
  const std::string ordered = write();
  // The ordered output is already held as text, so the model can be emptied before the shuffled
  // file is read.
  m50test::resetmodel();
  usefixture("tworad_shuffled.m50");  // CR LF line ends, comments, several records a line
  EXPECT_EQ(read(), "");
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(write(), ordered);
}

TEST_F(Iom50, TheExampleRewritesUnchanged) {
  const std::string example = fixture("example.m50");
  use(example);
  EXPECT_EQ(read(), "");
  EXPECT_EQ(write(), example);
}

// The element symbol fills its two-character field, whatever an earlier caller left in it.
TEST_F(Iom50, ElementSymbolTakesItsWholeField) {
  atomy.AtTypeName(1, 1) = "F";
  usefixture("tworad.m50");
  EXPECT_EQ(read(), "");
  EXPECT_EQ(atomy.AtTypeName(1, 1), "Fe");
}

TEST_F(Iom50, TwoRadiationsOnePhase) {
  usefixture("tworad.m50");
  read();
  ASSERT_EQ(units.ErrFlag, 0);
  // The tally starts at 11110 and loses 10000 for a cell, 1000 for a group, 100 for each radiation
  // and 10 once there are atom types. One phase with everything ends at 0, and the second
  // radiation here takes it to -100.
  EXPECT_EQ(units.M50Lack, -100);
  EXPECT_EQ(atomy.NRad, 2);
  EXPECT_EQ(atomy.TubeIndex(1), 5);
  EXPECT_EQ(atomy.TubeIndex(2), 6);
  EXPECT_EQ(atomy.LpFactorRad(2), 2);
  EXPECT_FLOAT_EQ(atomy.MonAngleRad(2), 12.5f);
  EXPECT_EQ(atomy.RefOfAnom, 1);  // implied by a second radiation
  EXPECT_FLOAT_EQ(atomy.LamAve, 1.5418f);
  EXPECT_FLOAT_EQ(atomy.DatCollTemp, 120.f);
  EXPECT_EQ(metrics.NPhase, 1);
  EXPECT_EQ(symm.ICentro, 1);
  EXPECT_EQ(symm.NSymm, 1);
  EXPECT_EQ(atomy.NAtFormula, 2);
  EXPECT_EQ(atomy.FFType, -9);
  EXPECT_EQ(usedpart(atomy.AtTypeFull(1, 1)), "Fe");
  EXPECT_EQ(usedpart(atomy.AtTypeName(2, 1)), "O");
  EXPECT_EQ(usedpart(atomy.AtColor(1, 1)), "Gold");
  EXPECT_FLOAT_EQ(atomy.FFia(1, 1), 3.1974f);
  EXPECT_EQ(usedpart(title.StructureTitle), "Fe test structure");
  EXPECT_EQ(usedpart(cabs.Formula), "Fe2 O3");
}

// Place 1 of an analytic table is f(0) = a1 + a2 + a3 + a4 + c (cctbx it1992 "Fe").
TEST_F(Iom50, AnalyticTableGivesFZero) {
  std::istringstream ref(fixture("../ref/m50_fe_it1992.txt"));
  std::vector<float> c(9);
  // The reference holds the nine coefficients first and f(0) after them, so the order of these
  // reads matters.
  for (float& v : c) ref >> v;
  float f0 = 0.f;
  ref >> f0;
  std::ostringstream table;
  table.precision(7);
  // Breaks the line after the seventh coefficient, so the reader has to carry on to a second line
  // for the last two of the nine values.
  for (int i = 0; i < 9; ++i) table << c[static_cast<std::size_t>(i)] << (i == 6 ? "\n" : " ");
  use(complete("atom Fe\natweight 55.847 atradius 1.26\nf' 0 f\" 0\nformtab -9\n" + table.str() + "\n"));
  read();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_NEAR(atomy.FFTable(1, 1, 1), f0, 1e-4);
  EXPECT_NEAR(atomy.AtNumber(1, 1), f0, 1e-4);
  // Place 1 is taken by f(0), so the coefficients sit one place later: c[0] is in place 2 and c[8]
  // in place 10.
  for (int i = 2; i <= 10; ++i) EXPECT_FLOAT_EQ(atomy.FFTable(i, 1, 1), c[static_cast<std::size_t>(i - 2)]);
}

TEST_F(Iom50, Neutrons) {
  usefixture("neutrons.m50");
  EXPECT_EQ(read(), "");  // no "hasn't been defined" for the neutron types
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(atomy.RadType(1), 2);
  EXPECT_FLOAT_EQ(atomy.Lambda(1), 1.594f);
  EXPECT_EQ(atomy.TubeIndex(1), 0);
  // With no tube line, both the tube index is 0 and the single line lies at the wavelength itself.
  EXPECT_FLOAT_EQ(atomy.KAlpha1Rad(1), 1.594f);
  EXPECT_EQ(atomy.NAlpha(1), 1);
  EXPECT_FLOAT_EQ(atomy.AtNumber(1, 1), 14.f);
  EXPECT_FLOAT_EQ(atomy.AtNumber(2, 1), 8.f);
  EXPECT_FLOAT_EQ(atomy.FFn(1, 1), 4.1491f);
  EXPECT_EQ(symm.NSymm, 6);
  EXPECT_EQ(units.M50Lack, 0);
}

TEST_F(Iom50, ModulatedCommensurate) {
  usefixture("modulated.m50");
  read();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(modul.NDim, 4);
  EXPECT_EQ(modul.NDimMax, 4);
  EXPECT_FLOAT_EQ(modul.QVec(3, 1, 1, 1), 0.333333f);
  EXPECT_EQ(commen.ICommen, 1);
  // Three cells along the third axis bring the modulation back into step, as 3 * 0.333333 is 1
  // within rounding.
  EXPECT_EQ(commen.NCommen(3, 1, 1), 3);
  EXPECT_EQ(commen.NCommenTotal(1, 1), 3);
  EXPECT_FLOAT_EQ(commen.TZero(1, 1, 1), 0.25f);
  // The index count of the reflection layouts follows the dimension.
  EXPECT_EQ(formc.FormatM80.substr(0, 5), "(4i4,");
  EXPECT_EQ(formc.FormatRefl.substr(0, 5), "(4i4,");
  EXPECT_EQ(formc.FormatM95.substr(0, 8), "(i6,4i4,");
  EXPECT_EQ(pwdc.FormatPwd.substr(0, 5), "(4i4,");
}

TEST_F(Iom50, CompositeWMatrices) {
  usefixture("composite.m50");
  read();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(comp.NComp, 3);
  EXPECT_EQ(modul.NDimI, 2);
  // W of part 2 exchanges x3 and x4; stored by columns.
  EXPECT_FLOAT_EQ(comp.WMat(3 + 3 * 5, 2, 1), 1.f);
  // With dimension 3 + 2 = 5, a place is row + (column - 1) * 5. Place 4 + 2 * 5 = 14 is row 4,
  // column 3, and its partner 3 + 3 * 5 = 18 is row 3, column 4. Row 3, column 3 must then be 0,
  // which rules out an identity left in place.
  EXPECT_FLOAT_EQ(comp.WMat(4 + 2 * 5, 2, 1), 1.f);
  EXPECT_FLOAT_EQ(comp.WMat(3 + 2 * 5, 2, 1), 0.f);
  EXPECT_FLOAT_EQ(comp.WMat(3 + 4 * 5, 3, 1), 1.f);
  EXPECT_FLOAT_EQ(modul.QVec(3, 2, 1, 1), 0.45f);
}

TEST_F(Iom50, TwinsOverTwoPhases) {
  usefixture("twin3.m50");
  read();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(metrics.NPhase, 2);
  EXPECT_EQ(usedpart(metrics.PhaseName(2)), "beta");
  EXPECT_EQ(twin.NTwin, 3);
  EXPECT_EQ(twin.NFractions, 3);
  EXPECT_EQ(twin.KPhaseTwin(2), 2);
  EXPECT_FLOAT_EQ(twin.RTw(1, 2, 2), 1.f);
  EXPECT_FLOAT_EQ(twin.RTwInv(3, 3, 2), -1.f);
  EXPECT_FLOAT_EQ(metrics.CellDir(1, 1, 2), 6.f);
  // Each phase after the first adds back a cell, a group and types; no types were read.
  EXPECT_EQ(units.M50Lack, 11110 + 10000 + 1000 + 10 - 20000 - 2000 - 100);
}

TEST_F(Iom50, ThreePhasesKeepTheirData) {
  usefixture("threephases.m50");
  read();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(metrics.NPhase, 3);
  EXPECT_EQ(baskeys.PowderData, 1);
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    // Each phase has a different number of units, 8, 4 and 2, so values stored under the wrong
    // phase cannot pass.
    EXPECT_EQ(cabs.NUnitsPhase(p), p == 1 ? 8 : p == 2 ? 4 : 2);
    EXPECT_EQ(symm.NSymmPhase(p), 1);
  }
  EXPECT_FLOAT_EQ(metrics.CellDir(2, 1, 3), 3.2f);
  EXPECT_EQ(atomy.NAtFormulaPhase(1), 1);
  EXPECT_EQ(atomy.NAtFormulaPhase(2), 0);
  // The read leaves phase 1 current, although phase 3 was the last one in the file.
  EXPECT_EQ(metrics.KPhase, 1);
  // Two phases without types leave their tens digit: 11110 - 3 cells - 3 groups - 1 radiation...
  EXPECT_EQ(units.M50Lack, 11110 + 20000 + 2000 + 20 - 30000 - 3000 - 100 - 10);
}

TEST_F(Iom50, ChargeDensityRecords) {
  usefixture("density.m50");
  read();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(baskeys.MultipoleModel, 1);
  EXPECT_EQ(baskeys.AllowCvf, 1);
  EXPECT_EQ(usedpart(baskeys.WaveFile), "wavefc.dat");
  EXPECT_FLOAT_EQ(atomy.PopCore(1, 1, 1), 2.f);
  EXPECT_EQ(atomy.ValModel(1, 1), 0);
  EXPECT_FLOAT_EQ(atomy.PopVal(2, 1, 1), 2.f);
  EXPECT_EQ(atomy.ValModel(2, 1), -2);
  EXPECT_EQ(atomy.SlaterValN(2, 1), 4);
  EXPECT_FLOAT_EQ(atomy.SlaterValZeta(2, 1), 3.1f);
  EXPECT_EQ(atomy.NSlater(5, 1, 1), 3);
  EXPECT_FLOAT_EQ(atomy.FFVal(2, 1, 1), 0.8f);
  const std::string out = write();
  // After the count of table values comes the model, which decides what follows: model -2 is
  // followed by the Slater n and zeta, 4 and 3.1, while model 0 in the next check is followed by
  // the orbital populations 2 2.
  EXPECT_NE(out.find("\nffval 5 -2 4 3.1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nffval 5 0 2 2\n"), std::string::npos);
  EXPECT_NE(out.find("\nffcore 5 2\n"), std::string::npos);
  // The text searched for runs through to "end", so the check also fails if another record comes
  // between these or after them.
  EXPECT_NE(out.find("\ndensities\nallowcvf\nwavefile wavefc.dat\nend\n"), std::string::npos);
}

// A charge-density structure with the installation's data: the core and valence tables of
// Fe and O come from the shipped wave functions, and the listing shows them.
TEST_F(Iom50, MultipoleTypesFromTheShippedWaveFunctions) {
  resetm50calls();  // the library's table reader, wave functions and listing
  worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  // Builds 121 equal values in fields of 9 columns, eight to a line: 26 becomes "26.000" after
  // three blanks. As 121 is 15 * 8 + 1, the last line holds one value and needs the line end added
  // after the loop.
  auto table = [](float value) {
    std::string t;
    for (int k = 1; k <= 121; ++k)
      t += "   " + std::to_string(value).substr(0, 6) + (k % 8 == 0 ? "\n" : "");
    return t + "\n";
  };
  // The core and valence tables are given as zeros, so values found later in the listing can only
  // have been computed from the wave functions. The populations are passed in as text because they
  // decide how the electrons are shared between the two tables.
  auto type = [&](const std::string& name, float z, const std::string& core,
                  const std::string& val) {
    return "atom " + name + "\natweight 1 atradius 1\nf' 0 f\" 0\nfffree 121\n" + table(z) +
           "ffcore 121" + core + "\n" + table(0.f) + "ffval 121" + val + "\n" + table(0.f) +
           "nslater 4 4 4 4 4 4 4 4\ndzslater 3.8 3.8 3.8 3.8 3.8 3.8 3.8 3.8\n";
  };
  // The populations fix the expected electron counts: Fe has 2 + 2 + 6 + 2 + 6 = 18 in the core
  // and 6 + 2 = 8 in the valence, O has 2 in the core and 2 + 4 = 6 in the valence.
  use(complete(type("Fe", 26.f, " 2 2 6 2 6", " 0 0 0 0 0 6 2") + type("O", 8.f, " 2", " 0 2 4") +
               "densities\n"));
  const std::string listing = "s.lst";
  // The listing unit must be open before the read, because iom50 writes the tables to it during
  // the call.
  openfile(units.ListingUnit, listing, "formatted", "unknown");
  ASSERT_EQ(units.ErrFlag, 0);
  title.PageNumber = 1;
  units.ListingLines = 3;
  // Takes away the messages collected so far, so the check after the read sees only those of the
  // read.
  messages();
  units.ErrFlag = 0;
  // Called directly and not through read(), because the second argument has to be 1 to get the
  // listing.
  iom50(0, 1);
  EXPECT_EQ(messages(), "");
  ASSERT_EQ(units.ErrFlag, 0);
  // The listing is closed before it is read back, so that all of its lines are in the file.
  unitclose(units.ListingUnit);
  EXPECT_EQ(atomy.FFType, 121);
  const std::vector<std::string> lines = windowtest::readlines(listing);
  // The table after a lead: its values, eight per line of 9 columns from column 34.
  auto values = [&](std::size_t from, const std::string& lead, std::size_t& at) {
    // The position is handed back through this reference, so the next search starts where this
    // table was found. A lead that does not occur leaves it at the end of the lines and gives an
    // empty list, which the size checks catch.
    at = from;
    while (at < lines.size() && lines[at].compare(0, lead.size(), lead) != 0) ++at;
    std::vector<float> v;
    // Stops at 121 values even if more lines follow; otherwise numbers from the next table would
    // be taken into this one.
    for (std::size_t i = at; i < lines.size() && v.size() < 121; ++i)
      for (std::size_t c = 33; c + 9 <= lines[i].size() && v.size() < 121; c += 9)
        v.push_back(std::stof(lines[i].substr(c, 9)));
    return v;
  };
  const std::string corelead = std::string(28, ' ') + "core ";
  const std::string vallead = std::string(25, ' ') + "valence ";
  // Electrons in the core and the valence, and the free atom at sin(th)/lambda = 0.5
  // (xraylib FF_Rayl: Fe 11.468, O 2.3351).
  struct Case {
    float core, valence, f05;
  };
  const Case cases[2] = {{18.f, 8.f, 11.468f}, {2.f, 6.f, 2.3351f}};
  std::size_t at = 0;
  for (const Case& c : cases) {
    // The searches follow the order of the listing, core before valence and Fe before O. Changing
    // the order of these calls would skip a table or pick up that of the other type.
    const std::vector<float> core = values(at, corelead, at);
    const std::vector<float> val = values(at, vallead, at);
    ASSERT_EQ(core.size(), 121u);
    ASSERT_EQ(val.size(), 121u);
    EXPECT_NEAR(core[0], c.core, 1e-4);
    // The valence table is per electron and starts at 1, while the core table starts at its full
    // electron count.
    EXPECT_NEAR(val[0], 1.f, 1e-4);
    EXPECT_LT(val[10], 0.5f);
    // Place 10 is sin(th)/lambda = 0.5, a step of 0.05 from place 0. The valence value is
    // multiplied by its electron count before it is added; at place 0 the same sum gives 18 + 8 *
    // 1 = 26 for Fe.
    EXPECT_NEAR(core[10] + c.valence * val[10], c.f05, 0.01 * c.f05);
  }
}

// Charge-density types that give no "nslater" or "dzslater" of their own take the Slater
// functions of the shipped atom data file; a record the type gives keeps its values, short
// lists ending in zeros; a type the data file has none for is named as before.
TEST_F(Iom50, SlaterFunctionsATypeLacksComeFromTheAtomData) {
  resetm50calls();
  // Switches off the wave-function step alone. It has to come after resetm50calls(), which would
  // put the call back.
  m50calls.setcoreval = nullptr;
  worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  std::string table;
  for (int k = 1; k <= 121; ++k) table += std::string("   1.0000") + (k % 8 == 0 ? "\n" : "");
  table += "\n";
  auto type = [&](const std::string& name, const std::string& slater) {
    return "atom " + name + "\natweight 1 atradius 1\nf' 0 f\" 0\nfffree 121\n" + table + "ffcore 121 2\n" +
           table + "ffval 121 0 2 2\n" + table + slater;
  };
  // The types cover the four cases: C gives neither record, N only "nslater", O only "dzslater",
  // and Pb neither one while the data file has nothing for it. O shows that the two records are
  // filled independently: its n values come from the data file, but its zeta list is 2.5 followed
  // by seven zeros.
  use(complete(type("C", "") + type("N", "nslater 4 4 4 4 4 4 4 4\n") + type("O", "dzslater 2.5\n") +
               type("Pb", "") + "densities\n"));
  const std::string m = read();
  struct Case {
    const char* type;
    int n[8];
    float z[8];
  } cases[] = {
      {"C", {2, 2, 2, 3, 4, 5, 6, 7}, {3.1762f, 3.1762f, 3.1762f, 3.1762f, 3.1762f, 3.1762f, 3.1762f, 3.1762f}},
      {"N", {4, 4, 4, 4, 4, 4, 4, 4}, {3.8394f, 3.8394f, 3.8394f, 3.8394f, 3.8394f, 3.8394f, 3.8394f, 3.8394f}},
      {"O", {2, 2, 2, 3, 4, 5, 6, 7}, {2.5f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f}},
      {"Pb", {}, {}},
  };
  ASSERT_EQ(atomy.NAtFormula, 4);
  for (int t = 1; t <= 4; ++t) {
    const Case& c = cases[t - 1];
    SCOPED_TRACE(c.type);
    for (int i = 1; i <= 8; ++i) {
      EXPECT_EQ(atomy.NSlater(i, t, 1), c.n[i - 1]) << i;
      EXPECT_FLOAT_EQ(atomy.ZSlater(i, t, 1), c.z[i - 1]) << i;
    }
  }
  EXPECT_EQ(m.find("for atom C "), std::string::npos) << m;
  EXPECT_EQ(m.find("for atom N "), std::string::npos) << m;
  EXPECT_EQ(m.find("for atom O "), std::string::npos) << m;
  EXPECT_NE(m.find("parameter \"nslater\" for atom Pb hasn't been defined"), std::string::npos) << m;
  EXPECT_NE(m.find("parameter \"dzslater\" for atom Pb hasn't been defined"), std::string::npos) << m;
  const std::string out = write();
  EXPECT_NE(out.find("atom C\n"), std::string::npos) << out;
  // Values taken from the data file are written out like given ones, so the file then holds them
  // itself.
  EXPECT_NE(out.find("\nnslater 2 2 2 3 4 5 6 7\ndzslater 3.1762 3.1762 3.1762"), std::string::npos) << out;
}

TEST_F(Iom50, CompletenessTally) {
  units.ExistM(3) = 0;  // no file: the defaults of a fresh structure
  file.StructureName = "s" + std::string(79, ' ');
  file.StructureNameLen = 1;
  // Called directly so that no file is put in place; the tally therefore keeps its full starting
  // value.
  iom50(0, 0);
  EXPECT_EQ(units.M50Lack, 11110);
  use(complete("unitsnumb 1\n"));
  read();
  // The cell, the group and the radiation have taken off 10000, 1000 and 100, which leaves 11110 -
  // 11100 = 10.
  EXPECT_EQ(units.M50Lack, 10);  // complete but for the atom types
}

TEST_F(Iom50, SingleWavelengthIsOneTubeLine) {
  use("lambda 1.5418\nend\n");
  read();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(atomy.NRad, 1);
  EXPECT_EQ(atomy.TubeIndex(1), 5);
  EXPECT_EQ(atomy.NAlpha(1), 1);
  EXPECT_FLOAT_EQ(atomy.KAlpha1Rad(1), 1.5418f);
  // With one line there is no separate second wavelength, so both places hold 1.5418.
  EXPECT_FLOAT_EQ(atomy.KAlpha2Rad(1), 1.5418f);
  EXPECT_EQ(units.M50Lack, 11010);
}

TEST_F(Iom50, TitleWordsAreNoKeywords) {
  // The title is made of words that are keywords elsewhere. If they were read as such, "lambda 3"
  // would make a second radiation and "cell" would claim the place of the real cell record.
  use(complete("") .replace(0, 8, "title cell phase lambda 3\n"));
  read();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(metrics.NPhase, 1);
  EXPECT_EQ(atomy.NRad, 1);
  EXPECT_FLOAT_EQ(metrics.CellDir(1, 1, 1), 5.f);
}

// The layout other editors leave: TABs, "!" remarks, comment, separator and blank lines, text
// past column 80 and an upper-case END read as the plain file does.
TEST_F(Iom50, LayoutOfOtherEditorsReadsAsThePlainFile) {
  use(complete("").replace(0, 8, "title my title\n"));
  ASSERT_EQ(read(), "");
  const std::string plain = write();
  m50test::resetmodel();
  // The title with its tabs is 14 characters, and 66 blanks bring it to 80, so "xx" starts in
  // column 81 and must not become part of the title.
  use("* made elsewhere\ntitle\tmy\ttitle" + std::string(66, ' ') + "xx\n\nlambda\t1.5418 ! Cu\n# the cell\n" +
      "cell 5 6 7 90 90 90\n-- separator\nspgroup P1 1 1\n \t \nlattice P\nsymmetry\tx y z\nEND\n");
  ASSERT_EQ(read(), "");
  EXPECT_EQ(write(), plain);
}

TEST_F(Iom50, CellOfRightAnglesIsWrittenShort) {
  use(complete("") .replace(complete("").find("cell"), 19, "cell 5.432 6.1 7.25 90 90 90"));
  read();
  const std::string out = write();
  EXPECT_NE(out.find("\ncell 5.432 6.1 7.25 90 90 90\n"), std::string::npos) << out;
}

std::string repeated(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// One bad file: the label that names it in a failure, its whole text, and a piece of the message
// that the read must give.
struct Damaged {
  const char* what;
  std::string text;
  const char* message;
};

TEST_F(Iom50, DamagedFilesReportAndStop) {
  // The limits are passed by exactly one where a count is tested: 1920 added operators and the one
  // already in complete() make 1921, and 21 types stand against a limit of 20. The twin matrix is
  // singular because its third row is twice the first.
  const std::vector<Damaged> cases = {
      {"cut before end", "title t\nlambda 1.5418\ncell 5 6 7 90 90 90\n", "Unexpected end of file"},
      {"cell not a number", complete("").replace(complete("").find("cell"), 19, "cell 5.4 x 7 90 90 90"),
       "READING ERROR"},
      {"bad operator", complete("symmetry x y q\n"), "Error"},
      {"singular twin", complete("twin 2\n1 0 0\n0 1 0\n2 0 0\n"), "2nd twinning matrix is singular"},
      {"six phases", "phase a\nphase b\nphase c\nphase d\nphase e\nphase f\nend\n", "more than 5 phases"},
      {"dimension 7", complete("ndim 7\n"), "the dimension must be 3 to 6"},
      {"four parts", complete("ncomp 4\n"), "the number of composite parts must be 1 to 3"},
      {"lambda without value", "lambda\nend\n", "READING ERROR"},
      {"21 atom types", complete(repeated("atom C\natweight 12 atradius 0.7 f' 0 f\" 0\n", 21)),
       "more than 20 atom types in a phase"},
      {"table of 122 values", complete("atom C\nformtab -122\n"), "a form-factor table holds 1 to 121 values"},
      {"1921 operators", complete(repeated("symmetry x y z\n", 1920)), "more than 1920 symmetry operators"},
      {"33 centring vectors", complete(repeated("lattvec 0 0 0\n", 33)), "more than 32 centring vectors"},
      {"501 radiations", repeated("lambda 1.5\n", 501) + "end\n", "more than 500 radiations"},
      {"501 twin domains", complete("twin 501\n"), "the number of twin domains must be 1 to 500"},
  };
  for (const Damaged& c : cases) {
    SCOPED_TRACE(c.what);
    // A read that stops halfway can leave part of its data in the globals, so each case starts
    // from an empty model.
    m50test::resetmodel();
    use(c.text);
    const std::string m = read();
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_NE(m.find(c.message), std::string::npos) << m;
    // The unit must be closed on the error path too, or it would still be connected when the next
    // case is read.
    EXPECT_FALSE(unitopened(50));
    EXPECT_FALSE(std::filesystem::exists("s.l51"));  // nothing half-written
  }
}

TEST_F(Iom50, ReadingErrorNamesFileAndRecord) {
  use(complete("").replace(complete("").find("cell"), 19, "cell 5.4 x 7 90 90 90"));
  const std::string m = read();
  EXPECT_NE(m.find("s.m50"), std::string::npos) << m;
  EXPECT_NE(m.find("cell 5.4 x 7 90 90 90"), std::string::npos) << m;
}

TEST_F(Iom50, DuplicateCellIsSkippedAndThePassGoesOn) {
  use("lambda 1.5418\nphase a\ncell 5 5 5 90 90 90\ncell 9 9 9 90 90 90\nphase b\ncell 6 7 8 90 90 90\nend\n");
  const std::string m = read();
  EXPECT_NE(m.find("duplicate occurrence of \"cell\""), std::string::npos) << m;
  EXPECT_NE(m.find("remember that the first occurrence will be accepted"), std::string::npos);
  // A duplicate is only reported and does not set the error flag, so reading goes on: the 9 9 9
  // cell is passed over and phase b is still read.
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_FLOAT_EQ(metrics.CellDir(1, 1, 1), 5.f);
  EXPECT_FLOAT_EQ(metrics.CellDir(3, 1, 2), 8.f);  // the later phase still has its cell
}

TEST_F(Iom50, FirstOperatorNotIdentityLeavesTheFile) {
  const std::string text = complete("");
  use(text);
  read();
  ASSERT_EQ(units.ErrFlag, 0);
  // The operator is changed in memory after a good read, so the fault is met by the writer and not
  // by the reader. The two characters and 13 blanks fill the whole field of 15.
  symm.SymmText(1, 1, 1, 1) = std::string("-x") + std::string(13, ' ');
  const std::string m = messages();
  // write() returns what the file holds afterwards, so equality with the text that was read shows
  // that the refused write did not touch it.
  EXPECT_EQ(write(), text);  // unchanged
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(messages().find("The first space group operator is not identity."), std::string::npos) << m;
}

// A value too wide for its field is refused with its name and field: the file stays whole.
TEST_F(Iom50, ValueTooWideForItsFieldLeavesTheFile) {
  const std::string text = complete("");
  use(text);
  read();
  ASSERT_EQ(units.ErrFlag, 0);
  // Each case points at a live value of the model and gives a number that needs 13 characters in a
  // field of 11: 2.e7 with four decimals is 20000000.0000, -1.e6 is -1000000.0000, and 1.e6 with
  // five decimals is 1000000.00000.
  struct Case {
    float* value;
    float wide;
    const char* named;
  } cases[] = {
      {&metrics.CellDir(2, 1, 1), 2.e7f, "parameter b = 0.200000E+08 does not fit its field f11.4"},
      {&metrics.CellEsd(6, 1), -1.e6f, "parameter s.u. of gamma = -0.100000E+07 does not fit its field f11.4"},
      {&atomy.Lambda(1), 1.e6f, "parameter lambda = 0.100000E+07 does not fit its field f11.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    // The good value is put back at the end of the pass, so each case fails on its own value only
    // and the last write after the loop can succeed.
    const float kept = *c.value;
    *c.value = c.wide;
    messages();
    EXPECT_EQ(write(), text);
    EXPECT_EQ(units.ErrFlag, 1);
    const std::string m = messages();
    EXPECT_NE(m.find("Error - the value is too large to be written to M50"), std::string::npos) << m;
    EXPECT_NE(m.find(c.named), std::string::npos) << m;
    *c.value = kept;
  }
  EXPECT_NE(write(), "");
  EXPECT_EQ(units.ErrFlag, 0);
}

TEST_F(Iom50, ATypeMissingItsScatteringData) {
  // The type gives a neutron length but the radiation is X-ray, so the X-ray items are the ones
  // named as missing. They are reported without setting the error flag, and "atweight", which is
  // given, is not named.
  use(complete("atom FE\natweight 55.8 atradius 1.2 fneutron 9.45\n"));
  const std::string m = read();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(usedpart(atomy.AtTypeFull(1, 1)), "Fe");
  for (const char* kw : {"\"f'\"", "\"f\"\"", "\"formtab\""})
    EXPECT_NE(m.find(std::string("parameter ") + kw + " for atom Fe hasn't been defined"), std::string::npos) << m;
  EXPECT_EQ(m.find("\"atweight\""), std::string::npos);
}

TEST_F(Iom50, DmaxGivesTheRadius) {
  // "dmax" fills the same radius as "atradius", so the later "atradius 0.7" counts as a duplicate
  // and 1.2 stays. The writer gives the radius without "dmax".
  use(complete("atom C\natweight 12 dmax 1.2 f' 0 f\" 0\nformtab 1\n6\natradius 0.7\n"));
  const std::string m = read();
  EXPECT_FLOAT_EQ(atomy.AtRadius(1, 1), 1.2f);
  EXPECT_NE(m.find("duplicate occurrence of \"atradius\" for atom C"), std::string::npos) << m;
  EXPECT_NE(m.find("the first occurrence will be accepted"), std::string::npos);
  const std::string out = write();
  EXPECT_EQ(out.find("dmax"), std::string::npos);
  EXPECT_EQ(out.find("formula"), std::string::npos);
}

}  // namespace

namespace {

// Volume and reciprocal cell of the cells read, against gemmi's UnitCell.
TEST_F(Iom50, CellsAgreeWithGemmi) {
  // Each entry of the reference is a name, the six cell items, the volume and the six reciprocal
  // items, and the reads below depend on that order.
  std::istringstream ref(fixture("../ref/m50_cells.txt"));
  std::string name;
  int n = 0;
  while (ref >> name) {
    SCOPED_TRACE(name);
    double cell[6], volume, rec[6];
    for (double& v : cell) ref >> v;
    ref >> volume;
    for (double& v : rec) ref >> v;
    std::ostringstream line;
    // Eight digits keep the cell text finer than the relative tolerance of 1e-5 used in the
    // checks.
    line.precision(8);
    line << "cell";
    for (double v : cell) line << ' ' << v;
    m50test::resetmodel();
    std::string text = complete("");
    text.replace(text.find("cell"), 19, line.str());
    use(text);
    read();
    ASSERT_EQ(units.ErrFlag, 0);
    EXPECT_NEAR(metrics.CellVolume(1, 1), volume, 1e-5 * volume);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(metrics.CellRec(i, 1, 1), rec[i - 1], 1e-5 * rec[i - 1]);
    // These items are compared with an absolute tolerance, because a relative one would shrink to
    // nothing for a value at or near zero.
    for (int i = 4; i <= 6; ++i) EXPECT_NEAR(metrics.CellRec(i, 1, 1), rec[i - 1], 1e-5);
    ++n;
  }
  // Guards against a missing or short reference, with which the loop would end early and the test
  // would pass without checking its cells.
  EXPECT_EQ(n, 3);
}

// A unit 50 already open on another file is read from its start and written where it
// stands; the side file takes that file's name.
TEST_F(Iom50, OpenedUnitIsUsedAndLeftOpen) {
  m50test::writebytes("other.m50", fixture("blocks.m50"));
  file.StructureName = "s" + std::string(79, ' ');
  file.StructureNameLen = 1;
  ASSERT_EQ(unitopen(50, "other.m50", UnitForm::Formatted, "old"), UnitOk);
  std::string rec;
  // Moves the unit past its first record on purpose, so the read succeeds only if iom50 goes back
  // to the start.
  unitreadrecord(50, rec);
  iom50(0, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_TRUE(unitopened(50));
  // The side file is named after the file open on the unit, not after the structure name "s" set
  // above.
  EXPECT_TRUE(std::filesystem::exists("other.l51"));
  EXPECT_FALSE(std::filesystem::exists("s.l51"));
  EXPECT_FLOAT_EQ(metrics.CellDir(1, 1, 1), 5.f);
  ASSERT_EQ(unitopen(50, "new.m50", UnitForm::Formatted, "replace"), UnitOk);
  unitwriterecord(50, "# written before");
  // Supplies the command blocks that the writer must add after "end". The model still holds what
  // was read from the other file, which is why its title is expected in the new one.
  m50test::writebytes("new.l51", stars + "\nrefine\nend\n");
  iom50(1, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_TRUE(unitopened(50));
  unitclose(50);
  const std::string out = readbytes("new.m50");
  // rfind() with position 0 tests only the start of the text, so this requires the earlier record
  // to be kept and the title to follow it at once.
  EXPECT_EQ(out.rfind("# written before\ntitle with command blocks\n", 0), 0u) << out;
  EXPECT_NE(out.find("end\n" + stars + "\nrefine\nend\n"), std::string::npos) << out;
}

}  // namespace

namespace {

TEST_F(Iom50, RadiationSubRecords) {
  // The first radiation runs over a line end and repeats "nalpha", where the first value, 2, is
  // kept. The second asks for two lines but gives a kalpha1 of -1, and ends at "cell" on the same
  // line.
  use("lambda 0.7107 nalpha 2 kalpha1 0.70926\n  kalpha2 0.713543 kalphar 0.5 nalpha 1\n"
      "lambda 1.1 kalpha1 -1 kalpha2 1.2 nalpha 2 cell 5 5 5 90 90 90\nend\n");
  const std::string m = read();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_NE(m.find("duplicate occurrence of \"nalpha\""), std::string::npos) << m;
  EXPECT_EQ(atomy.NRad, 2);
  EXPECT_EQ(atomy.TubeIndex(1), 6);  // within 0.0001 of the Mo line
  EXPECT_EQ(atomy.NAlpha(1), 2);
  EXPECT_FLOAT_EQ(atomy.KAlpha2Rad(1), 0.713543f);
  EXPECT_FLOAT_EQ(atomy.KAlphaR(1), 0.5f);
  // A kalpha1 that is not positive gives one line at the wavelength.
  EXPECT_EQ(atomy.NAlpha(2), 1);
  EXPECT_FLOAT_EQ(atomy.KAlpha1Rad(2), 1.1f);
  EXPECT_FLOAT_EQ(atomy.KAlpha2Rad(2), 1.1f);
  EXPECT_FLOAT_EQ(atomy.KAlphaR(2), 0.f);
  EXPECT_FLOAT_EQ(metrics.CellDir(1, 1, 1), 5.f);  // the keyword that ended the radiation is read
  const std::string out = write();
  // A radiation with one line is written without its kalpha items, so the temperature record
  // follows directly after "monangle".
  EXPECT_NE(out.find("\nlambda 1.1 radtype 1 lpfactor 1 monangle 0\ndatcolltemp 293\n"), std::string::npos) << out;
}

TEST_F(Iom50, UnnamedPhasesAndNeutronSign) {
  // A negative wavelength marks neutrons and is stored as 1.2 with radiation type 2. A phase
  // without a name is called by its number.
  use("lambda -1.2\nphase\ncell 5 5 5 90 90 90\nphase\ncell 6 6 6 90 90 90\nend\n");
  read();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(metrics.NPhase, 2);
  EXPECT_EQ(usedpart(metrics.PhaseName(1)), "Phase#1");
  EXPECT_EQ(usedpart(metrics.PhaseName(2)), "Phase#2");
  EXPECT_EQ(atomy.RadType(1), 2);
  EXPECT_FLOAT_EQ(atomy.Lambda(1), 1.2f);
}

TEST_F(Iom50, TablesOfTenValuesAndRationalLeftovers) {
  // The second component of the wave vector is -0.3 + 0.3 = 0, so neither part may leave a value
  // behind when it is written. The positive count 10 announces plain table values, not the
  // analytic coefficients that -9 stands for.
  use("lambda 1.5418\ncell 5 6 7 90 90 90\nndim 4\nqi 0.2 -0.3 0.5\nqr 0.1 0.3 0.5\nsymmetry x1 x2 x3 x4\n"
      "atom C\natweight 12 atradius 0.7 f' 0 f\" 0\nformtab 10\n6 5 4 3 2 1 0.5 0.25 0.125 0.0625\nend\n");
  read();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_FLOAT_EQ(atomy.FFTable(10, 1, 1), 0.0625f);
  const std::string out = write();
  // Eight values a line; the rational part of a zero component is dropped.
  EXPECT_NE(out.find("formtab 10\n   6.0000   5.0000   4.0000   3.0000   2.0000   1.0000   0.5000   0.2500\n"
                     "   0.1250   0.0625\n"),
            std::string::npos) << out;
  EXPECT_NE(out.find("\nqi 0.2 0 0.5\nqr 0.1 0 0.5\n"), std::string::npos) << out;
}

}  // namespace
