// Multipole density at a point: derivatives against central differences, symmetry, the two
// evaluators, one-atom densities against numpy, the cutoff and the neighbour list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "contour/topology/chdgetneighbours.h"
#include "contour/topology/chdgetrhoanddrho.h"
#include "contour/multipole_model.h"
#include "platform/blocks/konst.h"

using namespace vorn;
using namespace mptest;

namespace {

float norm3(const float* g) { return std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]); }

// P 1 21/c 1, two multipole atoms with turned frames and smooth spherical tables; icentro 2 all four operators, 1 the
// first two with the centre implied.
void p21cmodel(int icentro, float cutoff, double a = 5.5, double b = 6.5, double c = 7.5) {
  // The model lives in globals shared by the tests, so it is built from a reset state. Cell and
  // operators come first, then the atoms, and the images last.
  resetall();
  setcell(a, b, c, 90.0, 103.0, 90.0);
  auto ops = readops(std::string(VORN_TEST_DATA) + "/contour/p21c_ops.txt");
  if (icentro == 1) ops.resize(2);
  setoperators(ops, icentro);
  std::mt19937 gen(77);
  std::uniform_real_distribution<float> u(-0.4f, 0.4f);
  const float xs[2][3] = {{0.21f, 0.13f, 0.37f}, {0.62f, 0.41f, 0.08f}};
  const int lmult[2] = {6, 4};
  cm4.NAtAll = 2;
  // From here a is the atom number and hides the cell length a, which setcell has already used.
  for (int a = 1; a <= 2; ++a) {
    cm4.AtType(a) = a;
    cm4.AtPart(a) = 1;
    cm4.AtPhase(a) = 1;
    cm4.Ai(a) = 1.f;
    symms.SiteMult(a) = 1.f;
    cm4.MultOrder(a) = lmult[a - 1];
    cm4.Kappa(a) = a == 1 ? 0.98f : 1.03f;
    cm4.KappaP(a) = a == 1 ? 0.91f : 1.1f;
    cm4.A0(a) = 2.f;
    cm4.Phason(a) = a == 1 ? 4.1f : 5.2f;
    // core and valence vanish smoothly at the cutoff, so the sums have no steps there
    setcubictables(a, cutoff, cm4.Kappa(a) * cutoff);
    for (int i = 1; i <= 3; ++i) cm4.AtX(i, a) = xs[a - 1][i - 1];
    // The generator is drawn from for the first 25 terms of an atom only. With the fixed seed both
    // settings of icentro therefore get the same populations and describe the same crystal.
    for (int k = 1; k <= 64; ++k) cm4.MultPop(k, a) = k <= 25 ? u(gen) : 0.f;
    for (int l = 1; l <= 8; ++l) {
      atomy.ZSlater(l, a, 1) = 2.0f + 0.3f * l + 0.2f * a;
      // Gives 2, 2, 2, 3, 4, 5, 6, 7 for l = 1 to 8.
      atomy.NSlater(l, a, 1) = l <= 3 ? 2 : l - 1;
    }
    // a rotation about a skew axis
    const float th = a == 1 ? 0.7f : -1.3f;
    // The axis has length 1 (0.2304 + 0.36 + 0.4096), which the rotation formula below needs to
    // give an orthonormal frame.
    const float ax[3] = {0.48f, -0.6f, 0.64f};
    const float c = std::cos(th), s = std::sin(th);
    float q[9];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        float e = (1 - c) * ax[i] * ax[j] + (i == j ? c : 0.f);
        // For i != j this is the remaining axis, e.g. i = 0, j = 1 gives 2. On the diagonal it can
        // be 3 or -1, so it may index ax only under the test that follows.
        const int k = 3 - i - j;
        // The sine term is antisymmetric: element (0,1) gets -s * ax[2] and element (1,0) gets +s
        // * ax[2].
        if (i != j) e += ((j - i + 3) % 3 == 1 ? -1.f : 1.f) * s * ax[k];
        q[i * 3 + j] = e;
      }
    setframe(a, q);
  }
  pdf.AtomCutoff = cutoff;
  generateimages(2);
}

