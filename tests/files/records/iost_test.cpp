// Value lines of the structure-parameter files, fixed-column and free-form. Expected texts are
// worked by hand from the F9.d and F15.d rules (d = 6 - decimal exponent, within 0..6).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/records/iost.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

// Values pass through a real file on M40Unit. write leaves the unit closed and returns the bytes,
// while use leaves it open at the first record, ready for iost or iostfree to read.
class IostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetunits();
    dir_ = scratch_.make("vorn_iost_").string();
    ASSERT_FALSE(dir_.empty());
    name_ = dir_ + "/v.m40";
  }
  void TearDown() override {
    unitcloseall();
    scratch_.remove();
  }
  std::string write(float* v, int* k, int n, bool freeform = false) {
    EXPECT_EQ(unitopen(units.M40Unit, name_, UnitForm::Formatted, "replace"), UnitOk);
    // The fourth argument gives the direction, 1 to write and 0 to read. The fifth one of iost
    // asks for an echo in the listing.
    if (freeform)
      iostfree(v, k, n, 1);
    else
      iost(v, k, n, 1, 0);
    // The unit is closed before the file is read through a stream of its own, so that no record is
    // still waiting in a buffer.
    unitclose(units.M40Unit);
    std::ifstream f(name_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  void use(const std::string& text) {
    {
      // The inner block ends the life of the stream, which puts the text on disk before the unit
      // opens the file.
      std::ofstream f(name_, std::ios::binary | std::ios::trunc);
      f << text;
    }
    ASSERT_EQ(unitopen(units.M40Unit, name_, UnitForm::Formatted, "old"), UnitOk);
  }
  std::string dir_, name_;
  scratchtest::ScratchFolder scratch_;
};

// 123.456 has exponent 2 and so gets 6 - 2 = 4 decimals. For 0.001234 the rule would give 9, which
// is held at 6, and for 1.0e7 it would give -1, which is held at 0: eight digits and the point
// then still fit into the nine columns.
TEST_F(IostTest, ValueTakesDecimalsByItsExponent) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {{0.f, " 0.000000"},       {12.5f, " 12.50000"},     {-1.5f, "-1.500000"},
               {0.001234f, " 0.001234"}, {123.456f, " 123.4560"},  {-0.25f, "-0.250000"},
               {1.0e7f, "10000000."},    {9999999.f, " 9999999."}, {-999999.f, "-999999.0"}};
  for (const Case& c : cases) {
    float v = c.v;
    int k = 1;
    // The value takes 9 columns and the 51 blanks lead to column 60, so the key stands in column
    // 61.
    EXPECT_EQ(write(&v, &k, 1), std::string(c.text) + std::string(51, ' ') + "1\n") << c.v;
    EXPECT_EQ(units.ErrFlag, 0);
  }
}

TEST_F(IostTest, SevenValuesTakeTwoLinesKeysFromColumn61) {
  float v[7] = {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f};
  int k[7] = {1, 0, -1, 1, 0, 1, 1};
  const std::string text = write(v, k, 7);
  // Six values take 54 columns and six blanks follow. The third key is -1 and is written as 0,
  // like a fixed one.
  EXPECT_EQ(text,
            " 1.000000 2.000000 3.000000 4.000000 5.000000 6.000000      100101\n"
            " 7.000000" + std::string(51, ' ') + "1\n");
  // The second line starts just after the line end; 60 further on is its column 61.
  EXPECT_EQ(text.find('\n') + 1 + 60, text.rfind('1'));
}

TEST_F(IostTest, ReadsBackAndEchoes) {
  float v[7] = {0.f, 12.5f, -0.003f, 4.25f, 5.f, 6.f, -7.125f};
  int k[7] = {1, 0, 1, 1, 0, 1, 1};
  use(write(v, k, 7));
  const std::string listing = dir_ + "/v.lst";
  ASSERT_EQ(unitopen(units.ListingUnit, listing, UnitForm::Formatted, "replace"), UnitOk);
  float r[7] = {};
  // The keys start at 9, so a 0 found afterwards was really read.
  int rk[7] = {9, 9, 9, 9, 9, 9, 9};
  iost(r, rk, 7, 0, 1);
  EXPECT_EQ(units.ErrFlag, 0);
  for (int i = 0; i < 7; ++i) {
    EXPECT_FLOAT_EQ(r[i], v[i]);
    EXPECT_EQ(rk[i], k[i]);
  }
  unitclose(units.ListingUnit);
  std::ifstream f(listing);
  std::string first, second;
  std::getline(f, first);
  std::getline(f, second);
  // The echo always has six decimals, unlike the file: 12.5 fills all nine columns as 12.500000
  // and touches its neighbour. On both lines the arrow begins in column 58, after 54 + 3 or 9 + 48
  // characters.
  EXPECT_EQ(first, " 0.00000012.500000-0.003000 4.250000 5.000000 6.000000   =>101101<=");
  EXPECT_EQ(second, "-7.125000" + std::string(48, ' ') + "=>1<=");
}

