/*
 * Checks the conversions between numbers and text in both directions. Readers (sttoint, sttoreal,
 * fract) report through ich, with 0 for success, and the first two also move a running offset k;
 * writers fill a string that may have a fixed length. Hand-written tables fix the edge cases, and
 * two reference files add single tokens and a write, shorten and read-back chain through recwrite,
 * zdrcnicisla and sttoreal. Some tests change the global control and units blocks or the console
 * capture, so they reset these themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/messages/console.h"
#include "platform/blocks/control.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {
// Builds a float from its bit pattern. memcpy is the defined way to do this; a pointer cast would
// break the aliasing rules.
float frombits(unsigned u) {
  float x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}
// Inverse of frombits. Comparing bits tells 0 from -0, which == on floats does not.
unsigned bitsof(float x) {
  unsigned u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}
}  // namespace

TEST(Sttoint, ReadsSignedNumbersAndEnds) {
  struct Case {
    std::string s;
    int n;
    std::vector<int> values;
    // The codes seen here are 0 for success, 1 for an illegal or overflowing number, 2 for nothing
    // but blanks and 3 for fewer numbers than asked for.
    int ich;
    int k;  // from k = 0
  };
  // A sign starts a new number without a blank before it, so "1-2" is 1 and -2. On codes 1 and 3 k
  // goes back to where the call began, and values not read are set to 0.
  const Case cases[] = {
      {"12 -3+4", 3, {12, -3, 4}, 0, 7},
      {"1-2", 2, {1, -2}, 0, 3},
      {"12 x", 2, {12, 0}, 1, 0},
      {"12", 2, {12, 0}, 3, 0},
      {"   ", 1, {0}, 2, 3},  // k then moves over the blanks
      {"5 7   9", 1, {5}, 0, 2},
      {"5\t7", 2, {5, 7}, 0, 3},
      {"99999999999", 1, {0}, 1, 0},
      {"+ 3", 1, {0}, 1, 0},
      {"-2147483648 2147483647", 2, {-2147483648, 2147483647}, 0, 22},
  };
  for (const Case& c : cases) {
    // The -99 fill shows that values not read are really set to 0 and not just left as they were.
    std::vector<int> iv(static_cast<std::size_t>(c.n), -99);
    int k = 0, ich = -1;
    sttoint(c.s, k, iv.data(), c.n, false, ich);
    EXPECT_EQ(iv, c.values) << c.s;
    EXPECT_EQ(ich, c.ich) << c.s;
    EXPECT_EQ(k, c.k) << c.s;
  }
  // Reading on from the position left by the last read.
  const std::string s = "5 7   9  ";
  int k = 0, ich = 0, v = 0;
  std::vector<int> got;
  // k passes the blanks behind a number too, so after the 9 it is at 9, the full length, and the
  // loop ends without a call on blanks that would give code 2.
  while (k < static_cast<int>(s.size())) {
    sttoint(s, k, &v, 1, false, ich);
    ASSERT_EQ(ich, 0);
    got.push_back(v);
  }
  EXPECT_EQ(got, (std::vector<int>{5, 7, 9}));
  EXPECT_EQ(k, 9);
}

TEST(Sttoreal, ReadsDecimalExponentAndFractionForms) {
  struct Case {
    std::string s;
    int n;
    std::vector<float> values;
    int ich;
    int k;
  };
  // In "1e-3-4" the first minus belongs to the exponent and the second starts a new number. A
  // fraction with one side empty, "1/" or "/4", counts as 0 without an error, whereas a zero
  // denominator or a second slash is refused.
  const Case cases[] = {
      {"1.5e-3 -2", 2, {1.5e-3f, -2.0f}, 0, 9},
      {"1/3", 1, {1.0f / 3.0f}, 0, 3},
      {"1/", 1, {0.0f}, 0, 2},
      {"/4 5", 2, {0.0f, 5.0f}, 0, 4},
      {"12", 1, {12.0f}, 0, 2},
      {"1.5", 2, {1.5f, 0.0f}, 3, 3},  // k stays at the end of the text
      {"1.5E+2 2.5D-1", 2, {150.0f, 0.25f}, 0, 13},
      {"1e-3-4", 2, {0.001f, -4.0f}, 0, 6},
      {"-1/4", 1, {-0.25f}, 0, 4},
      {"1/0 2", 2, {0.0f, 0.0f}, 1, 0},  // a zero denominator is illegal
      {"1/2/3", 1, {0.0f}, 1, 0},
      {"2 1e99", 2, {2.0f, 0.0f}, 1, 0},  // beyond single precision
      {"3 2e", 2, {3.0f, 0.0f}, 1, 0},
  };
  for (const Case& c : cases) {
    std::vector<float> x(static_cast<std::size_t>(c.n), -99.0f);
    int k = 0, ich = -1;
    sttoreal(c.s, k, x.data(), c.n, false, ich);
    EXPECT_EQ(x, c.values) << c.s;
    EXPECT_EQ(ich, c.ich) << c.s;
    EXPECT_EQ(k, c.k) << c.s;
  }
  // A running position inside a longer field; k stops before the next word.
  const std::string s = "cell 10.5 11  12.25   extra";
  // Offset 4 is the blank behind "cell". Three numbers and the blanks after them are passed, which
  // puts k at 22, the start of "extra", ready for kus.
  int k = 4, ich = 0;
  float cell[3];
  sttoreal(s, k, cell, 3, false, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(cell[2], 12.25f);
  EXPECT_EQ(k, 22);
  std::string word;
  kus(s, k, word);
  EXPECT_EQ(word, "extra");
  // A token longer than 80 characters is illegal.
  const std::string longtoken(81, '1');
  k = 0;
  float v = 0;
  sttoreal(longtoken, k, &v, 1, false, ich);
  EXPECT_EQ(ich, 1);
}

// Single tokens as gfortran's edit forms read them (tools/ref/number_tokens.f90).
TEST(NumberReaders, TokensAgreeWithEditForms) {
  std::ifstream in(VORN_TEST_DATA "/ref/number_tokens.txt");
  ASSERT_TRUE(in);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    std::istringstream is(line);
    std::string kind, token;
    int ok = 0;
    double value = 0;
    is >> kind >> token >> ok >> value;
    int k = 0, ich = -1;
    if (kind == "r") {
      float x = -99.0f;
      sttoreal(token, k, &x, 1, false, ich);
      // The table says whether the edit form accepts the token; the reader must agree on refusals
      // as well as on values.
      EXPECT_EQ(ich == 0, ok == 1) << token;
      if (ok == 1) { EXPECT_EQ(x, static_cast<float>(value)) << token; }
    } else if (kind == "f") {
      const float f = fract(token, ich);
      EXPECT_EQ(ich == 0, ok == 1) << "fract " << token;
      if (ok == 1) { EXPECT_EQ(f, static_cast<float>(value)) << "fract " << token; }
    } else {
      int iv = -99;
      sttoint(token, k, &iv, 1, false, ich);
      EXPECT_EQ(ich == 0, ok == 1) << token;
      // Compared for refused tokens too, so the table has to hold the value the reader leaves
      // behind on an error. The real branches compare accepted tokens only.
      EXPECT_EQ(iv, static_cast<int>(value)) << token;
    }
    ++n;
  }
  EXPECT_GT(n, 70);
}

TEST(NumberReaders, ReportThroughErrorMessages) {
  struct Case {
    bool real;
    std::string s;
    int n;
    std::string shown;
  };
  // An illegal number is shown as the single bad token, in lower case ("X1" appears as x1). When
  // numbers are missing the text is shown without its trailing blanks.
  const Case cases[] = {
      {false, "1 abc", 2, " Error - illegal integer number - try again\n         abc\n"},
      {false, "7", 3, " Error - the string doesn't contains all requested integers\n         7\n"},
      {true, "1 X1", 2, " Error - illegal real number - try again\n         x1\n"},
      {true, "2.5  ", 2, " Error - the string doesn't contains all requested real numbers\n         2.5\n"},
  };
  for (const Case& c : cases) {
    resetunits();
    consolesetinput("");
    consolecapturestart();
    int k = 0, ich = 0;
    std::vector<int> iv(3);
    std::vector<float> x(3);
    if (c.real)
      sttoreal(c.s, k, x.data(), c.n, true, ich);
    else
      sttoint(c.s, k, iv.data(), c.n, true, ich);
    // The prompt line follows the message in each case, so the table leaves it out.
    EXPECT_EQ(consolecapturestop(), c.shown + " Press enter to continue \n") << c.s;
    consoleclearinput();
    EXPECT_EQ(units.ErrFlag, 0);  // the caller decides
  }
  // Without report nothing is shown.
  consolecapturestart();
  int k = 0, ich = 0, v = 0;
  // The same kind of illegal token as above, but with reporting off: the capture has to stay
  // empty.
  sttoint("x", k, &v, 1, false, ich);
  EXPECT_EQ(consolecapturestop(), "");
}

TEST(Fract, ValueOfRealOrFraction) {
  struct Case {
    std::string s;
    float value;
    int ich;
  };
  // Blanks around the slash are allowed, and an empty text or a missing side of the slash gives 0
  // with ich 0.
  const Case cases[] = {
      {"1/3", 1.0f / 3.0f, 0}, {"0.5", 0.5f, 0},  {"2", 2.0f, 0},   {"-1/2", -0.5f, 0},
      {"/3", 0.0f, 0},         {"3/", 0.0f, 0},   {"  1 / 4 ", 0.25f, 0}, {"", 0.0f, 0},
      {"1/0", 0.0f, 1},        {"abc", 0.0f, 1},  {"1/x", 0.0f, 1},
      {"0.12345678901234567", 0.1234567890123f, 0},  // cut to 15 characters
  };
  for (const Case& c : cases) {
    int ich = -1;
    const float v = fract(c.s, ich);
    EXPECT_EQ(ich, c.ich) << c.s;
    // On an error the value is not checked, so callers have to look at ich first.
    if (c.ich == 0) { EXPECT_EQ(v, c.value) << c.s; }
  }
}

TEST(Fract, WritingFractions) {
  // The match has a tolerance: 0.3333 is about 0.00003 away from 1/3 and still gives "1/3". Where
  // no fraction is accepted the text is "?/?", which also happens to the whole number 150, while
  // 99 is written.
  const std::pair<float, const char*> cases[] = {
      {0.3333f, "1/3"}, {-0.5f, "-1/2"}, {2.0f, "2"},     {0.123456f, "?/?"}, {0.0f, "0"},
      {0.75f, "3/4"},   {-1.0f / 6.0f, "-1/6"}, {1.0f / 99.0f, "1/99"}, {150.0f, "?/?"},
      {99.0f, "99"},    {2.0f / 3.0f, "2/3"},
  };
  for (const auto& [x, text] : cases) {
    // Old contents show that the text is replaced, not appended to.
    std::string s = "old";
    tofract(x, s);
    EXPECT_EQ(s, text) << x;
  }
  std::string s;
  tofract(0.5f, s, 5);
  EXPECT_EQ(s, "1/2  ");
}

TEST(Fract, CommonDenominator) {
  struct Case {
    std::vector<float> v;
    float den;
    std::vector<float> out;
    int ich;
  };
  // On success the values become numerators: 0.5 and 1/3 over 6 are 3 and 2. On failure ich is 1,
  // den is 1 and the values stay as they were. Thus 1/12 and 1/8, which need 24, are refused,
  // while 1/23 is accepted.
  const Case cases[] = {
      {{0.5f, 0.25f}, 4.0f, {2.0f, 1.0f}, 0},
      {{0.5f, 1.0f / 3.0f}, 6.0f, {3.0f, 2.0f}, 0},
      {{0.2f, 1.0f / 7.0f}, 1.0f, {0.2f, 1.0f / 7.0f}, 1},
      {{1.0f / 12.0f, 0.125f}, 1.0f, {1.0f / 12.0f, 0.125f}, 1},  // 24 is refused
      {{0.0f, 1.0f, -2.0f}, 1.0f, {0.0f, 1.0f, -2.0f}, 0},
      {{1.0f / 23.0f}, 23.0f, {1.0f}, 0},
  };
  for (const Case& c : cases) {
    std::vector<float> v = c.v;
    float den = -1;
    int ich = -1;
    fractvectonomdenform(v.data(), den, static_cast<int>(v.size()), ich);
    EXPECT_EQ(ich, c.ich);
    EXPECT_EQ(den, c.den);
    // A tolerance is needed because 1/3 has no exact float, so its product with 6 may miss 2
    // slightly.
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.out[i], 1e-5f);
  }
}

TEST(Roundesd, BothRoundingRules) {
  struct Case {
    float value, esd;
    int maxdec, signcol, freeform;
    const char* acta;
    const char* onedigit;
  };
  // With RoundAsActa an esd of 0.15 keeps two digits, 12.34(15), but 0.25 is rounded to one,
  // 12.3(3). Whole units are not rounded away, so 25 stays (25), and 150 needs more than two
  // digits and gives (**). An esd of zero or below writes no bracket. signcol 1 keeps a column for
  // the sign, and freeform 1 drops trailing zeros of the value.
  const Case cases[] = {
      {0.27351f, 0.00123f, 6, 0, 0, "0.2735(12)", "0.274(1)"},
      {12.34f, 0.15f, 6, 0, 0, "12.34(15)", "12.3(2)"},
      {12.34f, 0.25f, 6, 0, 0, "12.3(3)", "12.3(3)"},
      {12.34f, 0.0f, 4, 0, 0, "12.34", "12.34"},
      {-0.27351f, 0.00123f, 6, 0, 0, "-0.2735(12)", "-0.274(1)"},
      {1.5f, 0.2f, 6, 1, 0, " 1.5(2)", " 1.5(2)"},
      {-1.5f, 0.2f, 6, 1, 0, "-1.5(2)", "-1.5(2)"},
      {123.4f, 25.0f, 6, 0, 0, "123(25)", "123(25)"},
      {1234.7f, 150.0f, 6, 0, 0, "1235(**)", "1235(**)"},
      {0.27f, 0.0012f, 6, 0, 1, "0.27(12)", "0.27(1)"},
      {0.27f, 0.0012f, 6, 0, 0, "0.2700(12)", "0.270(1)"},
      {123456789.0f, 0.0f, 4, 0, 0, "123456792", "123456792"},
      {1000000.0f, 0.0f, 4, 0, 0, "1000000", "1000000"},
      {0.001234f, -1.0f, 4, 0, 0, "0.0012", "0.0012"},
      {12345678.0f, 0.001f, 6, 0, 0, "12345678.0000", "12345678.000(1)"},  // 13 characters leave no room
  };
  for (const Case& c : cases) {
    for (bool acta : {true, false}) {
      control.RoundAsActa = acta;
      std::string s;
      roundesd(s, c.value, c.esd, c.maxdec, c.signcol, c.freeform);
      EXPECT_EQ(s, acta ? c.acta : c.onedigit) << c.value << " " << c.esd << " acta " << acta;
    }
  }
  // The loop leaves RoundAsActa false in the global block. The check below expects the two-digit
  // form cut at 8 characters, so it depends on this reset.
  resetcontrol();
  std::string s;
  roundesd(s, 0.27351f, 0.00123f, 6, 0, 0, 8);
  EXPECT_EQ(s, "0.2735(1");  // what passes the end of the field is dropped
}

TEST(FreeForm, TrailingZerosAndWords) {
  // Zeros at the end go even where there is no decimal point, so "100" becomes "1". Whole numbers
  // must not be passed here; zdrcnicisla below leaves "100" alone.
  const std::pair<const char*, const char*> reals[] = {
      {"1.500", "1.5"}, {"2.000", "2"}, {"0.000", "0"}, {"-0.50", "-0.5"}, {"100", "1"}, {".", "0"}};
  for (const auto& [in, out] : reals) {
    std::string s = in;
    realtofreeform(s);
    EXPECT_EQ(std::string(s.substr(0, static_cast<std::size_t>(idel(s)))), out) << in;
  }
  std::string s = "  1.500   2.000  abc  0.000 100";
  std::string t = s;
  zdrcnicisla(t, 5);
  // Words are packed to the left with one blank between them, text that is no number passes
  // unchanged, and the field keeps its length.
  EXPECT_EQ(t, "1.5 2 abc 0 100" + std::string(s.size() - 15, ' '));
  t = s;
  zdrcnicisla(t, 2);
  // With a count of 2 just "1.5 2" is kept and the other words are dropped.
  EXPECT_EQ(idel(t), 5);
  t = "   ";
  zdrcnicisla(t, 3);
  EXPECT_EQ(t, "   ");
}

TEST(Exponent10, DecimalExponent) {
  // The exponent is rounded down, not towards zero: 0.05 is 5e-2 and gives -2, 0.999 gives -1.
  // Zero, infinities and NaN, which have no decimal exponent, give 0, and 2e-40 covers a subnormal
  // number.
  const std::pair<float, int> cases[] = {
      {0.05f, -2}, {999.0f, 2}, {0.0f, 0},     {1.0f, 0},        {10.0f, 1},   {-12345.0f, 4},
      {0.999f, -1}, {2e-40f, -40}, {3e38f, 38}, {INFINITY, 0}, {-INFINITY, 0}, {NAN, 0},
  };
  for (const auto& [x, e] : cases) EXPECT_EQ(exponent10(x), e) << x;
}

TEST(IntegerTexts, NtostringAndRoman) {
  std::string s;
  ntostring(0, s);
  EXPECT_EQ(s, "0");
  ntostring(-123, s);
  EXPECT_EQ(s, "-123");
  // Written as a difference because 2147483648 doesn't fit an int. The case matters since the
  // smallest int has no positive counterpart to take digits from.
  ntostring(-2147483647 - 1, s);
  EXPECT_EQ(s, "-2147483648");
  ntostring(42, s, 6);
  EXPECT_EQ(s, "42    ");

  const std::pair<int, const char*> roman[] = {{1, "i"},     {4, "iv"}, {9, "ix"},  {10, "x"},
                                              {14, "xiv"}, {19, "xix"}, {20, "xx"}, {21, "???"}};
  for (const auto& [n, text] : roman) {
    romannumber(n, s);
    EXPECT_EQ(s, text) << n;
  }
  s = "keep";
  romannumber(0, s);
  EXPECT_EQ(s, "keep");
}

// 10,000 reals written f15.6, shortened to free form and read back (tools/ref/f156_roundtrip.py).
TEST(NumberTexts, RoundTripThroughF156) {
  std::ifstream in(VORN_TEST_DATA "/ref/f156_roundtrip.txt");
  ASSERT_TRUE(in);
  std::string line;
  int n = 0, wrong = 0;
  while (std::getline(in, line)) {
    std::istringstream is(line);
    std::string hex, text, free, backhex;
    is >> hex >> text >> free >> backhex;
    // Values are stored as hex bits so that the test input doesn't depend on a decimal conversion.
    const float x = frombits(static_cast<unsigned>(std::stoul(hex, nullptr, 16)));
    const float expected = frombits(static_cast<unsigned>(std::stoul(backhex, nullptr, 16)));
    std::string written;
    ASSERT_EQ(recwrite("(f15.6)", {x}, written), RecOk);
    std::string shortened = written;
    zdrcnicisla(shortened, 1);
    int k = 0, ich = -1;
    float back = 0;
    sttoreal(shortened, k, &back, 1, false, ich);
    // Largest error allowed: half of the sixth decimal plus half the gap to the next float. Near
    // 1000 the gap is about 6.1e-5, so the second part is far larger than 0.5e-6; near 1 the first
    // part dominates.
    const float halfunit = 0.5e-6f + 0.5f * (std::nextafter(std::fabs(x), INFINITY) - std::fabs(x));
    // The stream dropped the leading blanks of text, so it is compared with the right end of the
    // 15-column field. The shortened form is left-justified and is compared from the front, with
    // idel checking that nothing follows it.
    const bool ok = written.size() == 15 && written.substr(15 - text.size()) == text &&
                    shortened.substr(0, free.size()) == free && idel(shortened) == static_cast<int>(free.size()) &&
                    ich == 0 && bitsof(back) == bitsof(expected) && std::fabs(back - x) <= halfunit;
    if (!ok && ++wrong <= 10)
      ADD_FAILURE() << hex << ": '" << written << "' -> '" << shortened << "' -> " << back << ", expected " << text
                    << " / " << free;
    ++n;
  }
  EXPECT_EQ(n, 10000);
  EXPECT_EQ(wrong, 0);
}
