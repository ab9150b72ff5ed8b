// Orthonormal functions of crenel intervals: inner products against Gauss-Legendre
// quadrature, hand cases, orthonormality on a fine grid, the discrete form, and
// the processing of the ortho definitions with their warnings.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/molec.h"
#include "crystal/modulation/setor.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"

using namespace vorn;

namespace {

void freshmodel(int nwaves = 32) {
  resetcm4();
  resetmolecp();
  resetortho();
  resetwaves();
  resetmodul();
  resetmetrics();
  resetcommen();
  resetunits();
  modul.NDim = modul.NDimPhase(1) = 4;
  modul.NDimI = 1;
  modul.NDimQ = 16;
  for (int k = 1; k <= nwaves; ++k) waves.KWave(1, k, 1) = k;
}

double harmonic(int c, double x) {
  if (c == 1) return 1.;
  const double w = 2 * kPi * (c / 2);
  return c % 2 == 0 ? std::sin(w * x) : std::cos(w * x);
}

TEST(Csprod, ClosedFormsAgreeWithQuadrature) {
  freshmodel();
  std::ifstream in(VORN_TEST_DATA "/ref/atoms_csprod.txt");
  std::string comment;
  std::getline(in, comment);
  int c1, c2, n = 0;
  float xa, xb;
  double value;
  while (in >> c1 >> c2 >> xa >> xb >> value) {
    EXPECT_NEAR(csprod(c1, c2, xa, xb, 0), value, 1e-5) << c1 << " " << c2 << " " << xa << " " << xb;
    EXPECT_EQ(csprod(c1, c2, xa, xb, 0), csprod(c2, c1, xa, xb, 0));
    ++n;
  }
  EXPECT_EQ(n, 200);
}

// Atom at the origin, q1 = (0.5, 0, 0), a 2 x 1 x 1 supercell: points x4 = 0 and 0.5 (t0 0).
TEST(Csprod, DiscreteSumOverTheSupercell) {
  freshmodel();
  commen.ICommen = -1;
  modul.QVec(1, 1, 1, 1) = 0.5f;
  commen.NCommen(1, 1, 1) = 2;
  commen.NCommen(2, 1, 1) = commen.NCommen(3, 1, 1) = 1;
  cm4.AtPart(1) = 1;
  EXPECT_FLOAT_EQ(csprod(1, 1, -0.25f, 0.75f, 1), 2.f);
  EXPECT_NEAR(csprod(1, 3, -0.25f, 0.75f, 1), 0.f, 1e-6);  // cos 0 + cos pi
  EXPECT_NEAR(csprod(3, 3, -0.25f, 0.75f, 1), 2.f, 1e-6);
  EXPECT_FLOAT_EQ(csprod(1, 1, -0.25f, 0.25f, 1), 1.f);    // x4 = 0.5 falls outside
  commen.TZero(1, 1, 1) = 0.5f;                             // now x4 = 0.5 and 1 -> 0
  EXPECT_NEAR(csprod(1, 3, -0.25f, 0.25f, 1), 1.f, 1e-6);
  EXPECT_NEAR(csprod(1, 3, -0.25f, 0.25f, 0), 1.f / kPi, 1e-6);  // no atom: the integral
}

TEST(Mator, HandCases) {
  freshmodel();
  int use[65] = {1, 1, 1};
  float a[9], ainv[9];
  // Width 1: G = diag(1, 1/2, 1/2), A = diag(1, sqrt 2, sqrt 2).
  ASSERT_TRUE(mator(0.3f, 1.f, use, 3, a, ainv, 0));
  const float diag[9] = {1.f, 0.f, 0.f, 0.f, std::sqrt(2.f), 0.f, 0.f, 0.f, std::sqrt(2.f)};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(a[k], diag[k], 1e-5) << k;
  EXPECT_NEAR(ainv[4], 1.f / std::sqrt(2.f), 1e-5);
  // Width 0.5 at 0 with 1 and cos 2 pi x: row 2 = (-2/pi, 1) / sqrt(1/2 - 4/pi^2).
  const int use2[65] = {1, 0, 1};
  float b[4], binv[4];
  ASSERT_TRUE(mator(0.f, 0.5f, use2, 2, b, binv, 0));
  const double norm = std::sqrt(0.5 - 4. / (kPi * kPi));
  EXPECT_NEAR(b[0], 1., 1e-5);
  EXPECT_NEAR(b[1], -2. / kPi / norm, 1e-4);
  EXPECT_NEAR(b[2], 0., 1e-7);
  EXPECT_NEAR(b[3], 1. / norm, 1e-4);
  // Fewer used functions than asked for: nothing is built.
  EXPECT_FALSE(mator(0.f, 0.5f, use2, 3, b, binv, 0));
}

// phi_p = sum_l A(p, l) f_l over the used functions is orthonormal over the interval
// (midpoint rule, 20000 points); A times its inverse is the unit matrix.
TEST(Mator, FunctionsAreOrthonormal) {
  freshmodel();
  std::mt19937 rng(99);
  for (int trial = 0; trial < 6; ++trial) {
    int use[65] = {1};
    std::vector<int> codes{1};
    for (int i = 2; i <= 13; ++i)
      if (rng() % 3 != 0) {
        use[i - 1] = 1;
        codes.push_back(i % 2 + 2 * waves.KWave(1, i / 2, 1));
      }
    const int n = static_cast<int>(codes.size());
    const float x40 = std::uniform_real_distribution<float>(-0.5f, 0.5f)(rng);
    const float delta = std::uniform_real_distribution<float>(0.3f, 0.9f)(rng);
    std::vector<float> a(n * n), ainv(n * n);
    ASSERT_TRUE(mator(x40, delta, use, n, a.data(), ainv.data(), 0));
    const int npts = 20000;
    std::vector<double> phi(n * npts, 0.);
    for (int k = 0; k < npts; ++k) {
      const double x = x40 - delta / 2. + (k + 0.5) * delta / npts;
      for (int p = 0; p < n; ++p)
        for (int l = 0; l <= p; ++l) phi[p * npts + k] += a[l * n + p] * harmonic(codes[l], x);
    }
    for (int p = 0; p < n; ++p)
      for (int q = 0; q <= p; ++q) {
        double s = 0.;
        for (int k = 0; k < npts; ++k) s += phi[p * npts + k] * phi[q * npts + k];
        EXPECT_NEAR(s / npts, p == q ? 1. : 0., 1e-4) << trial << " " << p << " " << q;
      }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double s = 0.;
        for (int k = 0; k < n; ++k) s += a[k * n + i] * ainv[j * n + k];
        EXPECT_NEAR(s, i == j ? 1. : 0., 1e-4);
      }
  }
}

