// The powder background: function bases over the mapped range, the manual background, against
// numpy values from tools/ref/background_ref.py.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/konst.h"
#include "powder/pwdsetbackground.h"

using namespace vorn;

namespace {

// A profile whose first and last positive points are at first and last, with zero counts and
// excluded (negated) points outside them on both sides.
void profile(float first, float last) {
  resetpwdp();
  const std::vector<std::pair<float, float>> pts = {
      {first - 3.f, 0.f},   {first - 2.f, -40.f}, {first - 1.f, 0.f}, {first, 12.f},
      {0.5f * (first + last), 80.f}, {last, 9.f}, {last + 1.f, -30.f}, {last + 2.f, 0.f}};
  for (const auto& [x, y] : pts) {
    ++pwdp.NPnts;
    pwdp.DegPwd(pwdp.NPnts) = x;
    pwdp.YoPwd(pwdp.NPnts) = y;
  }
}

class Background : public ::testing::Test {
 protected:
  void SetUp() override {
    resetpwdc();
    resetpwdp();
  }
};

TEST_F(Background, AgreesWithNumpyOverCommittedCases) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/background_ref.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int ncase = 0;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    int type = 0, n = 0, nman = 0;
    float first = 0, last = 0, th = 0;
    s >> type >> n >> nman >> first >> last >> th;
    resetpwdc();
    pwdc.BckgType = type;
    pwdc.BckgNum = n;
    double scale = 0.;
    for (int j = 1; j <= n; ++j) s >> pwdc.BckgPar(j);
    pwdc.NManBckg = nman;
    pwdc.ManBckg = nman > 0 ? 1 : 0;
    for (int j = 1; j <= nman; ++j) s >> pwdc.ManBckgX(j) >> pwdc.ManBckgY(j);
    double want = 0.;
    std::vector<double> basis(n);
    s >> want;
    for (double& b : basis) s >> b;
    ASSERT_FALSE(s.fail()) << line;
    SCOPED_TRACE(line);
    profile(first, last);
    pwdsetbackground();
    float bkg = -1.f;
    std::vector<float> f(MaxBckg, -7.f);
    pwdgetbackground(th, bkg, f.data());
    for (int j = 0; j < n; ++j) {
      EXPECT_NEAR(f[j], basis[j], 1e-5 * std::max(1., std::fabs(basis[j])));
      scale += std::fabs(pwdc.BckgPar(j + 1) * basis[j]);
    }
    for (int j = n; j < MaxBckg; ++j) EXPECT_EQ(f[j], -7.f);
    for (int j = 1; j <= nman; ++j) scale = std::max(scale, double(std::fabs(pwdc.ManBckgY(j))));
    EXPECT_NEAR(bkg, want, 1e-5 * std::max(1., std::max(scale, std::fabs(want))));
    ++ncase;
  }
  EXPECT_EQ(ncase, 500);
}

TEST_F(Background, EndsOfTheMeasuredRangeMapOntoTheEndsOfTheBasis) {
  // Legendre/Chebyshev: P1 = T1 = x is -1 and 1 at the first and last positive point; the
  // orthogonal cosine: cos x is 1 and -1 there; GSAS: cos of 2theta in radians.
  struct Case {
    int type;
    float atfirst, atlast;
  };
  const float first = 12.5f, last = 97.25f;
  const std::vector<Case> cases = {{1, -1.f, 1.f},
                                   {2, -1.f, 1.f},
                                   {3, 1.f, -1.f},
                                   {4, std::cos(first * kPiF / 180.f), std::cos(last * kPiF / 180.f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    pwdc.BckgType = c.type;
    pwdc.BckgNum = 2;
    pwdc.BckgPar(1) = 0.f;
    pwdc.BckgPar(2) = 1.f;
    profile(first, last);
    pwdsetbackground();
    float bkg = 0.f, f[MaxBckg];
    pwdgetbackground(first, bkg, f);
    EXPECT_NEAR(bkg, c.atfirst, 2e-6);
    EXPECT_FLOAT_EQ(f[0], 1.f);
    pwdgetbackground(last, bkg, f);
    EXPECT_NEAR(bkg, c.atlast, 2e-6);
  }
}

TEST_F(Background, NoFunctionPartLeavesTheBasisAlone) {
  // bckgnum 0 for every type, and a type outside 1..4: bkg is the manual part only.
  pwdc.ManBckg = 1;
  pwdc.NManBckg = 2;
  pwdc.ManBckgX(1) = 10.f, pwdc.ManBckgY(1) = 100.f;
  pwdc.ManBckgX(2) = 20.f, pwdc.ManBckgY(2) = 200.f;
  profile(5.f, 50.f);
  for (auto [type, n] : std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 5}, {7, 5}}) {
    SCOPED_TRACE(type);
    pwdc.BckgType = type;
    pwdc.BckgNum = n;
    pwdc.BckgPar.fill(3.f);
    pwdsetbackground();
    float bkg = 0.f, f[3] = {-7.f, -7.f, -7.f};
    pwdgetbackground(15.f, bkg, f);
    EXPECT_FLOAT_EQ(bkg, 150.f);
    EXPECT_EQ(f[0], -7.f);
  }
}

