/*
 * Checks the two texts scode writes for a symmetry operation: the full one, such as 1/2+x,1/2+y,z,
 * and the short one, such as c2. Each test fills the shared symmetry tables with a cell and
 * operators, calls setscode once they are complete, and compares the texts with the expected ones.
 * The rotation part comes from the stored operator, the translation from the caller's t.
 */
#include <gtest/gtest.h>

#include <string>

#include "crystal/basic.h"
#include "crystal/atoms/scode.h"
#include "crystal/sitesetup.h"

using namespace vorn;

namespace {

struct Case {
  int op, sg, l;
  float t[3];
  int shift[3];
  const char* code;
  const char* shortcode;
};

void check(const Case& c) {
  std::string code, shortcode;
  scode(c.op, c.sg, c.l, c.t, c.shift, 1, code, shortcode);
  EXPECT_EQ(code, c.code) << "operator " << c.op << " sign " << c.sg;
  EXPECT_EQ(shortcode, c.shortcode) << "operator " << c.op << " sign " << c.sg;
}

}  // namespace

TEST(Scode, StoredOperatorsWithFractionsAndShifts) {
  sitesreset(3);
  sitescell(5.f, 6.f, 7.f, 90.f, 100.f, 90.f);
  ASSERT_TRUE(sitesop("x y z"));
  ASSERT_TRUE(sitesop("-x y+1/2 -z"));
  sitescentring({0.5f, 0.5f, 0.f});
  setscode();
  const float third = 1.f / 3.f;
  const Case cases[] = {
      {2, 1, 1, {0.f, 0.5f, 0.f}, {0, 0, 0}, "-x,1/2+y,-z", "s2"},
      {2, 1, 1, {1.f, 0.5f, -1.f}, {1, 0, -1}, "1-x,1/2+y,-1-z", "s2t1,0,-1"},
      {1, 1, 1, {0.f, 0.f, 1.f}, {0, 0, 1}, "x,y,1+z", "t0,0,1"},
      {1, 1, 1, {0.f, 0.f, 0.f}, {0, 0, 0}, "x,y,z", ""},
      {1, 1, 2, {0.5f, 0.5f, 0.f}, {0, 0, 0}, "1/2+x,1/2+y,z", "c2"},
      {2, 1, 2, {1.5f, 1.f, 0.f}, {1, 0, 0}, "3/2-x,1+y,-z", "s2c2t1,0,0"},
      {1, 1, 1, {0.3333f, third, 0.125f}, {0, 0, 0}, "\?\?/?+x,1/3+y,1/8+z", ""},
      {1, 1, 1, {0.0625f, -0.5f, 0.f}, {0, 0, 0}, "\?\?/?+x,-1/2+y,z", ""},
      {1, 1, 1, {-5.5f, 0.f, 0.f}, {-6, 0, 0}, "**/2+x,y,z", "t-6,0,0"},
      {2, 1, 3, {0.f, 0.5f, 0.f}, {0, 0, 0}, "-x,1/2+y,-z", "s2c3"},
  };
  for (const auto& c : cases) check(c);
  // The code field cuts and pads.
  std::string code, shortcode;
  const int zero[3] = {0, 0, 0};
  const float t[3] = {0.f, 0.5f, 0.f};
  // The last argument is a field width: 11 characters plus 29 blanks make 40.
  scode(2, 1, 1, t, zero, 1, code, shortcode, 40);
  EXPECT_EQ(code, "-x,1/2+y,-z" + std::string(29, ' '));
  EXPECT_EQ(shortcode, "s2" + std::string(38, ' '));
  scode(2, 1, 1, t, zero, 1, code, shortcode, 5);
  EXPECT_EQ(code, "-x,1/");
}

// Implied inversion: variants 2i - 1 and 2i; the inverted one writes a negative operator.
// Hexagonal rows with two terms.
TEST(Scode, InvertedVariantsAndTwoTermRows) {
  sitesreset(3);
  sitescell(5.f, 5.f, 7.f, 90.f, 90.f, 120.f);
  symm.ICentro = 1;
  ASSERT_TRUE(sitesop("x y z"));
  ASSERT_TRUE(sitesop("-y x-y z+1/3"));
  ASSERT_TRUE(sitesop("-x+y -x z+2/3"));
  setscode();
  // Inversion flips the signs of the rows but not of t, which is written as passed: operator 2
  // inverted gives 1/3-z.
  const Case cases[] = {
      {2, 1, 1, {0.f, 0.f, 1.f / 3.f}, {0, 0, 0}, "-y,x-y,1/3+z", "s2"},
      {2, 2, 1, {0.f, 0.f, 1.f / 3.f}, {0, 0, 0}, "y,-x+y,1/3-z", "s-2"},
      {3, 1, 1, {1.f / 3.f, 0.f, 2.f / 3.f}, {0, 0, 0}, "1/3-x+y,-x,2/3+z", "s3"},
      {3, 2, 1, {1.f / 3.f, 0.f, 2.f / 3.f}, {0, 1, 0}, "1/3+x-y,x,2/3-z", "s-3t0,1,0"},
      {1, 2, 1, {0.f, 0.f, 0.f}, {0, 0, 0}, "-x,-y,-z", "s-1"},
  };
  for (const auto& c : cases) check(c);
}

// A doubled coefficient is written with its digit.
TEST(Scode, CoefficientDigit) {
  sitesreset(3);
  sitescell(5.f, 5.f, 5.f, 90.f, 90.f, 90.f);
  // Given row by row: 0 -2 0 becomes -2y. The stored translation is zero, so the 1/2 expected
  // below can only come from the t handed to scode.
  const float rows[9] = {1, 1, 0, 0, -2, 0, 0, 0, 1};
  const float t[3] = {0.f, 0.f, 0.f};
  sitesop(rows, t);
  setscode();
  check({1, 1, 1, {0.f, 0.5f, 0.f}, {0, 0, 0}, "x+y,1/2-2y,z", ""});
}
