// Export of the structure to the files of outside programs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/model/scal.h"
#include "exchange/trm4050.h"
#include "exchange/zshelxe.h"
#include "import_scratch.h"
#include "main/componentslots.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/files/openfile.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

using namespace vorn;
using importtest::ImportTest;
using importtest::readbytes;
using importtest::writebytes;

namespace {

// Runs exchange::trm4050 on structures imported from small SHELX texts and checks the written
// files, byte for byte against committed ones or by searching for single records. The import fills
// the program-wide model blocks (cm4, symm, scal, metrics, cabs), the export works from them, and
// several tests change a block in between to reach a case the input text does not give. An import
// therefore has to come before an export.
const std::string ExportData = std::string(VORN_TEST_DATA) + "/export/";

// Centrosymmetric with the inversion implied, one isotropic and one anisotropic atom.
const char* const Centro =
    "TITL centro\nCELL 0.71073 5.4310 10.2000 7.7500 90 98.25 90\nZERR 4 0.001 0.001 0.001 0 0.01 0\n"
    "LATT 1\nSYMM -X,Y+1/2,-Z+1/2\nSFAC Fe O\nUNIT 4 6\nFVAR 0.85\n"
    "Fe1 1 0.10000 0.20000 0.30000 11.00000 0.01200\n"
    "O1 2 0.25000 0.12500 0.37500 11.00000 0.011 0.013 0.015 0.004 -0.003 0.002\nEND\n";
// C-centred, non-centrosymmetric, an atom on the twofold axis.
const char* const Centred =
    "TITL centred\nCELL 1.54056 5.0000 7.0000 6.0000 90 105 90\nZERR 2 0.001 0.001 0.001 0 0.01 0\n"
    "LATT -7\nSYMM -X,Y,-Z\nSFAC C N\nUNIT 8 4\nFVAR 1.0\n"
    "C1 1 0.12000 0.23000 0.34000 11.00000 0.02000\n"
    "N1 2 0.00000 0.41000 0.00000 10.50000 0.020 0.030 0.025 0 0.005 0\nEND\n";

class Export : public ImportTest {
 protected:
  // The file written in format f under the name out; ich the call's answer.
  std::string exported(int f, const std::string& out, int& ich, const std::string& title = " ") {
    // The call takes its name by reference and may fill it in, so it works on a copy while out
    // stays the stem of the file to read.
    std::string name = out;
    exchange::trm4050(f, name, title, ich);
    // Indexed by the size of f, because -5 writes the same .ins as 5. Formats 0 and 6 have no
    // extension here, and f has to stay within -8..8 or the index leaves the table.
    const char* ext[] = {"", ".xti", ".zt", ".cm", ".m", ".ins", "", ".cif", ".cel"};
    return readbytes(out + ext[std::abs(f)]);
  }
  std::string exported(int f, const std::string& out = "out") {
    int ich = 0;
    std::string text = exported(f, out, ich);
    EXPECT_EQ(ich, 0);
    return text;
  }
};

TEST_F(Export, GoldenFilesOfACentrosymmetricAndACentredStructure) {
  struct Case {
    const char* ins;
    const char* name;
  };
  for (const Case c : {Case{Centro, "centro"}, Case{Centred, "centred"}}) {
    importins(c.ins);
    const char* ext[] = {"", ".xti", ".zt", ".cm", ".m", ".ins", "", "", ".cel"};
    for (int f : {1, 2, 3, 4, 5, 8}) {
      SCOPED_TRACE(std::string(c.name) + ext[f]);
      int ich = 0;
      // Only format 8 gets a real title, which becomes the first line of its file, so centro.cel
      // has to begin with "HRTEM centro".
      const std::string text = exported(f, "out", ich, f == 8 ? std::string("HRTEM ") + c.name : " ");
      EXPECT_EQ(ich, 0);
      EXPECT_EQ(text, readbytes(ExportData + c.name + ext[f]));
    }
  }
}

TEST_F(Export, ShelxLatticeNumbers) {
  importins(Centro);
  struct Case {
    char lattice;
    int centro;
    const char* latt;
  };
  // The letter gives the number, P 1, I 2, R 3, F 4, A 5, B 6, C 7, and ICentro the sign: 1 leaves
  // it positive, 2 makes it negative, so R with 2 gives LATT -3. X, which is none of these
  // letters, falls to 5.
  const Case cases[] = {{'P', 1, "LATT 1"}, {'P', 2, "LATT -1"}, {'I', 1, "LATT 2"}, {'R', 2, "LATT -3"},
                        {'F', 1, "LATT 4"}, {'A', 1, "LATT 5"},  {'B', 2, "LATT -6"}, {'C', 1, "LATT 7"},
                        {'X', 1, "LATT 5"}, {'X', 2, "LATT -5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.lattice) + std::to_string(c.centro));
    symm.LatticeSymbol = tofield(std::string(1, c.lattice), LatticeSymbolLen);
    symm.ICentro = c.centro;
    const std::string text = exported(-5);
    EXPECT_NE(text.find("\n" + std::string(c.latt) + "\n"), std::string::npos) << text;
  }
}

TEST_F(Export, ShelxTitleLinesAndNamePairs) {
  std::string atoms;
  // The fifth name has eight characters where SHELX takes four. As the fourth atom of type O it
  // becomes O4, while the others already have the name their count gives.
  const char* names[] = {"Fe1", "O1", "O2", "O3", "Oxygen44", "O5", "O6", "O7", "O8"};
  for (int i = 0; i < 9; ++i)
    atoms += std::string(names[i]) + (i == 0 ? " 1" : " 2") + " 0.1 0.2 0." + std::to_string(i + 1) + " 11.0 0.01\n";
  importins("TITL names\nCELL 0.71073 10 10 10 90 90 90\nLATT -1\nSFAC Fe O\nUNIT 1 8\nFVAR 1.0\n" + atoms + "END\n");
  // Twenty characters go on a TITL line, so 45 break into 20, 20 and 5.
  const std::string long45(45, 'n');
  file.StructureName = tofield(long45, 80);
  file.StructureNameLen = 45;
  const std::string text = exported(5);
  // A full line is "TITL " with twenty letters and a newline, 26 characters. Three of them make
  // 78; the last is 15 letters short and its newline is left out, which gives 62.
  EXPECT_EQ(text.substr(0, 3 * 26 - 15 - 1),
            "TITL " + std::string(20, 'n') + "\nTITL " + std::string(20, 'n') + "\nTITL nnnnn");
  // The names made from the types, paired with the old ones four a line.
  EXPECT_NE(text.find("REM ***************************************\n"
                      "REM **   VORN98 vers. SHELX atom names   **\n"
                      "REM ***************************************\n"
                      "REM Fe1=Fe1         O1=O1           O2=O2           O3=O3\n"
                      "REM Oxygen44=O4     O5=O5           O6=O6           O7=O7\n"
                      "REM O8=O8\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nO4     2"), std::string::npos) << text;
  // The three blanks after the old name keep its REM pair, "Oxygen44=O4", from matching, so only
  // an atom record could.
  EXPECT_EQ(text.find("Oxygen44   "), std::string::npos) << text;
}

TEST_F(Export, HrtemPutsTheLongerAxisFirst) {
  // b is longer than a in this structure, so the swap takes place. Lengths are expected in
  // nanometres, 7.0000 A as 0.7000, and 105.0000 fills its eight columns, which is why it touches
  // the 0.6000 before it.
  importins(Centred);
  int ich = 0;
  const std::string text = exported(8, "out", ich, "title");
  std::istringstream in(text);
  std::string title, cell;
  std::getline(in, title);
  std::getline(in, cell);
  EXPECT_EQ(title, "title");
  // b = 7 before a = 5, beta before alpha.
  EXPECT_EQ(cell, " 10  0.7000  0.5000  0.6000105.0000 90.0000 90.0000");
}

TEST_F(Export, NamesAndAnswers) {
  importins(Centro);
  // A format outside 1..8 does nothing.
  std::string name = "none";
  // Starts at 5 so that the 0 below must have been set by the call, even for a format it does not
  // know.
  int ich = 5;
  exchange::trm4050(9, name, " ", ich);
  EXPECT_EQ(ich, 0);
  EXPECT_FALSE(importtest::exists("none.ins"));
  // A given name gets the extension and comes back as it was.
  name = "abc";
  exchange::trm4050(5, name, " ", ich);
  EXPECT_EQ(name, "abc");
  EXPECT_TRUE(importtest::exists("abc.ins"));
  // A blank name is chosen in the file manager (its proposal without graphics): returned
  // without the extension.
  name = std::string(256, ' ');
  exchange::trm4050(1, name, " ", ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(usedpart(name), "s");
  EXPECT_TRUE(importtest::exists("s.xti"));
  EXPECT_FALSE(importtest::exists("s.xti.tmp"));
  // Reached through main's slot.
  componentslots.trm4050 = exchange::trm4050;
  name = "viaslot";
  trm4050(3, name, " ", ich);
  EXPECT_TRUE(importtest::exists("viaslot.cm"));
  // The slot is program-wide, so it is emptied again for tests that run later in the same process.
  componentslots.trm4050 = nullptr;
}

TEST_F(Export, AtomsOfTheTemporaryStructure) {
  importins(Centro);
  csm4.sAtX(1, 1) = 0.5f;  // an s.u. of the model that the temporary structure does not have
  // Each atom takes two lines: name, type, ADP order, occupancy and position, then six
  // displacement values. Fe7 is isotropic with B = 1.2, O9 anisotropic, and 1.5 is the scale.
  const std::string tmp =
      "    2    0    0    0\n 1.500000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n 0.000000\n"
      " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
      " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
      "Fe7       1  1     1.000000 0.110000 0.220000 0.330000\n"
      " 1.200000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
      "O9        2  2     0.500000 0.250000 0.125000 0.375000\n"
      " 0.011000 0.013000 0.015000 0.002000-0.003000 0.004000\n";
  writebytes("#tmp#.m40", tmp);
  openfile(units.M40Unit, "#tmp#.m40", "formatted", "old");
  const std::string xtal = exported(-1);
  // The export closes the unit itself, so the file has to be opened again before the second one.
  EXPECT_FALSE(unitopened(units.M40Unit));
  // The zeros after the occupancy would show the 0.5 set above if the s.u. were taken from the
  // model.
  EXPECT_NE(xtal.find("atom Fe7    0.11000  0.22000  0.33000 $1 1.000  0.00000  0.00000  0.00000 $1 0.000\n"),
            std::string::npos)
      << xtal;
  EXPECT_NE(xtal.find("atom O9     0.25000  0.12500  0.37500 $1 0.500"), std::string::npos) << xtal;
  EXPECT_EQ(xtal.find("Fe1"), std::string::npos) << xtal;
  openfile(units.M40Unit, "#tmp#.m40", "formatted", "old");
  const std::string shelx = exported(-5);
  // On the scale of the SHELX intensities: the structure's 1.5 over the square root of 10.
  EXPECT_NE(shelx.find("\nFVAR 0.474342\n"), std::string::npos) << shelx;
  // The isotropic B of 1.2 becomes U by division by 8 pi squared, 1.2 / 78.957 = 0.01520, and the
  // occupancy 1 is written as 11, SHELX's way of holding it fixed.
  EXPECT_NE(shelx.find("\nFe7    1   0.11000   0.22000   0.33000  11.00000   0.01520\n"), std::string::npos) << shelx;
  // The structure copy moves the temporary structure's files.
  writebytes("#tmp#.m50", "title tmp\n");
  std::string name = "copy";
  int ich = 1;
  // ich enters as 1, so the 0 has to come from the call.
  exchange::trm4050(6, name, " ", ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(readbytes("copy.m40"), tmp);
  EXPECT_EQ(readbytes("copy.m50"), "title tmp\n");
  EXPECT_FALSE(importtest::exists("#tmp#.m40"));
}

TEST_F(Export, CifOfTheBasicWriter) {
  importins(Centro);
  const std::string cif = exported(7);
  EXPECT_NE(cif.find("data_"), std::string::npos) << cif;
  EXPECT_NE(cif.find("Fe1"), std::string::npos) << cif;
  EXPECT_NE(cif.find("98.25"), std::string::npos) << cif;
  EXPECT_FALSE(unitopened(55));
}

TEST_F(Export, ShelxUnitOfManyTypesContinues) {
  importins(Centro);
  // The import gave two types; 17 are put in by hand, type t with t atoms per formula. With the
  // four formula units of Centro's ZERR, type 17 comes out as 17 * 4 = 68.
  cabs.NFormula = 17;
  for (int t = 1; t <= 17; ++t) {
    cabs.FormulaAt(t, 1) = tofield("C", 2);
    cabs.FormulaCount(t, 1) = static_cast<float>(t);
  }
  const std::string text = exported(5);
  // SHELX reads on after a trailing "=", and the continued line has to begin with a blank. Fifteen
  // counts stand before the break.
  EXPECT_NE(text.find("\nUNIT 4 8 12 16 20 24 28 32 36 40 44 48 52 56 60 =\n 64 68\nFVAR"), std::string::npos)
      << text;
}

// The thirty random structures of tools/ref/shelx_fixtures.py: their export is the committed
// file that tools/ref/trm4050_shelx_cctbx.py reads with cctbx (cell, group, sites, U), and
// imported again it gives the model back.
TEST_F(Export, ShelxOfThirtyStructuresAndBack) {
  for (int k = 1; k <= 30; ++k) {
    char id[8];
    std::snprintf(id, sizeof id, "r%02d", k);
    SCOPED_TRACE(id);
    // The import reads s.ins, so each pass puts its structure there, over the round-trip file of
    // the pass before.
    std::filesystem::copy_file(std::string(VORN_TEST_DATA) + "/shelx/" + id + ".ins", "s.ins",
                               std::filesystem::copy_options::overwrite_existing);
    zshelxe(1);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    struct Atom {
      std::string name;
      float x[3], ai, beta[6];
      int type, adp;
    };
    // A copy, since the second import overwrites cm4 and the first model would be lost.
    std::vector<Atom> first;
    for (int i = 1; i <= cm4.NAtInd; ++i) {
      Atom a{std::string(usedpart(cm4.Atom(i))), {cm4.AtX(1, i), cm4.AtX(2, i), cm4.AtX(3, i)}, cm4.Ai(i), {},
             cm4.AtType(i), cm4.AdpType(i)};
      for (int j = 0; j < 6; ++j) a.beta[j] = cm4.Beta(j + 1, i);
      first.push_back(a);
    }
    const float cell[6] = {metrics.CellDir(1, 1, 1), metrics.CellDir(2, 1, 1), metrics.CellDir(3, 1, 1),
                           metrics.CellDir(4, 1, 1), metrics.CellDir(5, 1, 1), metrics.CellDir(6, 1, 1)};
    const int nsymm = symm.NSymm, centro = symm.ICentro;
    const float scale = scal.Scale(1);
    const std::string text = exported(5, "out");
    EXPECT_EQ(text, readbytes(ExportData + "shelx/" + id + ".ins"));
    EXPECT_NE(readbytes(ExportData + "shelx/cctbx_check.txt").find(std::string(id) + " ok "), std::string::npos);
    std::filesystem::copy_file("out.ins", "s.ins", std::filesystem::copy_options::overwrite_existing);
    zshelxe(1);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    EXPECT_EQ(symm.NSymm, nsymm);
    EXPECT_EQ(symm.ICentro, centro);
    EXPECT_NEAR(scal.Scale(1), scale, 1e-5f * scale);
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(metrics.CellDir(j + 1, 1, 1), cell[j], 1e-4);
    ASSERT_EQ(cm4.NAtInd, static_cast<int>(first.size()));
    for (int i = 1; i <= cm4.NAtInd; ++i) {
      const Atom& a = first[static_cast<std::size_t>(i - 1)];
      SCOPED_TRACE(a.name);
      EXPECT_EQ(usedpart(cm4.Atom(i)), a.name.substr(0, 4));
      EXPECT_EQ(cm4.AtType(i), a.type);
      EXPECT_EQ(cm4.AdpType(i), a.adp);
      EXPECT_NEAR(cm4.Ai(i), a.ai, 1e-5);
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(cm4.AtX(j + 1, i), a.x[j], 1e-5);
      // An isotropic atom has one value to compare, an anisotropic one six. The tolerance joins a
      // fixed and a relative part: for a B of 1.2 it is 0.00002 + 0.00012 = 0.00014.
      for (int j = 0; j < (a.adp <= 1 ? 1 : 6); ++j) EXPECT_NEAR(cm4.Beta(j + 1, i), a.beta[j], 2e-5 + 1e-4 * std::fabs(a.beta[j]));
    }
  }
}

}  // namespace
