// Reflection preparation: satellite class and phason coefficients, the "selsat" and
// "selcomp" selection, and the composite class of a two-part composite.
#include <gtest/gtest.h>

#include "crystal/model/comp.h"
#include "files/commands/keywordtables.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/pass/refloop.h"
#include "refine/sf/sfcalc.h"
#include "refine/model_scratch.h"

using namespace vorn;

namespace {

// Checks what refloopbefore derives from one set of indices before any structure factor is
// computed. The fixture resets the global model state to an identity-only structure, and prepare
// writes the indices of part 1, calls the function and returns its code, 0 for taken and 1 for
// rejected. The tests then read the class, the phason coefficient and the group from the shared
// globals.
class RefloopbeforeTest : public ::testing::Test {
 protected:
  // A (3+1)-dimensional structure with the identity operator in each of ncomp parts; part 2
  // exchanges the third and the fourth index.
  void SetUp() override { setup(1); }
  void setup(int ncomp) {
    modeltest::resetall();
    resetsymm();
    resetcomp();
    units.ErrFlag = 0;
    defaultrefine();
    modeltest::setdim(4);
    metrics.KPhase = 1;
    symm.NSymm = 1;
    comp.NComp = ncomp;
    for (int isw = 1; isw <= ncomp; ++isw)
      for (int i = 1; i <= 4; ++i) symm.SymmRot((i - 1) * 4 + i, 1, isw, 1) = 1.f;
    for (int i = 1; i <= 4; ++i) comp.WMat((i - 1) * 4 + i, 1, 1) = 1.f;
    if (ncomp == 2) {
      const int p[4] = {1, 2, 4, 3};
      for (int i = 1; i <= 4; ++i) comp.WMat((p[i - 1] - 1) * 4 + i, 2, 1) = 1.f;
    }
  }
  int prepare(std::initializer_list<int> h, int ipass = 1) {
    int k = 1;
    for (int v : h) ind.ihpart(k++, 1) = v;
    // A value no class can have, like the -1 in code, so a result left unset by the call shows up.
    ind.reflclass = -999;
    int code = -1;
    refloopbefore(ipass, code);
    return code;
  }
};

TEST_F(RefloopbeforeTest, ClassAndPhasonCoefficients) {
  struct Case {
    int m, rclass;
    float phason;
  };
  // The class is |m| + 2, held at 21: m = 25 would give 27. The coefficient is -|m|(|m| - 1)
  // without a cap, so m = -3 gives -6 and m = 25 gives -600.
  const Case cases[] = {{0, 2, 0.f}, {1, 3, 0.f}, {-1, 3, 0.f}, {2, 4, -2.f}, {-3, 5, -6.f}, {25, 21, -600.f}};
  for (const Case& c : cases) {
    EXPECT_EQ(prepare({1, 0, 2, c.m}), 0) << c.m;
    EXPECT_EQ(ind.reflclass, c.rclass) << c.m;
    EXPECT_FLOAT_EQ(ind.phasoncoef(1), c.phason) << c.m;
  }
}

TEST_F(RefloopbeforeTest, SelsatTable) {
  struct Case {
    int selsat, m, code;
  };
  // Here -1 takes satellites, 0 main reflections, 1 the order |m| = 1, and -2 takes both kinds.
  const Case cases[] = {{-1, 0, 1}, {-1, 1, 0}, {0, 0, 0}, {0, 1, 1}, {1, 1, 0},
                        {1, 2, 1},  {-2, 0, 0}, {-2, 3, 0}};
  for (const Case& c : cases) {
    cmdref.IntValue(RefSelSat) = c.selsat;
    EXPECT_EQ(prepare({1, 1, 0, c.m}), c.code) << c.selsat << " " << c.m;
  }
}

TEST_F(RefloopbeforeTest, CompositeClassTable) {
  setup(2);
  struct Case {
    int l, m, group;
  };
  // Part 2 sees (h, k, m, l): main in part 2 when l = 0.
  const Case cases[] = {{0, 0, 4}, {1, 0, 1}, {0, 1, 2}, {1, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(prepare({1, 0, c.l, c.m}), 0);
    EXPECT_EQ(klicer.KRefGroup, c.group) << c.l << " " << c.m;
    EXPECT_EQ(ind.ihpart(3, 2), c.m);
    EXPECT_EQ(ind.ihpart(4, 2), c.l);
  }
  // With part 2 selected, (1,0,0,1) passes as its main reflection, while (1,0,1,0) is main in part
  // 1 alone and returns 1.
  cmdref.IntValue(RefSelComp) = 2;
  EXPECT_EQ(prepare({1, 0, 0, 1}), 0);
  EXPECT_EQ(prepare({1, 0, 1, 0}), 1);
}

TEST_F(RefloopbeforeTest, FirstUseCountsTheReflection) {
  npcom.NUsed = 0;
  // The first call clears this flag, so the second call with the same indices leaves NUsed at 1.
  refl.notused = 1;
  prepare({1, 0, 0, 0});
  prepare({1, 0, 0, 0});
  EXPECT_EQ(npcom.NUsed, 1);
  EXPECT_EQ(refl.notused, 0);
}

}  // namespace
