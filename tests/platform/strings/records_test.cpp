// The record writer and reader through their interface: items and arrays, record sources,
// error codes, and the cases where gfortran strays from the standard rules we follow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/strings/records.h"

namespace {

using namespace vorn;

TEST(RecordsWrite, ItemsArraysAndRecords) {
  int ih[3] = {1, -2, 3};
  float fs[2] = {123.25f, -0.05f};
  std::string rec;
  ASSERT_EQ(recwrite("(3i4,2f9.1)", {recarr(ih, 3), recarr(fs, 2)}, rec), RecOk);
  EXPECT_EQ(rec, "   1  -2   3    123.2     -0.1");  // 123.25 is a tie: to even

  // "/" and reversion begin new records; reversion goes back to the last outer group.
  std::vector<std::string> recs;
  ASSERT_EQ(recwrite("(i3,2(i2,1x))", {1, 2, 3, 4, 5, 6, 7}, recs), RecOk);
  EXPECT_EQ(recs, (std::vector<std::string>{"  1 2  3", " 4  5", " 6  7"}));
  recs.clear();
  ASSERT_EQ(recwrite("('Distances concerning atom ',a8,/,34('='))", {"C1"}, recs), RecOk);
  EXPECT_EQ(recs, (std::vector<std::string>{"Distances concerning atom       C1", std::string(34, '=')}));

  // Output stops at the first data descriptor without an item; literals before it still go out.
  ASSERT_EQ(recwrite("(i5,' reflections were generated',i3)", {42}, rec), RecOk);
  EXPECT_EQ(rec, "   42 reflections were generated");
  ASSERT_EQ(recwrite("(44x,38('*'))", {}, rec), RecOk);
  EXPECT_EQ(rec, std::string(44, ' ') + std::string(38, '*'));

  // Trailing blanks stay; positioning alone does not lengthen a record.
  ASSERT_EQ(recwrite("(a5,i3,5x)", {"ab", 7}, rec), RecOk);
  EXPECT_EQ(rec, "   ab  7");
  std::string names[2] = {"O1      ", "Fe"};
  ASSERT_EQ(recwrite("(2(a8,1x),l2,z5)", {recarr(names, 2), true, 255}, rec), RecOk);
  EXPECT_EQ(rec, "O1             Fe  T   FF");  // a short string is right-justified under Aw

  // A run-time format built from a width, reused from the cache on the second call.
  std::string fmt = "(f" + std::to_string(12) + ".4)";
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(recwrite(fmt, {-1.0 / 3.0}, rec), RecOk);
    EXPECT_EQ(rec, "     -0.3333");
  }
}

TEST(RecordsWrite, Errors) {
  std::vector<std::string> recs;
  EXPECT_EQ(recwrite("(i4)", {1.5}, recs), RecBadItem);
  EXPECT_EQ(recwrite("(f8.2)", {3}, recs), RecBadItem);
  EXPECT_EQ(recwrite("(a4)", {3}, recs), RecBadItem);
  EXPECT_EQ(recwrite("('no data')", {3}, recs), RecNoDescriptor);
  EXPECT_EQ(recwrite("(i3,2('x'))", {1, 2}, recs), RecNoDescriptor);  // reversion into a group without data
  EXPECT_EQ(recwrite("(f10.4", {1.0}, recs), RecBadFormat);
  EXPECT_EQ(recwrite("*", {1.0}, recs), RecBadFormat);  // no list-directed output
}

// Where gfortran strays we follow the standard: T and TL place the next field at the column
// they name, and an exponent too long for Ee gives asterisks.
TEST(RecordsWrite, PositionsAndExponentsByTheStandard) {
  struct Case {
    const char* format;
    int i;
    const char* s;
    const char* want;
  } cases[] = {
      {"(i3,3x,t1,a)", 131, "yA", "yA1"},  // gfortran writes at column 4
      {"(t12,t1,i2,a)", 5, "x", " 5x"},    // gfortran writes at column 12
      {"(i8,2(tl9),a)", 131, "yA", "yA   131"},
      {"(i8,tl3,a)", 131, "yA", "     yA1"},
      {"(i3,tr2,a)", 131, "yA", "131  yA"},
  };
  for (const Case& c : cases) {
    std::string rec;
    ASSERT_EQ(recwrite(c.format, {c.i, c.s}, rec), RecOk) << c.format;
    EXPECT_EQ(rec, c.want) << c.format;
  }
  std::string rec;
  ASSERT_EQ(recwrite("(e5.1e1,e9.1e2,e8.1)", {1e-100, 1e-101, 1e-101}, rec), RecOk);
  EXPECT_EQ(rec, "************** 0.1-100");  // 0.1E-99 needs two exponent digits, 0.1-100 three
}

