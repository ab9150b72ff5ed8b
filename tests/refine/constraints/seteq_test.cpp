// The equation store: the check and listing of seteq with its warnings, and the dependent
// values that apeq sets, with their standard uncertainties.
#include <cmath>
#include <initializer_list>
#include <string>

#include "refine/equation_scratch.h"
#include "crystal/model/metrics.h"
#include "refine/commands/kdoco.h"

using namespace vorn;

namespace {

struct Term {
  int code;
  float coef;
  const char* atom;
  const char* name;
};

// Stores an unresolved equation (codes: the local position, x 2, y 3, z 4, Uiso 5).
int addeq(int dep, const char* depatom, const char* depname, float constant,
          std::initializer_list<Term> terms) {
  Equation& e = equation;
  const int n = ++e.NEq;
  e.EqDep(n) = dep;
  e.EqDepAtom(n) = tofield(depatom, 12);
  e.EqDepName(n) = tofield(depname, 12);
  e.EqConst(n) = constant;
  e.EqOrthoFlag(n) = 0;
  int j = 0;
  for (const Term& t : terms) {
    ++j;
    e.EqInd(j, n) = t.code;
    e.EqCoef(j, n) = t.coef;
    e.EqIndAtom(j, n) = tofield(t.atom, 12);
    e.EqIndName(j, n) = tofield(t.name, 12);
  }
  e.EqNInd(n) = j;
  return n;
}

bool has(const std::vector<std::string>& lines, const std::string& l) {
  for (const std::string& s : lines)
    if (s == l) return true;
  return false;
}

class SetEq : public eqtest::EquationTest {};

TEST_F(SetEq, ListedTextsAndWarnings) {
  const int a = atom("A");
  cm4.AtX(1, a) = 0.3f;
  addeq(2, "A", "x", 0.5f, {});
  addeq(3, "A", "y", 0.f, {});
  addeq(4, "A", "z", 0.f, {{3, 1.f, "B", "y"}, {4, -1.f, "C", "z"}, {2, 0.5f, "D", "u"},
                          {2, -0.25f, "E", "v"}});
  addeq(2, "C9", "x", 0.f, {{2, 1.f, "A", "x"}});
  addeq(5, "A", "Uiso", 0.f, {{3, 0.5f, "B9", "y"}, {4, 1.f, "C", "z"}});
  addeq(0, "B", "phason", 0.f, {{2, 1.f, "A", "x"}});
  addeq(5, "B", "Uiso", 0.f, {{2, 0.00004f, "A", "x"}, {3, 2.f, "C", "y"}});
  equation.NEqUser = equation.NEq;
  openlisting();
  messages();
  seteq(1, equation.NEqUser);
  const std::string shown = messages();
  const auto lines = listing();
  for (const char* l : {"Equations defined by user :", "x[A]=0.5", "y[A]=0",
                        "z[A]=y[B]-z[C]+0.5*u[D]-0.25*v[E]", "x[C9]=[C9] ...",
                        "Uiso[A]=0.5*y[B9][B9] ...", "phason[B]=x[A]", "Uiso[B]=0*x[A]+2*y[C]",
                        "  ... the equation not fulfilled, the initial value has been changed :  "
                        "0.300000 =>  0.500000"})
    EXPECT_TRUE(has(lines, l)) << l;
  // Both warnings of each rejected equation.
  for (const char* m : {"atom \"C9\" isn't on the file M40", "Equation \"x[C9]=...\" will be omitted",
                        "atom \"B9\" isn't on the file M40", "Equation \"Uiso[A]=...\" will be omitted",
                        "the parameter \"phason[B]\" isn't applicable",
                        "Equation \"phason[B]=...\" will be omitted"})
    EXPECT_NE(shown.find(m), std::string::npos) << m;
  // Resolved: global indices, keys off; the rejected ones marked, their keys kept.
  const int xa = cm4.AtParFirst(a) + 1;
  EXPECT_EQ(equation.EqDep(1), xa);
  EXPECT_EQ(keys.Key(xa), 0);
  EXPECT_EQ(keys.Key(xa + 1), 0);
  EXPECT_EQ(keys.Key(cm4.AtParFirst(atom("B")) + 4), 0);
  EXPECT_FLOAT_EQ(cm4.AtX(1, a), 0.5f);
  EXPECT_EQ(equation.EqInd(1, 3), cm4.AtParFirst(atom("B")) + 2);
  EXPECT_EQ(equation.EqNInd(4), -1);
  EXPECT_EQ(equation.EqNInd(5), -1);
  EXPECT_EQ(equation.EqNInd(6), -1);
  EXPECT_EQ(keys.Key(cm4.AtParFirst(a) + 4), 1);
  // A first coefficient that prints as 0 is stored as 0.
  EXPECT_EQ(equation.EqCoef(1, 7), 0.f);
  EXPECT_EQ(equation.EqNInd(7), 2);
}

TEST_F(SetEq, HeadersAndOverallParameters) {
  // An induced equation (after the user ones) lists its header once until resetseteq.
  addeq(-1, "", "sc1", 0.f, {{-2, 1.f, "", "sc2"}});
  equation.NEqUser = 0;
  addeq(2, "A", "x", 0.25f, {});
  openlisting();
  seteq(2, 2);
  seteq(1, 1);
  equation.NEqUser = 1;
  seteq(2, 2);
  auto lines = listing();
  int induced = 0;
  for (const std::string& l : lines) induced += l == "Equations induced by symmetry :";
  EXPECT_EQ(induced, 1);
  // The overall parameter needs no atom: its index only changes sign.
  EXPECT_EQ(equation.EqDep(1), 1);
  EXPECT_EQ(equation.EqInd(1, 1), 2);
  EXPECT_TRUE(has(lines, "sc1=sc2"));
  resetseteq();
  openlisting();
  equation.NEqUser = 0;
  seteq(2, 2);
  lines = listing();
  EXPECT_TRUE(has(lines, "Equations induced by symmetry :"));
}

TEST_F(SetEq, ApeqValuesAndUncertainties) {
  const int b = atom("B"), c = atom("C"), d = atom("D");
  cm4.AtX(2, b) = 0.2f;
  csm4.sAtX(2, b) = 0.003f;
  cm4.AtX(3, c) = 0.1f;
  csm4.sAtX(3, c) = 0.004f;
  cm4.AtX(1, d) = 0.6f;
  csm4.sAtX(1, d) = 0.002f;
  // z[A] = 0.05 + y[B] - z[C] + 0.5 x[D]; chained: x[E] = 2 z[A] stored before it.
  addeq(2, "E", "x", 0.f, {{4, 2.f, "A", "z"}});
  addeq(4, "A", "z", 0.05f, {{3, 1.f, "B", "y"}, {4, -1.f, "C", "z"}, {2, 0.5f, "D", "x"}});
  equation.NEqUser = 2;
  openlisting();
  seteq(1, 2);
  listing();
  metrics.KPhaseBasic = 3;
  apeq(0, 0, 0);
  const int a = atom("A"), e = atom("E");
  const float z = 0.05f + 0.2f - 0.1f + 0.3f;
  EXPECT_NEAR(cm4.AtX(3, a), z, 1e-6);
  // s.u. sqrt(0.003^2 + 0.004^2 + 0.001^2) by hand.
  EXPECT_NEAR(csm4.sAtX(3, a), std::sqrt(0.000009f + 0.000016f + 0.000001f), 1e-7);
  EXPECT_NEAR(cm4.AtX(1, e), 2.f * z, 1e-6);
  EXPECT_NEAR(csm4.sAtX(1, e), 2.f * csm4.sAtX(3, a), 1e-7);
  EXPECT_EQ(metrics.KPhaseBasic, 3);
  // A value already within 0.000005 is not reported.
  openlisting();
  apeq(2, 2, 1);
  for (const std::string& l : listing()) EXPECT_EQ(l.find("not fulfilled"), std::string::npos);
}

TEST_F(SetEq, InducedEquationReadsTheUserDependentOfThisCall) {
  // User: z[A] = 0.05 + y[B]; induced: x[E] = 2 z[A], stored after it and run first when
  // nothing orders them.
  const int b = atom("B");
  cm4.AtX(2, b) = 0.2f;
  addeq(4, "A", "z", 0.05f, {{3, 1.f, "B", "y"}});
  equation.NEqUser = 1;
  addeq(2, "E", "x", 0.f, {{4, 2.f, "A", "z"}});
  openlisting();
  seteq(1, 1);
  seteq(2, 2);
  listing();
  const int a = atom("A"), e = atom("E");
  ASSERT_NEAR(cm4.AtX(1, e), 2.f * 0.25f, 1e-6);
  // A new independent value: both dependents follow it in one call.
  cm4.AtX(2, b) = 0.4f;
  apeq(0, 0, 0);
  EXPECT_NEAR(cm4.AtX(3, a), 0.45f, 1e-6);
  EXPECT_NEAR(cm4.AtX(1, e), 0.9f, 1e-6);
}

}  // namespace
