// The coefficients of the reflections: selection, weighting, F(000), merging, the two .m80
// layouts, the end record and .m91 intensities.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fourier/fouprelim.h"
#include "fourier_scratch.h"
#include "platform/strings/records.h"

using namespace vorn;
using namespace fourtest;

namespace {

const std::string p1 =
    "title t\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 5 6 7 90 90 90\n"
    "spgroup P1 1 1\nlattice P\nsymmetry x y z\nunitsnumb 1\nend\n";
const std::string m40 =
    "    0    0    0    0\n 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
    " 0.000000\n 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n";

struct Refl {
  int h, k, l;
  float fo, fc, ac, bc, sig;
};

// .m80 records in the exponent layout, or the fixed-point one (no "e" anywhere).
std::string m80(const std::vector<Refl>& r, bool exponent) {
  std::string out;
  for (const Refl& x : r) {
    std::string rec;
    const float v[13] = {x.fo, x.fo, x.fc, x.ac, x.bc, 0, 0, 0, 0, 0, 0, x.sig, x.sig};
    recwrite(exponent ? "(3i4,i4,13e12.5)" : "(3i4,i4,13f9.3)", {x.h, x.k, x.l, 1, recarr(v, 13)}, rec);
    out += rec + "\n";
  }
  return out;
}

// 2/V of the 5 x 6 x 7 cell.
const float k2v = 2.f / 210.f;

const std::vector<Refl> reflections = {
    {1, 0, 0, 10, 8, 0, 8, 0},      // phase 90 degrees
    {0, 1, 0, 5, 0, 0, 0, 0},       // Fc = 0: no phase, nothing
    {0, 0, 2, 4, 4, 4, 0, 3},       // weight 1 - (3/4)^2
    {0, 0, 1, 4, 4, 4, 0, 5},       // sigma above |Fo|: weight 0
    {0, 0, 0, 20, 20, 20, 0, 0},    // F(000) enters with half its value
    {1, 1, 0, 6, 6, 6, 0, 0},       // given twice
    {1, 1, 0, 6, 6, 6, 0, 0},
    {-1, 0, 0, 10, 8, 0, -8, 0},    // the Friedel mate of the first
    {2, 0, 0, 3, 3, 3, 0, 0},       // sin(th)/lambda 0.2 above snlmx
    {0, 1, 1, 10, 4, 4, 0, 0},      // |Fo| above cutting |Fc|
    {901, 0, 0, 0, 0, 0, 0, 0},     // the end of the data
    {1, 0, 1, 3, 3, 3, 0, 0},
};

struct Expected {
  int h, k, l;
  float a, b;
};

class FourCoefs : public FourierTest {
 protected:
  void run(const std::string& m80text, const std::string& block) {
    use(p1, m40, m80text, "title\npeaks 0 orient 123\n" + block);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    control.FourierFromRefine = 1;
    fourier();
    ASSERT_EQ(units.ErrFlag, 0) << messages();
  }
  void expect(const std::vector<Expected>& want) {
    ASSERT_EQ(fourcoefs.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(fourcoefs[i].h[0], want[i].h);
      EXPECT_EQ(fourcoefs[i].h[1], want[i].k);
      EXPECT_EQ(fourcoefs[i].h[2], want[i].l);
      EXPECT_NEAR(fourcoefs[i].a, want[i].a, 1e-6);
      EXPECT_NEAR(fourcoefs[i].b, want[i].b, 1e-6);
    }
  }
};

const std::vector<Expected> averaged = {
    {1, 0, 0, 0, 10 * k2v}, {0, 1, 0, 0, 0},        {0, 0, 2, 4 * 7.f / 16 * k2v, 0},
    {0, 0, 1, 0, 0},        {0, 0, 0, 10 * k2v, 0}, {1, 1, 0, 6 * k2v, 0},
    {0, 1, 1, 10 * k2v, 0}};

TEST_F(FourCoefs, SelectionWeightingAndAveraging) {
  for (bool exponent : {true, false}) {
    SCOPED_TRACE(exponent ? "exponent layout" : "fixed-point layout");
    TearDown();
    SetUp();
    run(m80(reflections, exponent), "maptype 4 snlmx 0.19\n");
    expect(averaged);
  }
}

TEST_F(FourCoefs, CuttingLeavesOutFoAboveItsMultipleOfFc) {
  run(m80(reflections, true), "maptype 4 snlmx 0.19 cutting 2\n");
  // Fc = 0 is below every multiple as well.
  std::vector<Expected> want = averaged;
  want.erase(want.begin() + 6);
  want.erase(want.begin() + 1);
  expect(want);
}

TEST_F(FourCoefs, WithoutTheCheckEveryReflectionStandsAlone) {
  consolesetinput("\n");
  run(m80(reflections, true), "maptype 4 chkforeq 0 snlmx 0.19\n");
  expect({{1, 0, 0, 0, 10 * k2v}, {0, 1, 0, 0, 0}, {0, 0, 2, 4 * 7.f / 16 * k2v, 0}, {0, 0, 1, 0, 0},
          {0, 0, 0, 10 * k2v, 0}, {1, 1, 0, 6 * k2v, 0}, {1, 1, 0, 6 * k2v, 0}, {1, 0, 0, 0, 10 * k2v},
          {0, 1, 1, 10 * k2v, 0}});
}

TEST_F(FourCoefs, NoWeightingKeepsTheValues) {
  run(m80(reflections, true), "maptype 4 weight 0 snlmx 0.19\n");
  std::vector<Expected> want = averaged;
  want[2].a = 4 * k2v;
  want[3].a = 4 * k2v;
  expect(want);
}

TEST_F(FourCoefs, IntensitiesOfM91WhenThereIsNoM80) {
  std::string m91;
  for (const auto& [h, i] : std::vector<std::pair<int, float>>{{1, 100.f}, {2, -5.f}}) {
    std::string rec;
    recwrite("(3i4,2f9.1,3i2)", {h, 0, 0, i, 1.f, 1, 1, 1}, rec);
    m91 += rec + "\n";
  }
  writebytes("s.m91", m91);
  run("", "maptype 1\n");
  // Patterson of P1 without formula: |F|^2 unsharpened.
  expect({{1, 0, 0, 100 * k2v, 0}, {2, 0, 0, 0, 0}});
}

TEST_F(FourCoefs, FormFactorsOfBothKinds) {
  // C of the International Tables (a1 b1 .. a4 b4 c) and a table of the same function.
  const float a[4] = {2.31f, 1.02f, 1.5886f, 0.865f}, b[4] = {20.8439f, 10.2075f, 0.5687f, 51.6512f}, c = 0.2156f;
  auto f = [&](float s) {
    float v = c;
    for (int i = 0; i < 4; ++i) v += a[i] * std::exp(-b[i] * s * s);
    return v;
  };
  atomy.NAtFormula = 1;
  atomy.FFType = -9;
  for (int i = 0; i < 4; ++i) {
    atomy.FFBasic(2 + 2 * i, 1, 1) = a[i];
    atomy.FFBasic(3 + 2 * i, 1, 1) = b[i];
  }
  atomy.FFBasic(10, 1, 1) = c;
  atomy.FFra(1, 1) = 0.3f;
  atomy.FFia(1, 1) = 0.4f;
  for (float s : {0.f, 0.13f, 0.5f, 1.1f}) EXPECT_NEAR(fourformfactor(1, s), std::hypot(f(s) + 0.3f, 0.4f), 1e-5) << s;
  atomy.FFType = 121;
  for (int k = 1; k <= 121; ++k) atomy.FFBasic(k, 1, 1) = f(0.05f * (k - 1));
  atomy.FFra(1, 1) = atomy.FFia(1, 1) = 0.f;
  // Four-point Lagrange interpolation through the table point at or below s and three above.
  for (float s : {0.013f, 0.37f, 1.234f}) {
    const int first = static_cast<int>(s / 0.05f);
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
      double w = 1;
      for (int j = 0; j < 4; ++j)
        if (j != i) w *= (s / 0.05 - (first + j)) / (i - j);
      sum += w * f(0.05f * (first + i));
    }
    EXPECT_NEAR(fourformfactor(1, s), sum, 2e-5) << s;
    EXPECT_NEAR(fourformfactor(1, s), f(s), 5e-3) << s;
  }
}

}  // namespace
