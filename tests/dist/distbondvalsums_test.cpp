// Bond-valence sums of a Dist run against sums over gemmi's images (tools/ref/bondval_fixtures.py).
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "crystal/scattering/bondval.h"
#include "dist/dist.h"
#include "dist/nactidist.h"
#include "dist_scratch.h"
#include "platform/blocks/units.h"

using namespace vorn;
using namespace disttest;

namespace {

class DistBondValence : public DistScratch {};

// Maps atom name to printed sum. The prefix is 19 characters long, the name fills the next eight
// columns and the value starts at column index 27. Values stay text so that tests can compare the
// printed digits.
std::map<std::string, std::string> listed(const std::string& dis) {
  std::map<std::string, std::string> out;
  for (const std::string& l : lines(dis))
    if (l.rfind("Bond valence for : ", 0) == 0 && l.size() > 27) out[std::string(usedpart(l.substr(19, 8)))] = l.substr(27);
  return out;
}

TEST_F(DistBondValence, SumsEqualTheImagesOfGemmi) {
  for (const char* name : {"bvoct", "bvcubic", "rutile"}) {
    SCOPED_TRACE(name);
    use(name);
    dist();
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    const std::map<std::string, std::string> got = listed(file(".dis"));
    int n = 0;
    for (const std::string& l : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / ("bondval_" + std::string(name) + ".txt")))) {
      if (l.empty() || l[0] == '#') continue;
      std::istringstream s(l);
      std::string atom;
      double v = 0.;
      s >> atom >> v;
      // Together with the size check after the loop this makes the two sets of atoms equal: none
      // missing here, none extra there.
      ASSERT_EQ(got.count(atom), 1u) << atom;
      // Without s.u. the value is cut after three decimals.
      EXPECT_NEAR(std::stod(got.at(atom)), v, 1e-3) << atom;
      // Cutting can only lower a positive value, so a printed sum above the reference would show
      // that it had been rounded up.
      EXPECT_LE(std::stod(got.at(atom)), v) << atom;
      ++n;
    }
    EXPECT_EQ(static_cast<int>(got.size()), n);
  }
  use("bvoct");
  dist();
  // Compared as text, which also fixes the number of printed decimals.
  EXPECT_EQ(listed(file(".dis")).at("Fe1"), "3.494");
}

TEST_F(DistBondValence, ReducedCoordinationStillSumsEveryNeighbour) {
  // O1 comes after Fe1 in the atom list: its two Fe neighbours count all the same.
  use("bvoct", "dmax 2.1 fullcoor 0\nbondval Fe O 1.8 0.37\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::map<std::string, std::string> got = listed(file(".dis"));
  ASSERT_EQ(got.count("O1"), 1u);
  EXPECT_EQ(got.at("O1"), "1.164");
  // The same sum as with full coordination in the test above, so fullcoor 0 has no influence on
  // it.
  EXPECT_EQ(got.at("Fe1"), "3.494");
}

// The block gives parameters for Fe with Fe only, so the Fe to O contacts have none. The expected
// result is no line at all for an atom without contributions, rather than a sum of zero.
TEST_F(DistBondValence, PairsNotGivenContributeNothing) {
  use("bvoct", "dmax 2.1\nbondval Fe Fe 2.0 0.37\n");
  dist();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_TRUE(listed(file(".dis")).empty());
}

}  // namespace
