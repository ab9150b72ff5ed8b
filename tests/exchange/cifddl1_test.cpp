// CIFs as other programs write them (tests/data/cif/ddl1): old DDL1 and dotted names,
// operator ids that are labels, no Z or no formula, five-decimal cells. Each imports to what
// gemmi reads from it (tools/ref/cif_ddl1.py): cell with s.u., operators, Z, formula and
// density, in the model, in .m50 and in the CIF written from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/spacegroups/hallsymbol.h"
#include "exchange/cifwriter.h"
#include "exchange/makefinalcif.h"
#include "exchange/readcif.h"
#include "import_scratch.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

using namespace vorn;
using importtest::readbytes;
using importtest::writebytes;

namespace {

std::string fixture(int n, const char* ext) {
  char name[32];
  std::snprintf(name, sizeof name, "cif/ddl1/%02d.%s", n, ext);
  return readbytes(std::string(VORN_TEST_DATA) + "/" + name);
}

struct Ref {
  float cell[6], su[6];
  std::vector<HallOp> ops;
  int z = 0;
  std::map<std::string, double> formula;
  double density = 0.;
};

Ref reference(int n) {
  Ref r;
  std::istringstream in(fixture(n, "ref"));
  for (std::string word; in >> word;) {
    if (word == "cell") {
      for (float& v : r.cell) in >> v;
    } else if (word == "su") {
      for (float& v : r.su) in >> v;
    } else if (word == "ops") {
      std::string all;
      in >> all;
      std::istringstream ops(all);
      for (std::string t; std::getline(ops, t, ';');) {
        HallOp o;
        EXPECT_TRUE(hallopfromtriplet(t, o)) << t;
        r.ops.push_back(o);
      }
    } else if (word == "z") {
      in >> r.z;
    } else if (word == "formula") {
      std::string line;
      std::getline(in, line);
      std::istringstream f(line);
      std::string el;
      double c = 0.;
      while (f >> el >> c) r.formula[el] = c;
    } else if (word == "density") {
      in >> r.density;
    }
  }
  return r;
}

// The value of a one-line item of a CIF text.
std::string value(const std::string& cif, const std::string& name) {
  const std::size_t at = cif.find("\n" + name + " ");
  if (at == std::string::npos) return "";
  const std::size_t from = cif.find_first_not_of(' ', at + name.size() + 1), end = cif.find('\n', from);
  return cif.substr(from, end - from);
}

}  // namespace

class CifDdl1Test : public importtest::ImportTest {};