TEST_F(Background, MappingWithoutARangeIsZero) {
  // No positive point, or a single one: x = 0, where P1 = 0 and cos 0 = 1.
  pwdc.BckgNum = 2;
  pwdc.BckgPar(1) = 5.f;
  pwdc.BckgPar(2) = 1.f;
  for (int type : {1, 3}) {
    for (float count : {0.f, -3.f}) {
      SCOPED_TRACE(type);
      pwdc.BckgType = type;
      profile(20.f, 30.f);
      pwdp.YoPwd(4) = count;
      pwdp.YoPwd(5) = count;
      pwdp.YoPwd(6) = count == 0.f ? 0.f : 4.f;  // none, or one positive point
      pwdsetbackground();
      float bkg = 0.f, f[2];
      pwdgetbackground(27.f, bkg, f);
      EXPECT_FLOAT_EQ(f[1], type == 1 ? 0.f : 1.f);
    }
  }
}

TEST_F(Background, ManualBackgroundBySegments) {
  struct Case {
    std::vector<std::pair<float, float>> pts;
    float th, want;
  };
  const std::vector<Case> cases = {
      {{}, 10.f, 0.f},
      {{{10.f, 50.f}}, 10.f, 0.f},                             // one point: none
      {{{10.f, 50.f}, {20.f, 70.f}}, 15.f, 60.f},
      {{{10.f, 50.f}, {20.f, 70.f}}, 0.f, 30.f},               // below: first segment extended
      {{{10.f, 50.f}, {20.f, 70.f}}, 30.f, 90.f},              // above: last segment extended
      {{{10.f, 50.f}, {20.f, 70.f}, {40.f, 30.f}}, 20.f, 70.f}, // on a node
      {{{10.f, 50.f}, {20.f, 70.f}, {40.f, 30.f}}, 30.f, 50.f},
      {{{10.f, 50.f}, {20.f, 70.f}, {40.f, 30.f}}, 50.f, 10.f},
      {{{10.f, 50.f}, {10.f, 80.f}, {20.f, 60.f}}, 5.f, 90.f},  // zero-width end segment skipped
      {{{10.f, 50.f}, {20.f, 60.f}, {20.f, 90.f}}, 30.f, 70.f},
      {{{10.f, 50.f}, {10.f, 70.f}}, 30.f, 50.f},                 // no width at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.th);
    pwdc.NManBckg = static_cast<int>(c.pts.size());
    for (int i = 1; i <= pwdc.NManBckg; ++i) {
      pwdc.ManBckgX(i) = c.pts[i - 1].first;
      pwdc.ManBckgY(i) = c.pts[i - 1].second;
    }
    const float v = pwdmanualbackground(c.th);
    EXPECT_FLOAT_EQ(v, c.want);
  }
}

TEST_F(Background, AllPointsIncludingExcludedOnes) {
  pwdc.BckgType = 2;
  pwdc.BckgNum = 3;
  pwdc.BckgPar(1) = 10.f, pwdc.BckgPar(2) = 2.f, pwdc.BckgPar(3) = 1.f;
  profile(10.f, 30.f);
  pwdgetallbackground();
  // x = (2theta - 20)/10; background 10 + 2x + (2x^2 - 1).
  for (int i = 1; i <= pwdp.NPnts; ++i) {
    const float x = (pwdp.DegPwd(i) - 20.f) / 10.f;
    EXPECT_NEAR(pwdp.YbPwd(i), 9.f + 2.f * x + 2.f * x * x, 1e-5) << i;
  }
}

}  // namespace