TEST(RecordsFormat, Check) {
  for (const char* good : {"(3i4,2f9.1,3i2,8f8.4, e15.6)", "(3i4,f 9.1,f 6.1,a4)", "( i4,2f9.1)", "(2x,12z5)",
                           "(44x,38('*'))", "('it''s',\"q\")", "(*)", "*", "(2(i5,'x'),i5,'=',i8)", "()",
                           "(I3/2E15.6E3,G12.5,tl2,tr3,t1,3/)", "(a,a80,l1,i5.3,z8.8)"})
    EXPECT_EQ(recformatcheck(good), RecOk) << good;
  for (const char* bad : {"", "i4", "(i4", "(f10)", "(e10)", "(q4)", "(i0)", "(i4,)", "(,i4)", "(3'ab')", "(t0)",
                          "(i4.5)", "('abc)", "(i4))", "(.i4,2f8.2)", "(f__.__,f__.__)", "(f15.##)", "(2(i3,,i3))",
                          "(l)", "(i4)x"})
    EXPECT_EQ(recformatcheck(bad), RecBadFormat) << bad;
}

TEST(RecordsRead, FixedFields) {
  int h = -1, k = -1, l = -1;
  float fo = -1, sig = -1;
  ASSERT_EQ(recread("(3i4,2f9.1)", "   1  -2   3    123.4     -0.1", {h, k, l, fo, sig}), RecOk);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(k, -2);
  EXPECT_EQ(l, 3);
  EXPECT_EQ(fo, 123.4f);
  EXPECT_EQ(sig, -0.1f);

  // Implied decimals, exponent forms, blanks inside the field; values as decimal literals.
  struct Case {
    const char* format;
    const char* text;
    double want;
  } cases[] = {
      {"(f8.3)", "   12345", 12.345}, {"(f8.3)", "  12.345", 12.345}, {"(f8.3)", "1 2 3 4 ", 1.234},
      {"(e10.3)", "    1.5d3 ", 1500.0}, {"(e10.3)", "     1.5-3", 0.0015}, {"(e10.3)", "  15e2    ", 1.5},
      {"(f6.2)", "      ", 0.0}, {"(g12.5)", "       12345", 0.12345}, {"(f5.0)", "   12", 12.0},
  };
  for (const Case& c : cases) {
    double v = -1;
    ASSERT_EQ(recread(c.format, c.text, {v}), RecOk) << c.format << " [" << c.text << "]";
    EXPECT_EQ(v, c.want) << c.format << " [" << c.text << "]";
  }

  // A short record reads as blank-padded: missing fields are 0 or blanks.
  int ih[3] = {9, 9, 9};
  std::string name = "x";
  ASSERT_EQ(recread("(3i4,a6)", "   7", {recarrin(ih, 3), name}), RecOk);
  EXPECT_EQ(ih[0], 7);
  EXPECT_EQ(ih[1], 0);
  EXPECT_EQ(ih[2], 0);
  EXPECT_EQ(name, "      ");
}

TEST(RecordsRead, Strings) {
  std::string a, b, c;
  ASSERT_EQ(recread("(a4,a)", "abcdefgh  ", {a, b}), RecOk);
  EXPECT_EQ(a, "abcd");
  EXPECT_EQ(b, "efgh  ");  // a free-length string under plain A takes the rest of the record
  ASSERT_EQ(recread("(a5,1x,a)", "abcde fghijk", {recstr(a, 3), recstr(b, 4)}), RecOk);
  EXPECT_EQ(a, "cde");   // a wider field keeps its rightmost characters
  EXPECT_EQ(b, "fghi");  // plain A takes the length of the variable
  ASSERT_EQ(recread("(a2)", "xy", {recstr(c, 5)}), RecOk);
  EXPECT_EQ(c, "xy   ");
}

TEST(RecordsRead, Errors) {
  int i = -1, j = -1;
  float x = -1;
  EXPECT_EQ(recread("(2i4)", "  12 1.0", {i, j}), RecBadField);
  EXPECT_EQ(i, 12);  // what was read before the bad field stays
  EXPECT_EQ(j, -1);
  EXPECT_EQ(recread("(f8.2)", "  1.2.3 ", {x}), RecBadField);
  EXPECT_EQ(recread("(f8.2)", "    1.5e", {x}), RecBadField);
  EXPECT_EQ(recread("(i3,/,i3)", "  1", {i, j}), RecEnd);
  EXPECT_EQ(recread("(i4)", "  12", {x}), RecBadItem);
  EXPECT_EQ(recread("(i4,'x')", "  12", {i}), RecBadFormat);
  EXPECT_EQ(recread("(i4)x", "  12", {i}), RecBadFormat);
  EXPECT_EQ(recread("(i11)", "99999999999", {i}), RecBadField);
}