TEST_F(CifDdl1Test, ImportsAsGemmiReadsThem) {
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE("ddl1/" + std::to_string(n));
    const Ref ref = reference(n);
    for (const char* ext : {".m40", ".m41", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
    const std::string cif = fixture(n, "cif");
    writebytes("s.cif", cif);
    units.ErrFlag = 0;
    messages();
    readcif(0);
    const std::string shown = messages();
    ASSERT_EQ(units.ErrFlag, 0) << shown;
    // One warning names the assumed Z when the file gives none.
    const bool zgiven = cif.find("formula_units_Z") != std::string::npos;
    const std::size_t warned = shown.find("the number of formula units is not given");
    EXPECT_EQ(warned != std::string::npos, !zgiven) << shown;
    if (!zgiven) {
      EXPECT_NE(shown.find("Z = " + std::to_string(ref.z) + " is assumed"), std::string::npos) << shown;
      EXPECT_EQ(shown.find("the number of formula units", warned + 1), std::string::npos) << shown;
    }
    EXPECT_EQ(readback(), "");
    const int kp = 1;
    for (int i = 1; i <= 6; ++i) {
      EXPECT_FLOAT_EQ(metrics.CellDir(i, 1, kp), ref.cell[i - 1]) << i;
      EXPECT_NEAR(metrics.CellEsd(i, kp), ref.su[i - 1], 1e-9f) << i;
    }
    std::vector<HallOp> ops;
    ASSERT_TRUE(cifout::structureops(ops));
    EXPECT_TRUE(samehallops(ops, ref.ops)) << ops.size() << " operators, gemmi " << ref.ops.size();
    EXPECT_EQ(cabs.NUnits, ref.z);
    ASSERT_EQ(atomy.NAtFormula, static_cast<int>(ref.formula.size()));
    for (int t = 1; t <= atomy.NAtFormula; ++t) {
      const std::string el(usedpart(atomy.AtTypeName(t, kp)));
      ASSERT_EQ(ref.formula.count(el), 1u) << el;
      // .m50 keeps the formula with three decimals.
      EXPECT_NEAR(cabs.FormulaCount(t, kp), ref.formula.at(el), 5e-4) << el;
      // Types from the sites have the analytical form factors of types from a formula.
      EXPECT_EQ(atomy.FFType, -9);
      EXPECT_GT(atomy.FFBasic(2, t, kp), 0.f) << el;
    }
    // .m50 keeps the cell's own digits and s.u.
    const std::string m50 = readbytes("s.m50");
    EXPECT_EQ(m50.find("-62"), std::string::npos) << m50;
    // The CIF written from the structure: cell text, Z, density.
    EXPECT_EQ(unitopen(55, "basic.cif", UnitForm::Formatted, "unknown"), UnitOk);
    makebasiccif(0);
    const std::string out = readbytes("basic.cif");
    const std::string a = value(cif, "_cell_length_a");
    EXPECT_EQ(value(out, "_cell_length_a"), a) << out;
    EXPECT_EQ(value(out, "_cell_formula_units_Z"), std::to_string(ref.z)) << out;
    // Dx = Z M / (N_A V) of the model.
    double mass = 0.;
    for (int t = 1; t <= atomy.NAtFormula; ++t) mass += cabs.FormulaCount(t, kp) * atomy.AtWeight(t, kp);
    EXPECT_NEAR(cabs.NUnits * mass / (0.602214076 * metrics.CellVolume(1, kp)), ref.density, 2e-3 * ref.density);
    const std::string hall = value(out, "_space_group_name_Hall");
    ASSERT_FALSE(hall.empty()) << out;
    if (hall != "?") {
      std::vector<HallOp> back;
      ASSERT_TRUE(hallsymbolops(hall.substr(1, hall.size() - 2), back)) << hall;
      EXPECT_TRUE(samehallops(back, ref.ops)) << hall;
    }
  }
}

// The five-decimal cell of silicon in the .m50 cell lines, and an older four-decimal file
// reading as before.
TEST_F(CifDdl1Test, CellLineKeepsTheDigitsRead) {
  writebytes("s.cif", fixture(1, "cif"));
  units.ErrFlag = 0;
  readcif(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::string m50 = readbytes("s.m50");
  EXPECT_NE(m50.find("\ncell 5.43096 5.43096 5.43096 90 90 90\n"), std::string::npos) << m50;
  EXPECT_NE(m50.find("\nesdcell 0.00006 0.00006 0.00006 0 0 0\n"), std::string::npos) << m50;
  std::string old = m50;
  old.replace(old.find("cell 5.43096 5.43096 5.43096"), 28, "cell 5.4310 5.4310 5.4310");
  writebytes("s.m50", old);
  EXPECT_EQ(readback(), "");
  EXPECT_FLOAT_EQ(metrics.CellDir(1, 1, 1), 5.431f);
  EXPECT_NEAR(metrics.CellEsd(1, 1), 0.00006f, 1e-9f);
}

// A group the table lacks is named from its operators, never "???".
TEST_F(CifDdl1Test, UntabulatedGroupNamedFromItsOperators) {
  importtest::installwithoutgroup("P21/n");
  std::string cif = fixture(2, "cif");
  cif.replace(cif.find("'P 21/c'"), 8, "'P 21/n'");
  cif.replace(cif.find("'-x,y+1/2,-z+1/2'"), 17, "'-x+1/2,y+1/2,-z+1/2'");
  cif.replace(cif.find("'x,-y+1/2,z+1/2'"), 16, "'x+1/2,-y+1/2,z+1/2'");
  writebytes("s.cif", cif);
  units.ErrFlag = 0;
  readcif(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(std::string(usedpart(symm.GroupSymbol)), "P21/n");
  const std::string m50 = readbytes("s.m50");
  EXPECT_NE(m50.find("\nspgroup P21/n 0 "), std::string::npos) << m50;
  EXPECT_EQ(m50.find("???"), std::string::npos) << m50;
}
