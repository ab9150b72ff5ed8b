// Reflection conditions in closed form and their texts.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "crystal/basic.h"
#include "crystal/spacegroups/reflconditions.h"
#include "crystal/spacegroups/systextref.h"
#include "platform/messages/console.h"
#include "crystal/sgtable.h"
#include "crystal/symmsetup.h"

using namespace vorn;

namespace {

// An unknown symbol gives an empty setting instead of a null pointer. It is static, so the
// returned reference stays valid.
const RefSetting& setting(const std::string& hall) {
  for (const RefSetting& s : sgtable())
    if (s.hall == hall) return s;
  static RefSetting none;
  return none;
}

// One condition as text: the reflections it applies to, the rule, and 1 in implied when other
// conditions already contain it.
struct Listed {
  std::string sub, cond;
  int implied;
};

// The conditions in their listed order.
std::vector<Listed> listed() {
  std::vector<Listed> out;
  for (int k = 1; k <= symm.NExtCond; ++k) {
    // Conditions are stored in one order and listed in another; ExtCondOrder gives the storage
    // index of list position k. Both count from 1.
    const int i = symm.ExtCondOrder(k);
    std::string sub, cond;
    crlmakeextstring(&symm.ExtCondSubspace(1, i), &symm.ExtCondPhase(1, i), sub, cond);
    out.push_back({sub, cond, symm.ExtCondImplied(i)});
  }
  return out;
}

TEST(Reflconditions, MonoclinicScrewAndGlide) {
  // The inversion is first a listed operator and then implied; the conditions must not depend on
  // that.
  for (int icentro = 2; icentro >= 1; --icentro) {
    SCOPED_TRACE(icentro);
    ASSERT_TRUE(loadgroup(setting("-P 2ybc"), icentro));
    crlgetreflectionconditions();
    const std::vector<Listed> got = listed();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].sub, "(h,0,l)");
    EXPECT_EQ(got[0].cond, "l=2n");
    EXPECT_EQ(got[1].sub, "(0,k,0)");
    EXPECT_EQ(got[1].cond, "k=2n");
    EXPECT_EQ(got[0].implied + got[1].implied, 0);
    // (0,3,0) breaks k=2n, (2,0,1) breaks l=2n, and (2,0,2) meets the rule for its plane.
    const int odd0k0[3] = {0, 3, 0}, oddh0l[3] = {2, 0, 1}, even[3] = {2, 0, 2};
    EXPECT_TRUE(systextref(odd0k0, 1));
    EXPECT_TRUE(systextref(oddh0l, 1));
    EXPECT_FALSE(systextref(even, 1));
    consolecapturestop();
  }
}

TEST(Reflconditions, CentringImpliesTheScrewCondition) {
  ASSERT_TRUE(loadgroup(setting("C 2y"), 2));
  crlgetreflectionconditions();
  const std::vector<Listed> got = listed();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].sub, "(h,k,l)");
  EXPECT_EQ(got[0].cond, "h+k=2n");
  EXPECT_EQ(got[0].implied, 0);
  EXPECT_EQ(got[1].sub, "(0,k,0)");
  EXPECT_EQ(got[1].cond, "k=2n");
  // Setting h = 0 in h+k=2n leaves k=2n, so the row condition adds nothing.
  EXPECT_EQ(got[1].implied, 1);
  consolecapturestop();
}

TEST(Reflconditions, FourfoldScrewTakesTheLargerDenominator) {
  ASSERT_TRUE(loadgroup(setting("P 4w"), 2));
  crlgetreflectionconditions();
  const std::vector<Listed> got = listed();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].sub, "(0,0,l)");
  // Applied twice, the fourfold screw gives a twofold one with a shift of 1/2, which asks for
  // l=2n. That is contained in l=4n, so one condition remains for the row.
  EXPECT_EQ(got[0].cond, "l=4n");
  consolecapturestop();
}

