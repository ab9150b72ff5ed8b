// The p.d.f. of one atom: normalisation by summation over a triclinic cell, the anharmonic
// factors against the tensor Hermite sums of tools/ref/pdf_hermite_numpy.py, images by
// operators, an isotropic atom against the hand Gaussian, and the failure codes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "contour/contour.h"
#include "contour/density/pdfat.h"
#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/model/commen.h"
#include "crystal/metrics/setmet.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/konst.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

const float U6[6] = {0.03f, 0.025f, 0.035f, 0.005f, -0.004f, 0.006f};
const float X0[3] = {0.3f, 0.4f, 0.5f};

// Puts the shared global blocks into one known state: a triclinic cell, two operators and one
// anisotropic atom. Tests also call it midway to undo their own changes.
void setup() {
  resetcm4();
  resetmetrics();
  resetmodul();
  resetcomp();
  resetcommen();
  resetunits();
  resetsymm();
  resetcontour();
  const float cell[6] = {5.f, 6.f, 7.f, 80.f, 95.f, 105.f};
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = cell[i - 1];
  // Has to follow the cell parameters and precede the Beta loop, which reads UToBetaFactor derived
  // from them.
  setmet(0);
  symm.NSymm = 2;
  // 1: identity; 2: a two-fold axis along b (the algebra holds in any cell).
  const float rot[2][9] = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {-1, 0, 0, 0, 1, 0, 0, 0, -1}};
  for (int k = 1; k <= 2; ++k)
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) symm.SymmRot3(i, j, k, 1, 1) = rot[k - 1][(i - 1) * 3 + j - 1];
  cm4.NAtInd = 1;
  cm4.AtPart(1) = 1;
  cm4.AtPhase(1) = 1;
  cm4.Ai(1) = 1.f;
  cm4.AdpType(1) = 2;
  for (int j = 1; j <= 6; ++j) cm4.Beta(j, 1) = U6[j - 1] * metrics.UToBetaFactor(j, 1, 1);
  for (int i = 1; i <= 3; ++i) cm4.AtX(i, 1) = X0[i - 1];
  // Both items describe the same atom at the same place under the identity, so a test can switch
  // off different terms in each and compare the two results at one point.
  pdf.NItems = 2;
  for (int e = 1; e <= 2; ++e) {
    pdf.ItemAtom(e) = 1;
    pdf.ItemSymm(e) = 1;
    for (int i = 1; i <= 3; ++i) pdf.ItemX(i, e) = X0[i - 1];
    for (int k = 1; k <= 5; ++k) pdf.ItemTerms(k, e) = 1;
  }
  // Far beyond the displacements used here, so the cutoff plays no part unless a test lowers it.
  pdf.AtomCutoff = 100.f;
}

// Takes fractional displacements from the atom centre. The call with mode 0 prepares the item and
// the call with mode 1 evaluates it; preparing on each use lets changes made to cm4 or pdf between
// calls take effect.
float at(float u1, float u2, float u3, int item = 1) {
  int ierr = 0;
  pdfat(nullptr, 0.f, item, 0, ierr);
  EXPECT_EQ(ierr, 0);
  const float x[3] = {X0[0] + u1, X0[1] + u2, X0[2] + u3};
  return pdfat(x, 0.f, item, 1, ierr);
}

// Mean density over n*n*n midpoints of the cell; times the cell volume it approximates the
// integral. The atom is narrow enough for one cell to hold it: U = 0.03 gives a sigma of about
// 0.17 A, or 0.035 along the 5 A axis, while the nearest face is 0.3 away.
double cellsum(int n) {
  int ierr = 0;
  pdfat(nullptr, 0.f, 1, 0, ierr);
  double s = 0.;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        const float x[3] = {(i + 0.5f) / n, (j + 0.5f) / n, (k + 0.5f) / n};
        s += pdfat(x, 0.f, 1, 1, ierr);
      }
  return s / (double(n) * n * n);
}

}  // namespace

TEST(Pdfat, HarmonicAtomIsNormalisedPerCubicAngstromOrFractionalVolume) {
  setup();
  const double v = metrics.CellVolume(1, 1);
  // The volume is about 199.6 A^3, so a failed setmet shows up here and not as a wrong
  // normalisation.
  ASSERT_GT(v, 190.);
  EXPECT_NEAR(cellsum(40) * v, 1.0, 1e-3);
  // With this flag the density refers to fractional volume, so the mean is 1 without the factor v.
  pdf.OldNormalisation = 1;
  EXPECT_NEAR(cellsum(40), 1.0, 1e-3);
}

TEST(Pdfat, AnharmonicFactorsMatchTensorHermiteSums) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/pdf_hermite.txt");
  ASSERT_TRUE(in);
  int n = 0;
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    int rank = 0;
    float u[3];
    double ratio = 0.;
    s >> rank >> u[0] >> u[1] >> u[2] >> ratio;
    // Clears the tensor and the term switches left by the previous line of the table.
    setup();
    if (rank == 3) {
      cm4.AdpType(1) = 3;
      cm4.C3(1, 1) = 2e-6f;
    } else {
      cm4.AdpType(1) = 4;
      cm4.D4(4, 1) = 4e-8f;  // 1122
    }
    pdf.ItemTerms(1, 1) = 0;  // the anharmonic part alone
    for (int k = 2; k <= 5; ++k) pdf.ItemTerms(k, 2) = 0;  // the Gaussian alone
    // Dividing by the Gaussian leaves the polynomial factor, which is what the table holds.
    const float anh = at(u[0], u[1], u[2], 1), gauss = at(u[0], u[1], u[2], 2);
    ASSERT_GT(gauss, 0.f);
    EXPECT_NEAR(anh / gauss, ratio, 1e-5 * std::fabs(ratio) + 1e-7) << l;
    ++n;
  }
  // Without this count an empty or shortened table would pass unnoticed.
  EXPECT_EQ(n, 10);
}

