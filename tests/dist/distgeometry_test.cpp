// The geometry kernels against cctbx and gemmi (torsions) and numpy's SVD (planes), in a
// triclinic cell; the clamps of the angle kernel by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/comp.h"
#include "crystal/model/commen.h"
#include "crystal/metrics/setmet.h"
#include "dist/dist.h"
#include "dist/distgeometry.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/konst.h"
#include "platform/blocks/units.h"
#include "platform/refdata.h"

using namespace vorn;

namespace {

// Builds a cell and runs the angle, torsion and best-plane kernels in it, comparing them with hand
// values or with lines of a reference file whose first line is the cell. cellfrom clears the
// shared blocks, reads six cell parameters into metrics.CellDir and calls setmet, so it has to run
// before a kernel or a read of MetricDir or MetricRec. Torsion s.u.s also travel through shared
// state, angles.TorsSig, while the other inputs are plain arguments.
void cellfrom(const std::string& line) {
  resetmetrics();
  resetmodul();
  resetcomp();
  resetcommen();
  resetunits();
  resetangles();
  std::istringstream s(line);
  for (int i = 1; i <= 6; ++i) s >> metrics.CellDir(i, 1, 1);
  setmet(0);
}

TEST(DistGeometry, AngleClampsAndZeroBonds) {
  cellfrom("5 6 7 90 90 90");
  const float s[9] = {0.001f, 0.001f, 0.001f, 0.002f, 0.002f, 0.002f, 0.001f, 0.001f, 0.001f};
  struct Case {
    float u[3], v[3], angle;
  } cases[] = {
      {{0.2f, 0.f, 0.f}, {0.3f, 0.f, 0.f}, 0.f},      // parallel
      {{0.2f, 0.f, 0.f}, {-0.3f, 0.f, 0.f}, 180.f},   // antiparallel
      {{0.2f, 0.f, 0.f}, {0.f, 0.25f, 0.f}, 90.f},    // perpendicular
      {{0.2f, 0.f, 0.f}, {1e-7f, 0.25f, 0.f}, 90.f},  // |cos| below 0.0001
      {{0.f, 0.f, 0.f}, {0.f, 0.25f, 0.f}, 0.f},      // a bond of zero length
  };
  // distang takes the products with the metric ready made: gu = G u and uu = u.G u. For the first
  // case a = 5 gives gu[0] = 25 * 0.2 = 5 and uu = 1, gv[0] = 7.5 and vv = 2.25, so u.gv = 1.5 =
  // sqrt(uu vv) and the cosine is 1.
  for (const Case& c : cases) {
    float gu[3], gv[3], uu = 0.f, vv = 0.f;
    for (int r = 0; r < 3; ++r) {
      gu[r] = gv[r] = 0.f;
      for (int k = 0; k < 3; ++k) {
        gu[r] += metrics.MetricDir(r + 1, k + 1, 1, 1) * c.u[k];
        gv[r] += metrics.MetricDir(r + 1, k + 1, 1, 1) * c.v[k];
      }
      uu += c.u[r] * gu[r];
      vv += c.v[r] * gv[r];
    }
    // Started at -1, which no case expects, so an output the kernel leaves unset fails the test.
    float angle = -1.f, su = -1.f;
    distang(c.u, gu, gv, uu, vv, s, angle, su);
    // Exact equality is meant: the clamps return 0, 90 and 180 themselves, with s.u. 0 although
    // the input s.u.s are not zero.
    EXPECT_EQ(angle, c.angle) << c.v[0];
    EXPECT_EQ(su, 0.f) << c.v[0];
  }
}

TEST(DistGeometry, TorsionsEqualCctbxAndGemmi) {
  const std::vector<std::string> l = vorntest::reflines("torsions.txt");
  ASSERT_GT(l.size(), 30u);
  cellfrom(l[0]);
  for (std::size_t n = 1; n < l.size(); ++n) {
    std::istringstream s(l[n]);
    float x[12], sx[12];
    double tau, stau, gemmitau;
    for (float& v : x) s >> v;
    for (float& v : sx) s >> v;
    s >> tau >> stau >> gemmitau;
    // TorsSig counts from 1 and is not an argument of torsionangle, so it must be filled before
    // the call.
    for (int k = 0; k < 12; ++k) angles.TorsSig(k + 1) = sx[k];
    float t = 0.f, st = 0.f;
    torsionangle(x, 1, t, st);
    // 180 and -180 are one angle.
    const double diff = std::remainder(t - tau, 360.);
    // The remainder folds the difference into -180 to 180: 179.998 against -179.999 differs by
    // 359.997, which becomes -0.003.
    EXPECT_NEAR(diff, 0., 0.01) << l[n];
    EXPECT_NEAR(std::remainder(t - gemmitau, 360.), 0., 0.01) << l[n];
    // True when tau lies within 0.001 degrees of 0 or 180; the s.u. comparisons are left out
    // there.
    const bool planar = std::fabs(std::fabs(tau) - 90.) > 89.999;
    if (!planar) {
      EXPECT_NEAR(st, stau, 1e-3 * stau) << l[n];
    }
    // The chain read backwards has the same torsion angle.
    float y[12], sy[12];
    for (int a = 0; a < 4; ++a)
      for (int k = 0; k < 3; ++k) {
        y[3 * a + k] = x[3 * (3 - a) + k];
        sy[3 * a + k] = sx[3 * (3 - a) + k];
      }
    // The s.u.s must be reversed together with the atoms; otherwise the second call would still
    // use those of the forward chain.
    for (int k = 0; k < 12; ++k) angles.TorsSig(k + 1) = sy[k];
    float tb = 0.f, stb = 0.f;
    torsionangle(y, 1, tb, stb);
    EXPECT_NEAR(std::remainder(tb - t, 360.), 0., 0.001) << l[n];
    if (!planar) {
      EXPECT_NEAR(stb, st, 1e-4 * st) << l[n];
    }
  }
}

TEST(DistGeometry, BestPlanesEqualTheSvd) {
  const std::vector<std::string> l = vorntest::reflines("planes.txt");
  ASSERT_FALSE(l.empty());
  cellfrom(l[0]);
  std::size_t at = 1;
  int planes = 0;
  // Each block holds the two counts, nall atom lines, the reference normal and one line of nall
  // distances. The fitted atoms come first, and nall may not exceed 20, the size of dref, dist and
  // sdist.
  while (at < l.size()) {
    int nfit = 0, nall = 0;
    std::istringstream(l[at++]) >> nfit >> nall;
    std::vector<float> x(3 * static_cast<std::size_t>(nall)), sx(x.size(), 0.0015f);
    for (int i = 0; i < nall; ++i) {
      std::istringstream s(l[at++]);
      s >> x[3 * i] >> x[3 * i + 1] >> x[3 * i + 2];
    }
    double ref[3], dref[20];
    std::istringstream(l[at++]) >> ref[0] >> ref[1] >> ref[2];
    std::istringstream ds(l[at++]);
    for (int i = 0; i < nall; ++i) ds >> dref[i];
    SCOPED_TRACE(planes);
    for (int weighted : {0, 1}) {
      float plane[4], cov[3], chi2 = -1.f, dist[20];
      int esd[4], sdist[20];
      distgetonebestplane(x.data(), sx.data(), nfit, nall, weighted, 1, plane, cov, esd, chi2, dist, sdist);
      // The angle between the unit normals from the length of their difference in the
      // reciprocal metric (an arc cosine near 1 would lose it to the rounding of floats).
      double d2 = 0.;
      for (int r = 1; r <= 3; ++r)
        for (int k = 1; k <= 3; ++k) d2 += (plane[r - 1] - ref[r - 1]) * metrics.MetricRec(r, k, 1, 1) * (plane[k - 1] - ref[k - 1]);
      // Unit normals at an angle a differ by a vector of length 2 sin(a/2): a length of 1e-4 gives
      // 0.0057 degrees. The fmin keeps rounding from pushing the arc sine's argument above 1.
      const double deg = 2. * std::asin(std::fmin(std::sqrt(d2) / 2., 1.)) * 180. / kPi;
      // Equal s.u.s give every atom one weight: the weighted plane is the plain one.
      EXPECT_LT(deg, 0.01);
      // Fixes the sign of the normal; the opposite one would describe the same plane but lie 180
      // degrees from the reference and reverse the signs of the distances.
      EXPECT_GE(plane[0], 0.f);
      for (int i = 0; i < nall; ++i) EXPECT_NEAR(dist[i], dref[i], 1e-4) << i;
      // The plane passes through the weighted centroid: plane(4) = -c.n.
      double sum = plane[3];
      for (int i = 0; i < nfit; ++i)
        for (int k = 0; k < 3; ++k) sum += x[3 * i + k] * plane[k] / nfit;
      if (weighted == 0) {
        EXPECT_NEAR(sum, 0., 1e-5);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(esd[k], 0);
        for (int i = 0; i < nall; ++i) EXPECT_EQ(sdist[i], 0);
        for (float v : cov) EXPECT_EQ(v, 0.f);
      } else {
        EXPECT_GT(esd[0] + esd[1] + esd[2], 0);
        for (int i = 0; i < nall; ++i) EXPECT_GT(sdist[i], 0);
      }
      // Three atoms define their plane exactly, so only their own distances vanish; further atoms
      // of the block may lie off it.
      if (nfit == 3) {
        EXPECT_NEAR(chi2, 0.f, 1e-6f);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(dist[i], 0.f, 1e-5f);
      } else {
        double s2 = 0.;
        for (int i = 0; i < nfit; ++i) s2 += dist[i] * dist[i];
        if (weighted == 0) {
          EXPECT_NEAR(chi2, s2, 1e-5 + 1e-4 * s2);
        }
      }
    }
    ++planes;
  }
  // Guards against a reference file that ends early or is read out of step.
  EXPECT_EQ(planes, 4);
}

}  // namespace
