// The control listings on prepared reflections: shells and Fo classes with their limits, the
// unobserved class, the final check, and the blocks of satellite classes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/m50/meze.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "refine/pass/contr.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"
#include "refine/model_scratch.h"
#include "scratchfolder.h"

using namespace vorn;

namespace {

struct Reflection {
  int less;
  float sinthl, fo, dyr, dy, wdy2;
  int satclass = 1;
};

class Contr : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  scratchtest::ScratchFolder scratch_;
  std::string name = "s.ref";

  // A new listing file, for one more case.
  void fresh(const std::string& file) {
    unitclose(60);
    name = file;
    units.ListingLines = 0;
    unitopen(60, (dir / name).string(), UnitForm::Formatted, "unknown");
  }

  void SetUp() override {
    modeltest::resetall();
    resetunits();
    resetrefl();
    dir = scratch_.make("contr");
    unitopen(60, (dir / "s.ref").string(), UnitForm::Formatted, "unknown");
    units.ListingUnit = 60;
    for (int i = 1; i <= 8; ++i) {
      meze.SLimits(i) = 0.1f * static_cast<float>(i);
      klicer.StatLimit(i) = 10.f * static_cast<float>(i);
    }
  }
  void TearDown() override {
    unitcloseall();
    scratch_.remove();
    resetunits();
    resetmeze();
  }

  static void add(const std::vector<Reflection>& rs, bool satellites) {
    for (const Reflection& r : rs) {
      refl.less = r.less;
      refl.sinthl = r.sinthl;
      refl.fo = r.fo;
      refl.dyr = r.dyr;
      refl.dy = r.dy;
      refl.wdy2 = r.wdy2;
      if (satellites) contrm(2, r.satclass);
      else contr(2);
    }
  }

  std::vector<std::string> listing() {
    unitflushall();
    std::vector<std::string> out;
    std::ifstream f(dir / name);
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
  }

  // The line after the one equal to title, and the following ones.
  static std::vector<std::string> after(const std::vector<std::string>& l, const std::string& title, size_t n) {
    for (size_t k = 0; k < l.size(); ++k)
      if (l[k] == title) return std::vector<std::string>(l.begin() + static_cast<long>(k) + 1,
                                                         l.begin() + static_cast<long>(std::min(l.size(), k + 1 + n)));
    return {};
  }
};

std::string pad(int n) { return std::string(static_cast<size_t>(n), ' '); }

template <class... T>
std::string cols(const char* f, T... v) {
  std::string out;
  char buf[32];
  for (double x : {static_cast<double>(v)...}) {
    if (f[1] == 'd') std::snprintf(buf, sizeof buf, "%10d", static_cast<int>(x));
    else std::snprintf(buf, sizeof buf, f, x);
    out += buf;
  }
  return out;
}

// A reflection file that the data reduction did not make leaves the data without limits: the
// pass takes eighths of its own observed reflections, as the data reduction would have.
TEST_F(Contr, LimitsMissingFromTheDataComeFromThePass) {
  resetmeze();
  for (int i = 1; i <= 8; ++i) klicer.StatLimit(i) = 0.f;
  contr(1);
  std::vector<Reflection> rs;
  for (int i = 1; i <= 16; ++i) rs.push_back({0, 0.01f * static_cast<float>(i), static_cast<float>(i), 0.5f, 0.5f, 1.f});
  rs.push_back({1, 0.2f, 0.5f, -0.5f, -0.5f, 1.f});
  add(rs, false);
  contr(3);
  const auto l = listing();
  const auto shells = after(l, "sin(th)/lambda", 10);
  ASSERT_EQ(shells.size(), 10u);
  // Two reflections an eighth: each limit midway between the second and the third of its group.
  EXPECT_EQ(shells[0], pad(18) + "limits" + pad(5) + "  0.025000  0.045000  0.065000  0.085000  0.105000  0.125000  0.145000  0.160001");
  EXPECT_EQ(shells[3], pad(18) + "together" + pad(3) + cols("%d", 2, 2, 2, 2, 2, 2, 2, 2));
  EXPECT_EQ(shells[8], pad(18) + "denominator" + cols("%10.1f", 3., 7., 11., 15., 19., 23., 27., 31.));
  // Fo classes from the intensities: sqrt((2^2 + 3^2)/2) = 2.55, ..., sqrt(16^2 + 0.1) = 16.003.
  const auto classes = after(l, "struct. factors", 10);
  ASSERT_EQ(classes.size(), 10u);
  EXPECT_EQ(classes[0], pad(18) + "limits" + pad(5) + cols("%10.1f", 2.5, 4.5, 6.5, 8.5, 10.5, 12.5, 14.5, 16.0) + pad(6) + "unobs");
  EXPECT_EQ(classes[3], pad(18) + "together" + pad(3) + cols("%d", 2, 2, 2, 2, 2, 2, 2, 2, 1));
}