TEST(Pdfat, ImagesByOperators) {
  setup();
  cm4.AdpType(1) = 4;
  const float c3[10] = {2e-6f, -1e-6f, 5e-7f, 1e-6f, -2e-6f, 7e-7f, 1.5e-6f, -5e-7f, 3e-7f, 1e-6f};
  for (int i = 0; i < 10; ++i) cm4.C3(i + 1, 1) = c3[i];
  // The factor runs through -1, 0, 1, 2, -2, giving components of both signs.
  for (int i = 1; i <= 15; ++i) cm4.D4(i, 1) = 1e-8f * static_cast<float>(i % 5 - 2);
  const float u[3] = {0.02f, -0.015f, 0.025f};
  const float p = at(u[0], u[1], u[2]);
  const float pminus = at(-u[0], -u[1], -u[2]);
  // If p(u) and p(-u) agreed, the inversion check below would pass even with the signs left
  // unchanged.
  EXPECT_GT(std::fabs(p - pminus), 1e-3f * p);  // the odd terms matter here
  // Inverted image: the odd ranks change sign, p'(u) = p(-u).
  pdf.ItemSymm(1) = -1;
  EXPECT_NEAR(at(u[0], u[1], u[2]), pminus, 1e-5f * pminus);
  // Two-fold image: p'(R u) = p(u).
  pdf.ItemSymm(1) = 2;
  EXPECT_NEAR(at(-u[0], u[1], -u[2]), p, 1e-5f * p);
  pdf.ItemSymm(1) = -2;
  // Operator -2 is the two-fold axis times the inversion, diag(1, -1, 1), so u = (0.02, -0.015,
  // 0.025) goes to (0.02, 0.015, 0.025).
  EXPECT_NEAR(at(u[0], -u[1], u[2]), p, 1e-5f * p);
}

TEST(Pdfat, IsotropicAtomIsSphericalAndModelStaysAsRead) {
  setup();
  const float uiso = 0.02f, b = kEightPiSqF * uiso;  // B = 8 pi^2 U
  cm4.AdpType(1) = 1;
  cm4.Beta(1, 1) = b;
  for (int j = 2; j <= 6; ++j) cm4.Beta(j, 1) = 0.f;
  const double norm = 1. / std::pow(2. * kPi * uiso, 1.5);
  // Cartesian displacements of length 0.15 A along three directions, made fractional.
  const float d[3][3] = {{0.15f, 0.f, 0.f}, {0.f, 0.f, 0.15f}, {0.0866025f, 0.0866025f, 0.0866025f}};
  for (const auto& c : d) {
    float f[3];
    for (int i = 0; i < 3; ++i) {
      f[i] = 0.f;
      for (int j = 0; j < 3; ++j) f[i] += metrics.OrthoMatInv(i + 1, j + 1, 1, 1) * c[j];
    }
    // 0.0225 is 0.15 squared, the same for all three directions: 22.45 * exp(-0.5625) is about
    // 12.79.
    const double expected = norm * std::exp(-0.0225 / (2. * uiso));
    EXPECT_NEAR(at(f[0], f[1], f[2]), expected, 2e-5 * expected);
  }
  // Exact comparison is intended: evaluating an isotropic atom must not leave an expanded tensor
  // or a changed type in the model.
  EXPECT_EQ(cm4.AdpType(1), 1);
  EXPECT_EQ(cm4.Beta(1, 1), b);
  EXPECT_EQ(cm4.Beta(2, 1), 0.f);
}

TEST(Pdfat, CutoffAndFailureCodes) {
  setup();
  pdf.AtomCutoff = 0.5f;
  EXPECT_GT(at(0.05f, 0.f, 0.f), 0.f);   // 0.25 A
  EXPECT_EQ(at(0.12f, 0.f, 0.f), 0.f);   // 0.6 A
  // Not positive definite.
  cm4.Beta(1, 1) = -cm4.Beta(1, 1);
  int ierr = 0;
  pdfat(nullptr, 0.f, 1, 0, ierr);
  EXPECT_EQ(ierr, 1);
  // A crenel: present for t within 0.5 +- 0.2 only (q = 0, so x4 = t).
  setup();
  modul.NDim = 4;
  modul.NDimI = 1;
  cm4.NWave(1, 1) = 1;
  cm4.ModFun(1, 1) = 1;
  cm4.A0(1) = 0.4f;       // width
  cm4.OccSin(1, 1) = 0.5f;  // centre
  struct Case {
    float t;
    int ierr;
  } cases[] = {{0.5f, 0}, {0.35f, 0}, {0.1f, 2}, {0.8f, 2}};
  for (const Case& c : cases) {
    // Occupancy is decided in the preparing call, from t. The atom exists from 0.3 to 0.7, so 0.35
    // gives 0 while 0.1 and 0.8 give code 2.
    pdfat(nullptr, c.t, 1, 0, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.t;
  }
}