TEST(Reflconditions, BodyCentringImpliesTheRows) {
  ASSERT_TRUE(loadgroup(setting("I 2 2"), 2));
  crlgetreflectionconditions();
  const std::vector<Listed> got = listed();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].sub, "(h,k,l)");
  EXPECT_EQ(got[0].cond, "h+k+l=2n");
  EXPECT_EQ(got[0].implied, 0);
  // A set, because the order of the three rows among themselves is not part of the test. Each
  // follows from h+k+l=2n with two indices at zero.
  std::set<std::string> rows;
  for (std::size_t k = 1; k < got.size(); ++k) {
    rows.insert(got[k].sub + " " + got[k].cond);
    EXPECT_EQ(got[k].implied, 1) << got[k].sub;
  }
  EXPECT_EQ(rows, (std::set<std::string>{"(h,0,0) h=2n", "(0,k,0) k=2n", "(0,0,l) l=2n"}));
  consolecapturestop();
}

TEST(Reflconditions, PrimitiveTriclinicHasNone) {
  ASSERT_TRUE(loadgroup(setting("P 1"), 2));
  crlgetreflectionconditions();
  EXPECT_EQ(symm.NExtCond, 0);
  ASSERT_TRUE(loadgroup(setting("-P 1"), 1));
  crlgetreflectionconditions();
  EXPECT_EQ(symm.NExtCond, 0);
  consolecapturestop();
}

TEST(Reflconditions, SuperspaceSubspaceHasFourPositions) {
  freshsymmetry(4);
  ASSERT_TRUE(addop("x1 x2 x3 x4"));
  // The mirror leaves reflections with l = 0 unchanged, and its shift of 1/2 along x4 gives them
  // the phase m/2, so m must be even.
  ASSERT_TRUE(addop("x1 x2 -x3 x4+1/2"));
  crlgetreflectionconditions();
  const std::vector<Listed> got = listed();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].sub, "(h,k,0,m)");
  EXPECT_EQ(got[0].cond, "m=2n");
  consolecapturestop();
}

// More than 500 distinct conditions: 32 invariant subspaces that hold h, each with 31
// different phases of h from the centring vectors.
TEST(Reflconditions, LimitOf500IsReportedAndTheListKept) {
  freshsymmetry(6);
  for (int s = 0; s < 64; ++s) {
    std::string text;
    // Bit i - 1 of s is the sign of x_i: s = 0 is the identity, which has to come first, and s = 5
    // turns x1 and x3 over. Half of the 64 operators keep x1, which gives the 32 subspaces.
    for (int i = 1; i <= 6; ++i) text += std::string((s >> (i - 1)) & 1 ? " -x" : " x") + std::to_string(i);
    ASSERT_TRUE(addop(text)) << text;
  }
  symm.NLattVec = 32;
  // The shifts 2/97 to 32/97 are 31 different phases of h, so 32 x 31 = 992 conditions compete for
  // 500 places.
  for (int iv = 2; iv <= 32; ++iv) symm.CentrVec(1, iv, 1, 1) = static_cast<float>(iv) / 97.f;
  crlgetreflectionconditions();
  EXPECT_EQ(units.ErrFlag, 1);
  ASSERT_EQ(symm.NExtCond, 500);
  std::set<int> order;
  for (int k = 1; k <= 500; ++k) order.insert(symm.ExtCondOrder(k));
  // 500 different values from 1 to 500 mean that the order is a permutation, with no entry lost or
  // repeated after the overflow.
  EXPECT_EQ(order.size(), 500u);
  EXPECT_EQ(*order.begin(), 1);
  EXPECT_EQ(*order.rbegin(), 500);
  const std::string shown = consolecapturestop();
  EXPECT_NE(shown.find("500"), std::string::npos) << shown;
}

// A reflection h of the subspace of condition k, and whether it meets the condition.
bool insubspace(int k, const int* h) {
  // h lies in the subspace when the matrix, stored by columns, maps it to itself. For (h,0,l) the
  // matrix is diag(1, 0, 1): (2,0,1) is kept, while (2,1,1) becomes (2,0,1) and is outside.
  for (int r = 1; r <= 3; ++r) {
    float s = 0.f;
    for (int c = 1; c <= 3; ++c) s += symm.ExtCondSubspace((c - 1) * 3 + r, k) * static_cast<float>(h[c - 1]);
    if (std::fabs(s - static_cast<float>(h[r - 1])) > 1e-4f) return false;
  }
  return true;
}

