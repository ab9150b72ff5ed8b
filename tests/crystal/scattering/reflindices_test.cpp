#include <gtest/gtest.h>

#include <cmath>

#include "crystal/basic.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/metrics/setmet.h"
#include "crystal/refcells.h"

using namespace vorn;

namespace {

void freshmodel(int nd) {
  resetmetrics();
  resetmodul();
  resetcomp();
  resetcommen();
  resetsymm();
  resettwin();
  resetscal();
  resetunits();
  metrics.KPhase = 1;
  comp.NComp = 1;
  modul.NDim = nd;
  modul.NDimI = nd - 3;
  modul.NDimQ = nd * nd;
}

void setcell(float a, float b, float c, float al, float be, float ga) {
  const float cell[6] = {a, b, c, al, be, ga};
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = cell[i - 1];
}

struct Result {
  int ih[6];
  float dev[3];
};

Result search(float h1, float h2, float h3, int maxsat, int mode, const int* start = nullptr,
              bool rejectabsent = false) {
  Result r{};
  for (int i = 0; i < 6; ++i) r.ih[i] = start ? start[i] : -99;
  float h[3] = {h1, h2, h3};
  chngind(h, r.ih, 1, r.dev, maxsat, mode, rejectabsent);
  return r;
}

void expectindices(const Result& r, std::initializer_list<int> want, int n) {
  int i = 0;
  for (int w : want) {
    if (i >= n) break;
    EXPECT_EQ(r.ih[i], w) << "index " << i + 1;
    ++i;
  }
}

}  // namespace

TEST(ReflIndices, SinThetaOverLambdaIsHalfTheInverseSpacing) {
  const auto& cells = refcells();
  ASSERT_EQ(cells.size(), 500u);
  freshmodel(3);
  for (const RefCell& r : cells) {
    setcell(float(r.cell[0]), float(r.cell[1]), float(r.cell[2]), float(r.cell[3]),
            float(r.cell[4]), float(r.cell[5]));
    setmet(0);
    ASSERT_EQ(units.ErrFlag, 0);
    const int ih[6] = {r.hkl[0], r.hkl[1], r.hkl[2], 0, 0, 0};
    float h[3], s, sq;
    fromindsinthl(ih, h, s, sq, 1, 0);
    EXPECT_NEAR(sq, r.invd2 / 4, 1e-5 * r.invd2 / 4);
    EXPECT_NEAR(s, 0.5 * std::sqrt(r.invd2), 1e-5 * s);
    // Mode 1 takes h as passed.
    float h2[3] = {h[0] / 2, h[1] / 2, h[2] / 2}, s2;
    const int none[6] = {999, 999, 999, 999, 999, 999};
    fromindsinthl(none, h2, s2, sq, 1, 1);
    EXPECT_NEAR(s2, s / 2, 1e-5 * s);
  }
  const int zero[6] = {};
  float h[3], s, sq;
  fromindsinthl(zero, h, s, sq, 1, 0);
  EXPECT_EQ(s, 0.f);
}

TEST(ReflIndices, RealIndicesOfSatellites) {
  freshmodel(5);
  const float q[2][3] = {{0.1f, 0.2f, 0.3f}, {0.f, 0.5f, -0.25f}};
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 3; ++i) modul.QVec(i, j, 1, 1) = q[j - 1][i - 1];
  const int ih[6] = {1, -2, 3, 2, -1, 7};  // p is beyond NDim and not used
  float h[3], hc[3];
  indrealfromind(ih, h, 1);
  EXPECT_FLOAT_EQ(h[0], 1.2f);
  EXPECT_FLOAT_EQ(h[1], -2.1f);
  EXPECT_FLOAT_EQ(h[2], 3.85f);
  int ihc[6] = {1, -2, 3, 2, -1, 7};
  float dev[3] = {-5, -5, -5};
  chngind(hc, ihc, 1, dev, 2, 0, false);  // mode 0 is the same conversion, dev untouched
  for (int i = 0; i < 3; ++i) EXPECT_EQ(hc[i], h[i]);
  EXPECT_EQ(dev[0], -5.f);
}

