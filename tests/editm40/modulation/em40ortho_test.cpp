// Orthogonalised functions of crenel atoms: the Gram matrix against numpy quadrature
// (tools/ref/em40ortho_ref.py), the automatic choice, and the change of basis that keeps the
// modulation inside the crenel.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "crystal/model/ortho.h"
#include "crystal/modulation/setor.h"
#include "crystal/modulation/trortho.h"
#include "editm40/modulation/em40ortho.h"
#include "editm40/transform/em40tr.h"
#include "editm40/trma.h"
#include "editm40/em40scratch.h"
#include "platform/blocks/konst.h"

using namespace vorn;
using namespace em40test;

namespace {

class OrthoFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmodel();
    modul.NDim = 4;
    modul.NDimI = 1;
    // Wave w is the w-th harmonic of the single modulation vector, which is what the sums over sin
    // and cos of 2 pi w x4 in these tests take for granted.
    for (int w = 1; w <= MaxWave; ++w) waves.KWave(1, w, 1) = w;
  }
};

TEST_F(OrthoFunctions, GramMatrixEqualsQuadrature) {
  // The 65 functions are the constant and the sine and cosine of 32 waves. Element (j,k) sits at
  // (k - 1) * 65 + j - 1.
  std::vector<float> g(65 * 65);
  setorm(0.3f, 0.2f, g.data(), 0);
  std::ifstream f(std::string(VORN_TEST_DATA) + "/editm40/em40ortho_gram.txt");
  for (int j = 1; j <= 65; ++j)
    for (int k = 1; k <= 65; ++k) {
      double v = 0.;
      // Stops at the first value that cannot be read, so a missing or short reference file fails
      // once and not for each element.
      ASSERT_TRUE(f >> v);
      EXPECT_NEAR(g[static_cast<std::size_t>((k - 1) * 65 + j - 1)], v, 1e-6) << j << " " << k;
    }
  // Over the whole period the functions are orthogonal.
  setorm(0.5f, 1.f, g.data(), 0);
  for (int j = 1; j <= 65; ++j)
    for (int k = 1; k <= 65; ++k)
      EXPECT_NEAR(g[static_cast<std::size_t>((k - 1) * 65 + j - 1)], j != k ? 0. : j == 1 ? 1. : 0.5, 1e-5) << j << " " << k;
}

TEST_F(OrthoFunctions, ChoiceByMultipleCorrelation) {
  int sel[65] = {};
  // On an interval of only 0.2 the harmonics resemble each other closely. The first two functions
  // are taken and the next two are left out, because those already chosen describe them too well
  // for a threshold of 0.95.
  em40updateortho("", 0.f, 0.2f, 0.95f, sel, 0);
  EXPECT_EQ(sel[0], 1);
  EXPECT_EQ(sel[1], 1);
  EXPECT_EQ(sel[2], 0);
  EXPECT_EQ(sel[3], 0);
  // The whole period takes every function; so does a threshold of 0.999.
  em40updateortho("", 0.5f, 1.f, 0.95f, sel, 0);
  for (int j = 0; j < 65; ++j) EXPECT_EQ(sel[j], 1) << j;
  // A fresh array of zeros is used, as the one above is already full of ones and would hide a call
  // that sets nothing.
  int all[65] = {};
  em40updateortho("", 0.f, 0.2f, 0.999f, all, 0);
  for (int j = 0; j < 65; ++j) EXPECT_EQ(all[j], 1) << j;
}

TEST_F(OrthoFunctions, RefitWantsEnoughFunctions) {
  // Only three functions are selected, which is too few for this refit. The call has to report
  // that through ierr and leave the wave count and the amplitudes as they were passed.
  int sel[65] = {1, 1, 0, 0, 1};
  float a[3] = {0.1f, 0.2f, 0.3f}, s[96] = {0.01f}, c[96] = {0.02f};
  int nw = 1, ierr = 0;
  em40recalcortho(0.f, 0.2f, a, s, c, 3, nw, 2, 0, sel, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(nw, 1);
  EXPECT_EQ(a[0], 0.1f);
  EXPECT_EQ(s[0], 0.01f);
}

// Position modulation of atom 1 at x4.
double displacement(int comp, double x4) {
  // Sums the waves alone. The change of basis can move a constant part into the atom's position,
  // so a caller comparing two bases has to add AtX.
  double u = 0.;
  for (int w = 1; w <= cm4.NWave(1, 2); ++w) {
    const double arg = 2. * kPi * w * x4;
    u += cm4.PosSin(comp, w, 1) * std::sin(arg) + cm4.PosCos(comp, w, 1) * std::cos(arg);
  }
  return u;
}

TEST_F(OrthoFunctions, OrthonormalAmplitudesKeepTheFunctionInTheCrenel) {
  cell("6 7 8 90 90 90");
  addatom(1, "Fe1", 1, 0, 0, {1, 2, 0, 0, 0, 0, 0});
  cm4.NAtIndPart(1) = cm4.NAtCalc = 1;
  cm4.ModFun(1, 1) = 1;
  cm4.OccSin(1, 1) = 0.3f;
  cm4.A0(1) = 0.4f;
  // The indices are wave, then sine or cosine, then component.
  const float amp[2][2][3] = {{{0.02f, -0.01f, 0.005f}, {0.01f, 0.015f, -0.02f}},
                              {{-0.004f, 0.006f, 0.003f}, {0.002f, -0.003f, 0.007f}}};
  for (int w = 1; w <= 2; ++w)
    for (int j = 1; j <= 3; ++j) {
      cm4.PosSin(j, w, 1) = amp[w - 1][0][j - 1];
      cm4.PosCos(j, w, 1) = amp[w - 1][1][j - 1];
    }
  ortho.NOrtho = 1;
  ortho.OrthoX40(1) = 0.3f;
  ortho.OrthoDelta(1) = 0.4f;
  for (int j = 1; j <= 65; ++j) ortho.OrthoUse(j, 1) = 1;
  // Two waves need five functions: the constant and a sine and cosine for each wave.
  ortho.OrthoN(1) = 5;
  ortho.OrthoLimit(1) = 65.f;
  cm4.OrthoSel(1) = 1;
  cm4.NWaveOrtho(1, 2) = 2;
  // Both matrices of the definition have to be filled before the amplitudes can be changed there
  // and back, so the test cannot go on if this fails.
  ASSERT_TRUE(mator(0.3f, 0.4f, &ortho.OrthoUse(1, 1), 5, &ortho.OrthoMat(1, 1, 1), &ortho.OrthoMatInv(1, 1, 1), 1));
  std::vector<double> before;
  for (int p = 0; p <= 10; ++p)
    for (int j = 1; j <= 3; ++j) before.push_back(displacement(j, 0.1 + 0.04 * p) + cm4.AtX(j, 1));
  // First the harmonic amplitudes become orthogonalised ones. The switch is then set to 0 to say
  // so, and trorthos(0) brings them back. The sum with the position must be unchanged at points
  // from 0.1 to 0.5, the crenel interval.
  recalcorthopar();
  ortho.OrthoSwitch = 0;
  trorthos(0);
  ASSERT_EQ(cm4.NWave(1, 2), 2);
  std::size_t n = 0;
  for (int p = 0; p <= 10; ++p)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(displacement(j, 0.1 + 0.04 * p) + cm4.AtX(j, 1), before[n++], 1e-4) << p;
}

}  // namespace

