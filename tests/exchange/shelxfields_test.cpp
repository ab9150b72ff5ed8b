// SHELX parameter codes, minus separation, continuation lines, the operator and lattice
// records, and the limits of the strong reflections.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "exchange/importlimits.h"
#include "exchange/importsymmetry.h"
#include "exchange/shelxfields.h"
#include "import_scratch.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"

using namespace vorn;

TEST(ShelxGetPar, CodesWithFreeVariables) {
  // FV is counted from 0, so FV[1] is free variable 2 and FV[2] is number 3: 31 gives 0.6.
  shelxfree.FV[1] = 0.3f;
  shelxfree.FV[2] = 0.6f;
  // SHELX manual, free-variable codes: 10 m + p means p fv(m); negative: p (1 - fv(m)).
  const struct {
    // With m = 1 the value is fixed and only the ten is taken off, so 9.5 is 10 - 0.5 and gives
    // -0.5. The nearest ten is not what counts: 19 is 10 + 9 and not 20 - 1. A negative code uses
    // the complement: -20.5 gives 0.5 * (1 - 0.3) = 0.35. Small values such as -1.2 pass
    // unchanged.
    float written, result;
  } cases[] = {{0.25f, 0.25f}, {10.5f, 0.5f},  {11.f, 1.f},    {9.5f, -0.5f}, {-10.5f, -0.5f}, {-9.5f, 0.5f},
               {19.f, 9.f},    {21.f, 0.3f},   {20.5f, 0.15f}, {-21.f, 0.7f}, {-20.5f, 0.35f}, {31.f, 0.6f},
               {-31.f, 0.4f},  {-1.2f, -1.2f}, {0.f, 0.f}};
  for (const auto& c : cases) {
    // shelxgetpar replaces its argument, so it works on a copy and the written code stays for the
    // failure message.
    float v = c.written;
    shelxgetpar(v);
    EXPECT_NEAR(v, c.result, 1e-6f) << c.written;
  }
}

// A minus stays as it is at the start of the line, after a blank, and after the e or E of an
// exponent.
TEST(ShelxSeparMinus, MinusAfterACharacterGetsABlank) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"0.1-0.2-0.3", "0.1 -0.2 -0.3"},
      {"c1 1 -0.1 0.2", "c1 1 -0.1 0.2"},
      {"x 1.5e-03 2.0E-4", "x 1.5e-03 2.0E-4"},
      {"c1a 2 0.5-0.25", "c1a 2 0.5 -0.25"},
      {"-1-1", "-1 -1"},
  };
  for (const auto& c : cases) {
    std::string line = c.in;
    shelxseparminus(line);
    EXPECT_EQ(line, c.out);
  }
  // The line ends up as 70 letters, a minus and 9 letters, 80 characters in all. The added blank
  // moves the rest right, and the last character is lost so that the length stays 80.
  std::string full(79, 'a');
  full += "-";
  full.insert(70, "-");
  full.resize(80);
  shelxseparminus(full);
  EXPECT_EQ(full.size(), 80u);
  EXPECT_EQ(full.substr(69, 3), "a -");
}

class ContinuationTest : public importtest::ImportTest {};

TEST_F(ContinuationTest, EqualsReadsTheNextLinesAndCountsThem) {
  importtest::writebytes("c.ins", "= second\n=\nthird 0.1-0.2\n");
  // dalsishelx is given no unit number, so the file with the continuation lines has to be open on
  // unit 44.
  ASSERT_EQ(unitopen(44, "c.ins", UnitForm::Formatted, "old"), UnitOk);
  std::string word = tofield("=", 15), line = "first =";
  int pos = 7, lines = 0;
  // "= second" and "=" begin with "=" again, so the lines after them follow.
  dalsishelx(word, line, pos, 1, &lines);
  EXPECT_EQ(std::string(usedpart(word)), "third");
  EXPECT_EQ(line, "third 0.1 -0.2");
  EXPECT_EQ(lines, 3);
  // The end of the file ends the record.
  word = tofield("=", 15);
  dalsishelx(word, line, pos, 0, &lines);
  EXPECT_EQ(idel(word), 0);
  // A blank word with the position at or past the end tells the caller that no field is left.
  EXPECT_GE(pos, static_cast<int>(line.size()));
  unitclose(44);
}

class SymmetryRecordTest : public importtest::ImportTest {};

TEST_F(SymmetryRecordTest, OperatorRowsAndTranslations) {
  const struct {
    const char* text;
    SymmResult result;
    float rows[9];
    float t[3];
  } cases[] = {
      {"-X,1/2+Y,-Z", SymmResult::Added, {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0.5f, 0}},
      {"X-Y,X,Z+1/6", SymmResult::Added, {1, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1.f / 6}},
      {" -x+1/2 , -y , z-0.25", SymmResult::Added, {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0.5f, 0, -0.25f}},
      {"-y+x, -x, -z+1/3", SymmResult::Added, {1, -1, 0, -1, 0, 0, 0, 0, -1}, {0, 0, 1.f / 3}},
      {"X,Y,Z", SymmResult::Identity, {}, {}},
      {"x,y+q,z", SymmResult::Bad, {}, {}},
      {"2x,y,z", SymmResult::Bad, {}, {}},
      {"x,y", SymmResult::Bad, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new operator goes to place NSymm + 1, so starting from 1 puts it in place 2. An identity
    // or an unreadable text must leave the count at 1.
    symm.NSymm = 1;
    std::string processed;
    ASSERT_EQ(importsymmetry(c.text, processed), c.result);
    if (c.result != SymmResult::Added) {
      EXPECT_EQ(symm.NSymm, 1);
      continue;
    }
    ASSERT_EQ(symm.NSymm, 2);
    // The operator is kept in two forms that must agree: SymmRot3 by row and column, SymmRot as
    // nine numbers by columns. For X-Y the -1 of row 1, column 2 is element 4 of SymmRot.
    // Translations are not brought into 0 to 1: -0.25 stays negative.
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(symm.SymmTrans(i, 2, 1, 1), c.t[i - 1], 1e-6f);
      for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(symm.SymmRot3(i, j, 2, 1, 1), c.rows[(i - 1) * 3 + j - 1]);
        EXPECT_EQ(symm.SymmRot((j - 1) * 3 + i, 2, 1, 1), c.rows[(i - 1) * 3 + j - 1]);
      }
    }
  }
  std::string processed;
  // The operator is bad because of q, but the processed text is still filled in: blanks beside the
  // commas go, and each comma becomes one blank.
  importsymmetry("x , y+q , z", processed);
  EXPECT_EQ(processed, "x y+q z");
}

