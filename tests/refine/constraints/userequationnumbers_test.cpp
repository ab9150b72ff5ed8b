// User equations turned from names into parameter numbers: phase shifts of overall
// parameters, compressed numbers of atom parameters and the replacement of t40.
#include <string>

#include "refine/equation_scratch.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "refine/commands/changeatcompress.h"
#include "refine/commands/kdoco.h"
#include "refine/commands/ktera.h"
#include "refine/constraints/userequationnumbers.h"
#include "refine/commands/vazba.h"

using namespace vorn;

namespace {

class UserEquations : public eqtest::EquationTest {
 protected:
  void SetUp() override {
    EquationTest::SetUp();
    model({"C1"}, 4);
    modeltest::AtomSpec c2{"C2"};
    c2.adptype = 1;
    c2.crenel = 1;
    c2.nw[0] = 1;
    crenel_ = modeltest::addatom(c2);
    cm4.AtPart(crenel_) = 1;
    modul.QVec(3, 1, 1, 1) = 0.375f;
    metrics.NPhase = 2;
    metrics.PhaseName(1) = tofield("First", 8);
    metrics.PhaseName(2) = tofield("Second", 8);
  }
  int add(const char* text) {
    std::string t = text;
    vazba(t);
    equation.NEqUser = equation.NEq;
    return equation.NEq;
  }
  int compressedof(int local, int atom) {
    int out = 0, err = 0;
    changeatcompress(local, out, atom, 0, err);
    EXPECT_EQ(err, 0);
    return out;
  }
  int crenel_ = 0;
};

int index(const char* name) {
  std::string n = name;
  return kterasc(n);
}

TEST_F(UserEquations, Numbers) {
  const int t40 = add("x[c1]=2*t40[c2]+y[c1]");
  const int phase = add("a[second]=b");
  const int nophase = add("a[third]=b");
  const int noatom = add("x[c9]=y[c1]");
  userequationnumbers();
  const Equation& e = equation;
  // The t40 term gains one z term (q = (0, 0, 0.375)) with -q times its coefficient.
  EXPECT_EQ(e.EqDep(t40), compressedof(2, 1));
  ASSERT_EQ(e.EqNInd(t40), 3);
  EXPECT_EQ(e.EqInd(2, t40), compressedof(3, 1));
  EXPECT_EQ(std::string(usedpart(e.EqIndName(3, t40))), "z");
  EXPECT_EQ(std::string(usedpart(e.EqIndAtom(3, t40))), "C2");
  EXPECT_FLOAT_EQ(e.EqCoef(3, t40), -0.75f);
  EXPECT_EQ(e.EqInd(3, t40), compressedof(4, crenel_));
  int k = -3, flag = 0, err = 0;
  refgetnparat(k, crenel_, 0, flag, err);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(e.EqInd(1, t40), compressedof(k, crenel_));
  // Overall parameters: minus the global index, shifted by 100 per phase.
  EXPECT_EQ(e.EqDep(phase), -index("a") - 100);
  EXPECT_EQ(e.EqInd(1, phase), -index("b"));
  EXPECT_EQ(e.EqDep(nophase), -27040);
  // An unknown owner leaves 0 and the terms as read.
  EXPECT_EQ(e.EqDep(noatom), 0);
  EXPECT_EQ(e.EqInd(1, noatom), 3);
}

}  // namespace
