// Newton search for critical points in the density of one spherical atom in a cubic cell.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "contour/topology/cpnewton.h"
#include "contour/multipole_model.h"
#include "platform/blocks/konst.h"

using namespace vorn;
using namespace mptest;

namespace {

constexpr float CellA = 3.f;

// Spherical valence 4 pi rho = exp(-alpha r^2) (a smooth maximum at the nucleus) at the origin
// of a cubic cell, with every image within reach of the cell listed.
void cubicatom(float pv, bool constant = false) {
  resetall();
  setcell(CellA, CellA, CellA, 90.0, 90.0, 90.0);
  const float alpha = 1.5f;
  for (int i = 1; i <= RhoTabPoints; ++i) {
    const float r = (i - 1) / 30.f, f = constant ? 1.f : std::exp(-alpha * r * r);
    atomy.RhoValTab(i, 1, 1) = f;
    atomy.RhoValDerTab(i, 1, 1, 1) = constant ? 0.f : -2.f * alpha * r * f;
    atomy.RhoValDerTab(i, 2, 1, 1) = constant ? 0.f : (4.f * alpha * alpha * r * r - 2.f * alpha) * f;
  }
  cm4.NAtAll = 1;
  cm4.AtType(1) = 1;
  cm4.Kappa(1) = 1.f;
  cm4.Phason(1) = pv;
  pdf.AtomCutoff = 2.f * CellA;
  int n = 0;
  for (int i = -2; i <= 3; ++i)
    for (int j = -2; j <= 3; ++j)
      for (int k = -2; k <= 3; ++k) {
        ++n;
        pdf.ItemX(1, n) = static_cast<float>(i);
        pdf.ItemX(2, n) = static_cast<float>(j);
        pdf.ItemX(3, n) = static_cast<float>(k);
        pdf.ItemAtom(n) = 1;
        pdf.ItemSymm(n) = 0;
        pdf.ItemWeight(n) = 1.f;
        pdf.ItemOrder(n) = n;
      }
  pdf.NItems = n;
}

struct Result {
  std::array<float, 3> x;
  float rho = -7.f, lapl = -7.f, gnorm = -7.f;
  std::array<float, 3> eig{-7.f, -7.f, -7.f};
  int rank = -7, sig = -7, ierr = -7;
};

Result search(const std::array<float, 3>& start) {
  Result r;
  r.x = start;
  cpnewton(r.x.data(), r.rho, r.lapl, r.gnorm, r.eig.data(), r.rank, r.sig, r.ierr);
  return r;
}

}  // namespace

// The four kinds of critical point of a simple cubic packing: maximum at the atom, bond points
// between neighbours, ring points in the faces, the cage point at the centre.
TEST(CpNewton, RandomStartsReachTheFourPointsOfTheCubicCell) {
  cubicatom(4.f);
  std::mt19937 gen(2026);
  std::uniform_real_distribution<float> u(0.f, 1.f);
  int found[4] = {};
  int converged = 0;
  for (int n = 0; n < 30; ++n) {
    const Result r = search({u(gen), u(gen), u(gen)});
    if (r.ierr != 0) continue;
    ++converged;
    // which coordinates are at a half: 0 maximum, 1 bond, 2 ring, 3 cage
    int halves = 0;
    for (float c : r.x) {
      const float f = c - std::floor(c);
      const float dh = std::fabs(f - 0.5f), d0 = std::min(f, 1.f - f);
      EXPECT_LT(std::min(dh, d0) * CellA, 1e-4f) << c;
      if (dh < d0) ++halves;
    }
    EXPECT_EQ(r.rank, 3);
    EXPECT_EQ(r.sig, 2 * halves - 3);
    EXPECT_LE(r.eig[0], r.eig[1]);
    EXPECT_LE(r.eig[1], r.eig[2]);
    EXPECT_NEAR(r.lapl, r.eig[0] + r.eig[1] + r.eig[2], 1e-4f * std::fabs(r.eig[0]) + 1e-5f);
    EXPECT_LT(r.gnorm, topolc.CritCP * r.rho);
    ++found[halves];
  }
  EXPECT_GE(converged, 25);
  for (int k = 0; k < 4; ++k) EXPECT_GT(found[k], 0) << "kind " << k;
}

TEST(CpNewton, Cases) {
  // Start at the cage point: converged at once, the step is zero.
  cubicatom(4.f);
  Result r = search({0.5f, 0.5f, 0.5f});
  EXPECT_EQ(r.ierr, 0);
  for (float c : r.x) EXPECT_NEAR(c, 0.5f, 1e-6f);
  EXPECT_EQ(r.sig, 3);
  // rho by hand: 4/(4 pi) sum exp(-1.5 d^2) over the images
  double rho = 0;
  for (int i = -2; i <= 3; ++i)
    for (int j = -2; j <= 3; ++j)
      for (int k = -2; k <= 3; ++k) {
        const double d2 = CellA * CellA * ((i - 0.5) * (i - 0.5) + (j - 0.5) * (j - 0.5) +
                                           (k - 0.5) * (k - 0.5));
        if (d2 <= 36.0) rho += std::exp(-1.5 * d2);
      }
  EXPECT_NEAR(r.rho, 4.0 * rho / (4.0 * kPi), 1e-4 * r.rho);

  // Next to the nucleus (within 0.001 A) the maximum is found with a full-rank Hessian.
  r = search({1e-4f, 2e-4f, -1e-4f});
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.rank, 3);
  EXPECT_EQ(r.sig, -3);
  EXPECT_NEAR(r.eig[0], r.eig[2], 1e-3f * std::fabs(r.eig[0]));

  // Negative density never passes the relative test; nothing of the classification is set.
  cubicatom(-1.f);
  r = search({0.31f, 0.12f, 0.07f});
  EXPECT_EQ(r.ierr, 1);
  EXPECT_LT(r.rho, 0.f);
  EXPECT_EQ(r.rank, -7);
  EXPECT_EQ(r.lapl, -7.f);

  // Constant density: the Hessian is singular and the search stops where it started.
  cubicatom(1.f, true);
  r = search({0.2f, 0.3f, 0.4f});
  EXPECT_EQ(r.ierr, 1);
  EXPECT_FLOAT_EQ(r.x[0], 0.2f);
  EXPECT_FLOAT_EQ(r.x[2], 0.4f);
  EXPECT_EQ(r.rank, -7);
}

// One iteration from a point whose Newton step is long: the move is MaxStepCP along H^-1 g.
TEST(CpNewton, LongStepIsCutToTheLimit) {
  cubicatom(4.f);
  topolc.MaxIterCP = 1;
  const std::array<float, 3> start{0.23f, 0.11f, 0.05f};
  float val[10];
  int ierr = 0;
  cpgetrhoanddrho(start.data(), 2, val, ierr);
  // H^-1 g by Cramer's rule in double
  const double h[3][3] = {{val[4], val[7], val[8]}, {val[7], val[5], val[9]}, {val[8], val[9], val[6]}};
  const double g[3] = {val[1], val[2], val[3]};
  auto det = [](const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  double s[3];
  for (int c = 0; c < 3; ++c) {
    double m[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = j == c ? g[i] : h[i][j];
    s[c] = det(m) / det(h);
  }
  const double slen = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  ASSERT_GT(slen, 0.1);
  const Result r = search(start);
  EXPECT_EQ(r.ierr, 1);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR((r.x[i] - start[i]) * CellA, -topolc.MaxStepCP * s[i] / slen, 1e-5);
}
