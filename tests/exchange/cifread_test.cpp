// The CIF readers on a block of quotes, text fields, comments and loops, against the
// columns gemmi reads from the same text (tools/ref/cif_reading_cases.py), and the statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "exchange/cifread.h"
#include "platform/blocks/konst.h"

using namespace vorn;

namespace {

std::vector<std::string> linesof(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) v.push_back(l);
  return v;
}

CifBlock readingblock() {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/cif/reading.cif");
  std::vector<std::string> v;
  std::string l;
  std::getline(in, l);  // the data_ record is not part of the copy
  while (std::getline(in, l)) v.push_back(l);
  CifBlock b;
  b.load(v);
  return b;
}

std::map<std::string, std::vector<std::string>> gemmicolumns() {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/cif/reading.ref");
  std::map<std::string, std::vector<std::string>> m;
  std::string l;
  while (std::getline(in, l)) {
    const std::size_t sp = l.find(' ');
    std::vector<std::string> vals;
    std::string rest = sp == std::string::npos ? "" : l.substr(sp + 1), v;
    std::istringstream s(rest);
    while (std::getline(s, v, '|')) vals.push_back(v);
    m[l.substr(0, sp)] = vals;
  }
  return m;
}

}  // namespace

TEST(CifRead, LoopColumnsMatchGemmi) {
  CifBlock b = readingblock();
  const auto ref = gemmicolumns();
  CifColumns c;
  int n = 0, st = 0;
  std::string missing;
  cifgetloop(b, "_site_label", c, "_site_x", 0, n, missing, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(n, 5);
  for (int r = 0; r < n; ++r) {
    EXPECT_EQ(c.keys[r], ref.at("_site_label")[r]);
    EXPECT_EQ(c.svalues[r], ref.at("_site_x")[r]) << r;  // the text field of _site_note skipped whole
  }
  // The quoted notes as gemmi gives them (the text field row aside: its first word is kept).
  cifgetloop(b, "", c, "_SITE_NOTE", 0, n, missing, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(c.svalues[0], ref.at("_site_note")[0]);
  EXPECT_EQ(c.svalues[1], ref.at("_site_note")[1]);
  EXPECT_EQ(c.svalues[2], ";");
  // A loop behind an empty one is found, with both its columns.
  cifgetloop(b, "_after_empty_a", c, "_after_empty_b", 0, n, missing, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(n, 2);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(c.keys[r], ref.at("_after_empty_a")[r]);
    EXPECT_EQ(c.svalues[r], ref.at("_after_empty_b")[r]);
  }
  cifgetloop(b, "_empty_a", c, "_empty_b", 0, n, missing, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 0);
  // Reals: 0.25(1), -0.5(12), 12(3), 1.5e3(2), ?.
  cifgetloop(b, "", c, "_site_x", 1, n, missing, st);
  ASSERT_EQ(st, 0);
  const float v[5] = {0.25f, -0.5f, 12.f, 1500.f, 0.f}, s[5] = {0.01f, 1.2f, 3.f, 200.f, 0.f};
  for (int r = 0; r < 5; ++r) {
    EXPECT_NEAR(c.values[r], v[r], 1e-4f * std::fabs(v[r]) + 1e-6f) << r;
    EXPECT_NEAR(c.sus[r], s[r], 1e-4f * s[r] + 1e-6f) << r;
  }
  // An integer column with "?" does not read.
  cifgetloop(b, "", c, "_site_x", -1, n, missing, st);
  EXPECT_EQ(st, -2);
  EXPECT_EQ(missing, "Fe1 'on a mirror' 0.25(1)");
}

TEST(CifRead, SingleItemsAndTheirStatuses) {
  CifBlock b = readingblock();
  const auto ref = gemmicolumns();
  std::string v, missing;
  float x = 0.f, su = 0.f;
  int st = 0, i = 0;
  const struct {
    const char* item;
    const char* value;
    int status;
    const char* missing;
  } texts[] = {
      {"_single_quoted", "C 1 2/c 1", 0, ""},
      {"_double_quoted", "\"P 21/c\"", 0, ""},  // double quotes are kept
      {"_next_line", "value on the next line", 0, ""},
      {"_text_field", "first text line", 0, ""},
      {"_unknown_value", "?", 0, "?"},
      {"_site_note", "", 2, ""},               // column 2 of its loop
      {"_one_record_b", "", -1, "_one_record_b"},  // a header on the loop_ record has no columns
      {"_no_such_item", "", -1, "_no_such_item"},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.item);
    cifgetst(b, t.item, v, missing, st);
    EXPECT_EQ(st, t.status);
    if (st == 0) {
      EXPECT_EQ(v, t.value);
    }
    EXPECT_EQ(missing, t.missing);
  }
  EXPECT_EQ("C 1 2/c 1", ref.at("_single_quoted")[0]);
  cifgetreal(b, "_cell_length_a", x, su, missing, st);
  EXPECT_EQ(st, 0);
  EXPECT_FLOAT_EQ(x, 1.23f);
  EXPECT_FLOAT_EQ(su, 0.04f);
  cifgetreal(b, "_unknown_value", x, su, missing, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(x, 0.f);
  EXPECT_EQ(missing, "?");
  cifgetint(b, "_site_x", i, missing, st);
  EXPECT_EQ(st, 3);
  // The loop's data records follow its first one.
  std::string rec;
  cifbeginloop(b, "_SITE_X", rec, missing, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(rec, "Fe1 'on a mirror' 0.25(1)");
  ASSERT_EQ(cifnewrecord(b, rec), 0);
  EXPECT_EQ(rec, "O2 \"two words\" -0.5(12)");
}

TEST(CifRead, QuotesShortRowsAndDamage) {
  CifBlock b;
  b.load(linesof("_bad_quote 'open\n_two 'a' b\nloop_\n_k\n_v\n_w\nk1 'a b' 1\nk2 \"q r\n#k3 9 9\n  #k4 8 8\n"
                 "k5 7\nloop_\n_z\n'x'y\nloop_\n_p\n_q\n'_quoted' 1\n"));
  std::string v, missing;
  int st = 0, n = 0;
  cifgetst(b, "_bad_quote", v, missing, st);
  EXPECT_EQ(st, -2);
  EXPECT_EQ(missing, "_bad_quote 'open");
  cifgetst(b, "_two", v, missing, st);
  EXPECT_EQ(st, -2);
  CifColumns c;
  cifgetloop(b, "_k", c, "_v", 0, n, missing, st);
  // An unclosed quote runs to the record's end; the comment in column 1 is skipped, the
  // indented one is data (and shifts the rows); the short last row that leaves is damage,
  // named by the record of its last value, the rows read before it kept.
  EXPECT_EQ(st, -2);
  EXPECT_EQ(missing, "k5 7");
  ASSERT_EQ(n, 4);
  EXPECT_EQ(c.keys[0], "k1");
  EXPECT_EQ(c.svalues[0], "a b");
  EXPECT_EQ(c.keys[1], "k2");
  EXPECT_EQ(c.svalues[1], "q r");
  EXPECT_EQ(c.keys[2], "8");
  EXPECT_EQ(c.svalues[2], "8");
  EXPECT_EQ(c.keys[3], "7");
  EXPECT_EQ(c.svalues[3], "");
  // A closing quote need not stand before a blank.
  cifgetloop(b, "", c, "_z", 0, n, missing, st);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(c.svalues[0], "x");
  EXPECT_EQ(c.svalues[1], "y");
  // A quoted value beginning with "_" ends its loop.
  cifgetloop(b, "_p", c, "_q", 0, n, missing, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 0);
}

TEST(CifRead, NumbersWithStandardUncertainty) {
  const struct {
    const char* text;
    float value, su;
    int status;
  } cases[] = {
      {"1.23(4)", 1.23f, 0.04f, 0}, {"12(3)", 12.f, 3.f, 0},      {"-0.5(12)", -0.5f, 1.2f, 0},
      {"1.5e3(2)", 1500.f, 200.f, 0}, {"0.5", 0.5f, 0.f, 0},      {"2.5E-2(3)", 0.025f, 0.003f, 0},
      {"?", 0.f, 0.f, 0},           {"1.2(3", 7.f, 0.f, -2},       {"abc", 7.f, 0.f, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string t = c.text;
    float v = 7.f, su = 0.f;
    int st = 0;
    getrealesdfromst(t, v, su, st);
    EXPECT_EQ(st, c.status);
    EXPECT_NEAR(v, c.value, 1e-6f * std::fabs(c.value) + 1e-7f);
    if (st == 0) {
      EXPECT_NEAR(su, c.su, 1e-5f * c.su + 1e-8f);
    }
  }
  int i = 5, st = 0;
  getintfromst("42", i, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(i, 42);
  for (const char* bad : {"?", "1.5", "x"}) {
    getintfromst(bad, i, st);
    EXPECT_EQ(st, -2) << bad;
  }
}

TEST(CifRead, ModulusAndPhaseInCycles) {
  // A cos(2 pi (x + p)) = A cos(2 pi p) cos(2 pi x) - A sin(2 pi p) sin(2 pi x).
  const struct {
    float a, p, sa, sp;
  } cases[] = {{0.1f, 0.f, 0.01f, 0.f}, {0.2f, 0.25f, 0.f, 0.01f}, {0.05f, 0.125f, 0.002f, 0.003f}};
  for (const auto& c : cases) {
    float s = 0.f, co = 0.f, ss = 0.f, sc = 0.f;
    cifsetmod(s, co, ss, sc, 0.f, 0.f, 0.f, 0.f, c.a, c.p, c.sa, c.sp, 1);
    const double phi = 2. * kPi * c.p, sphi = 2. * kPi * c.sp;
    EXPECT_NEAR(co, c.a * std::cos(phi), 1e-6);
    EXPECT_NEAR(s, -c.a * std::sin(phi), 1e-6);
    EXPECT_NEAR(ss, std::hypot(c.sa * std::sin(phi), c.a * sphi * std::cos(phi)), 1e-6);
    EXPECT_NEAR(sc, std::hypot(c.sa * std::cos(phi), c.a * sphi * std::sin(phi)), 1e-6);
  }
  float s = 0.f, co = 0.f, ss = 0.f, sc = 0.f;
  cifsetmod(s, co, ss, sc, 0.3f, 0.4f, 0.01f, 0.02f, 9.f, 9.f, 9.f, 9.f, 0);
  EXPECT_EQ(s, 0.3f);
  EXPECT_EQ(co, 0.4f);
  EXPECT_EQ(ss, 0.01f);
  EXPECT_EQ(sc, 0.02f);
}
