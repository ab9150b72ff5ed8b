// Parameter names to codes and indices, with the spelling written back.
#include <gtest/gtest.h>

#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "refine/commands/ktera.h"

using namespace vorn;

namespace {

// One row per spelling; code 0 means the name is not recognised, and then the field must come back
// unchanged. Both tests below share the type, the first for local codes and the second for global
// indices.
struct Case {
  const char* name;
  int code;
  const char* after;  // the field as left by the call
};

TEST(Ktera, AtomAndMoleculeCodes) {
  // Atom and molecule names share one number range, so x and phi are both 2 and the object decides
  // later. U21 equals U12 because the tensor is symmetric, whereas S21 has its own code. There are
  // 32 waves of six positional terms: xsin33 would land on 218 + 192 = 410, which is U11sin1, so
  // it is refused, and xort64 = 218 + 3 * 63 = 407 is the last accepted x function. Displacement
  // waves end likewise at 410 + 12 * 32 = 794, where C111sin1 begins.
  const Case cases[] = {
      {"U12", 8, "U12"},         {"u21", 8, "U21"},        {"uiso", 5, "uiso"},
      {"x", 2, "x"},             {"Z", 4, "z"},            {"ai", 1, "ai"},
      {"aimol", 1, "aimol"},     {"phi", 2, "phi"},        {"psi", 4, "psi"},
      {"delta", -1, "delta"},    {"x40", -2, "x40"},       {"t40", -3, "t40"},
      {"xsin2", 224, "xsin2"},   {"xcos1", 221, "xcos1"},  {"xort3", 224, "xort3"},
      {"xs1", 218, "xs1"},       {"xsi1", 218, "xsi1"},    {"xsin$", 5531 + 218, "xsin$"},
      {"xtsin1", 94, "xtsin1"},  {"xrsin1", 286, "xrsin1"}, {"xtrans", 5, "xtrans"},
      {"ztrans", 7, "ztrans"},   {"ym", 3646, "ym"},       {"xtsin$", 1822 + 94, "xtsin$"},
      {"p21-", 95, "P21-"},      {"p21+", 94, "P21+"},     {"p20", 93, "P20"},
      {"p2", 0, "p2"},           {"p00", 89, "P00"},       {"p88", 0, "p88"},
      {"pc", 85, "Pc"},          {"pv", 86, "Pv"},         {"phason", 5530, "phason"},
      {"phasonm", 1822, "phasonm"}, {"rfree", 84, "rfree"}, {"kappa", 87, "kappa"},
      {"kappa'", 88, "kappa'"},  {"o", 153, "o"},          {"om", 29, "om"},
      {"osin1", 154, "osin1"},   {"ocos2", 157, "ocos2"},  {"omcos1", 31, "omcos1"},
      {"beta12", 8, "beta12"},   {"t11", 8, "T11"},        {"l23", 19, "L23"},
      {"s21", 21, "S21"},        {"s33", 28, "S33"},       {"u11sin1", 410, "U11sin1"},
      {"u11cos1", 416, "U11cos1"}, {"s11cos2", 1246 + 9 + 18, "S11cos2"},
      {"c111", 11, "C111"},      {"c123", 15, "C123"},     {"c333", 20, "C333"},
      {"d1111", 21, "D1111"},    {"f333333", 84, "F333333"}, {"c111sin1", 794, "C111sin1"},
      {"c114", 0, "c114"},       {"u14", 0, "u14"},        {"u1", 0, "u1"},
      {"xsin33", 0, "xsin33"},   {"xort64", 218 + 189, "xort64"}, {"xsinx", 0, "xsinx"},
      {"xsine1", 0, "xsine1"},   {"xsin", 0, "xsin"},      {"xt", 0, "xt"},
      {"x1", 0, "x1"},           {"q1", 0, "q1"},          {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The trailing blanks stand for a fixed-width field: the spelling is corrected in place and
    // the length must not change.
    std::string name = std::string(c.name) + "   ";
    EXPECT_EQ(ktera(name), c.code);
    EXPECT_EQ(name, std::string(c.after) + "   ");
  }
}

// The index of an overall name depends on the global tables for the formula, scales, fractions and
// dimension. They are reset on both sides of a test so that neither earlier nor later tests share
// them.
class Kterasc : public ::testing::Test {
 protected:
  void SetUp() override {
    resetatomy();
    resetscal();
    resettwin();
    resetmodul();
    resetmetrics();
    atomy.NAtFormula = 2;
    atomy.AtTypeFull(1, 1) = "O      ";
    atomy.AtTypeFull(2, 1) = "Fe     ";
    scal.FracBase = 2;
    twin.NFractions = 3;
    modul.NDimI = 1;
  }
  void TearDown() override {
    resetatomy();
    resetscal();
    resettwin();
    resetmodul();
    resetmetrics();
  }
};

TEST_F(Kterasc, OverallIndices) {
  // Limits follow the fixture: scale3 exceeds FracBase 2, and twvol runs from 2 to NFractions 3.
  // With one vector q31 still works but q12 does not. Extinction has room for 500 blocks, since
  // 500 + 12 * 500 = 6500 and 6501 is already f'. Fe is the second type here, so f'(fe) is 6502.
  const Case cases[] = {
      {"a", 26542, "a"},         {"GAMMA", 26547, "gamma"}, {"q1", 26548, "q1"},
      {"q31", 26550, "q31"},     {"q12", 0, "q12"},        {"q4", 0, "q4"},
      {"gu", 26557, "GU"},       {"lxe", 26562, "LXe"},    {"DZETA", 26565, "Dzeta"},
      {"s/l", 26581, "S/L"},     {"shift", 26501, "shift"}, {"scale1", 1, "scale1"},
      {"scale2", 2, "scale2"},   {"scale0", 0, "scale0"},  {"scale3", 0, "scale3"},
      {"scalex", 0, "scalex"},   {"twvol2", 3, "twvol2"},  {"twvol3", 4, "twvol3"},
      {"twvol1", 0, "twvol1"},   {"twvol4", 0, "twvol4"},  {"bckg36", 26539, "bckg36"},
      {"bckg37", 0, "bckg37"},   {"st400", 26566, "st400"}, {"st004", 26580, "st004"},
      {"st500", 0, "st500"},     {"pref2", 26594, "pref2"}, {"asym12", 26592, "asym12"},
      {"rough1", 26540, "rough1"}, {"giso", 507, "giso"},  {"rho12#2", 516, "rho12#2"},
      {"rhoiso#3", 525, "rhoiso#3"}, {"g23", 512, "g23"},  {"g14", 0, "g14"},
      {"rho12#501", 0, "rho12#501"}, {"f'(fe)", 6502, "f'(fe)"}, {"f\"(o)#2", 6561, "f\"(o)#2"},
      {"f'(xx)", 0, "f'(xx)"},   {"f'()", 0, "f'()"},      {"x(fe)", 0, "x(fe)"},
      {"x", 0, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = std::string(c.name) + "  ";
    EXPECT_EQ(kterasc(name), c.code);
    EXPECT_EQ(name, std::string(c.after) + "  ");
  }
}

}  // namespace