// A source that hands out numbered records, as a file unit does.
class Counter final : public RecordSource {
 public:
  explicit Counter(int n) : n_(n) {}
  bool nextrecord(std::string& record) override {
    if (given_ == n_) return false;
    ++given_;
    record = "  " + std::to_string(given_) + " " + std::to_string(10 * given_);
    return true;
  }
  int given_ = 0;

 private:
  int n_;
};

TEST(RecordsRead, SourceAcrossReads) {
  Counter src(3);
  int a = 0, b = 0, c = 0, d = 0;
  // Each read begins with a new record; "/" and reversion take the next ones.
  ASSERT_EQ(recread("(i3)", src, {a}), RecOk);
  EXPECT_EQ(a, 1);
  ASSERT_EQ(recread("(2i3)", src, {a, b, c, d}), RecOk);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 20);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(d, 30);
  EXPECT_EQ(src.given_, 3);
  EXPECT_EQ(recread("(i3)", src, {a}), RecEnd);
  Counter list(2);
  ASSERT_EQ(recreadlist(list, {a, b, c}), RecOk);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 10);
  EXPECT_EQ(c, 2);
}

TEST(RecordsRead, ListDirected) {
  int iv[4] = {-1, -1, -1, -1};
  ASSERT_EQ(recreadlist("1 2,,4", {recarrin(iv, 4)}), RecOk);
  EXPECT_EQ(iv[0], 1);
  EXPECT_EQ(iv[1], 2);
  EXPECT_EQ(iv[2], -1);  // a null value leaves the variable as it was
  EXPECT_EQ(iv[3], 4);

  double dv[5] = {0, 0, 0, -1, -1};
  ASSERT_EQ(recreadlist("3*1.5 2*", {recarrin(dv, 5)}), RecOk);
  EXPECT_EQ(dv[0], 1.5);
  EXPECT_EQ(dv[2], 1.5);
  EXPECT_EQ(dv[3], -1);
  EXPECT_EQ(dv[4], -1);

  int a = -1, b = -1;
  ASSERT_EQ(recreadlist("1 / 5", {a, b}), RecOk);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -1);
  ASSERT_EQ(recreadlist("7\t\n\n  8", {a, b}), RecOk);  // TABs and blank records separate
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 8);
  a = b = -1;
  ASSERT_EQ(recreadlist("5,\n,7", {a, b}), RecOk);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, -1);

  std::string s, t;
  ASSERT_EQ(recreadlist("'it''s' \"a b\"", {s, t}), RecOk);
  EXPECT_EQ(s, "it's");
  EXPECT_EQ(t, "a b");
  ASSERT_EQ(recreadlist("'ab\ncd' Fe3+", {s, t}), RecOk);
  EXPECT_EQ(s, "abcd");  // a quoted string goes on over the record end
  EXPECT_EQ(t, "Fe3+");
  ASSERT_EQ(recreadlist("toolongname", {recstr(s, 4)}), RecOk);
  EXPECT_EQ(s, "tool");  // list-directed strings keep their leftmost characters

  bool p = false, q = true;
  ASSERT_EQ(recreadlist(".true. false", {p, q}), RecOk);
  EXPECT_TRUE(p);
  EXPECT_FALSE(q);
  ASSERT_EQ(recread("(*)", "1d3 -.5", {dv[0], dv[1]}), RecOk);
  EXPECT_EQ(dv[0], 1000.0);
  EXPECT_EQ(dv[1], -0.5);

  EXPECT_EQ(recreadlist("1.5", {a}), RecBadField);
  EXPECT_EQ(recreadlist("abc", {dv[0]}), RecBadField);
  EXPECT_EQ(recreadlist("1 2", {a, b, iv[0]}), RecEnd);
  EXPECT_EQ(recreadlist("'open", {s}), RecEnd);
}

