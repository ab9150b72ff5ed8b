// Distances, bond-valence sums and angles against t of Fe1 in tests/data/dist/mod31 through the
// distance component, against the images of tools/ref/rivavo_distances.py.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/scattering/bondval.h"
#include "platform/blocks/konst.h"
#include "rivavo_scratch.h"

using namespace rivavotest;

namespace {

constexpr int NPoints = 21;

// One neighbour of the central atom, sampled along t. The arrays have no initial values, so an
// Image is usable only once reference() has read all its rows.
struct Image {
  std::string neighbour;
  double dbasic = 0.;
  double occc[NPoints], occn[NPoints], pc[NPoints][3], p[NPoints][3];
};

struct Reference {
  // Metric tensor by rows: element (r, c) is G[3 * r + c].
  double G[9];
  std::vector<Image> images;
  // Takes fractional coordinates and returns the root of d'Gd, so oblique cells need no special
  // case. With G[0] = 4 and a difference of (0.5, 0, 0) the sum is 0.5 * 4 * 0.5 = 1 and the
  // length 1.
  double length(const double* a, const double* b) const {
    double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]}, s = 0.;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) s += d[r] * G[3 * r + c] * d[c];
    return std::sqrt(s);
  }
  double distance(const Image& im, int k) const { return length(im.p[k], im.pc[k]); }
  // Angle in degrees at the central atom. Both vectors start from the centre stored in a, so a and
  // b must be images around the same atom, and neither may coincide with it, or the division is by
  // zero.
  double angle(const Image& a, const Image& b, int k) const {
    double u[3], v[3], uv = 0., uu = 0., vv = 0.;
    for (int i = 0; i < 3; ++i) u[i] = a.p[k][i] - a.pc[k][i], v[i] = b.p[k][i] - a.pc[k][i];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        uv += u[r] * G[3 * r + c] * v[c];
        uu += u[r] * G[3 * r + c] * u[c];
        vv += v[r] * G[3 * r + c] * v[c];
      }
    return std::acos(uv / std::sqrt(uu * vv)) * 180. / vorn::kPi;
  }
};

Reference reference() {
  Reference ref;
  std::vector<std::string> l;
  // Blank and comment lines go first, so that the index arithmetic below counts data lines only.
  for (const std::string& s : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / "rivavo_mod31_images.txt")))
    if (!s.empty() && s[0] != '#') l.push_back(s);
  std::istringstream g(l[0]);
  for (double& v : ref.G) g >> v;
  for (std::size_t at = 1; at < l.size();) {
    Image im;
    std::istringstream h(l[at++]);
    std::string word;
    // op and t are read only to get past them to dbasic.
    int op, t[3];
    h >> word >> im.neighbour >> op >> t[0] >> t[1] >> t[2] >> im.dbasic;
    for (int k = 0; k < NPoints; ++k) {
      std::istringstream s(l[at++]);
      int kk;
      s >> kk >> im.occc[k] >> im.occn[k] >> im.pc[k][0] >> im.pc[k][1] >> im.pc[k][2] >> im.p[k][0] >> im.p[k][1] >>
          im.p[k][2];
    }
    ref.images.push_back(im);
  }
  return ref;
}

int point(double t) { return static_cast<int>(std::lround(t * 20.)); }

class Distances : public RivavoTest {};

TEST_F(Distances, EveryCurveIsAnImageAndTheNearOnesAreAllThereInBatches) {
  const Reference ref = reference();
  structure("dist/mod31", "mod31");
  const float dmax = 6.2f;
  EXPECT_EQ(curves({{60, "Fe1"}}, 0.f, dmax, 0.f, 1.f, 0.05f), 1) << console();
  const std::string text = listing();
  ASSERT_FALSE(lines(text).empty());
  EXPECT_EQ(lines(text).front(), "# distance-t plot for Fe1");
  const std::vector<ListedCurve> l = listedcurves(text);
  std::set<const Image*> matched;
  for (const ListedCurve& c : l) {
    // Headers are counted from the end, so a title line in front of them does not shift the
    // checks.
    ASSERT_GE(c.headers.size(), 3u);
    EXPECT_EQ(c.headers[c.headers.size() - 3].rfind("# to ", 0), 0u);
    EXPECT_EQ(c.headers[c.headers.size() - 2], "# curve includes modulation");
    const Image* best = nullptr;
    double worst = 1e9;
    // The error of an image is its largest deviation over all listed points, and the image with
    // the smallest such error wins. With errors of 0.4 and 0.00002 the second is taken and passes
    // the 1e-4 limit.
    for (const Image& im : ref.images) {
      double e = 0.;
      for (const auto& piece : c.pieces)
        for (const auto& [t, v] : piece) e = std::max(e, std::fabs(v - ref.distance(im, point(t))));
      if (e < worst) worst = e, best = &im;
    }
    EXPECT_LT(worst, 1e-4) << c.headers[c.headers.size() - 3];
    matched.insert(best);
  }
  int near = 0;
  for (const Image& im : ref.images) {
    double dm = 0.;
    for (int k = 0; k < NPoints; ++k) dm = std::max(dm, ref.distance(im, k));
    // Only images that stay below the limit at every t must appear. The margin of 0.01 leaves out
    // borderline ones: a maximum of 6.195 is skipped because it is not under 6.19.
    if (dm >= dmax - 0.01) continue;
    ++near;
    EXPECT_TRUE(matched.count(&im)) << im.neighbour << " " << im.dbasic;
  }
  // More curves than one batch holds: the later ones came in a second batch onto the picture.
  EXPECT_GE(near, 11);
  EXPECT_GE(l.size(), 11u);
  EXPECT_EQ(vorn::grtcommon.NItem, 1);
  EXPECT_EQ(vorn::grtcommon.ItemType(1), 60);
  EXPECT_FALSE(fs::exists(dir_ / "mod31.l61"));
}

