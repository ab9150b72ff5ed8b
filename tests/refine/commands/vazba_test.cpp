// The equation parser into the store, the symbolic constants and the index-condition parser.
#include <string>

#include "refine/equation_scratch.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/modul.h"
#include "refine/commands/ktera.h"
#include "refine/commands/rovnice.h"
#include "refine/commands/vazba.h"

using namespace vorn;

namespace {

using eqtest::shows;
using eqtest::used;

// Adds no set-up of its own, so a test that needs atoms builds its model itself.
class Vazba : public eqtest::EquationTest {};


// Works on a copy because mala changes its argument. Lower-casing first lets a name as stored,
// such as "P21+", be looked up by the same code as the typed "p21+".
int code(const char* name) {
  std::string n = name;
  mala(n);
  return ktera(n);
}

TEST_F(Vazba, EquationTexts) {
  model({"C1", "C2"}, 4);
  // The value that "cq1" stands for in the fourth case. It is an exact binary fraction, so no
  // rounding enters the expected coefficient.
  modul.QVec(1, 1, 1, 1) = 0.3125f;
  struct Term {
    std::string atom, name;
    float coef;
  };
  struct Case {
    const char* text;
    const char* depatom;
    const char* depname;
    float constant;
    // Factors of a term are multiplied together with its sign: in "2x[c2]-0.25*3*y[c1]+1" the
    // first number needs no star, the second term becomes -0.75, and the lone 1 goes to the
    // constant.
    std::vector<Term> terms;
  };
  const Case cases[] = {
      {"x[c1]=x[c2]", "C1", "x", 0.f, {{"C2", "x", 1.f}}},
      {"x[c1] = 0.5*uiso[c2]+0.1", "C1", "x", 0.1f, {{"C2", "uiso", 0.5f}}},
      {"y[C1]=-y[c2]", "C1", "y", 0.f, {{"C2", "y", -1.f}}},
      {"z[c1]=cq1*x[c2]", "C1", "z", 0.f, {{"C2", "x", 0.3125f}}},
      {"z[c1]=2x[c2]-0.25*3*y[c1]+1", "C1", "z", 1.f, {{"C2", "x", 2.f}, {"C1", "y", -0.75f}}},
      {"p21+[c1]=p21-[c2]", "C1", "P21+", 0.f, {{"C2", "P21-", 1.f}}},
  };
  for (const Case& c : cases) {
    // The store is not cleared between cases, so each is checked as the newest entry and has to
    // add exactly one.
    const int before = equation.NEq;
    std::string text = c.text;
    vazba(text);
    ASSERT_EQ(equation.NEq, before + 1) << c.text;
    const int n = equation.NEq;
    EXPECT_EQ(used(equation.EqDepAtom(n)), c.depatom) << c.text;
    EXPECT_EQ(used(equation.EqDepName(n)), c.depname) << c.text;
    EXPECT_EQ(equation.EqDep(n), code(c.depname)) << c.text;
    EXPECT_FLOAT_EQ(equation.EqConst(n), c.constant) << c.text;
    ASSERT_EQ(equation.EqNInd(n), static_cast<int>(c.terms.size())) << c.text;
    for (int j = 1; j <= equation.EqNInd(n); ++j) {
      // The expected terms count from 0, the store from 1.
      const Term& t = c.terms[static_cast<std::size_t>(j) - 1];
      EXPECT_EQ(used(equation.EqIndAtom(j, n)), t.atom) << c.text;
      EXPECT_EQ(used(equation.EqIndName(j, n)), t.name) << c.text;
      EXPECT_EQ(equation.EqInd(j, n), code(t.name.c_str())) << c.text;
      EXPECT_FLOAT_EQ(equation.EqCoef(j, n), t.coef) << c.text;
    }
  }
  // The multipole name keeps its sign: it is no term boundary.
  EXPECT_NE(code("p21+"), 0);
  // An overall parameter: -100 minus its global index.
  std::string text = "a=b";
  vazba(text);
  std::string a = "a", b = "b";
  // Overall parameters lie below -100, which keeps them apart from the atom codes, and the atom
  // name stays empty.
  EXPECT_EQ(equation.EqDep(equation.NEq), -100 - kterasc(a));
  EXPECT_EQ(equation.EqInd(1, equation.NEq), -100 - kterasc(b));
  EXPECT_EQ(used(equation.EqDepAtom(equation.NEq)), "");
}

// Several texts begin with a good equation and fail later, such as "x[c1]=x[c2]+bogus", so nothing
// may be left in the store from the part already read.
TEST_F(Vazba, FaultyTextsStoreNothing) {
  for (const char* t : {"x[c1]", "x[c1]x[c2]", "nonsense[c1]=x[c2]", "x[c1=x[c2]", "x[c1]=x[c2]+bogus",
                        "x[c1]=1.2.3*x[c2]", "x[c1]=x[c2]*y[c2]", "=x[c2]", "x[c1]=x[c2]+"}) {
    equation.NEq = 0;
    std::string text = t;
    vazba(text);
    EXPECT_EQ(equation.NEq, 0) << t;
  }
}

// The digits after "cq" are component, vector and a third index, the last two taken as 1 when
// missing: cq2 is component 2 of vector 1, cq32 component 3 of vector 2. Five dimensions leave two
// vectors, so cq13 is an error.
TEST(RefSmbConst, ModulationVectorComponents) {
  modeltest::resetall();
  modeltest::setdim(5);
  modul.QVec(3, 2, 1, 1) = 0.75f;
  modul.QVec(2, 1, 1, 1) = 0.5f;
  struct Case {
    const char* name;
    int err;
    float value;
  };
  for (const Case& c : {Case{"cq2", 0, 0.5f}, Case{"CQ32", 0, 0.75f}, Case{"cq321", 0, 0.75f},
                        Case{"cq13", 1, 0.f}, Case{"cq4", 1, 0.f}, Case{"cq", 1, 0.f},
                        Case{"cq112", 1, 0.f}, Case{"dq1", 1, 0.f}}) {
    // Starts at a value that is neither result, so a call that leaves it unset is noticed.
    int err = -1;
    const float v = refsmbconst(c.name, err);
    EXPECT_EQ(err, c.err) << c.name;
    if (c.err == 0) {
      EXPECT_FLOAT_EQ(v, c.value) << c.name;
    }
  }
}

TEST(Rovnice, Conditions) {
  struct Case {
    const char* text;
    // Elements not listed in a case are zero, so the unused tail of both arrays is checked as
    // well.
    int coef[6], ind[6], constant, modulus;
  };
  const Case cases[] = {
      {"h+k=2n", {1, 1}, {1, 2}, 0, 2},
      {"l=2n+1", {1}, {3}, 1, 2},
      {"h-k=0", {1, -1}, {1, 2}, 0, 0},
      {"2h+l=4n", {2, 1}, {1, 3}, 0, 4},
      {"H + 3M = -2", {1, 3}, {1, 4}, -2, 0},
      {"m-p=3n-1", {1, -1}, {4, 6}, -1, 3},
      {"7h=2n", {7}, {1}, 0, 2},
  };
  for (const Case& c : cases) {
    // The nines show that a 0 in the constant or modulus was really written by the parser and not
    // left from before.
    int coef[6], ind[6], constant = 9, modulus = 9;
    // The place of a letter in this string gives its index: m is 4 and p is 6, as in "m-p=3n-1".
    rovnice(c.text, "hklmnp", coef, ind, constant, modulus);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(coef[i], c.coef[i]) << c.text << " " << i;
      EXPECT_EQ(ind[i], c.ind[i]) << c.text << " " << i;
    }
    EXPECT_EQ(constant, c.constant) << c.text;
    EXPECT_EQ(modulus, c.modulus) << c.text;
  }
  for (const char* bad : {"h+k+l+m+n+p+h=0", "h+k", "=2n", "h+x=0", "h+=0", "h=2n+", "h=2q", "hk=0",
                          "h=2n1", "h+k=", ""}) {
    int coef[6], ind[6], constant = 0, modulus = 0;
    rovnice(bad, "hklmnp", coef, ind, constant, modulus);
    // Failure is reported through the first coefficient, which is set to 10.
    EXPECT_EQ(coef[0], 10) << bad;
  }
}

// Positions count from 1. Reading 24 from "h=24n" moves k to the "n" at 5; when the digits close
// the text, k stays on the last digit and the end flag is set. Without a digit at k the result is
// 1, as for a coefficient left out, and k does not move.
TEST(NumStr, DigitsAtAPosition) {
  bool atend = false;
  int k = 3;
  EXPECT_EQ(numstr("h=24n", k, atend), 24);
  EXPECT_EQ(k, 5);
  EXPECT_FALSE(atend);
  k = 3;
  EXPECT_EQ(numstr("h=24", k, atend), 24);
  EXPECT_EQ(k, 4);
  EXPECT_TRUE(atend);
  k = 1;
  EXPECT_EQ(numstr("h=24", k, atend), 1);
  EXPECT_EQ(k, 1);
}

}  // namespace