TEST_F(Contr, ShellsClassesAndTheFinalCheck) {
  contr(1);
  // Shell 1, class 1; above the last limits (shell 8, class 8); unobserved (class 9 only); on
  // the first sin(th)/lambda and the second Fo limit, with a residual whose sign is not that of
  // Fo - Fc (the count follows dy, the sum dyr).
  add({{0, 0.05f, 5.f, 1.f, 1.f, 1.f},
       {0, 0.95f, 100.f, -2.f, -2.f, 4.f},
       {1, 0.15f, 3.f, -1.f, -1.f, 0.5f},
       {0, 0.1f, 20.f, 0.25f, -3.f, 9.f}},
      false);
  contr(3);
  const auto l = listing();
  const auto shells = after(l, "sin(th)/lambda", 10);
  ASSERT_EQ(shells.size(), 10u);
  EXPECT_EQ(shells[0], pad(18) + "limits" + pad(5) + "  0.100000  0.200000  0.300000  0.400000  0.500000  0.600000  0.700000  0.800000");
  EXPECT_EQ(shells[1], pad(18) + "number +" + pad(3) + cols("%d", 1, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(shells[2], pad(25) + "-" + pad(3) + cols("%d", 1, 0, 0, 0, 0, 0, 0, 1));
  EXPECT_EQ(shells[3], pad(18) + "together" + pad(3) + cols("%d", 2, 0, 0, 0, 0, 0, 0, 1));
  EXPECT_EQ(shells[4], pad(18) + "av. wdFq" + pad(3) + cols("%10.4f", 5., 0., 0., 0., 0., 0., 0., 4.));
  EXPECT_EQ(shells[5], pad(18) + "numerator +" + cols("%10.1f", 1., 0., 0., 0., 0., 0., 0., 0.));
  EXPECT_EQ(shells[6], pad(28) + "-" + cols("%10.1f", 0.25, 0., 0., 0., 0., 0., 0., -2.));
  EXPECT_EQ(shells[7], pad(18) + "together" + pad(3) + cols("%10.1f", 0.75, 0., 0., 0., 0., 0., 0., 2.));
  EXPECT_EQ(shells[8], pad(18) + "denominator" + cols("%10.1f", 25., 0., 0., 0., 0., 0., 0., 100.));
  EXPECT_EQ(shells[9], pad(18) + "R factor" + pad(3) + cols("%10.2f", 3., 0., 0., 0., 0., 0., 0., 2.));

  const auto classes = after(l, "struct. factors", 10);
  ASSERT_EQ(classes.size(), 10u);
  EXPECT_EQ(classes[0], pad(18) + "limits" + pad(5) + cols("%10.1f", 10., 20., 30., 40., 50., 60., 70., 80.) + pad(6) + "unobs");
  EXPECT_EQ(classes[2], pad(25) + "-" + pad(3) + cols("%d", 0, 1, 0, 0, 0, 0, 0, 1, 1));
  EXPECT_EQ(classes[4], pad(18) + "av. wdFq" + pad(3) + cols("%10.4f", 1., 9., 0., 0., 0., 0., 0., 4., 0.5));
  EXPECT_EQ(classes[7], pad(18) + "together" + pad(3) + cols("%10.1f", 1., -0.25, 0., 0., 0., 0., 0., 2., 1.));
  EXPECT_EQ(classes[9], pad(18) + "R factor" + pad(3) + cols("%10.2f", 20., -1.25, 0., 0., 0., 0., 0., 2., 100. / 3.));

  // The unobserved reflection is in neither column of the final check.
  const auto fc = after(l, pad(33) + "final check" + pad(20) + "sin(th)/lambda" + pad(5) + "structure factors", 8);
  ASSERT_EQ(fc.size(), 8u);
  char buf[160];
  auto counts = [&](int at, const char* text, int a) {
    std::snprintf(buf, sizeof buf, "%*s%s%9s%9d%13s%9d", at - 1, "", text, "", a, "", a);
    return std::string(buf);
  };
  auto reals = [&](int at, const char* text, int gap, const char* f, double a) {
    char form[40];
    std::snprintf(form, sizeof form, "%%*s%%s%%*s%%10.%sf%%9s%%13.%sf", f, f);
    std::snprintf(buf, sizeof buf, form, at - 1, "", text, gap, "", a, "", a);
    return std::string(buf);
  };
  EXPECT_EQ(fc[0], counts(48, "number +", 1));
  EXPECT_EQ(fc[1], counts(55, "-", 2));
  EXPECT_EQ(fc[2], counts(48, "together", 3));
  EXPECT_EQ(fc[3], reals(48, "numerator +", 5, "1", 1.));
  EXPECT_EQ(fc[4], reals(58, "-", 5, "1", -1.75));
  EXPECT_EQ(fc[5], reals(48, "together", 8, "1", 2.75));
  EXPECT_EQ(fc[6], reals(48, "denominator", 5, "1", 125.));
  EXPECT_EQ(fc[7], reals(48, "R-factor", 8, "2", 2.2));
  // The title and the 34 lines it reserved: nothing else was written.
  EXPECT_EQ(l.size(), 34u);
  EXPECT_EQ(l[1], "Statistics as a function of sin(th)/lambda and structure factors");
}

TEST_F(Contr, ResetClearsTheSums) {
  contr(1);
  add({{0, 0.05f, 5.f, 1.f, 1.f, 1.f}}, false);
  contr(1);
  contr(3);
  const auto shells = after(listing(), "sin(th)/lambda", 10);
  ASSERT_EQ(shells.size(), 10u);
  EXPECT_EQ(shells[3], pad(18) + "together" + pad(3) + cols("%d", 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(shells[9], pad(18) + "R factor" + pad(3) + cols("%10.2f", 0., 0., 0., 0., 0., 0., 0., 0.));
}

std::string satrow(const char* label, int col, const char* f, std::initializer_list<double> v) {
  std::string line = pad(col - 1) + label;
  line.resize(29, ' ');
  char buf[32];
  for (double x : v) {
    if (f[1] == 'd') std::snprintf(buf, sizeof buf, "%15d", static_cast<int>(x));
    else std::snprintf(buf, sizeof buf, f, x);
    line += buf;
  }
  return line;
}

TEST_F(Contr, SatelliteClassesInBlocksOfFive) {
  struct Case {
    std::vector<Reflection> refl;
    std::vector<std::string> heads;  // the first line of every block
  };
  const std::string head = "Satellite index" + pad(14);
  const std::vector<Case> cases = {
      // Up to order 2: one block of three columns; the unobserved satellite of order 1 is left out.
      {{{0, 0.2f, 10.f, 1.f, 1.f, 2.f, 1},
        {0, 0.3f, 30.f, -2.f, -2.f, 4.f, 1},
        {1, 0.2f, 2.f, 1.f, 1.f, 1.f, 2},
        {0, 0.4f, 4.f, 0.5f, 0.5f, 1.f, 3}},
       {head + "            (0)          +-(1)          +-(2)"}},
      // Order 6: two blocks, the second of +-(5) and +-(6).
      {{{0, 0.2f, 10.f, 1.f, 1.f, 2.f, 7}},
       {head + "            (0)          +-(1)          +-(2)          +-(3)          +-(4)",
        head + "          +-(5)          +-(6)"}},
      // Nothing observed: one block with the row labels alone.
      {{{1, 0.2f, 10.f, 1.f, 1.f, 2.f, 1}}, {"Satellite index"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    fresh("case" + std::to_string(++n) + ".ref");
    contrm(1, 0);
    add(c.refl, true);
    contrm(3, 0);
    const auto l = listing();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[1], "Statistics as a function of satellite index");
    std::vector<std::string> heads;
    for (const auto& line : l)
      if (line.rfind("Satellite index", 0) == 0) heads.push_back(line);
    EXPECT_EQ(heads, c.heads);
    // Three lines of title, ten per block, and an empty line before every later block.
    EXPECT_EQ(l.size(), 3 + 10 * c.heads.size() + (c.heads.size() - 1));
  }
  // The first case in full: main reflections 2, satellites of order 2 one.
  fresh("full.ref");
  contrm(1, 0);
  add(cases[0].refl, true);
  contrm(3, 0);
  const auto b = after(listing(), cases[0].heads[0], 9);
  ASSERT_EQ(b.size(), 9u);
  EXPECT_EQ(b[0], satrow("number    +", 19, "%d", {1, 0, 1}));
  EXPECT_EQ(b[1], satrow("-", 29, "%d", {1, 0, 0}));
  EXPECT_EQ(b[2], satrow("together", 19, "%d", {2, 0, 1}));
  EXPECT_EQ(b[3], satrow("av. wdFq", 19, "%15.1f", {3., 0., 1.}));
  EXPECT_EQ(b[4], satrow("numerator +", 19, "%15.1f", {1., 0., 0.5}));
  EXPECT_EQ(b[5], satrow("-", 29, "%15.1f", {-2., 0., 0.}));
  EXPECT_EQ(b[6], satrow("together", 19, "%15.1f", {3., 0., 0.5}));
  EXPECT_EQ(b[7], satrow("denominator", 19, "%15.1f", {40., 0., 4.}));
  EXPECT_EQ(b[8], satrow("R factor", 19, "%15.2f", {7.5, 0., 12.5}));
}

}  // namespace