// Density at the fractional point over its own neighbour list.
void densityat(const float* x, int nder, float* val) {
  // Replaces the list in pdf, which stays in place afterwards. Callers may read pdf.NItems after
  // the call, but must save what they need of an earlier list before it.
  chdgetneighbours(x, pdf.AtomCutoff);
  // Starts at a value other than 0, so the check below also fails if the evaluator never sets it.
  int ierr = -1;
  chdgetrhoanddrho(x, nder, val, ierr);
  EXPECT_EQ(ierr, 0);
}

// Moves x by h along a Cartesian axis and returns the new point in fractional coordinates. The
// step is a length and not a fraction of a cell edge, so differences compare directly with the
// Cartesian derivatives.
void shifted(const float* x, int axis, float h, float* y) {
  float dc[3] = {0.f, 0.f, 0.f};
  dc[axis] = h;
  float df[3];
  mulvec(&metrics.OrthoMatInv(1, 1, 1, 1), dc, df);
  for (int i = 0; i < 3; ++i) y[i] = x[i] + df[i];
}

}  // namespace

// The parameter is icentro of p21cmodel.
class P21cDensity : public ::testing::TestWithParam<int> {};

TEST_P(P21cDensity, DerivativesMatchDifferencesAndEvaluatorsAgree) {
  p21cmodel(GetParam(), 4.5f);
  std::mt19937 gen(5 + GetParam());
  std::uniform_real_distribution<float> u(0.f, 1.f);
  // The truncation error falls as h^4, but the float rounding error of the density is divided by
  // 12 h = 0.12. A much smaller step would make the differences worse.
  const float h = 1e-2f;
  // five-point differences along Cartesian axis ax of component c of the order-nder vector
  auto diff = [&](const float* x, int ax, int nder, int c) {
    // For f = x the weighted sum is -2h + 8h + 8h - 2h = 12h, and the division by 12 h below gives
    // the slope 1.
    const float steps[4] = {2 * h, h, -h, -2 * h}, wts[4] = {-1.f, 8.f, -8.f, 1.f};
    double s = 0;
    for (int q = 0; q < 4; ++q) {
      float y[3], v[4];
      shifted(x, ax, steps[q], y);
      densityat(y, nder, v);
      s += wts[q] * v[c];
    }
    return static_cast<float>(s / (12 * h));
  };
  int tested = 0;
  while (tested < 200) {
    const float x[3] = {u(gen), u(gen), u(gen)};
    chdgetneighbours(x, pdf.AtomCutoff);
    float dmin = 1e9f;
    for (int i = 1; i <= pdf.NItems; ++i) dmin = std::min(dmin, pdf.ItemDist(i));
    // Close to a nucleus the density changes too sharply for differences with this step. Such
    // points are drawn again and not counted, so 200 points are really compared.
    if (dmin < 0.3f) continue;
    ++tested;
    // Order 2 fills ten values: density, three gradient components, then six second derivatives.
    // Both evaluators run before diff is called, because diff replaces the neighbour list made for
    // x.
    float a[10], b[10];
    int ierr = -1;
    chdgetrhoanddrho(x, 2, a, ierr);
    cpgetrhoanddrho(x, 2, b, ierr);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f * std::max(1.f, std::fabs(a[i])));
    float v0[1];
    densityat(x, 0, v0);
    EXPECT_NEAR(v0[0], a[0], 1e-6f * std::fabs(a[0]));
    // The tolerances below scale with the whole gradient and with the largest second derivative. A
    // component that happens to be near 0 is thus not held to a fraction of itself.
    const float gscale = norm3(a + 1);
    float hscale = 0.f;
    for (int i = 4; i < 10; ++i) hscale = std::max(hscale, std::fabs(a[i]));
    // Places the symmetric matrix in the vector: 4, 5, 6 are xx, yy, zz and 7, 8, 9 are xy, xz,
    // yz. An off-diagonal element is checked twice, e.g. a[7] as the x slope of gy and as the y
    // slope of gx.
    static constexpr int hx[3][3] = {{4, 7, 8}, {7, 5, 9}, {8, 9, 6}};
    for (int ax = 0; ax < 3; ++ax) {
      EXPECT_NEAR(a[1 + ax], diff(x, ax, 0, 0), 1e-3f * gscale + 1e-4f * a[0])
          << "gradient " << ax;
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[hx[ax][k]], diff(x, ax, 1, 1 + k), 1e-3f * hscale + 1e-4f * gscale)
            << "hessian " << ax << k;
    }
  }
}