TEST(ReflIndices, BestIndexVectorForARealPosition) {
  // d = 0: the nearest integers; an exactly halfway coordinate is 0.5 off.
  freshmodel(3);
  // A total of exactly one index unit is still a fit.
  Result r = search(1.2f, -2.7f, 0.5f, 2, 1);
  expectindices(r, {1, -3, 1}, 3);
  EXPECT_FLOAT_EQ(r.dev[0], 0.2f);
  EXPECT_FLOAT_EQ(r.dev[1], 0.3f);
  EXPECT_FLOAT_EQ(r.dev[2], 0.5f);
  EXPECT_EQ(r.ih[3], 0);

  // A total misfit above one index unit.
  r = search(0.5f, 0.5f, 0.5f, 2, 1);
  for (float x : r.dev) EXPECT_EQ(x, 1.f);

  // d = 1, q = (0, 0, 0.3): 3.3 = 3 + 1 x 0.3.
  freshmodel(4);
  modul.QVec(3, 1, 1, 1) = 0.3f;
  r = search(1, 2, 3.3f, 1, 1);
  expectindices(r, {1, 2, 3, 1}, 4);
  for (float x : r.dev) EXPECT_EQ(x, 0.f);
  EXPECT_EQ(r.ih[4], 0);
  EXPECT_EQ(r.ih[5], 0);

  // Mode 2 gives the best alternative: 3.3 = 4 - 2 x 0.3 + 0.1.
  const int given[6] = {1, 2, 3, 1, 0, 0};
  r = search(1, 2, 3.3f, 3, 2, given);
  expectindices(r, {1, 2, 4, -2}, 4);
  EXPECT_NEAR(r.dev[2], 0.1f, 1e-6);

  // Fits within 0.001 of each other: the fewer satellites win; a better fit by more wins.
  r = search(0, 0, 0.1505f, 1, 1);  // m = 0 off by 0.1505, m = 1 by 0.1495
  expectindices(r, {0, 0, 0, 0}, 4);
  EXPECT_NEAR(r.dev[2], 0.1505f, 1e-6);
  r = search(0, 0, 0.1506f, 1, 1);  // m = 1 off by 0.1494
  expectindices(r, {0, 0, 0, 1}, 4);
  EXPECT_NEAR(r.dev[2], 0.1494f, 1e-6);
}

TEST(ReflIndices, NoAcceptableCandidateLeavesTheIndices) {
  // Body-centred lattice: h + k + l odd is absent.
  freshmodel(3);
  symm.NLattVec = 2;
  for (int i = 1; i <= 3; ++i) symm.CentrVec(i, 2, 1, 1) = 0.5f;
  const int start[6] = {7, 7, 7, 7, 7, 7};
  Result r = search(1.02f, 0, 0, 2, 1, start, true);
  for (float x : r.dev) EXPECT_EQ(x, 1.f);
  expectindices(r, {7, 7, 7, 7, 7, 7}, 6);
  r = search(1.02f, 1, 0, 2, 1, start, true);
  expectindices(r, {1, 1, 0}, 3);
  EXPECT_NEAR(r.dev[0], 0.02f, 1e-6);
  r = search(1.02f, 0, 0, 2, 1, start, false);  // without the rejection
  expectindices(r, {1, 0, 0}, 3);

  // Mode 2 when the only candidate is the ih passed in.
  const int given[6] = {1, 0, 0, 0, 0, 0};
  r = search(1.02f, 0, 0, 2, 2, given);
  for (float x : r.dev) EXPECT_EQ(x, 1.f);
  expectindices(r, {1, 0, 0, 0, 0, 0}, 6);
}

TEST(ReflIndices, SatelliteInEveryCompositePart) {
  freshmodel(3);
  const int ih3[6] = {1, 2, 3, 0, 0, 0};
  EXPECT_FALSE(crlitissatellite(ih3));

  // Part 2 exchanges a*_1 and q.
  freshmodel(4);
  setcell(4, 6, 7, 90, 90, 90);
  modul.QVec(1, 1, 1, 1) = 0.3f;
  comp.NComp = 2;
  const int swap[16] = {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0};
  for (int k = 0; k < 16; ++k) comp.WMat(k + 1, 2, 1) = float(swap[k]);
  setmet(0);
  ASSERT_EQ(units.ErrFlag, 0);
  const int mainof2[6] = {0, 1, 2, 2, 0, 0}, both[6] = {1, 0, 0, 1, 0, 0}, mainof1[6] = {1, 0, 0, 0, 0, 0};
  EXPECT_FALSE(crlitissatellite(mainof2));
  EXPECT_TRUE(crlitissatellite(both));
  EXPECT_FALSE(crlitissatellite(mainof1));
}