TEST_F(SymmetryRecordTest, LatticeCodes) {
  const struct {
    int n;
    int centro;
    char letter;
    int vectors;
  } cases[] = {{1, 1, 'P', 1},  {2, 1, 'I', 2},  {3, 1, 'R', 3},  {4, 1, 'F', 4},  {5, 1, 'A', 2},
               {6, 1, 'B', 2},  {7, 1, 'C', 2},  {-1, 2, 'P', 1}, {-2, 2, 'I', 2}, {-3, 2, 'R', 3},
               {-4, 2, 'F', 4}, {-5, 2, 'A', 2}, {-6, 2, 'B', 2}, {-7, 2, 'C', 2}};
  // The sign gives the centre, positive for centrosymmetric, and the size gives the lattice. The
  // number of vectors includes the zero vector, so P has 1 and F has 4.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    ASSERT_TRUE(shelxlattice(c.n));
    EXPECT_EQ(symm.ICentro, c.centro);
    EXPECT_EQ(symm.LatticeSymbol[0], c.letter);
    EXPECT_EQ(symm.NLattVec, c.vectors);
    EXPECT_EQ(symm.GroupSymbol[0], c.letter);
  }
  // C centring: the vector (1/2, 1/2, 0).
  shelxlattice(-7);
  // The second index is 2 because vector 1 is the zero vector.
  EXPECT_FLOAT_EQ(symm.CentrVec(1, 2, 1, 1), 0.5f);
  EXPECT_FLOAT_EQ(symm.CentrVec(2, 2, 1, 1), 0.5f);
  EXPECT_FLOAT_EQ(symm.CentrVec(3, 2, 1, 1), 0.f);
  EXPECT_FALSE(shelxlattice(0));
  EXPECT_FALSE(shelxlattice(8));
  // The refused codes 0 and 8 leave the lattice of the call before them, here the two vectors of
  // C.
  EXPECT_EQ(symm.NLattVec, 2);
}

TEST(ImportLimits, EighthsOfTheStrongReflections) {
  float s[8], f[8];
  // n = 16, values 1..16 (in reverse order): p = 2, 4, ..., 14, limits (p + p + 1) / 2.
  std::vector<float> a, b;
  for (int k = 16; k >= 1; --k) {
    a.push_back(0.01f * k);
    b.push_back(100.f * k);
  }
  importlimits(a, b, s, f);
  // The limit lies halfway between the p-th and the next value in rising order: for i = 1, p = 2
  // and the limit is 0.01 * (2 + 3) / 2 = 0.025. The input is falling, so it has to be sorted
  // first.
  for (int i = 1; i <= 7; ++i) {
    EXPECT_NEAR(s[i - 1], 0.01f * (2 * i + 0.5f), 1e-6f) << i;
    EXPECT_NEAR(f[i - 1], 100.f * (2 * i + 0.5f), 1e-3f) << i;
  }
  // The last limit is the largest value plus a small margin, 1e-6 for s and 0.1 for f, so the
  // strongest value lies below it.
  EXPECT_NEAR(s[7], 0.16f + 1e-6f, 1e-7f);
  EXPECT_NEAR(f[7], 1600.1f, 1e-3f);
  // n = 200: p = 25, 50, ..., 175.
  a.clear();
  b.clear();
  for (int k = 1; k <= 200; ++k) {
    a.push_back(0.001f * k);
    b.push_back(static_cast<float>(k * k));
  }
  importlimits(a, b, s, f);
  for (int i = 1; i <= 7; ++i) {
    const int p = 25 * i;
    EXPECT_NEAR(s[i - 1], 0.001f * (p + 0.5f), 1e-6f) << i;
    // The squares show that the values themselves are averaged: for p = 25 the limit is (625 +
    // 676) / 2 = 650.5, while the square of 25.5 would be 650.25.
    EXPECT_NEAR(f[i - 1], 0.5f * (p * p + (p + 1) * (p + 1)), 1e-2f) << i;
  }
  // n = 3: the sums 0.375, 0.75 give p = 0, which takes the first value.
  importlimits({0.3f, 0.1f, 0.2f}, {30.f, 10.f, 20.f}, s, f);
  // The sums go on in steps of 3/8 and are cut to p = 0, 0, 1, 1, 1, 2, 2. So p = 1 gives (0.1 +
  // 0.2) / 2 = 0.15 and p = 2 gives 0.25.
  const float want[7] = {0.1f, 0.1f, 0.15f, 0.15f, 0.15f, 0.25f, 0.25f};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(s[i], want[i], 1e-6f) << i;
  importlimits({}, {}, s, f);
  // With no reflections the limits are zero, the last one too, which gets no margin.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s[i] + f[i], 0.f);
}