class SetOr : public ::testing::Test {
 protected:
  void SetUp() override {
    freshmodel();
    consolesetinput("");
    // Atoms Sr1 (one positional wave), Ca1 (32 positional waves), a molecule M with one
    // position whose two generated atoms are slots 3 and 4.
    const char* names[] = {"Sr1     ", "Ca1     ", "Mg1     ", "Mg2     "};
    for (int i = 1; i <= 4; ++i) {
      cm4.Atom(i) = names[i - 1];
      cm4.AtPhase(i) = 1;
      cm4.AdpType(i) = 2;
    }
    cm4.NWave(1, 2) = 1;
    cm4.NWave(2, 2) = 32;
    cm4.NWave(3, 2) = 2;
    cm4.AtMolFlag(3) = cm4.AtMolFlag(4) = 1;
    cm4.NAtInd = 2;
    cm4.NAtAll = 4;
    molecp.MolName(1) = "M       ";
    molecp.NMolec = molecp.NMolecLen = 1;
    molecp.NMolPos(1) = 1;
    molecp.MolPhase(1) = 1;
    molecp.PosNPos(1) = 1;
  }
  void TearDown() override { consoleclearinput(); }
  void define(int i, const char* name, int nflags, float limit = 65.f) {
    ortho.OrthoName(i) = std::string(name) + std::string(12 - std::string(name).size(), ' ');
    ortho.OrthoX40(i) = 0.1f;
    ortho.OrthoDelta(i) = 0.6f;
    ortho.OrthoLimit(i) = limit;
    for (int k = 1; k <= nflags; ++k) ortho.OrthoUse(k, i) = 1;
    ortho.NOrtho = std::max(ortho.NOrtho, i);
  }
};

