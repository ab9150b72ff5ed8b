// Basins: gradient paths against numpy Runge-Kutta paths, the order of the traced points, the
// capture tests, the lost-path warning and the point properties.
#include <gtest/gtest.h>

#include <cmath>

#include "contour/topology/chdsearchsource.h"
#include "contour/topology/chdzfsdetermination.h"
#include "contour/topology/chdgetrhoanddrho.h"
#include "crystal/maths/gauleg.h"
#include "contour/multipole_model.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "platform/blocks/units.h"

using namespace vorn;
using namespace mptest;

namespace {

struct Grid {
  std::vector<float> xyz;  // Cartesian
  std::vector<int> state;
};

// The cell of two spherical atoms of tests/data/contour/basin_paths.txt.
Grid basinmodel() {
  resetall();
  std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/basin_paths.txt");
  EXPECT_TRUE(in.good());
  Grid g;
  int nat = 0;
  for (std::string l; std::getline(in, l);) {
    std::istringstream s(l);
    std::string key;
    s >> key;
    if (key == "cell") {
      double c[6];
      for (double& e : c) s >> e;
      setcell(c[0], c[1], c[2], c[3], c[4], c[5]);
    } else if (key == "cutoff") {
      s >> pdf.AtomCutoff;
    } else if (key == "step") {
      s >> intprop.PathStep;
    } else if (key == "atom") {
      const int a = ++nat;
      float zc, zv;
      int nc, nv;
      s >> cm4.AtX(1, a) >> cm4.AtX(2, a) >> cm4.AtX(3, a) >> cm4.A0(a) >> cm4.Phason(a) >>
          cm4.Kappa(a) >> zc >> nc >> zv >> nv >> intprop.BetaRad(a);
      cm4.AtType(a) = a;
      cm4.Ai(a) = 1.f;
      symms.SiteMult(a) = 1.f;
      setslatertables(a, zc, nc, zv, nv);
      atchd.NAtChd = a;
      for (int k = 1; k <= 3; ++k) atchd.XChd(k, a) = cm4.AtX(k, a);
      atchd.IAtChd(a) = a;
      atchd.ISymChd(a) = 1;
      float c[3];
      mulvec(&metrics.OrthoMat(1, 1, 1, 1), &cm4.AtX(1, a), c);
      for (int k = 1; k <= 3; ++k) intprop.XCart(k, a) = c[k - 1];
    } else if (key == "point") {
      float x[3], c[3];
      int st;
      s >> x[0] >> x[1] >> x[2] >> st;
      mulvec(&metrics.OrthoMat(1, 1, 1, 1), x, c);
      g.xyz.insert(g.xyz.end(), c, c + 3);
      g.state.push_back(st);
    }
  }
  cm4.NAtAll = nat;
  intprop.IAtInt = 1;
  return g;
}

}  // namespace

TEST(ChdSearchSource, BasinsAgreeWithRungeKuttaPaths) {
  const Grid g = basinmodel();
  const int n = static_cast<int>(g.state.size());
  ASSERT_EQ(n, 343);
  std::vector<char> done(n, 0);
  std::vector<int> state(n, -1);
  chdsearchsource(g.xyz.data(), reinterpret_cast<const bool*>(done.data()), n, 4, state.data());
  EXPECT_EQ(units.ErrFlag, 0);
  int agree = 0;
  for (int i = 0; i < n; ++i) agree += state[i] == g.state[i];
  EXPECT_GE(agree, static_cast<int>(std::ceil(0.99 * n))) << agree << " of " << n;
}