#include "crystal/model/phaseswitch.h"
#include "platform/blocks/konst.h"

namespace {
void setdomain(int t, const float* rows) {
  twin.KPhaseTwin(t) = 1;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) twin.RTw(i, j, t) = rows[(i - 1) * 3 + j - 1];
}
}  // namespace

TEST(ReflIndices, TwinDomainInWhichASpotIsIntegral) {
  // Monoclinic a = 5, c = 7, beta = 100: a two-fold about c sends a to -a + (2 a cos beta / c) c,
  // so the indices of domain 2 are (-h + x l, -k, l) with x = 2 a cos(beta) / c.
  freshmodel(3);
  setcell(5, 6, 7, 90, 100, 90);
  setmet(0);
  savephase();
  const float x = float(2 * 5 * std::cos(100 * kPi / 180) / 7);
  const float unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, twofold[9] = {-1, 0, 0, 0, -1, 0, x, 0, 1};
  twin.NTwin = 2;
  setdomain(1, unit);
  setdomain(2, twofold);
  scal.TwVol(1) = 0.7f;
  scal.TwVol(2) = 0.3f;
  const float tol[3] = {0.05f, 0.05f, 0.05f};
  int ih[6] = {}, itw = -1, found = -1;

  // Domain 2 indices (2, 1, 3): h = -2 + 3x, k = -1, l = 3 in domain 1.
  const float spot2[3] = {-2 + 3 * x, -1, 3};
  indfromindreal(spot2, 0, tol, ih, itw, found, 0.f, false);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(itw, 2);
  expectindices(Result{{ih[0], ih[1], ih[2], 0, 0, 0}, {}}, {2, 1, 3}, 3);

  const float spot1[3] = {1, 2, 3.01f};
  indfromindreal(spot1, 0, tol, ih, itw, found, 0.f, false);
  EXPECT_EQ(itw, 1);
  expectindices(Result{{ih[0], ih[1], ih[2], 0, 0, 0}, {}}, {1, 2, 3}, 3);

  // A volume threshold that domain 2 misses: volmin / NTwin = 0.35 > 0.3.
  indfromindreal(spot2, 0, tol, ih, itw, found, 0.7f, false);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(itw, 0);

  const float nowhere[3] = {0.5f, 0.3f, 0.2f};
  indfromindreal(nowhere, 0, tol, ih, itw, found, 0.f, false);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(metrics.KPhase, 1);
  EXPECT_EQ(metrics.KPhaseSave, 1);
}

TEST(ReflIndices, CompositeSpotIndexedInTheCommonBasis) {
  // Part 2 exchanges a*_1 and q = (0.3, 0, 0): (0.6, 1, 2) is (0, 1, 2, 2) for part 1 and the
  // main reflection (2, 1, 2, 0) of part 2.
  freshmodel(4);
  setcell(4, 6, 7, 90, 90, 90);
  modul.QVec(1, 1, 1, 1) = 0.3f;
  comp.NComp = 2;
  const int swap[16] = {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0};
  for (int k = 0; k < 16; ++k) comp.WMat(k + 1, 2, 1) = float(swap[k]);
  setmet(0);
  ASSERT_EQ(units.ErrFlag, 0);
  savephase();
  const float unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  twin.NTwin = 1;
  setdomain(1, unit);
  const float spot[3] = {0.6f, 1, 2}, tol[3] = {0.01f, 0.01f, 0.01f};
  int ih[6] = {}, itw = -1, found = -1;
  indfromindreal(spot, 2, tol, ih, itw, found, 0.5f, false);  // volmin ignored when untwinned
  EXPECT_EQ(found, 1);
  EXPECT_EQ(itw, 1);
  expectindices(Result{{ih[0], ih[1], ih[2], ih[3], 0, 0}, {}}, {0, 1, 2, 2}, 4);
}