TEST_F(IostTest, KeysAreTakenOnlyFromColumn61) {
  // Columns 55-60 are skipped; a key left of column 61 is not read.
  use(" 1.000000 2.000000" + std::string(36, ' ') + "999999" + "10\n");
  float r[2];
  int rk[2];
  iost(r, rk, 2, 0, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(rk[0], 1);
  EXPECT_EQ(rk[1], 0);
}

TEST_F(IostTest, ReadErrors) {
  struct Case {
    const char* text;
    int n;
  } cases[] = {{" 1.000000 2.000000\n", 7},  // the file ends before the second line
               {" 1.000000 abc\n", 2},       // not a number
               {"", 1}};
  for (const Case& c : cases) {
    resetunits();
    use(c.text);
    float r[7];
    int rk[7];
    iost(r, rk, c.n, 0, 0);
    EXPECT_EQ(units.ErrFlag, 1) << c.text;
    unitclose(units.M40Unit);
  }
}

// iostoverflow returns the position, counted from 1, of the first value that does not fit, or 0.
// 1.0e8 needs nine digits and a point, -1.0e7 a sign, eight digits and a point: ten columns each.
// The first value would fit, but the line is not begun.
TEST_F(IostTest, ValueTooWideIsRefusedAndNothingWritten) {
  float v[3] = {1.f, 1.0e8f, -1.0e7f};
  int k[3] = {0, 0, 0};
  EXPECT_EQ(iostoverflow(v, 3), 2);
  EXPECT_EQ(iostoverflow(v + 2, 1), 1);
  EXPECT_EQ(iostoverflow(v, 1), 0);
  EXPECT_EQ(write(v, k, 3), "");
  EXPECT_EQ(units.ErrFlag, 1);
}

TEST_F(IostTest, FreeFormCompactValuesAndKeys) {
  float v[7] = {0.f, 12.5f, -0.25f, 3.f, 1.0e-7f, 123456.789f, 2.f};
  int k[7] = {1, 0, 1, -1, 1, 1, 1};
  const std::string text = write(v, k, 7, true);
  // These are 26 characters, so 34 blanks bring the keys to column 61 as in the fixed form.
  const std::string line1 = "0 12.5 -0.25 3 0 123456.79";
  EXPECT_EQ(text, line1 + std::string(60 - line1.size(), ' ') + "101011\n2" + std::string(59, ' ') + "1\n");
  use(text);
  float r[7];
  int rk[7];
  iostfree(r, rk, 7, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  // What comes back is the rounded text and not the original: 1.0e-7 was written as 0 and
  // 123456.789 as 123456.79.
  const float back[7] = {0.f, 12.5f, -0.25f, 3.f, 0.f, 123456.79f, 2.f};
  for (int i = 0; i < 7; ++i) {
    EXPECT_FLOAT_EQ(r[i], back[i]);
    EXPECT_EQ(rk[i], k[i] < 0 ? 0 : k[i]);
  }
}

// The two failures can be told apart here, 2 for the end of the file and 3 for an unreadable
// number, whereas iost sets 1 for both.
TEST_F(IostTest, FreeFormReading) {
  struct Case {
    const char* text;
    int errflag;
    int key2;
  } cases[] = {{"1.5 2 11", 0, 1},  // keys straight after the values
               {"1.5 2", 0, 0},     // no keys: all fixed
               {"1.5 x 11", 3, 0},  // a number that cannot be read
               {"", 2, 0}};         // end of file
  for (const Case& c : cases) {
    resetunits();
    // The empty case must give a file without any record; a line end would make it one blank line.
    use(*c.text ? std::string(c.text) + "\n" : std::string());
    float r[2] = {};
    // Starting from 7 shows that missing keys are set to 0 and not just left alone.
    int rk[2] = {7, 7};
    iostfree(r, rk, 2, 0);
    EXPECT_EQ(units.ErrFlag, c.errflag) << c.text;
    if (c.errflag == 0) {
      EXPECT_FLOAT_EQ(r[0], 1.5f);
      EXPECT_FLOAT_EQ(r[1], 2.f);
      EXPECT_EQ(rk[1], c.key2);
    }
    unitclose(units.M40Unit);
  }
}

}  // namespace
