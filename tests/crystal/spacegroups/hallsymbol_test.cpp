// Hall symbols against gemmi (tools/ref/hall_symbols.py): every setting of its table, the
// same groups moved to other origins, and the forms the generator writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/spacegroups/hallsymbol.h"

using namespace vorn;

namespace {

struct Case {
  std::string symbol, generated;
  std::vector<HallOp> ops;
};

std::vector<Case> cases() {
  std::vector<Case> all;
  std::ifstream in(std::string(VORN_TEST_DATA) + "/crystal/hall_cases.txt");
  for (std::string line; std::getline(in, line);) {
    Case c;
    const std::size_t a = line.find('|'), b = line.find('|', a + 1);
    c.symbol = line.substr(0, a);
    c.generated = line.substr(b + 1);
    std::istringstream ops(line.substr(a + 1, b - a - 1));
    for (std::string t; std::getline(ops, t, ';');) {
      HallOp o;
      EXPECT_TRUE(hallopfromtriplet(t, o)) << t;
      c.ops.push_back(o);
    }
    all.push_back(c);
  }
  return all;
}

}  // namespace

// Each symbol of gemmi's table (and the generator's forms) gives gemmi's operators.
TEST(HallSymbol, ReadsTheOperatorsGemmiGives) {
  const std::vector<Case> all = cases();
  ASSERT_GT(all.size(), 700u);
  for (const Case& c : all) {
    if (c.symbol == "?") continue;
    std::vector<HallOp> ops;
    ASSERT_TRUE(hallsymbolops(c.symbol, ops)) << c.symbol;
    EXPECT_TRUE(samehallops(ops, c.ops)) << c.symbol;
  }
  std::vector<HallOp> ops;
  for (const char* bad : {"", "Q 2", "P 5", "P 2q", "-P 2yb (1 0)", "P 2x 2'", "P 2 2 2 2"})
    EXPECT_FALSE(hallsymbolops(bad, ops)) << bad;
}

// For every case the generator writes a symbol whose operators are the case's own, in the
// text that gemmi read back to the same operators (the committed column).
TEST(HallSymbol, GeneratedFromTheOperators) {
  const std::vector<Case> all = cases();
  const char* dump = std::getenv("VORN_HALL_DUMP");
  std::ofstream out;
  if (dump != nullptr) out.open(dump);
  int n = 0;
  for (const Case& c : all) {
    const std::string g = hallsymbolfromops(c.ops);
    if (out) out << n << "|" << g << "\n";
    ++n;
    SCOPED_TRACE(c.symbol + " -> " + g);
    ASSERT_FALSE(g.empty());
    std::vector<HallOp> back;
    ASSERT_TRUE(hallsymbolops(g, back));
    EXPECT_TRUE(samehallops(back, c.ops));
    EXPECT_EQ(g, c.generated);
  }
  // Not a group, and a translation off the 1/24 grid: no symbol.
  HallOp half;
  half.t[0] = 12;
  HallOp twofold;
  for (int e : {0, 4}) twofold.r[e] = -1;
  EXPECT_EQ(hallsymbolfromops({HallOp(), twofold, half}), "");
  const float rot[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, off[3] = {0.1f, 0.f, 0.f};
  HallOp o;
  EXPECT_FALSE(hallop(rot, off, o));
}