namespace {

// A copy of a crenel atom with a definition gets its own definition, named after it and
// centred on the image's crenel; the refitted position waves keep the image's modulation.
TEST_F(OrthoFunctions, ExpandedCrenelAtomGetsItsOwnDefinition) {
  cell("6 7 8 90 90 90");
  addatom(1, "Fe1", 1, 0, 0, {1, 2, 0, 0, 0, 0, 0});
  cm4.NAtIndPart(1) = cm4.NAtCalc = 1;
  cm4.ModFun(1, 1) = 1;
  cm4.OccSin(1, 1) = 0.3f;
  cm4.A0(1) = 0.4f;
  cm4.PosSin(1, 1, 1) = 0.02f;
  cm4.PosCos(2, 2, 1) = -0.01f;
  ortho.NOrtho = 1;
  ortho.OrthoName(1) = tofield("Fe1", 12);
  ortho.OrthoX40(1) = 0.3f;
  ortho.OrthoDelta(1) = 0.4f;
  for (int j = 1; j <= 65; ++j) ortho.OrthoUse(j, 1) = 1;
  ortho.OrthoN(1) = 5;
  ortho.OrthoSwitch = 1;  // the model holds harmonic amplitudes
  cm4.OrthoSel(1) = 1;
  // A shift of 0.25 along the internal axis.
  resettrma();
  trma.NTrMat = 1;
  // Sets elements 1, 6, 11 and 16, the diagonal of a 4 x 4 matrix, so the image differs from its
  // atom by the shift alone.
  for (int i = 1; i <= 4; ++i) trma.TrMat((i - 1) * 4 + i, 1, 1) = 1.f;
  trma.TrShift(4, 1, 1) = 0.25f;
  // The operator has to be complete before this call, which prepares it for the expansion that
  // follows.
  em40settr(0);
  int ich = 0;
  em40expandall(ich);
  ASSERT_EQ(units.ErrFlag, 0);
  ASSERT_EQ(cm4.NAtInd, 2);
  EXPECT_EQ(ortho.NOrtho, 2);
  // The first atom is renamed too, and its definition must follow, since definitions belong to
  // atoms by name.
  EXPECT_EQ(usedpart(ortho.OrthoName(1)), "Fe1a");
  EXPECT_EQ(usedpart(ortho.OrthoName(2)), "Fe1b");
  EXPECT_EQ(cm4.OrthoSel(2), 2);
  // The centre moves with the shift, 0.3 + 0.25 = 0.55, in the definition as well as in the crenel
  // itself; the two must agree.
  EXPECT_NEAR(ortho.OrthoX40(2), 0.55f, 1e-6);
  EXPECT_NEAR(cm4.OccSin(1, 2), 0.55f, 1e-6);
  // u'(x4 + 0.25) = u(x4) inside the crenel.
  for (int p = 0; p <= 8; ++p) {
    // The points go from 0.12 to 0.48, inside the crenel from 0.1 to 0.5. Shifted by 0.25 they lie
    // between 0.37 and 0.73, inside the image's crenel from 0.35 to 0.75.
    const double x4 = 0.12 + 0.045 * p;
    for (int j = 1; j <= 3; ++j) {
      double u = 0., v = 0.;
      for (int w = 1; w <= 2; ++w) {
        u += cm4.PosSin(j, w, 1) * std::sin(2. * kPi * w * x4) + cm4.PosCos(j, w, 1) * std::cos(2. * kPi * w * x4);
        const double y = x4 + 0.25;
        v += cm4.PosSin(j, w, 2) * std::sin(2. * kPi * w * y) + cm4.PosCos(j, w, 2) * std::cos(2. * kPi * w * y);
      }
      EXPECT_NEAR(v, u, 1e-4) << p << " " << j;
    }
  }
}

}  // namespace
