// Origin-shift congruences: the integral elimination, the choice of the shift and the
// operator signatures.
#include "crystal/spacegroups/shsg.h"

#include <gtest/gtest.h>

#include <cmath>

#include "crystal/basic.h"
#include "crystal/symmsetup.h"

using namespace vorn;

namespace {

// A system of n unknowns with room for 2n rows, filled row by row.
struct System {
  int n;
  float a[72] = {};
  float b[12] = {};
  int rows = 0;
  explicit System(int unknowns) : n(unknowns) {}
  void add(std::initializer_list<float> coef, float rhs) {
    int j = 0;
    for (float c : coef) a[(j++) * 2 * n + rows] = c;
    b[rows++] = rhs;
  }
};

}  // namespace

TEST(Shsg, CommonMultiplier) {
  const float cases[][3] = {{3, 3, 1}, {4, 2, 2}, {6, 6, 3}, {2, 0, 2}, {4, 4, 2},
                            {6, 0, 3}, {1, 5, 1}, {-4, 2, 2}, {12, 12, 4}};
  for (const auto& c : cases) EXPECT_EQ(commmult(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST(Shsg, EliminationKeepsRowsIntegralAndFindsContradictions) {
  freshsymmetry(3);
  // 2x - 2y = 1/2, 2y = 0, x + y + z = 1/4: echelon form with integral rows.
  System s(3);
  s.add({2, -2, 0}, 0.5f);
  s.add({0, 2, 0}, 0.f);
  s.add({1, 1, 1}, 0.25f);
  int neq = 0, bad = 0;
  solveshsg(s.a, s.b, 3, neq, bad);
  EXPECT_EQ(neq, 3);
  EXPECT_EQ(bad, 0);
  for (int k = 0; k < 72; ++k) EXPECT_FLOAT_EQ(s.a[k], std::round(s.a[k]));
  // the smallest pivot comes first and every leading coefficient is positive
  EXPECT_FLOAT_EQ(s.a[0], 1.f);
  float shift[3] = {999999.f, 999999.f, 999999.f};
  const float cvec[6] = {};
  getshsg(s.a, s.b, 3, neq, cvec, 1, shift);
  // x = 1/4 (mod 1/2), y = 0 (mod 1/2), z from the third row: check the congruences
  const float x = shift[0], y = shift[1], z = shift[2];
  auto integral = [](float v) { return std::fabs(v - std::round(v)) < 1e-4f; };
  EXPECT_TRUE(integral(2 * x - 2 * y - 0.5f));
  EXPECT_TRUE(integral(2 * y));
  EXPECT_TRUE(integral(x + y + z - 0.25f));

  // x = 1/2 and x = 0 (mod 1) contradict each other.
  System c(3);
  c.add({1, 0, 0}, 0.5f);
  c.add({1, 0, 0}, 0.f);
  solveshsg(c.a, c.b, 3, neq, bad);
  EXPECT_EQ(bad, 1);
  EXPECT_EQ(neq, 1);
}

TEST(Shsg, ChoiceOfTheShift) {
  freshsymmetry(3);
  const float cvec[6] = {};
  int neq = 0, bad = 0;
  // 2x = 0 admits 0 and 1/2: zero ends the search.
  System s(3);
  s.add({2, 0, 0}, 0.f);
  solveshsg(s.a, s.b, 3, neq, bad);
  float shift[3] = {999999.f, 999999.f, 999999.f};
  getshsg(s.a, s.b, 3, neq, cvec, 1, shift);
  EXPECT_FLOAT_EQ(shift[0], 0.f);
  EXPECT_FLOAT_EQ(shift[1], 0.f);
  // 2x = 1/2: 1/4 and -1/4 tie in size, the non-negative one wins.
  System q(3);
  q.add({2, 0, 0}, 0.5f);
  solveshsg(q.a, q.b, 3, neq, bad);
  float shift2[3] = {999999.f, 999999.f, 999999.f};
  getshsg(q.a, q.b, 3, neq, cvec, 1, shift2);
  EXPECT_FLOAT_EQ(shift2[0], 0.25f);
  // x = 3/4 is taken in (-1/2, 1/2] as -1/4; a centring vector (1/2, 1/2, 0) then gives 1/4.
  System r(3);
  r.add({1, 0, 0}, 0.75f);
  r.add({0, 1, 0}, 0.5f);
  solveshsg(r.a, r.b, 3, neq, bad);
  float shift3[3] = {999999.f, 999999.f, 999999.f};
  getshsg(r.a, r.b, 3, neq, cvec, 1, shift3);
  EXPECT_FLOAT_EQ(shift3[0], -0.25f);
  EXPECT_FLOAT_EQ(shift3[1], 0.5f);
  const float ccen[12] = {0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0};
  float shift4[3] = {999999.f, 999999.f, 999999.f};
  getshsg(r.a, r.b, 3, neq, ccen, 2, shift4);
  EXPECT_FLOAT_EQ(shift4[0], 0.25f);
  EXPECT_FLOAT_EQ(shift4[1], 0.f);
  // No equations: the incoming shift stays.
  float keep[3] = {0.1f, 0.2f, 0.3f};
  getshsg(r.a, r.b, 3, 0, cvec, 1, keep);
  EXPECT_FLOAT_EQ(keep[2], 0.3f);
}

TEST(Shsg, SignaturesDoNotDependOnTheOrigin) {
  freshsymmetry(3);
  ASSERT_TRUE(addop("x y z"));
  // A pure translation keeps its own translation as signature.
  ASSERT_TRUE(addop("x+1/2 y+1/2 z"));
  float cond[7];
  shsggetreflcond(&symm.SymmRot(1, 2, 1, 1), &symm.SymmTrans(1, 2, 1, 1), cond);
  EXPECT_FLOAT_EQ(cond[3], 2.f);
  EXPECT_FLOAT_EQ(std::fabs(cond[0]) + std::fabs(cond[1]) + std::fabs(cond[2]), 2.f);
  // The inversion leaves no reflection invariant.
  ASSERT_TRUE(addop("-x+1/4 -y -z+1/2"));
  shsggetreflcond(&symm.SymmRot(1, 3, 1, 1), &symm.SymmTrans(1, 3, 1, 1), cond);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(cond[k], 0.f);
  // A 21 screw and the same screw moved off the origin: one signature; a plain 2-fold: none.
  ASSERT_TRUE(addop("-x -y z+1/2"));
  ASSERT_TRUE(addop("-x+1/2 -y+1/4 z+1/2"));
  ASSERT_TRUE(addop("-x+1/2 -y z"));
  float c4[7], c5[7], c6[7];
  shsggetreflcond(&symm.SymmRot(1, 4, 1, 1), &symm.SymmTrans(1, 4, 1, 1), c4);
  shsggetreflcond(&symm.SymmRot(1, 5, 1, 1), &symm.SymmTrans(1, 5, 1, 1), c5);
  shsggetreflcond(&symm.SymmRot(1, 6, 1, 1), &symm.SymmTrans(1, 6, 1, 1), c6);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(c4[k], c5[k]);
  EXPECT_FLOAT_EQ(c4[3], 2.f);
  EXPECT_FLOAT_EQ(c4[2], 1.f);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(c6[k], 0.f);
}
