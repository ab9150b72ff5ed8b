#include <gtest/gtest.h>

#include <cmath>

#include "crystal/basic.h"
#include "crystal/atoms/specpos.h"
#include "crystal/sitesetup.h"

using namespace vorn;

namespace {

// Distance in A between two points modulo the lattice.
float separation(const float* a, const float* b) {
  float d[3];
  for (int k = 0; k < 3; ++k) d[k] = a[k] - b[k] - std::round(a[k] - b[k]);
  float s = 0.f;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) s += d[i - 1] * metrics.MetricDir(i, j, 1, 1) * d[j - 1];
  return std::sqrt(s);
}

}  // namespace

// Points 0.015 A off special positions of 30 groups: the order is cctbx's, and the point lands
// on the site (a fixed point of cctbx's special operator, its exact site when fully fixed).
TEST(Specpos, NearSpecialPositionsAgainstCctbx) {
  const auto& groups = sitesgroups();
  ASSERT_EQ(groups.size(), 30u);
  int checked = 0;
  for (const auto& g : groups) {
    for (int implied = 0; implied <= (g.origincentric ? 1 : 0); ++implied) {
      g.load(implied == 1);
      for (const auto& site : g.sites) {
        SCOPED_TRACE(g.symbol + (implied ? " implied inversion" : ""));
        float x[3] = {site.x[0], site.x[1], site.x[2]};
        int n = 0;
        specpos(x, 1, 0.05f, n);
        EXPECT_EQ(n, site.order);
        float y[3];
        bool fixed = true;
        for (int r = 0; r < 3; ++r) {
          y[r] = site.sop[9 + r];
          for (int c = 0; c < 3; ++c) {
            y[r] += site.sop[3 * r + c] * x[c];
            fixed = fixed && site.sop[3 * r + c] == 0.f;
          }
        }
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(y[k], x[k], 1e-4) << "component " << k + 1;
        if (fixed) {
          for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], site.exact[k], 1e-4);
        }
        EXPECT_LT(separation(x, site.exact), 0.05f);
        ++checked;
      }
      float x[3] = {g.general[0], g.general[1], g.general[2]};
      int n = 0;
      specpos(x, 1, 0.05f, n);
      EXPECT_EQ(n, 1) << g.symbol;
      for (int k = 0; k < 3; ++k) EXPECT_EQ(x[k], g.general[k]);
    }
  }
  EXPECT_GT(checked, 150);
}

// P-1 in a 10 A cell: the inversion maps (0.01, 0, 0) 0.2 A away, (0.001, 0, 0) 0.02 A away.
TEST(Specpos, ToleranceDecidesAndIsInclusive) {
  sitesreset(3);
  sitescell(10.f, 10.f, 10.f, 90.f, 90.f, 90.f);
  symm.ICentro = 1;
  ASSERT_TRUE(sitesop("x y z"));
  struct Case {
    float x, tol;
    int n;
    float moved;
  } cases[] = {{0.01f, 0.05f, 1, 0.01f}, {0.001f, 0.05f, 2, 0.f}, {0.001f, 0.f, 1, 0.001f},
               {0.f, 0.f, 2, 0.f}, {0.0025f, 0.05f, 2, 0.f}};
  for (const auto& c : cases) {
    float x[3] = {c.x, 0.f, 0.f};
    int n = 0;
    specpos(x, 1, c.tol, n);
    EXPECT_EQ(n, c.n) << c.x << " tol " << c.tol;
    EXPECT_FLOAT_EQ(x[0], c.moved);
    EXPECT_EQ(x[1], 0.f);
  }
}

// Pairs of variant and centring count: a point on a twofold axis of C2 gives 2.
TEST(Specpos, CountsCentringPairs) {
  sitesreset(3);
  sitescell(8.f, 9.f, 10.f, 90.f, 100.f, 90.f);
  ASSERT_TRUE(sitesop("x y z"));
  ASSERT_TRUE(sitesop("-x y -z"));
  sitescentring({0.5f, 0.5f, 0.f});
  float x[3] = {0.0005f, 0.3f, 0.5004f};
  int n = 0;
  specpos(x, 1, 0.05f, n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(x[0], 0.f);
  EXPECT_FLOAT_EQ(x[1], 0.3f);
  EXPECT_FLOAT_EQ(x[2], 0.5f);
}