TEST_F(Distances, CompanionsCarryTheBasicDistance) {
  const Reference ref = reference();
  structure("dist/mod31", "mod31");
  vorn::grtcommon.DrawNonMod = 1;
  EXPECT_EQ(curves({{60, "Fe1"}}, 0.f, 2.6f, 0.f, 1.f, 0.05f), 1);
  const std::vector<ListedCurve> l = listedcurves(listing());
  ASSERT_GE(l.size(), 4u);
  // Each modulated curve is followed by its companion, so the pairs are (0, 1), (2, 3) and so on.
  ASSERT_EQ(l.size() % 2, 0u);
  for (std::size_t i = 0; i + 1 < l.size(); i += 2) {
    EXPECT_EQ(l[i + 1].headers[l[i + 1].headers.size() - 2], "# curve doesn't include modulation");
    EXPECT_NE(l[i + 1].headers.back().find("    2"), std::string::npos) << l[i + 1].headers.back();
    // The companion has to be flat, so its first value stands for the whole curve.
    const double d0 = l[i + 1].pieces[0][0].second;
    for (const auto& [t, v] : l[i + 1].pieces[0]) EXPECT_NEAR(v, d0, 1e-6);
    bool found = false;
    for (const Image& im : ref.images) found = found || std::fabs(im.dbasic - d0) < 1e-4;
    EXPECT_TRUE(found) << d0;
  }
}

TEST_F(Distances, BondValenceSumIsTheSumOverTheNeighbours) {
  const Reference ref = reference();
  const double r0 = 1.759, b = 0.37;
  // The bondval line must carry the same two numbers as r0 and b above, or the sums below describe
  // another bond.
  structure("dist/mod31", "mod31", "dmax 2.6\nnooft 20\nbondval Fe O 1.759 0.37\n");
  EXPECT_EQ(curves({{70, "Fe1"}}, 0.f, 10.f, 0.f, 1.f, 0.05f), 1) << console();
  const std::vector<ListedCurve> l = listedcurves(listing());
  ASSERT_EQ(l.size(), 1u);
  ASSERT_EQ(l[0].pieces.size(), 1u);
  ASSERT_EQ(l[0].pieces[0].size(), 21u);
  for (const auto& [t, v] : l[0].pieces[0]) {
    const int k = point(t);
    double s = 0.;
    // Neighbours are chosen by their basic distance, so the same set is summed at every t. Each
    // adds occupancy * exp((r0 - d) / b): at full occupancy, d = 1.759 adds 1 and d = 2.129 adds
    // exp(-1), about 0.368.
    for (const Image& im : ref.images)
      if (im.neighbour != "Fe1" && im.dbasic < vorn::grtcommon.DMaxBV)
        s += im.occn[k] * std::exp((r0 - ref.distance(im, k)) / b);
    // The tolerance is relative above 1 and absolute below: 3e-5 for a sum of 3, 1e-5 for a sum of
    // 0.2.
    EXPECT_NEAR(v, s, 1e-5 * std::max(1., s)) << t;
  }
  EXPECT_EQ(l[0].headers[0], "# Val-t plot for Fe1");
}

