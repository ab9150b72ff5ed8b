// Operators as text: ctisym, codesym and makesymmst, by hand and over gemmi's settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/basic.h"
#include "crystal/symmetry/ctisym.h"
#include "platform/messages/console.h"
#include "crystal/sgtable.h"
#include "crystal/symmsetup.h"

using namespace vorn;

namespace {

// Tests the translation between operator text and numbers in both directions. ctisym parses a line
// into a rotation matrix packed by columns, a translation and normalised component texts; codesym
// writes such texts from the numbers, and makesymmst joins them into one line. Hand-made cases fix
// the accepted spellings, the errors and the output format. A last test sends the whole table of
// settings through ctisym twice, so that the text made in the first pass must reproduce its
// numbers.
struct ParseCase {
  int ndim;
  std::string text;
  std::vector<float> rows;  // R by rows
  std::vector<float> t;
  std::vector<std::string> out;
};

// R(i, j) of a packed NDim x NDim matrix.
float at(const float* r, int n, int i, int j) { return r[(j - 1) * n + i - 1]; }

TEST(Ctisym, ReadsTheAcceptedForms) {
  // The expected texts are a normal form: lower case, translation first as a fraction, no
  // multiplication sign. So z+0.25 comes back as 1/4+z, and x1 in three dimensions as x. Words
  // after the last needed component are ignored.
  const std::vector<ParseCase> cases = {
      {3, "x y z", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, {"x", "y", "z"}},
      {3, "-X+1/2 y Z", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5f, 0, 0}, {"1/2-x", "y", "z"}},
      {3, "-x 1/2+y -z", {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0.5f, 0}, {"-x", "1/2+y", "-z"}},
      {3, "x+1/2 -y+1/2 z", {1, 0, 0, 0, -1, 0, 0, 0, 1}, {0.5f, 0.5f, 0}, {"1/2+x", "1/2-y", "z"}},
      {3, "-x+y y -z+1/3", {-1, 1, 0, 0, 1, 0, 0, 0, -1}, {0, 0, 1.f / 3}, {"-x+y", "y", "1/3-z"}},
      {3, "2x-y x z", {2, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0}, {"2x-y", "x", "z"}},
      {3, "2*x-y\tx  z", {2, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0}, {"2x-y", "x", "z"}},
      {3, "z+0.25 x-3y y extra", {0, 0, 1, 1, -3, 0, 0, 1, 0}, {0.25f, 0, 0}, {"1/4+z", "x-3y", "y"}},
      {3, "x1 x2 -x3", {1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0, 0}, {"x", "y", "-z"}},
      {4, "x1 -x2 1/2+x3 x3-x4",
       {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 1, -1},
       {0, 0, 0.5f, 0},
       {"x1", "-x2", "1/2+x3", "x3-x4"}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    freshsymmetry(c.ndim);
    std::string text = c.text;
    float rot[36], trans[6];
    std::string out[6];
    ctisym(text, rot, trans, out, 0);
    EXPECT_EQ(units.ErrFlag, 0);
    for (int i = 1; i <= c.ndim; ++i) {
      // The table lists matrices by rows for reading, while at() picks the element from the column
      // packing.
      for (int j = 1; j <= c.ndim; ++j)
        EXPECT_EQ(at(rot, c.ndim, i, j), c.rows[(i - 1) * c.ndim + j - 1]) << i << "," << j;
      EXPECT_FLOAT_EQ(trans[i - 1], c.t[i - 1]);
      // Components come back padded with blanks to 15 characters.
      EXPECT_EQ(out[i - 1], c.out[i - 1] + std::string(15 - c.out[i - 1].size(), ' '));
    }
    consolecapturestop();
  }
}

TEST(Ctisym, SyntaxErrors) {
  const std::vector<std::pair<int, std::string>> cases = {
      {3, "X,Y,Z"},            // commas do not separate
      {3, "x y"},              // a component missing
      {3, "1/2x y z"},         // a coefficient that is no integer
      {4, "x1 x2 x3 x4 y"},    // 3D names in superspace
      {3, "x y z+a"},          // an unreadable translation
  };
  for (const auto& [ndim, text] : cases) {
    SCOPED_TRACE(text);
    freshsymmetry(ndim);
    std::string t = text;
    float rot[36], trans[6];
    std::string out[6];
    ctisym(t, rot, trans, out, 0);
    EXPECT_EQ(units.ErrFlag, 1);
    const std::string shown = consolecapturestop();
    EXPECT_NE(shown.find("a syntactic error in the following symmetry operator"), std::string::npos);
    // The message quotes the operator in lower case, so the input has to be lowered before it is
    // looked for.
    std::string lower = text;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(shown.find(lower), std::string::npos) << shown;
  }
}

TEST(Codesym, TranslationFirstThenTerms) {
  freshsymmetry(3);
  const float minus[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
  std::string out[6];
  const float t1[3] = {0, 0.5f, 0.5f};
  codesym(minus, t1, out, 0, 15);
  EXPECT_EQ(out[0], "-x             ");
  EXPECT_EQ(out[1], "1/2+y          ");
  EXPECT_EQ(out[2], "1/2-z          ");
  // 1/101 has no fraction that codesym can write and must show up as ?/? instead of being dropped
  // or rounded. A negative translation keeps its sign.
  const float t2[3] = {1.f / 3, -0.5f, 1.f / 101};
  codesym(minus, t2, out, 0, 15);
  EXPECT_EQ(out[0], "1/3-x          ");
  EXPECT_EQ(out[1], "-1/2+y         ");
  EXPECT_EQ(out[2], "?/?-z          ");
  const float t3[3] = {1.5f, 0, 0};
  // The fourth argument selects the numbered names x1, x2, x3 even in three dimensions, and the
  // fifth sets the field width. At width 4 the text 3/2-x1 loses its end, and 1.5 is not reduced
  // to 1/2.
  codesym(minus, t3, out, 1, 4);
  EXPECT_EQ(out[0], "3/2-");  // cut to the length asked for
  EXPECT_EQ(out[1], "x2  ");
  EXPECT_EQ(out[2], "-x3 ");
  consolecapturestop();
}

TEST(Makesymmst, JoinsByOneBlank) {
  freshsymmetry(3);
  const std::string texts[3] = {"x              ", "-y             ", "1/2+z          "};
  std::string line;
  makesymmst(line, texts);
  // The result is padded to 80 characters. The joined text takes 10 of them, so from index 10 on
  // there must be blanks.
  EXPECT_EQ(line.size(), 80u);
  EXPECT_EQ(line.substr(0, 12), "x -y 1/2+z  ");
  EXPECT_EQ(line.find_first_not_of(' ', 10), std::string::npos);
  consolecapturestop();
}

// Every operation of every setting of gemmi's table reads to gemmi's numbers, and the text
// made from the numbers reads back to the same numbers.
TEST(Ctisym, AllGemmiOperationsRoundTrip) {
  const auto& table = sgtable();
  // The sizes of the table, here and in the final count of operations, are fixed so that a short
  // or empty table cannot pass unnoticed.
  ASSERT_EQ(table.size(), 559u);
  freshsymmetry(3);
  int checked = 0;
  for (const RefSetting& s : table) {
    for (const RefOp& op : s.ops) {
      std::string text = op.text;
      float rot[9], trans[3];
      std::string out[3];
      ctisym(text, rot, trans, out, 0);
      ASSERT_EQ(units.ErrFlag, 0) << s.hall << ": " << op.text;
      for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j)
          ASSERT_EQ(at(rot, 3, i, j), op.rot[(i - 1) * 3 + j - 1]) << s.hall << ": " << op.text;
        // The table stores translations as whole numbers of 1/24, so 8 means 1/3 and 12 means 1/2.
        // The tolerance covers single precision rounding.
        ASSERT_NEAR(trans[i - 1], op.tran[i - 1] / 24.f, 1e-6f) << s.hall << ": " << op.text;
      }
      // The components still carry their padding, which is harmless because ctisym accepts runs of
      // blanks as one separator.
      std::string again = out[0] + " " + out[1] + " " + out[2];
      float rot2[9], trans2[3];
      std::string out2[3];
      ctisym(again, rot2, trans2, out2, 0);
      ASSERT_EQ(units.ErrFlag, 0) << again;
      for (int k = 0; k < 9; ++k) ASSERT_EQ(rot2[k], rot[k]) << again;
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(trans2[k], trans[k], 1e-6f) << again;
      // The texts must also be stable: normalising a normalised operator changes nothing.
      for (int k = 0; k < 3; ++k) ASSERT_EQ(out2[k], out[k]);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 7708);
  consolecapturestop();
}

}  // namespace
