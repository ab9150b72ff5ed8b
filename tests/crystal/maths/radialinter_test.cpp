// Interpolation in radial density tables: the logarithm where the four nodes fall off with a
// convex logarithm (core densities near their nucleus), the plain four-point polynomial
// elsewhere, bit for bit.
#include "crystal/maths/radialinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "crystal/maths/finter.h"

using namespace vorn;

namespace {

constexpr float Step = 1.f / 30.f;
constexpr int Points = 240;

std::vector<float> table(const std::function<double(double)>& f) {
  std::vector<float> t(Points);
  for (int i = 0; i < Points; ++i) t[static_cast<std::size_t>(i)] = static_cast<float>(f(i * double(Step)));
  return t;
}

TEST(RadialInter, CoreDensityFollowsTheLogarithm) {
  // 1s and 2s-like terms of a chlorine core (exponents 62 and 21 1/A): the polynomial overshoots
  // by more than 10 % between the first nodes, the logarithm stays within 2 %.
  const auto core = [](double r) { return 900. * std::exp(-62. * r) + 40. * std::exp(-21. * r); };
  const std::vector<float> t = table(core);
  double worstlog = 0., worstpoly = 0.;
  for (int k = 0; k <= 300; ++k) {
    const float r = 0.001f * static_cast<float>(k);
    const double exact = core(r);
    worstlog = std::max(worstlog, std::fabs(radialtab(r, t.data(), Step, Points) / exact - 1.));
    worstpoly = std::max(worstpoly, std::fabs(finter(r, t.data(), Step, Points) / exact - 1.));
  }
  EXPECT_LT(worstlog, 2e-2);
  EXPECT_GT(worstpoly, 0.1);
  // A falling derivative table (negative values, an exactly straight logarithm) likewise.
  const std::vector<float> d = table([&](double r) { return -62. * 900. * std::exp(-62. * r); });
  const float r = 0.05f;
  EXPECT_NEAR(radialtab(r, d.data(), Step, Points) / (-62. * 900. * std::exp(-62. * r)), 1., 1e-4);
}

TEST(RadialInter, OtherStretchesKeepThePolynomial) {
  struct Case {
    const char* what;
    std::function<double(double)> f;
  } cases[] = {
      {"constant", [](double) { return 1.; }},
      {"cubic to zero at 4.5 A (log-concave)", [](double r) { return std::pow(std::max(4.5 - r, 0.), 3.) / 91.125; }},
      {"valence shell with a node", [](double r) { return std::pow((1. - 3. * r) * std::exp(-2. * r), 2.); }},
      {"rising Slater density", [](double r) { return r * r * std::exp(-4. * r); }},
      {"sign change", [](double r) { return std::cos(3. * r); }},
  };
  for (const Case& c : cases) {
    const std::vector<float> t = table(c.f);
    for (int k = 0; k <= 800; ++k) {
      const float r = 0.01f * static_cast<float>(k);
      const float poly = finter(r, t.data(), Step, Points);
      float v[4], w[4] = {0.25f, 0.25f, 0.25f, 0.25f}, out = 0.f;
      for (int j = 0; j < 4; ++j) v[j] = t[static_cast<std::size_t>(std::min(static_cast<int>(r / Step) + j, Points - 1))];
      if (loginter(v, w, out)) continue;  // a falling log-convex stretch, e.g. the Slater tail
      EXPECT_EQ(radialtab(r, t.data(), Step, Points), poly) << c.what << " " << r;
    }
  }
  // Past the end the nodes repeat the last value: no fall-off, the polynomial's end value.
  const std::vector<float> t = table([](double r) { return std::exp(-r); });
  EXPECT_EQ(radialtab(9.f, t.data(), Step, Points), t.back());
}

}  // namespace