TEST_F(Distances, AnglesOfEveryPairOfNeighbours) {
  const Reference ref = reference();
  structure("dist/mod31", "mod31");
  vorn::grtcommon.OccLimit = 0.f;
  EXPECT_EQ(curves({{80, "Fe1"}}, 0.f, 180.f, 0.f, 1.f, 0.05f), 1) << console();
  const std::string text = listing();
  ASSERT_FALSE(lines(text).empty());
  EXPECT_EQ(lines(text).front(), "# angle-t plot for Fe1");
  // These pointers refer into ref.images, which must not be changed while they are in use.
  std::vector<const Image*> near;
  for (const Image& im : ref.images)
    if (im.dbasic < vorn::grtcommon.DMaxBV) near.push_back(&im);
  ASSERT_EQ(near.size(), 3u);
  std::set<std::pair<const Image*, const Image*>> pairs;
  for (const ListedCurve& c : listedcurves(text)) {
    // Stays empty when no such header exists, and the check for " and " then fails.
    std::string to;
    for (const std::string& h : c.headers)
      if (h.rfind("# to ", 0) == 0) to = h;
    EXPECT_NE(to.find(" and "), std::string::npos) << to;
    double worst = 1e9;
    std::pair<const Image*, const Image*> best;
    for (const Image* a : near)
      for (const Image* bb : near) {
        if (a == bb) continue;
        double e = 0.;
        for (const auto& piece : c.pieces)
          for (const auto& [t, v] : piece) e = std::max(e, std::fabs(v - ref.angle(*a, *bb, point(t))));
        // The loops try each pair in both orders; storing the lower pointer first makes (a, b) and
        // (b, a) one entry, so three neighbours give the three pairs expected at the end.
        if (e < worst) worst = e, best = {std::min(a, bb), std::max(a, bb)};
      }
    EXPECT_LT(worst, 1e-3) << to;
    pairs.insert(best);
    // Points where one of the three atoms is absent are left out.
    int present = 0;
    // With occupancies of 0 or 1 the product passes 0.5 only where both neighbours are present.
    for (int k = 0; k < NPoints; ++k) present += best.first->occn[k] * best.second->occn[k] > 0.5;
    int listed = 0;
    for (const auto& piece : c.pieces) listed += static_cast<int>(piece.size());
    EXPECT_EQ(listed, present);
  }
  EXPECT_EQ(pairs.size(), 3u);
}

}  // namespace

namespace {

// Kind 5 through the torsion routine of the distance component, against
// tools/ref/rivavo_torsion.py: the angle where all four atoms are present, nothing elsewhere.
TEST_F(Distances, TorsionAngleAgainstTEqualsTheSuperspaceReference) {
  structure("dist/mod31", "mod31");
  std::vector<std::vector<double>> ref;
  for (const std::string& l : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / "rivavo_torsion.txt"))) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    // A row holds t, the angle and the presence. Rows are later found by position, so they must
    // run in steps of 0.05 from t = 0.
    std::vector<double> r(3);
    for (double& v : r) s >> v;
    ref.push_back(r);
  }
  ASSERT_EQ(ref.size(), 21u);
  vorn::Grtcommon& g = vorn::grtcommon;
  g.OccLimit = 0.f;
  const char* atoms[4] = {"Fe1", "O1", "O2#s2", "O3"};
  // curves() is given only the first atom, so atoms 2 to 4 are put into item 1 beforehand. k
  // counts from 1 and the array from 0: k = 2 takes "O1".
  for (int k = 2; k <= 4; ++k) g.ItemAtom(k, 1) = vorn::tofield(atoms[k - 1], 80);
  ASSERT_EQ(curves({{51, atoms[0]}}, -180.f, 180.f, 0.f, 1.f, 0.05f), 1);
  const std::vector<ListedCurve> l = listedcurves(listing());
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].headers[0], "# Tors-t plot for Fe1");
  std::set<int> listed;
  for (const auto& p : l[0].pieces)
    for (const auto& [t, v] : p) {
      const int k = point(t);
      listed.insert(k);
      // The difference is not wrapped at 360 degrees, so both values must lie on the same side of
      // the +-180 jump.
      EXPECT_NEAR(v, ref[static_cast<std::size_t>(k)][1], 1e-3) << t;
    }
  std::set<int> present;
  for (int k = 0; k < 21; ++k)
    if (ref[static_cast<std::size_t>(k)][2] > 0.5) present.insert(k);
  // Comparing sets catches a missing point as well as one listed inside the gap.
  EXPECT_EQ(listed, present);
  // One piece before the gap of O3 and one after it.
  EXPECT_EQ(l[0].pieces.size(), 2u);
  EXPECT_EQ(l[0].skips, 1);
  // The torsion work file is gone.
  EXPECT_FALSE(fs::exists(dir_ / "mod31.scr"));
}

}  // namespace