// Elements 1 to 3 are numerators and element 4 their common denominator. For l=2n, stored as 0, 0,
// 1, 2, l = 3 gives 1.5, which is no integer, so the condition is not met.
bool meets(int k, const int* h) {
  float s = 0.f;
  for (int c = 1; c <= 3; ++c) s += symm.ExtCondPhase(c, k) * static_cast<float>(h[c - 1]);
  s /= symm.ExtCondPhase(4, k);
  return std::fabs(s - std::round(s)) < 1e-4f;
}

// For every setting a reflection of the box is present exactly when it meets every
// condition that is not implied; the implied ones add nothing.
TEST(Reflconditions, ConditionsDescribeGemmisAbsences) {
  const auto& table = sgtable();
  ASSERT_EQ(table.size(), 559u);
  const auto& box = halfbox();
  for (const RefSetting& s : table) {
    for (int icentro = 2; icentro >= 1; --icentro) {
      // Not every setting can be loaded with the inversion implied; those are tested with ICentro
      // 2 alone.
      if (!loadgroup(s, icentro)) continue;
      crlgetreflectionconditions();
      ASSERT_EQ(units.ErrFlag, 0) << s.hall;
      for (int k = 1; k <= symm.NExtCond; ++k)
        ASSERT_TRUE(symm.ExtCondImplied(k) == 0 || symm.ExtCondImplied(k) == 1);
      for (std::size_t b = 0; b < box.size(); ++b) {
        const int* h = box[b].data();
        // principal looks at the conditions that are not implied, all at the whole list. Their
        // equality below is what shows that the implied ones are redundant.
        bool principal = true, all = true;
        for (int k = 1; k <= symm.NExtCond; ++k) {
          // A condition says nothing about a reflection outside its subspace.
          if (!insubspace(k, h) || meets(k, h)) continue;
          all = false;
          if (symm.ExtCondImplied(k) == 0) principal = false;
        }
        // absent runs parallel to the box, so the same b must index both.
        ASSERT_EQ(principal, !s.absent[b])
            << s.hall << " ICentro " << icentro << " " << h[0] << " " << h[1] << " " << h[2];
        ASSERT_EQ(all, principal) << s.hall << " " << h[0] << " " << h[1] << " " << h[2];
      }
      consolecapturestop();
    }
  }
}

TEST(Crlmakeextstring, Texts) {
  freshsymmetry(3);
  struct Case {
    std::vector<float> rows;  // B by rows
    std::vector<float> z;     // numerators and denominator
    std::string sub, cond;
  };
  const std::vector<Case> cases = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 1, 2}, "(h,k,l)", "h+l=2n"},
      {{1, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 1, 2}, "(h,0,l)", "l=2n"},
      {{1, 0, 0, 1, 0, 0, 0, 0, 1}, {2, 0, 1, 4}, "(h,h,l)", "2h+l=4n"},
      {{1, 0, 0, -1, 0, 0, 0, 0, 1}, {1, 0, -1, 3}, "(h,-h,l)", "h-l=3n"},
      {{1, 0, 0, 0.5f, 0, 0, -2, 0, 0}, {0, 0, 0, 1}, "(h,1/2h,-2h)", "No condition"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1}, "(0,0,0)", "No condition"},
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 1, 1, 12}, "(h,k,l)", "h+k+l=12n"},
  };
  for (const Case& c : cases) {
    // The arrays have room for six dimensions. In three, the denominator follows the three
    // numerators, at z[3].
    float B[36] = {}, z[7] = {};
    // The cases are written by rows for reading, while the function takes columns.
    for (int r = 1; r <= 3; ++r)
      for (int col = 1; col <= 3; ++col) B[(col - 1) * 3 + r - 1] = c.rows[(r - 1) * 3 + col - 1];
    for (int k = 0; k < 4; ++k) z[k] = c.z[k];
    std::string sub, cond;
    crlmakeextstring(B, z, sub, cond);
    EXPECT_EQ(sub, c.sub);
    EXPECT_EQ(cond, c.cond);
    // A string that comes in with 80 characters keeps that length and has the text at its start,
    // whereas the empty strings above take the length of the text.
    std::string field80(80, ' '), other80(80, ' ');
    crlmakeextstring(B, z, field80, other80);
    EXPECT_EQ(field80.size(), 80u);
    EXPECT_EQ(field80.substr(0, c.sub.size()), c.sub);
    EXPECT_EQ(other80.substr(0, c.cond.size()), c.cond);
  }
  consolecapturestop();
}

}  // namespace