TEST_F(SetOr, DefinitionsBuiltAndOmitted) {
  define(1, "Sr1", 3);
  define(2, "Xx9", 65);           // missing atom
  define(3, "Ca1", 65);           // 32 waves need 65 functions
  define(4, "M#1", 65);           // molecular position: 2 positional waves of slot 3 give n = 5
  consolecapturestart();
  setor(0, 0);
  const std::string out = consolecapturestop();
  EXPECT_EQ(ortho.OrthoAt(1), 1);
  EXPECT_EQ(ortho.OrthoN(1), 3);
  EXPECT_EQ(cm4.OrthoSel(1), 1);
  EXPECT_EQ(ortho.OrthoAt(2), 0);
  EXPECT_EQ(ortho.OrthoAt(3), 2);
  EXPECT_EQ(ortho.OrthoN(3), 65);
  EXPECT_EQ(cm4.OrthoSel(2), 3);
  EXPECT_EQ(ortho.OrthoAt(4), -1);
  EXPECT_EQ(ortho.OrthoN(4), 5);
  EXPECT_EQ(molecp.PosOrthoSel(1), 4);
  EXPECT_EQ(cm4.OrthoSel(3), 4);
  EXPECT_EQ(cm4.OrthoSel(4), 4);
  EXPECT_EQ(out,
            " Warning - the ortho command \"Xx9\" will be omitted\n"
            "           atom/molecule isn't on the file M40\n"
            " Press enter to continue \n");
  // Matrices n x n by columns with leading dimension n: element (2, 2) is item 4.
  const float* a = &ortho.OrthoMat(1, 1, 1);
  const float* ainv = &ortho.OrthoMatInv(1, 1, 1);
  EXPECT_NEAR(a[0], 1.f, 1e-6);
  EXPECT_NEAR(a[4] * ainv[4], 1.f, 1e-5);
  EXPECT_EQ(a[3], 0.f);  // lower triangular
}

TEST_F(SetOr, TooManyWavesOrTooFewFunctions) {
  define(1, "Ca1", 65, 64.f);  // the limit lowered to 64
  define(2, "Sr1", 2);         // marks 2 of the 3 functions Sr1 needs
  define(3, "M#1", 3);         // marks 3 of the 5 functions the position needs
  consolecapturestart();
  setor(0, 0);
  const std::string out = consolecapturestop();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(ortho.OrthoAt(i), 0) << i;
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(cm4.OrthoSel(i), 0) << i;
  EXPECT_EQ(molecp.PosOrthoSel(1), 0);
  for (const char* name : {"Ca1", "Sr1", "M#1"})
    EXPECT_NE(out.find(std::string("the ortho command \"") + name + "\" will be omitted\n"
                       "           the number of modulation waves is too large"),
              std::string::npos)
        << out;
  // Silently: no message, the codes stay, and the selectors of an omitted position are
  // not handed out.
  consolecapturestart();
  setor(1, 0);
  EXPECT_EQ(consolecapturestop(), "");
  EXPECT_EQ(ortho.OrthoAt(1), 2);
  EXPECT_EQ(ortho.OrthoAt(3), -1);
  EXPECT_EQ(cm4.OrthoSel(3), 0);
  EXPECT_EQ(cm4.OrthoSel(2), 0);
}

}  // namespace