// Points 2 and 4 of six are skipped: the states of 1, 3, 5, 6 come first, then zeros.
TEST(ChdSearchSource, DonePointsTakeNoPlace) {
  const Grid g = basinmodel();
  // six points with both answers among them
  std::vector<int> pick;
  for (int want : {1, 2, 2, 1, 1, 2})
    for (int i = 0; i < static_cast<int>(g.state.size()); ++i)
      if (g.state[i] == want && std::find(pick.begin(), pick.end(), i) == pick.end()) {
        pick.push_back(i);
        break;
      }
  ASSERT_EQ(pick.size(), 6u);
  std::vector<float> xyz;
  for (int i : pick) xyz.insert(xyz.end(), &g.xyz[3 * i], &g.xyz[3 * i] + 3);
  const bool none[6] = {false, false, false, false, false, false};
  const bool done[6] = {false, true, false, true, false, false};
  int all[6], some[6];
  chdsearchsource(xyz.data(), none, 6, 2, all);
  chdsearchsource(xyz.data(), done, 6, 2, some);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(all[i], g.state[pick[i]]) << i;
  const int expected[6] = {all[0], all[2], all[4], all[5], 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(some[i], expected[i]) << i;
}

TEST(ChdSearchSource, CaptureTests) {
  basinmodel();
  const float* o = &metrics.OrthoMat(1, 1, 1, 1);
  // On the sphere of the basin atom itself, and inside it: state 1.
  float p[9];
  for (int k = 0; k < 3; ++k) p[k] = intprop.XCart(k + 1, 1);
  intprop.BetaRad(1) = 0.5f;
  p[0] += 0.5f;
  for (int k = 0; k < 3; ++k) p[3 + k] = intprop.XCart(k + 1, 1) + (k == 1 ? 0.1f : 0.f);
  // near atom 2: state 2
  for (int k = 0; k < 3; ++k) p[6 + k] = intprop.XCart(k + 1, 2) + (k == 2 ? -0.3f : 0.f);
  int st[3] = {0, 0, 0}, ncapt = 5;
  chdcheckifcaptured(p, st, 3, ncapt, 0);
  EXPECT_EQ(st[0], 1);
  EXPECT_EQ(st[1], 1);
  EXPECT_EQ(st[2], 2);
  EXPECT_EQ(ncapt, 8);
  // ended paths are not looked at again
  chdcheckifcaptured(p, st, 3, ncapt, 0);
  EXPECT_EQ(ncapt, 8);

  // Two overlapping spheres: the earlier atom of the list answers.
  atchd.NAtChd = 3;
  for (int k = 1; k <= 3; ++k) atchd.XChd(k, 3) = atchd.XChd(k, 2) + (k == 1 ? 0.02f : 0.f);
  atchd.IAtChd(3) = 1;
  float x[3] = {atchd.XChd(1, 2) + 0.01f, atchd.XChd(2, 2), atchd.XChd(3, 2)};
  EXPECT_EQ(chdcapturedby(x), 2);
  // across the cell edge: the lattice translate of the image counts
  x[0] += 1.f;
  EXPECT_EQ(chdcapturedby(x), 2);
  x[0] = atchd.XChd(1, 2) + 0.5f;
  EXPECT_EQ(chdcapturedby(x), 0);
  (void)o;

  // Far from every sphere after more than 15 A: the path did not converge; it is counted once
  // with the basin, ends as another atom's and says nothing of its own.
  float far[3];
  const float xf[3] = {0.8f, 0.9f, 0.05f};
  mulvec(o, xf, far);
  ASSERT_EQ(chdcapturedby(xf), 0);
  int sf = 0, nf = 0;
  intprop.NLost = 0;
  consolecapturestart();
  chdcheckifcaptured(far, &sf, 1, nf, static_cast<int>(15.f / intprop.PathStep));
  EXPECT_EQ(sf, 0);
  EXPECT_EQ(intprop.NLost, 0);
  chdcheckifcaptured(far, &sf, 1, nf, static_cast<int>(15.f / intprop.PathStep) + 1);
  chdcheckifcaptured(far, &sf, 1, nf, static_cast<int>(15.f / intprop.PathStep) + 2);
  const std::string said = consolecapturestop();
  EXPECT_EQ(sf, 2);
  EXPECT_EQ(nf, 1);
  EXPECT_EQ(intprop.NLost, 1);
  EXPECT_EQ(said, "");
  EXPECT_EQ(units.ErrFlag, 0);
}

// A start inside the basin atom's sphere ends after the first start-up step.
TEST(ChdSearchSource, StartInsideTheCaptureSphere) {
  basinmodel();
  float p[3];
  for (int k = 0; k < 3; ++k) p[k] = intprop.XCart(k + 1, 1) + 0.05f;
  const bool done[1] = {false};
  int st[1] = {-1};
  chdsearchsource(p, done, 1, 3, st);
  EXPECT_EQ(st[0], 1);
}

TEST(ChdCalcProperties, FirstElementIsTheDensity) {
  resetall();
  const float val[20] = {1.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<float> props(120, -1.f);
  intprop.ProgInt = -1;
  chdcalcproperties(val, nullptr, props.data(), 2);
  EXPECT_EQ(props[0], 1.5f);
  EXPECT_EQ(props[60], 2.5f);
  EXPECT_EQ(units.ErrFlag, 0);
  // with a progress count (no window in the tests) the count is left where it was
  intprop.ProgInt = 7;
  chdcalcproperties(val, nullptr, props.data(), 2);
  EXPECT_EQ(intprop.ProgInt, 7);
  EXPECT_EQ(props[60], 2.5f);
}

// Around one spherical atom the path is the radial line, a step of PathStep at a time: a
// capture sphere of 1e-5 A on the line eight steps down catches it, one moved 3e-5 A off the
// line does not, and the path ends at the atom.
TEST(ChdSearchSource, PathOfOneSphericalAtomIsTheRadialMarch) {
  for (float off : {0.f, 3e-5f}) {
    resetall();
    setcell(30.0, 31.0, 32.0, 90.0, 90.0, 90.0);
    setslatertables(1, 6.f, 0, 3.f, 2);
    cm4.NAtAll = 2;
    for (int a = 1; a <= 2; ++a) {
      cm4.AtType(a) = 1;
      cm4.Kappa(a) = 1.f;
      cm4.A0(a) = 2.f;
      cm4.Phason(a) = 4.f;
      cm4.Ai(a) = a == 1 ? 1.f : 0.f;  // the second one only marks a place
      symms.SiteMult(a) = 1.f;
    }
    pdf.AtomCutoff = 5.f;
    intprop.PathStep = 0.05f;
    intprop.IAtInt = 1;
    intprop.BetaRad(1) = 0.2f;
    intprop.BetaRad(2) = 1e-5f;
    const float atom[3] = {2.f, 2.5f, 3.f};
    const float dir[3] = {0.48f, 0.6f, 0.64f};  // unit
    const float start[3] = {atom[0] + 1.2f * dir[0], atom[1] + 1.2f * dir[1], atom[2] + 1.2f * dir[2]};
    for (int k = 1; k <= 3; ++k) intprop.XCart(k, 1) = atom[k - 1];
    // a direction across the line: (0.8, -0.6, 0) is normal to dir
    const float across[3] = {0.8f, -0.6f, 0.f};
    float mark[3];
    for (int k = 0; k < 3; ++k)
      mark[k] = start[k] - 8.f * intprop.PathStep * dir[k] + off * across[k];
    atchd.NAtChd = 2;
    const float* oi = &metrics.OrthoMatInv(1, 1, 1, 1);
    mulvec(oi, mark, &atchd.XChd(1, 1));
    mulvec(oi, atom, &atchd.XChd(1, 2));
    atchd.IAtChd(1) = 2;
    atchd.IAtChd(2) = 1;
    atchd.ISymChd(1) = atchd.ISymChd(2) = 1;
    const bool done[1] = {false};
    int st[1] = {-1};
    chdsearchsource(start, done, 1, 3, st);
    EXPECT_EQ(st[0], off == 0.f ? 2 : 1) << off;
  }
}

// The first trial point of a zero-flux ray lies a whole number of path steps out from the
// capture sphere (beta radius + 1 Bohr), so a radial path ends right on the sphere's surface,
// where the Cartesian test and the test in cell fractions round apart: every ray of one
// spherical atom still ends in its own sphere, at every corner of the cell.
TEST(ChdSearchSource, RadialPathsEndOnTheOwnSphere) {
  for (const float* site : {(const float[3]){0.5f, 0.5f, 0.5f}, (const float[3]){0.f, 0.f, 0.f}}) {
    resetall();
    setcell(5.6402, 5.6402, 5.6402, 90.0, 90.0, 90.0);
    setslatertables(1, 17.f, 0, 6.f, 2);
    cm4.NAtAll = 1;
    cm4.AtType(1) = 1;
    cm4.Kappa(1) = 1.f;
    cm4.A0(1) = 10.f;
    cm4.Phason(1) = 8.f;
    cm4.Ai(1) = 1.f;
    symms.SiteMult(1) = 1.f;
    pdf.AtomCutoff = 2.8f;
    intprop.PathStep = 0.025f * 0.52917701f;
    intprop.IAtInt = 1;
    intprop.BetaRad(1) = 0.8f * (0.8f - intprop.PathStep);
    atchd.NAtChd = 1;
    for (int k = 1; k <= 3; ++k) atchd.XChd(k, 1) = cm4.AtX(k, 1) = site[k - 1];
    atchd.IAtChd(1) = 1;
    atchd.ISymChd(1) = 1;
    float c[3];
    mulvec(&metrics.OrthoMat(1, 1, 1, 1), site, c);
    for (int k = 1; k <= 3; ++k) intprop.XCart(k, 1) = c[k - 1];
    // 32 x 24 directions, as the rays of the default grid
    std::vector<float> xyz;
    const float r = intprop.BetaRad(1) + 40.f * intprop.PathStep;
    for (int it = 0; it < 24; ++it)
      for (int ip = 0; ip < 32; ++ip) {
        const float th = kPiF * (it + 0.5f) / 24.f, ph = kTwoPiF * (ip + 0.5f) / 32.f;
        const float u[3] = {std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)};
        for (int k = 0; k < 3; ++k) xyz.push_back(c[k] + r * u[k]);
      }
    const int n = static_cast<int>(xyz.size() / 3);
    std::vector<char> done(n, 0);
    std::vector<int> state(n, -1);
    chdsearchsource(xyz.data(), reinterpret_cast<const bool*>(done.data()), n, 5, state.data());
    EXPECT_EQ(units.ErrFlag, 0);
    int own = 0;
    for (int s : state) own += s == 1;
    EXPECT_EQ(own, n) << site[0];
  }
}

// The repair of isolated long rays in one phi-slice of pass 1, against the slice integrated ray
// by ray with the radii expected (Simpson on 4000 steps, one spherical atom in a 30 A cell): a
// ray at RZfsMax between two short ones is interpolated over the node angles, in theta inside
// the slice and in phi for the first and the last theta; a long ray beside an equally long one,
// and the first and last theta of the first and last slices, stay as they are; RZfs keeps the
// stored radii.
TEST(ChdIntThr, IsolatedLongRaysAreInterpolated) {
  resetall();
  setcell(30.0, 30.0, 30.0, 90.0, 90.0, 90.0);
  setslatertables(1, 6.f, 0, 3.f, 2);
  cm4.NAtAll = 1;
  cm4.AtType(1) = 1;
  cm4.Kappa(1) = 1.f;
  cm4.A0(1) = 2.f;
  cm4.Phason(1) = 4.f;
  cm4.Ai(1) = 1.f;
  symms.SiteMult(1) = 1.f;
  pdf.AtomCutoff = 8.f;
  intprop = Intprop();
  intprop.IAtInt = 1;
  intprop.IPass = 1;
  intprop.BetaRad(1) = 0.3f;
  const float site[3] = {0.5f, 0.5f, 0.5f};
  atchd.NAtChd = 1;
  for (int k = 1; k <= 3; ++k) atchd.XChd(k, 1) = cm4.AtX(k, 1) = site[k - 1];
  atchd.IAtChd(1) = 1;
  atchd.ISymChd(1) = 1;
  float c[3];
  mulvec(&metrics.OrthoMat(1, 1, 1, 1), site, c);
  for (int k = 1; k <= 3; ++k) intprop.XCart(k, 1) = c[k - 1];
  const int np = 4, nt = 5;
  intprop.NPhi = np;
  intprop.NTheta = nt;
  std::vector<float> wphi(np), wtheta(nt);
  gauleg(0.f, kTwoPiF, &intprop.PhiNode(1), wphi.data(), np);
  gauleg(0.f, kPiF, &intprop.ThetaNode(1), wtheta.data(), nt);
  for (int i = 1; i <= np; ++i) {
    intprop.CosPhi(i) = std::cos(intprop.PhiNode(i));
    intprop.SinPhi(i) = std::sin(intprop.PhiNode(i));
  }
  for (int i = 1; i <= nt; ++i) {
    intprop.CosTheta(i) = std::cos(intprop.ThetaNode(i));
    intprop.SinTheta(i) = std::sin(intprop.ThetaNode(i));
  }
  const float big = intprop.RZfsMax;
  // The integral of rho r^2 from the beta sphere to R along the ray (theta, phi).
  auto ray = [&](int it, int ip, double R) {
    const int m = 4000;
    const double lo = intprop.BetaRad(1), h = (R - lo) / m;
    const float u[3] = {intprop.SinTheta(it) * intprop.CosPhi(ip), intprop.SinTheta(it) * intprop.SinPhi(ip),
                        intprop.CosTheta(it)};
    std::vector<float> xyz(3 * (m + 1)), val(m + 1);
    for (int k = 0; k <= m; ++k)
      for (int i = 0; i < 3; ++i) xyz[3 * k + i] = c[i] + static_cast<float>(lo + k * h) * u[i];
    chdgetrhoarray(val.data(), xyz.data(), m + 1, 0);
    double s = 0;
    for (int k = 0; k <= m; ++k) {
      const double r = lo + k * h;
      s += (k == 0 || k == m ? 1 : (k % 2 ? 4 : 2)) * val[k] * r * r;
    }
    return s * h / 3;
  };
  auto slice = [&](int ip, const std::vector<double>& radius) {
    double s = 0;
    for (int it = 1; it <= nt; ++it)
      s += ray(it, ip, radius[it - 1]) * intprop.SinTheta(it) * wtheta[it - 1];
    return s;
  };
  auto lerp = [](double a, double b, double ta, double tb, double t) { return a + (b - a) * (t - ta) / (tb - ta); };
  struct Case {
    const char* what;
    int ip;
    std::vector<std::pair<std::pair<int, int>, float>> set;  // (theta, phi) radius
    std::vector<double> expected;                            // radii of the slice ip, -1: see below
  };
  for (int it = 1; it <= nt; ++it)
    for (int ip = 1; ip <= np; ++ip) intprop.RZfs(it, ip) = 1.f + 0.05f * it + 0.02f * ip;
  auto base = [&](int it, int ip) { return 1.0 + 0.05f * it + 0.02f * ip; };
  const double t2 = intprop.ThetaNode(2), t3 = intprop.ThetaNode(3), t4 = intprop.ThetaNode(4);
  const double p1 = intprop.PhiNode(1), p2 = intprop.PhiNode(2), p3 = intprop.PhiNode(3);
  const std::vector<Case> cases = {
      {"inner theta, between short rays", 2, {{{3, 2}, big}},
       {base(1, 2), base(2, 2), lerp(base(2, 2), base(4, 2), t2, t4, t3), base(4, 2), base(5, 2)}},
      {"beside an equally long ray", 2, {{{3, 2}, big}, {{4, 2}, big}},
       {base(1, 2), base(2, 2), big, big, base(5, 2)}},
      {"first theta, in phi", 2, {{{1, 2}, big}},
       {lerp(base(1, 1), base(1, 3), p1, p3, p2), base(2, 2), base(3, 2), base(4, 2), base(5, 2)}},
      {"first theta of the first slice", 1, {{{1, 1}, big}},
       {big, base(2, 1), base(3, 1), base(4, 1), base(5, 1)}},
      {"last theta of the last slice", 4, {{{5, 4}, big}},
       {base(1, 4), base(2, 4), base(3, 4), base(4, 4), big}},
  };
  for (const Case& k : cases) {
    for (int it = 1; it <= nt; ++it)
      for (int ip = 1; ip <= np; ++ip) intprop.RZfs(it, ip) = static_cast<float>(base(it, ip));
    for (const auto& [at, r] : k.set) intprop.RZfs(at.first, at.second) = r;
    float sums[60];
    chdintthr(k.ip, sums, wtheta.data());
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_NEAR(sums[0], slice(k.ip, k.expected), 1e-4 * sums[0]) << k.what;
    for (const auto& [at, r] : k.set) EXPECT_EQ(intprop.RZfs(at.first, at.second), r) << k.what;
  }
}
