// Operators of the composite parts and the multiplicity factor.
#include "crystal/symmetry/finsym.h"

#include <gtest/gtest.h>

#include "crystal/basic.h"
#include "platform/messages/console.h"
#include "crystal/symmsetup.h"

using namespace vorn;

namespace {

// Tests how finsym completes the symmetry data: the multiplier, the 3 x 3 blocks, and the
// operators and centring vectors of further composite parts. setw stores the matrix W of a part
// and its inverse in the shared comp, from which finsym forms W R W^-1 and W t. A test sets NComp
// and adds the operators first, since finsym works on what is stored at that moment. The last test
// uses a W that gives a fractional matrix element and expects an error.
void setw(int part, std::initializer_list<float> byrows) {
  const int n = modul.NDim;
  std::vector<float> w(byrows);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) comp.WMat(j * n + i + 1, part, 1) = w[static_cast<std::size_t>(i * n + j)];
  // the inverse of the matrices used here: a permutation is its transpose, a diagonal the
  // reciprocal
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const float d = w[static_cast<std::size_t>(i * n + j)];
      const bool diagonal = i == j;
      // Element (i, j) of W is stored at (j, i) of the inverse, so this holds for permutations and
      // diagonal matrices but not for a shear. A diagonal 2 becomes 0.5.
      comp.WMatInv(i * n + j + 1, part, 1) = d == 0.f ? 0.f : diagonal ? 1.f / d : d;
    }
}

}  // namespace

TEST(Finsym, MultiplierAndThreeByThreeBlocks) {
  const struct {
    int icentro, nlatt;
    // The multiplier is (3 - ICentro) * NLattVec: ICentro = 1 with 4 vectors gives 2 * 4 = 8. The
    // two operators do not enter it.
    float multiplier;
  } cases[] = {{1, 4, 8.f}, {2, 1, 1.f}, {1, 1, 2.f}, {2, 2, 2.f}};
  for (const auto& c : cases) {
    freshsymmetry(3);
    comp.NComp = 1;
    ASSERT_TRUE(addop("x y z"));
    ASSERT_TRUE(addop("-y x z"));
    symm.ICentro = c.icentro;
    symm.NLattVec = c.nlatt;
    // A wrong value is planted in the block. finsym must rebuild it from SymmRot, where -y in the
    // first row gives -1.
    symm.SymmRot3(1, 2, 2, 1, 1) = 7.f;
    units.ErrFlag = 0;
    finsym(0);
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_FLOAT_EQ(symm.SymmMultiplier, c.multiplier);
    EXPECT_FLOAT_EQ(symm.SymmRot3(1, 2, 2, 1, 1), -1.f);
  }
  consolecapturestop();
}

TEST(Finsym, OperatorsOfACompositePart) {
  freshsymmetry(4);
  comp.NComp = 2;
  ASSERT_TRUE(addop("x1 x2 x3 x4"));
  ASSERT_TRUE(addop("-x1 x2 -x3 -x4+1/2"));
  symm.NLattVec = 2;
  symm.CentrVec(1, 2, 1, 1) = 0.5f;
  symm.CentrVec(2, 2, 1, 1) = 0.5f;
  // part 2 swaps the first and the internal axis
  setw(2, {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0});
  finsym(0);
  EXPECT_EQ(units.ErrFlag, 0);
  // W R W^-1 keeps the diagonal pattern with the axes swapped; W t moves the phase to x1
  for (int k = 1; k <= 16; ++k) EXPECT_FLOAT_EQ(symm.SymmRot(k, 2, 2, 1), symm.SymmRot(k, 2, 1, 1)) << k;
  EXPECT_FLOAT_EQ(symm.SymmTrans(1, 2, 2, 1), 0.5f);
  EXPECT_FLOAT_EQ(symm.SymmTrans(4, 2, 2, 1), 0.f);
  // The centring vector (1/2, 1/2, 0, 0) of part 1 becomes (0, 1/2, 0, 1/2) once the first and
  // fourth axes are exchanged.
  EXPECT_FLOAT_EQ(symm.CentrVec(1, 2, 2, 1), 0.f);
  EXPECT_FLOAT_EQ(symm.CentrVec(2, 2, 2, 1), 0.5f);
  EXPECT_FLOAT_EQ(symm.CentrVec(4, 2, 2, 1), 0.5f);
  EXPECT_FLOAT_EQ(symm.SymmRot3(1, 1, 2, 2, 1), -1.f);
  // comp is shared, so the single part is restored for tests that run later.
  comp.NComp = 1;
  consolecapturestop();
}

TEST(Finsym, NonIntegralMatrixOfAPartStops) {
  freshsymmetry(4);
  comp.NComp = 3;
  ASSERT_TRUE(addop("x1 x2 x3 x4"));
  ASSERT_TRUE(addop("-x2 x1 x3 x4"));
  setw(2, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  // Doubling the first axis turns the entry 1 at (2,1) of the second operator into 1 * 0.5. The
  // identity operator and part 2 remain integral, so the message must name the 2nd matrix and the
  // 3rd part.
  setw(3, {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  units.ErrFlag = 0;
  finsym(0);
  EXPECT_EQ(units.ErrFlag, 1);
  comp.NComp = 1;
  const std::string shown = consolecapturestop();
  EXPECT_NE(shown.find("2nd symmetry matrix for 3rd composite part contains"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("non-integral component"), std::string::npos) << shown;
}
