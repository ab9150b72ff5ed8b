// Electroneutrality: occupancies 1 and 0.5 give Pv(1) = C - 0.5 Pv(2), C = Pv(1) + 0.5 Pv(2),
// and the occupancy-weighted sum stays at its starting value when Pv(2) changes.
#include <string>

#include "refine/equation_scratch.h"
#include "refine/constraints/setuppopv.h"

using namespace vorn;

namespace {

class SetupPopv : public eqtest::EquationTest {};

TEST_F(SetupPopv, KeepsTheWeightedSum) {
  modeltest::resetall();
  resetequation();
  resetseteq();
  // M2 has zero occupancy and must stay out of the equation despite its Pv of 9. The sum to keep
  // is 1 * 4 + 0.5 * 5 = 6.5.
  const float ai[3] = {1.f, 0.f, 0.5f}, pv[3] = {4.f, 9.f, 5.f};
  for (int n = 0; n < 3; ++n) {
    const std::string name = "M" + std::to_string(n + 1);
    modeltest::AtomSpec a{name.c_str()};
    a.multorder = 2;
    const int i = modeltest::addatom(a);
    cm4.Ai(i) = ai[n];
    cm4.AtPart(i) = 1;
    cm4.Phason(i) = pv[n];  // Pv shares the storage of the phason
  }
  // An atom without multipoles: its occupancy is positive, but it must not enter the equation
  // either.
  modeltest::AtomSpec plain{"O1"};
  const int o = modeltest::addatom(plain);
  cm4.Ai(o) = 1.f;
  cm4.AtPart(o) = 1;
  for (int k = KiAtFirst; k < KiAtFirst + 200; ++k) keys.Key(k) = 1;
  openlisting();
  setuppopv();
  ASSERT_EQ(equation.NEq, 1);
  EXPECT_EQ(eqtest::used(equation.EqDepAtom(1)), "M1");
  ASSERT_EQ(equation.EqNInd(1), 1);
  EXPECT_EQ(eqtest::used(equation.EqIndAtom(1, 1)), "M3");
  // The coefficient is minus the ratio of the occupancies, -0.5 / 1, because the equation is
  // solved for the Pv of M1.
  EXPECT_FLOAT_EQ(equation.EqCoef(1, 1), -0.5f);
  EXPECT_FLOAT_EQ(equation.EqConst(1), 4.f + 0.5f * 5.f);
  EXPECT_EQ(keys.Key(equation.EqDep(1)), 0);
  // Lowering Pv of M3 from 5 to 3 takes 1 off the weighted sum, so apeq has to raise Pv of M1 from
  // 4 to 6.5 - 1.5 = 5.
  cm4.Phason(3) = 3.f;
  apeq(0, 0, 0);
  EXPECT_NEAR(cm4.Phason(1) + 0.5f * cm4.Phason(3), 6.5f, 1e-6f);
  EXPECT_FLOAT_EQ(cm4.Phason(1), 5.f);
  const auto lines = listing();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Automatic procedure for setting of electroneutrality will be applied"),
            lines.end());
}

// With one multipole atom nothing can balance it, so the equation has no independent term and its
// constant is the starting Pv. The occupancy 0.5 cancels: 0.5 * 3 / 0.5 = 3.
TEST_F(SetupPopv, SingleAtomIsFixedAndNoAtomIsRejected) {
  modeltest::resetall();
  resetequation();
  resetseteq();
  modeltest::AtomSpec a{"M1"};
  a.multorder = 1;
  const int i = modeltest::addatom(a);
  cm4.Ai(i) = 0.5f;
  cm4.AtPart(i) = 1;
  cm4.Phason(i) = 3.f;
  // Place 11 after the first parameter is Pv; its key is switched on so that the later 0 is an
  // effect of setuppopv.
  keys.Key(cm4.AtParFirst(i) + 11) = 1;
  openlisting();
  setuppopv();
  ASSERT_EQ(equation.NEq, 1);
  EXPECT_EQ(equation.EqNInd(1), 0);
  EXPECT_FLOAT_EQ(equation.EqConst(1), 3.f);
  EXPECT_EQ(keys.Key(cm4.AtParFirst(i) + 11), 0);
  // Without multipole atoms the equation names no atom and is rejected.
  cm4.MultOrder(i) = 0;
  // Clearing the store makes the next equation number 1 again, where the count of -1 marks it as
  // rejected.
  resetequation();
  messages();
  setuppopv();
  EXPECT_EQ(equation.EqNInd(1), -1);
  EXPECT_TRUE(eqtest::shows(messages(), "isn't on the file M40"));
}

}  // namespace