// F fields of random reals and of exact half-way values against the C library's correctly
// rounded %f, and their reading against strtof and strtod; the single field of recfieldf the
// same as recwrite's.
TEST(Records, FixedFieldsAgreeWithTheCLibrary) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> mant(-1, 1);
  std::uniform_int_distribution<int> ex(-8, 7), dd(0, 9);
  std::vector<std::pair<double, int>> cases = {{0.125, 2}, {2.5, 0}, {3.5, 0}, {-0.0, 3}, {0.0005, 3},
                                               {999999.5, 0}, {1e-9, 9}, {0.1f, 9}, {123456.789f, 4}};
  for (int k = 0; k < 20000; ++k) {
    const double x = mant(rng) * std::pow(10.0, ex(rng));
    cases.push_back({k % 2 ? static_cast<double>(static_cast<float>(x)) : x, dd(rng)});
  }
  int wrong = 0;
  for (const auto& [x, d] : cases) {
    const std::string fmt = "(f30." + std::to_string(d) + ")";
    std::string got;
    ASSERT_EQ(recwrite(fmt, {x}, got), RecOk);
    char want[64];
    std::snprintf(want, sizeof want, "%#30.*f", d, x);
    if (got != want && ++wrong <= 5) ADD_FAILURE() << x << " d " << d << ": '" << got << "' vs '" << want << "'";
    // The single field, also where it overflows into stars.
    std::string narrow;
    ASSERT_EQ(recwrite("(f9." + std::to_string(d) + ")", {x}, narrow), RecOk);
    if ((recfieldf(x, 30, d) != got || recfieldf(x, 9, d) != narrow) && ++wrong <= 5)
      ADD_FAILURE() << x << " d " << d << ": the field '" << recfieldf(x, 9, d) << "' vs '" << narrow << "'";
    float f = 0;
    double v = 0;
    ASSERT_EQ(recread(fmt, got, {f}), RecOk);
    ASSERT_EQ(recread(fmt, got, {v}), RecOk);
    if ((f != std::strtof(want, nullptr) || v != std::strtod(want, nullptr)) && ++wrong <= 5)
      ADD_FAILURE() << "reading '" << got << "': " << f << " " << v;
  }
  EXPECT_EQ(wrong, 0);
}

// E fields of random reals, ties and the ends of the exponent range against the C library's
// correctly rounded %e.
TEST(Records, ExponentFieldsAgreeWithTheCLibrary) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> mant(-1, 1);
  std::uniform_int_distribution<int> ex(-37, 37), dd(1, 17);
  std::vector<std::pair<double, int>> cases = {{0.125, 2}, {2.5, 1}, {3.5, 1}, {-0.0, 3}, {0.0, 5}, {9.99995, 5},
                                               {1e-99, 4}, {1e99, 4}, {0.1f, 17}, {123456.789f, 9}};
  for (int k = 0; k < 20000; ++k) {
    const double x = mant(rng) * std::pow(10.0, ex(rng));
    cases.push_back({k % 2 ? static_cast<double>(static_cast<float>(x)) : x, dd(rng)});
  }
  int wrong = 0;
  for (const auto& [x, d] : cases) {
    std::string got;
    ASSERT_EQ(recwrite("(e40." + std::to_string(d) + ")", {x}, got), RecOk);
    // 0.ddd E+nn from the C library's d.dd e+nn.
    char c[64];
    std::snprintf(c, sizeof c, "%.*e", d - 1, std::fabs(x));
    const std::string t = c;
    const std::size_t e = t.find('e');
    std::string digits;
    for (std::size_t k = 0; k < e; ++k)
      if (t[k] != '.') digits += t[k];
    const int expo = x == 0 ? 0 : std::atoi(t.c_str() + e + 1) + 1;
    // Three exponent digits take the place of the E.
    char want[80];
    std::snprintf(want, sizeof want, std::abs(expo) > 99 ? "%s0.%s%c%03d" : "%s0.%sE%c%02d", std::signbit(x) ? "-" : "",
                  digits.c_str(), expo < 0 ? '-' : '+', std::abs(expo));
    char padded[80];
    std::snprintf(padded, sizeof padded, "%40s", want);
    if (got != padded && ++wrong <= 5) ADD_FAILURE() << x << " d " << d << ": '" << got << "' vs '" << padded << "'";
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Records, ErrorTexts) {
  std::vector<std::string> seen;
  for (int code : {RecOk, RecEnd, RecBadField, RecBadFormat, RecBadItem, RecNoDescriptor}) {
    std::string text = recerrortext(code);
    EXPECT_FALSE(text.empty());
    for (const auto& other : seen) EXPECT_NE(text, other);
    seen.push_back(text);
  }
}

}  // namespace
