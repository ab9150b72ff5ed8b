// TWIN and BASF of a SHELX instruction file: the twin domains, their fractions and keys as the
// structure files hold them after the import, and the line that counts the refined fractions.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "exchange/zshelxe.h"
#include "import_scratch.h"
#include "platform/blocks/units.h"

using namespace vorn;
using importtest::writebytes;

namespace {

using Rows = std::array<int, 9>;  // a twin law by rows, as TWIN gives it

// A case's records go between Head and Atoms, so TWIN and BASF stand after UNIT and before FVAR.
// LATT -1 gives a lattice without a centre, which leaves the inversion free to act as a twin law.
const char* const Head =
    "TITL twin\nCELL 0.71073 5.0 5.0 8.0 90 90 120\nLATT -1\nSYMM -Y,X-Y,Z\nSYMM -X+Y,-X,Z\nSFAC O\nUNIT 3\n";
const char* const Atoms = "FVAR 1.0\nO1    1 0.1 0.2 0.3 11.0 0.02\nHKLF 4\nEND\n";
// The 0 0 0 record ends the reflection list, so the import finds two reflections.
const char* const Hkl = "   1   0   0   12.34    0.56\n   0   0   2   50.00    1.00\n   0   0   0    0.00    0.00\n";

constexpr Rows Unit = {1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr Rows Inversion = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
constexpr Rows Threefold = {0, -1, 0, 1, -1, 0, 0, 0, 1};
// The expected laws are written out and not multiplied in the test, so a product taken with rows
// and columns swapped shows up as a difference.
constexpr Rows Threefold2 = {-1, 1, 0, -1, 0, 0, 0, 0, 1};  // by hand: the threefold twice
constexpr Rows Twofold = {0, 1, 0, 1, 0, 0, 0, 0, -1};
constexpr Rows Twofold1 = {0, -1, 0, -1, 0, 0, 0, 0, 1};  // inverted

struct Case {
  const char* name;
  const char* records;
  std::vector<Rows> laws;          // every domain's
  std::vector<float> fractions;    // every domain's; none when the file gives none
  std::vector<int> keys;           // domains 2, 3, ...
  const char* summary;             // "" when none is given
  bool basfnamed;
};

// BASF takes the SHELX form in which 10 added to a value fixes it: 10.3 is the fraction 0.3 with
// key 0, while 0.3 gets key 1. With the count -4 the first two domains are the unit and the
// twofold, the next two their inverted forms, and domain 1 keeps 1 - 0.1 - 0.2 - 0.15 = 0.55.
const std::vector<Case> Cases = {
    {"plain value refined", "TWIN 0 1 0 1 0 0 0 0 -1\nBASF 0.3\n", {Unit, Twofold}, {0.7f, 0.3f}, {1},
     "twin: 2 domains, 1 of 1 twin fractions refined", false},
    {"plus 10 fixed", "TWIN 0 1 0 1 0 0 0 0 -1\nBASF 10.3\n", {Unit, Twofold}, {0.7f, 0.3f}, {0},
     "twin: 2 domains, 0 of 1 twin fractions refined", false},
    {"bare TWIN the inversion", "TWIN\nBASF 0.25\n", {Unit, Inversion}, {0.75f, 0.25f}, {1},
     "twin: 2 domains, 1 of 1 twin fractions refined", false},
    {"three domains, powers of the law", "TWIN 0 -1 0 1 -1 0 0 0 1 3\nBASF 0.2 10.1\n",
     {Unit, Threefold, Threefold2}, {0.7f, 0.2f, 0.1f}, {1, 0}, "twin: 3 domains, 1 of 2 twin fractions refined",
     false},
    {"negative count adds the inverted domains", "TWIN 0 1 0 1 0 0 0 0 -1 -4\nBASF 0.1 0.2 0.15\n",
     {Unit, Twofold, Inversion, Twofold1}, {0.55f, 0.1f, 0.2f, 0.15f}, {1, 1, 1},
     "twin: 4 domains, 3 of 3 twin fractions refined", false},
    {"a value more than domains", "TWIN\nBASF 0.25 0.1\n", {Unit, Inversion}, {0.75f, 0.25f}, {1},
     "twin: 2 domains, 1 of 1 twin fractions refined", true},
    {"a free variable is no fraction", "TWIN\nBASF 21.0\n", {Unit, Inversion}, {}, {0},
     "twin: 2 domains, 0 of 1 twin fractions refined", true},
    {"no TWIN, no twin", "BASF 0.3\n", {Unit}, {}, {}, "", true},
};

}  // namespace

class ShelxTwinImportTest : public importtest::ImportTest {};

TEST_F(ShelxTwinImportTest, DomainsFractionsAndKeysAsTheFileRefinesThem) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    writebytes("s.hkl", Hkl);
    // Takes the text of earlier cases, so that shown holds this import's alone; the last case
    // depends on it, as it expects no "twin:" after cases that did show one.
    messages();
    importins(std::string(Head) + c.records + Atoms);
    const std::string shown = messages();
    if (*c.summary != '\0') EXPECT_NE(shown.find(c.summary), std::string::npos) << shown;
    else EXPECT_EQ(shown.find("twin:"), std::string::npos) << shown;
    // BASF counts as named only behind this heading, so a mention of it earlier in the text does
    // not satisfy the check.
    const std::size_t named = shown.find("not carried over:");
    EXPECT_EQ(named != std::string::npos && shown.find("BASF", named) != std::string::npos, c.basfnamed) << shown;
    // What the refinement reads from the structure files.
    readback();
    ASSERT_EQ(units.ErrFlag, 0);
    const int n = static_cast<int>(c.laws.size());
    // Without TWIN the count may be 0, which stands here for the single untwinned domain. A wrong
    // count stops the test before the loops index the expected vectors.
    ASSERT_EQ(std::max(twin.NTwin, 1), n);
    float sum = 0.f;
    for (int d = 1; d <= n; ++d) {
      const Rows& m = c.laws[static_cast<std::size_t>(d - 1)];
      for (int row = 1; row <= 3; ++row)
        for (int i = 1; i <= 3; ++i)
          EXPECT_EQ(twin.RTw(i, row, d), static_cast<float>(m[static_cast<std::size_t>(3 * (row - 1) + i - 1)]))
              << "domain " << d << " row " << row;
      sum += scal.TwVol(d);
      if (!c.fractions.empty()) {
        EXPECT_NEAR(scal.TwVol(d), c.fractions[static_cast<std::size_t>(d - 1)], 1e-6f) << "domain " << d;
      }
      if (d >= 2) {
        // Domain 2 has its key at FracBase + 1.
        EXPECT_EQ(keys.Key(scal.FracBase + d - 1), c.keys[static_cast<std::size_t>(d - 2)]) << "domain " << d;
      }
    }
    // This also covers the case whose fractions are not listed: whatever the import chose there
    // must still add up to 1.
    if (n > 1) {
      EXPECT_NEAR(sum, 1.f, 1e-6f);
    }
  }
}