TEST_P(P21cDensity, EqualAtSymmetryImages) {
  p21cmodel(GetParam(), 4.5f);
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(0.f, 1.f);
  for (int n = 0; n < 25; ++n) {
    const float x[3] = {u(gen), u(gen), u(gen)};
    float r0[4];
    densityat(x, 1, r0);
    for (int k = 1; k <= symm.NSymm; ++k)
      for (int p = 1; p <= 3 - symm.ICentro; ++p) {
        // With the centre implied (ICentro 1) p also takes the value 2, the inverted image; with
        // ICentro 2 the list already holds the inverted operators. Either way a point is compared
        // at four images.
        float y[3];
        for (int i = 1; i <= 3; ++i) {
          float s = symm.SymmTrans(i, k, 1, 1);
          for (int j = 1; j <= 3; ++j) s += symm.SymmRot3(i, j, k, 1, 1) * x[j - 1];
          // The inversion negates the translation too, since the centre lies at the origin. The
          // result is not brought back into the cell, so the neighbour search also meets points
          // outside 0 to 1.
          y[i - 1] = p == 2 ? -s : s;
        }
        float r1[4];
        densityat(y, 1, r1);
        EXPECT_NEAR(r1[0], r0[0], 2e-5f * std::max(1.f, r0[0])) << "operator " << k << " " << p;
        // the gradient turns with the operator
        EXPECT_NEAR(norm3(r1 + 1), norm3(r0 + 1), 2e-4f * std::max(1.f, norm3(r0 + 1)));
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Centre, P21cDensity, ::testing::Values(1, 2));

namespace {

struct OneAtom {
  std::vector<std::vector<float>> points;  // x y z rho gx gy gz
};

OneAtom readoneatom(const std::string& name) {
  resetall();
  std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/" + name);
  EXPECT_TRUE(in.good()) << name;
  OneAtom m;
  cm4.NAtAll = 1;
  cm4.AtType(1) = 1;
  cm4.AtPart(1) = 1;
  cm4.Ai(1) = 1.f;
  symms.SiteMult(1) = 1.f;
  // The identity stands when the file has no frame line.
  float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (std::string l; std::getline(in, l);) {
    std::istringstream s(l);
    std::string key;
    s >> key;
    if (key == "cell") {
      double c[6];
      for (double& e : c) s >> e;
      setcell(c[0], c[1], c[2], c[3], c[4], c[5]);
    } else if (key == "lmult") {
      s >> cm4.MultOrder(1);
    } else if (key == "kappa") {
      s >> cm4.Kappa(1) >> cm4.KappaP(1) >> cm4.A0(1) >> cm4.Phason(1);
    } else if (key == "core" || key == "val") {
      // Static because the core line is read in an earlier turn of the loop than the val line. The
      // tables need all four numbers and are built at val, so core must come first in the file.
      static float zc, zv;
      static int nc, nv;
      if (key == "core") {
        s >> zc >> nc;
      } else {
        s >> zv >> nv;
        setslatertables(1, zc, nc, zv, nv);
      }
    } else if (key == "zslater") {
      for (int i = 1; i <= 5; ++i) s >> atomy.ZSlater(i, 1, 1);
    } else if (key == "nslater") {
      for (int i = 1; i <= 5; ++i) s >> atomy.NSlater(i, 1, 1);
    } else if (key == "frame") {
      for (float& e : frame) s >> e;
    } else if (key == "pop") {
      // Reads as many populations as the line holds; the failed read at its end stops the loop.
      for (int k = 1; s >> cm4.MultPop(k, 1); ++k) {
      }
    } else if (key == "atom") {
      s >> cm4.AtX(1, 1) >> cm4.AtX(2, 1) >> cm4.AtX(3, 1);
    } else if (key == "point") {
      std::vector<float> p(7);
      for (float& e : p) s >> e;
      m.points.push_back(p);
    }
  }
  // Done after the loop, so these steps do not depend on where the lines stand in the file. The
  // one operator is the identity with no implied centre, nine rotation elements followed by three
  // translations.
  setframe(1, frame);
  setoperators({{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}, 2);
  pdf.AtomCutoff = 5.f;
  generateimages(1);
  return m;
}

}  // namespace

class OneAtomDensity : public ::testing::TestWithParam<const char*> {};

TEST_P(OneAtomDensity, MatchesNumpy) {
  const OneAtom m = readoneatom(GetParam());
  // Without this a missing or short file would pass, as the loop would have little or nothing to
  // compare.
  ASSERT_EQ(m.points.size(), 100u);
  for (const auto& p : m.points) {
    float val[4], val2[4];
    densityat(p.data(), 1, val);
    int ierr = 0;
    cpgetrhoanddrho(p.data(), 1, val2, ierr);
    // The constant 1e-7 takes over where the density is almost 0 and a relative limit would be too
    // strict.
    EXPECT_NEAR(val[0], p[3], 1e-4f * std::fabs(p[3]) + 1e-7f);
    EXPECT_NEAR(val2[0], p[3], 1e-4f * std::fabs(p[3]) + 1e-7f);
    const float gref = norm3(&p[4]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(val[1 + i], p[4 + i], 1e-4f * gref + 1e-7f);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, OneAtomDensity,
                         ::testing::Values("multipole_spherical.txt", "multipole_hexadecapole.txt"));

// Valence table 4 pi rho = 1: the density of an item is Pv/(4 pi) up to the cutoff.
TEST(MultipoleDensity, CutoffCountsAtItsValueAndOrderZeroReadsNoDerivatives) {
  resetall();
  setcell(4.0, 4.0, 4.0, 90.0, 90.0, 90.0);
  for (int i = 1; i <= RhoTabPoints; ++i) {
    atomy.RhoValTab(i, 1, 1) = 1.f;
    // A NaN that entered the sum would show in the density, so a correct value means the
    // derivative tables played no part at order 0.
    atomy.RhoValDerTab(i, 1, 1, 1) = std::numeric_limits<float>::quiet_NaN();
    atomy.RhoValDerTab(i, 2, 1, 1) = std::numeric_limits<float>::quiet_NaN();
  }
  cm4.AtType(1) = 1;
  cm4.Kappa(1) = 1.f;
  cm4.Phason(1) = 3.f;
  cm4.MultOrder(1) = 0;
  // The list is filled by hand, without the neighbour search, to put the atom exactly at the
  // cutoff.
  pdf.NItems = 1;
  pdf.ItemOrder(1) = 1;
  pdf.ItemAtom(1) = 1;
  pdf.ItemWeight(1) = 2.f;
  pdf.ItemX(1, 1) = 0.5f;  // 2 A along a from the point 0
  const float x[3] = {0.f, 0.f, 0.f};
  // At 2 A a cutoff of 2.0 still counts the atom, 2 * 3 / (4 pi) = 0.477, and 1.999 drops it.
  // Weights of 0 and -1 give nothing even well inside the cutoff.
  struct Case {
    float cutoff, weight, expected;
  } cases[] = {{2.0f, 2.f, 2.f * 3.f / kFourPiF}, {1.999f, 2.f, 0.f}, {3.f, 0.f, 0.f},
               {3.f, -1.f, 0.f}};
  for (const Case& c : cases) {
    pdf.AtomCutoff = c.cutoff;
    pdf.ItemWeight(1) = c.weight;
    // The second value is a marker: order 0 must write the density alone.
    float val[2] = {0.f, 123.f};
    int ierr = -1;
    chdgetrhoanddrho(x, 0, val, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_FLOAT_EQ(val[0], c.expected) << c.cutoff << " " << c.weight;
    EXPECT_EQ(val[1], 123.f);
  }
}

// A cut-off of twice the shortest lattice-plane spacing reaches atoms two cells and more
// away: the density over the neighbour list equals the sum over every image within the
// cut-off, found by brute force over 9^3 cells.
TEST(ChdGetNeighbours, ReachesEveryCellTheCutoffNeeds) {
  const double a = 3.2, beta = 103.0;
  // The planes are 3.2 * sin(103) = 3.118 A apart, so the cutoff is 6.236 A.
  const float cutoff = static_cast<float>(2.0 * a * std::sin(beta * kPi / 180.0));
  p21cmodel(2, cutoff, a, 3.6, 4.1);
  const float* g = &metrics.MetricDir(1, 1, 1, 1);
  std::mt19937 gen(19);
  std::uniform_real_distribution<float> u(0.f, 1.f);
  int farther = 0;
  for (int n = 0; n < 20; ++n) {
    const float x[3] = {u(gen), u(gen), u(gen)};
    float found[4];
    densityat(x, 1, found);
    // Saved now, because the brute-force list is written over the same pdf arrays for the
    // evaluator to read.
    const int nfound = pdf.NItems;
    pdf.NItems = 0;
    for (int m = 1; m <= atchd.NAtChd; ++m)
      for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j)
          for (int k = -4; k <= 4; ++k) {
            const double v[3] = {atchd.XChd(1, m) - x[0] + i, atchd.XChd(2, m) - x[1] + j,
                                 atchd.XChd(3, m) - x[2] + k};
            // Squared distance from the metric tensor, which holds for the oblique cell.
            double q = 0.;
            for (int r = 0; r < 3; ++r)
              for (int c = 0; c < 3; ++c) q += g[r + 3 * c] * v[r] * v[c];
            const double d = std::sqrt(q);
            if (!(d < cutoff)) continue;
            const int t = ++pdf.NItems;
            // Stops before the writes below could run past the arrays.
            ASSERT_LE(t, ConMaxPdfItems);
            // Counts images more than one cell edge away along some axis. The check after the
            // loops makes sure that such images occurred, as otherwise the test would not show
            // what it is for.
            farther += std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])}) > 1.0 ? 1 : 0;
            // The items stay in the order found. The two sums add in different orders, so the
            // densities are compared with a tolerance.
            pdf.ItemOrder(t) = t;
            pdf.ItemDist(t) = static_cast<float>(d);
            for (int r = 1; r <= 3; ++r) pdf.ItemX(r, t) = x[r - 1] + static_cast<float>(v[r - 1]);
            pdf.ItemAtom(t) = atchd.IAtChd(m);
            pdf.ItemSymm(t) = atchd.ISymChd(m);
            pdf.ItemWeight(t) = 1.f;
            for (int p = 1; p <= 64; ++p) pdf.PopNeigh(p, t) = atchd.PopChd(p, m);
          }
    EXPECT_EQ(nfound, pdf.NItems) << n;
    float brute[4];
    int ierr = -1;
    chdgetrhoanddrho(x, 1, brute, ierr);
    ASSERT_EQ(ierr, 0);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(found[c], brute[c], 1e-5f * (1.f + std::fabs(brute[c]))) << n << " " << c;
  }
  EXPECT_GT(farther, 0);
}

// 75 atoms in a large cell: the 500 nearest of all their images within the cut-off stay.
TEST(ChdGetNeighbours, KeepsTheNearestSortedAndFindsTranslates) {
  resetall();
  setcell(30.0, 31.0, 32.0, 90.0, 90.0, 90.0);
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> u(0.f, 0.9999f);
  atchd.NAtChd = 75;
  // The expected item weight is 0.5 * 2 = 1; all 75 positions refer to atom 1.
  cm4.Ai(1) = 0.5f;
  symms.SiteMult(1) = 2.f;
  for (int i = 1; i <= atchd.NAtChd; ++i) {
    for (int k = 1; k <= 3; ++k) atchd.XChd(k, i) = u(gen);
    atchd.IAtChd(i) = 1;
    atchd.ISymChd(i) = 1;
  }
  const float x[3] = {0.3f, 0.6f, 0.45f};
  const double cell[3] = {30.0, 31.0, 32.0};
  std::vector<int> all;
  for (int i = 1; i <= atchd.NAtChd; ++i)
    for (int t = 0; t < 11 * 11 * 11; ++t) {
      // Unpacks t into three shifts from -5 to 5; t = 665 is the home cell. A shift of 6 would
      // leave a difference above 5 cells, at least 150 A, so none within 100 A is missed.
      const int shift[3] = {t / 121 - 5, (t / 11) % 11 - 5, t % 11 - 5};
      double r2 = 0;
      for (int k = 0; k < 3; ++k) {
        const double e = atchd.XChd(k + 1, i) - x[k] + shift[k];
        r2 += e * e * cell[k] * cell[k];
      }
      // Distances are kept in whole thousandths, rounded down, which is why the comparison below
      // allows 1.5e-3.
      if (std::sqrt(r2) < 100.0) all.push_back(static_cast<int>(std::floor(1000.0 * std::sqrt(r2))));
    }
  ASSERT_GT(all.size(), 600u);
  std::sort(all.begin(), all.end());
  chdgetneighbours(x, 100.f);
  ASSERT_EQ(pdf.NItems, 500);
  for (int n = 1; n <= 500; ++n) {
    // ItemOrder gives the items by distance; the item arrays themselves need not be sorted.
    const int j = pdf.ItemOrder(n);
    EXPECT_NEAR(pdf.ItemDist(j), all[n - 1] / 1000.f, 1.5e-3f) << n;
    EXPECT_FLOAT_EQ(pdf.ItemWeight(j), 1.f);
    if (n > 1) { EXPECT_GE(pdf.ItemDist(j), pdf.ItemDist(pdf.ItemOrder(n - 1))); }
  }

  // Near the face x = 1 an atom at x = 0.01 appears as its translate at 1.01.
  atchd.NAtChd = 1;
  atchd.XChd(1, 1) = 0.01f;
  atchd.XChd(2, 1) = 0.5f;
  atchd.XChd(3, 1) = 0.5f;
  // The translate is 0.02 * 30 = 0.6 A away, the atom in its own cell 29.4 A.
  const float y[3] = {0.99f, 0.5f, 0.5f};
  chdgetneighbours(y, 1.f);
  ASSERT_EQ(pdf.NItems, 1);
  EXPECT_NEAR(pdf.ItemX(1, 1), 1.01f, 1e-5f);
  EXPECT_NEAR(pdf.ItemDist(1), 0.6f, 1.5e-3f);

  // A difference of 5e-5 of a cell stays as it is (not moved onto the cell edge).
  atchd.XChd(1, 1) = 0.20005f;
  // The offset along z keeps the atom 0.03 * 32 = 0.96 A from the point. The tolerance 2e-6 is far
  // below the difference of 5e-5, so a coordinate moved to 0.2 would fail.
  const float z[3] = {0.2f, 0.5f, 0.53f};
  chdgetneighbours(z, 2.f);
  ASSERT_EQ(pdf.NItems, 1);
  EXPECT_NEAR(pdf.ItemX(1, 1), 0.20005f, 2e-6f);
  EXPECT_NEAR(pdf.ItemX(3, 1), 0.5f, 2e-6f);
}
