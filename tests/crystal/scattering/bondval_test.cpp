// Bond-valence parameters: formal valences from type names, the look-up of atom-type pairs in
// the table, and the shipped table on rutile.
#include "crystal/scattering/bondval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crystal/atomdata_scratch.h"
#include "crystal/model/atomy.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"

using namespace vorn;

namespace {

TEST(ValenceFromAtType, SignAndDigit) {
  struct Case {
    const char* name;
    int valence;
  };
  // A sign without a digit counts as one unit (Na+ gives 1, Cl- gives -1); a sign alone or after
  // an apostrophe gives 0, and trailing blanks do not matter.
  const Case cases[] = {{"Fe3+", 3}, {"O2-", -2}, {"Fe", 0},     {"Na+", 1},   {"Na1+", 1}, {"Cl-", -1},
                        {"Ca2+", 2}, {"Cl1-", -1}, {"Fe3+   ", 3}, {"+", 0},     {"O'-", 0}};
  for (const Case& c : cases) EXPECT_EQ(valencefromattype(c.name), c.valence) << c.name;
}

class BondTable : public atomdatatest::InstallTest {
 protected:
  // KPhase must agree with the second index 1 under which types() stores the atom types.
  void SetUp() override {
    InstallTest::SetUp();
    resetbondval();
    metrics.KPhase = 1;
  }
  void types(const std::vector<std::string>& full) {
    atomy.NAtFormula = static_cast<int>(full.size());
    for (int i = 1; i <= atomy.NAtFormula; ++i) {
      atomy.AtTypeFull(i, 1) = tofield(full[i - 1], 7);
      // The symbol is cut from the full name: "O2-" gives "O2", whose second character is no
      // letter, so "O" stays, while "Fe3+" keeps "Fe".
      std::string symbol = full[i - 1].substr(0, 2);
      if (symbol.size() > 1 && !std::isalpha(static_cast<unsigned char>(symbol[1])))
        symbol.resize(1);
      atomy.AtTypeName(i, 1) = tofield(symbol, 2);
    }
  }
};

TEST_F(BondTable, PairsInEitherOrder) {
  installfixture("bvparm.cif", "bvparm.cif");
  types({"Fe3+", "O2-", "Ca2+", "Na", "Cl1-", "Fe"});
  readbondvalcoeff();
  EXPECT_FLOAT_EQ(atomy.AtValence(1, 1), 3.f);
  EXPECT_FLOAT_EQ(atomy.AtValence(2, 1), -2.f);
  EXPECT_FLOAT_EQ(atomy.AtValence(4, 1), 0.f);
  struct Case {
    int i, j;
    float r0, b;
  };
  // i and j are the 1-based positions in the list given to types(), so {4, 5} is Na with Cl1-.
  const Case cases[] = {
      {1, 2, 1.759f, 0.37f}, {2, 1, 1.759f, 0.37f},  // Fe3+ O2- both ways
      {3, 2, 1.967f, 0.37f}, {2, 3, 1.967f, 0.37f},  // valence 9 serves Ca2+
      {4, 5, 2.150f, 0.40f}, {5, 4, 2.150f, 0.40f},  // Na without valence takes Na1+
      {6, 2, 1.734f, 0.37f},                          // Fe takes the first Fe record
      {1, 1, 0.f, 0.37f},    {1, 3, 0.f, 0.37f},      // no record: the defaults
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(bondval.BondValR0(c.i, c.j), c.r0) << c.i << " " << c.j;
    EXPECT_FLOAT_EQ(bondval.BondValB(c.i, c.j), c.b) << c.i << " " << c.j;
  }
  EXPECT_TRUE(unitsclosed());
}

TEST_F(BondTable, MissingTableKeepsTheDefaults) {
  types({"Fe3+", "O2-"});
  // Stale values are planted first, so the test fails unless the call itself writes the defaults
  // back without a table.
  bondval.BondValR0(1, 2) = 5.f;
  bondval.BondValB(1, 2) = 1.f;
  readbondvalcoeff();
  // The whole 20 x 20 table is checked, beyond the two types in use.
  for (int i = 1; i <= 20; ++i)
    for (int j = 1; j <= 20; ++j) {
      EXPECT_EQ(bondval.BondValR0(i, j), 0.f);
      EXPECT_EQ(bondval.BondValB(i, j), 0.37f);
    }
  EXPECT_EQ(console(), "");
}

TEST_F(BondTable, RutileSumsToTheValenceOfTitanium) {
  installshipped("bvparm.cif");
  types({"Ti4+", "O2-"});
  readbondvalcoeff();
  std::ifstream f(std::string(VORN_TEST_DATA) + "/ref/atomdata_rutile.txt");
  std::vector<double> d;
  double x;
  while (f >> x) d.push_back(x);
  // Stops here if the distances were not read, since the sum below would then be meaningless.
  ASSERT_EQ(d.size(), 6u);
  double sum = 0;
  // Each of the six distances adds exp((R0 - d) / B), which is 1 at d = R0; a sum near 4 means
  // about 0.67 per bond.
  for (double di : d) sum += std::exp((bondval.BondValR0(1, 2) - di) / bondval.BondValB(1, 2));
  EXPECT_NEAR(sum, 4.0, 0.2);
  EXPECT_EQ(bondval.BondValR0(1, 2), bondval.BondValR0(2, 1));
}

}  // namespace
