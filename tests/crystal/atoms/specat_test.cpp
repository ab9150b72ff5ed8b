#include <gtest/gtest.h>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/atoms/specat.h"
#include "crystal/atoms/symms.h"
#include "crystal/sitesetup.h"

using namespace vorn;

// Atoms on cctbx's exact special sites: SiteMult is the order of the site-symmetry group,
// and the variants kept as representatives give the multiplicity with the centring.
TEST(Specat, SiteOrdersAgainstCctbx) {
  int checked = 0;
  for (const auto& g : sitesgroups()) {
    for (int implied = 0; implied <= (g.origincentric ? 1 : 0); ++implied) {
      g.load(implied == 1);
      for (const auto& site : g.sites) sitesatom("A", site.exact[0], site.exact[1], site.exact[2]);
      sitesatom("G", g.general[0], g.general[1], g.general[2]);
      sitesdone();
      specat();
      const int nvar = (3 - symm.ICentro) * symm.NSymm;
      for (int a = 1; a <= cm4.NAtAll; ++a) {
        SCOPED_TRACE(g.symbol + " atom " + std::to_string(a) + (implied ? " implied" : ""));
        const int order = a <= int(g.sites.size()) ? g.sites[a - 1].order : 1;
        EXPECT_EQ(symms.SiteMult(a), float(order));
        const bool inversion = implied == 1 && symms.SiteOpList(2, a) == -1;
        EXPECT_EQ(symms.NSiteOp(a), inversion ? order / 2 : order);
        int kept = 0;
        for (int m = 1; m <= nvar; ++m) {
          const int v = symms.SiteOpList(m, a);
          if (v > 0) {
            EXPECT_EQ(v, m);
            ++kept;
          } else {
            EXPECT_LT(-v, m);
            EXPECT_GT(symms.SiteOpList(-v, a), 0);  // points to a representative
          }
        }
        EXPECT_EQ(kept * order, nvar);
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 150);
}

TEST(Specat, InversionCentreAndGeneralPosition) {
  sitesreset(3);
  sitescell(6.f, 7.f, 8.f, 90.f, 95.f, 90.f);
  symm.ICentro = 1;
  ASSERT_TRUE(sitesop("x y z"));
  ASSERT_TRUE(sitesop("-x y+1/2 -z+1/2"));
  sitesatom("Fe1", 0.5f, 0.f, 0.f);
  sitesatom("O1", 0.21f, 0.33f, 0.12f);
  sitesdone();
  specat();
  EXPECT_EQ(symms.SiteOpList(2, 1), -1);
  EXPECT_EQ(symms.SiteMult(1), 2.f);
  EXPECT_EQ(symms.NSiteOp(1), 1);
  EXPECT_EQ(symms.SiteOpList(3, 1), 3);
  EXPECT_EQ(symms.SiteOpList(4, 1), -3);  // -(-x, y+1/2, -z+1/2) gives the image of variant 3
  for (int m = 1; m <= 4; ++m) EXPECT_EQ(symms.SiteOpList(m, 2), m);
  EXPECT_EQ(symms.NSiteOp(2), 1);
  EXPECT_EQ(symms.SiteMult(2), 1.f);
}

namespace {

// A (3+1)-dimensional group with 64 stored operators and the inversion implied (128 variants):
// the 16 rotations of 4/mmm, x4 carried with the sign of the rotation's c component, each
// with the x4 translations 0, 1/4, 1/2, 3/4.
void bigsuperspacegroup() {
  sitesreset(4, false);
  sitescell(5.f, 5.f, 7.f, 90.f, 90.f, 90.f);
  modul.QVec(3, 1, 1, 1) = 0.31f;
  symm.ICentro = 1;
  const int rot[16][3] = {{1, 2, 3},   {-2, 1, 3},  {-1, -2, 3}, {2, -1, 3},  {1, -2, -3}, {-1, 2, -3},
                          {2, 1, -3},  {-2, -1, -3}, {-1, -2, -3}, {2, -1, -3}, {1, 2, -3},  {-2, 1, -3},
                          {-1, 2, 3},  {1, -2, 3},  {-2, -1, 3}, {2, 1, 3}};
  for (int quarter = 0; quarter < 4; ++quarter) {
    for (const auto& r : rot) {
      float rows[9] = {};
      for (int i = 0; i < 3; ++i) rows[3 * i + std::abs(r[i]) - 1] = r[i] > 0 ? 1.f : -1.f;
      const float t[3] = {0.f, 0.f, 0.f};
      sitesop(rows, t);
      const int n = symm.NSymm;
      symm.SymmRot(16, n, 1, 1) = rows[8];
      symm.SymmTrans(4, n, 1, 1) = 0.25f * quarter;
    }
  }
}

}  // namespace

// 128 variants (beyond the 48 of a space group); the crenel centre takes part in the
// comparison. Run under AddressSanitizer by the sanitizer pass.
TEST(Specat, SuperspaceGroupWithManyVariantsAndCrenelCentre) {
  bigsuperspacegroup();
  ASSERT_EQ(symm.NSymm, 64);
  // kind 1 a crenel, 2 a sawtooth (centre in the first cosine component of its wave).
  struct Case {
    int kind;
    float centre;
    float sitemult;
    int nsiteop;
  } cases[] = {{0, 0.f, 128.f, 64}, {1, 0.1f, 16.f, 16}, {1, 0.f, 32.f, 16},
               {1, 0.25f, 32.f, 32}, {2, 0.1f, 16.f, 16}, {2, 0.5f, 32.f, 16}};
  for (const auto& c : cases) {
    bigsuperspacegroup();
    const int a = sitesatom("Ba1", 0.f, 0.f, 0.f);
    if (c.kind == 1) {
      cm4.ModFun(a, 1) = 1;
      cm4.NWave(a, 1) = 1;
      cm4.OccSin(1, a) = c.centre;
      cm4.OccCos(1, a) = 0.5f;
    } else if (c.kind == 2) {
      cm4.ModFun(a, 2) = 1;
      cm4.NWave(a, 2) = 1;
      cm4.PosCos(1, 1, a) = c.centre;
      cm4.PosCos(2, 1, a) = 0.4f;
    }
    sitesdone();
    specat();
    EXPECT_EQ(symms.SiteMult(a), c.sitemult) << "centre " << c.centre;
    EXPECT_EQ(symms.NSiteOp(a), c.nsiteop) << "centre " << c.centre;
  }
}

// Each atom is judged in its own phase; the caller's phase is current again afterwards.
TEST(Specat, AtomsOfTwoPhases) {
  sitesreset(3);
  sitescell(6.f, 6.f, 6.f, 90.f, 90.f, 90.f);
  symm.ICentro = 1;
  ASSERT_TRUE(sitesop("x y z"));
  sitesatom("Na1", 0.f, 0.f, 0.f);
  sitesdone();
  // Phase 2: P1 without the inversion; the atom there sits on nothing.
  metrics.NPhase = 2;
  restorephase(2);
  symm.ICentro = 2;
  symm.NSymm = 1;
  symm.NLattVec = 1;
  modul.NDim = 3;
  for (int k = 1; k <= 9; ++k) symm.SymmRot(k, 1, 1, 2) = (k % 4 == 1) ? 1.f : 0.f;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) metrics.MetricDir(i, j, 1, 2) = i == j ? 25.f : 0.f;
  const int b = sitesatom("K1", 0.f, 0.f, 0.f);
  cm4.AtPhase(b) = 2;
  savephase();
  restorephase(1);
  specat();
  EXPECT_EQ(metrics.KPhase, 1);
  EXPECT_EQ(symms.SiteMult(1), 2.f);
  EXPECT_EQ(symms.SiteMult(b), 1.f);
  EXPECT_EQ(symms.NSiteOp(b), 1);
}
