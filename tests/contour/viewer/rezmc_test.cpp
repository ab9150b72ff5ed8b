// Monte-Carlo errors of a curve: a stand-in density linear in one refined parameter of known
// sigma, the fixed seed, one draw, no items, all draws at accuracy 0, a missing .m85; and the
// real p.d.f. of an isotropic atom with only B refined against tools/ref/rezmc_uiso_numpy.py.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/viewer/concurve.h"
#include "contour/contour.h"
#include "contour/density/pdfat.h"
#include "contour/viewer/rezmc.h"
#include "crystal/metrics/setmet.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/random.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "refine/commands/equation.h"
#include "refine/model_scratch.h"
#include "scratchfolder.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

using Table = Arr2<float, CurveSamples, CurveSegments>;
using Points = Arr2<float, 3, ConMaxCurvePoints>;

// The stand-in: rho(p) = 1 + p1 + (2 + p2) (x - x0), x the refined x of atom 1.
float x0 = 0.f;
int prepared = 0;
float base(const float* p) { return 1.f + p[0]; }
float slope(const float* p) { return 2.f + p[1]; }
float standin(const float* p, float, int, int mode, int& ierr) {
  ierr = 0;
  if (mode == 0) {
    ++prepared;
    return 0.f;
  }
  return base(p) + slope(p) * (cm4.AtX(1, 1) - x0);
}

void writerecord(std::ofstream& f, const std::vector<char>& d) {
  const int32_t n = static_cast<int32_t>(d.size());
  f.write(reinterpret_cast<const char*>(&n), 4);
  f.write(d.data(), n);
  f.write(reinterpret_cast<const char*>(&n), 4);
}

class Rezmc : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vornrezmc");
    ASSERT_FALSE(dir_.empty());
    modeltest::resetall();
    resetcontour();
    resetequation();
    resetunits();
    resetrandom();
    unitcloseall();
    const std::string base = (dir_ / "rezmc").string();
    file.StructureName = base + std::string(80, ' ');
    file.StructureNameLen = static_cast<int>(base.size());
    consolecapturestart();
    rezmcdensity = standin;
    prepared = 0;
  }
  void TearDown() override {
    rezmcdensity = pdfat;
    unitcloseall();
    consolecapturestop();
    scratch_.remove();
  }
  // One atom with its parameter at offset refined; .m85 with its variance.
  void model(int adptype, int offset, float variance) {
    const int a = modeltest::addatom(modeltest::AtomSpec{"C1", adptype});
    cm4.AtPart(a) = 1;
    cm4.Ai(a) = 1.f;
    for (int j = 1; j <= 6; ++j) cm4.Beta(j, a) = j <= 3 ? 0.01f : 0.f;
    keys.Key(cm4.AtParFirst(a) + offset) = 1;
    pdf.AtomUsed = {1};
    std::ofstream f(dir_ / "rezmc.m85", std::ios::binary);
    writerecord(f, std::vector<char>(4, 0));
    std::vector<char> d(4);
    std::memcpy(d.data(), &variance, 4);
    writerecord(f, d);
  }
  // Items of the list: one of weight w, or none.
  void items(int n, float w) {
    pdf.NItems = n;
    for (int e = 1; e <= n; ++e) {
      pdf.ItemAtom(e) = 1;
      pdf.ItemOrder(e) = e;
      pdf.ItemWeight(e) = w;
      for (int k = 1; k <= 5; ++k) pdf.ItemTerms(k, e) = 1;
    }
  }
  fs::path dir_;
  scratchtest::ScratchFolder scratch_;
};

// A polyline of three points and the weighted stand-in density at its mean along it.
void curve(Points& x, Table& den, float w) {
  const float p[3][3] = {{0.1f, 0.2f, 0.3f}, {0.6f, 0.4f, 0.3f}, {0.2f, -0.8f, 0.5f}};
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) x(k, i) = p[i - 1][k - 1];
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 101; ++j) {
      float q[3];
      for (int k = 0; k < 3; ++k) q[k] = p[i - 1][k] + 0.01f * (j - 1) * (p[i][k] - p[i - 1][k]);
      den(j, i) = w * base(q);
    }
}

}  // namespace

TEST_F(Rezmc, StandInLinearInOneParameter) {
  const float sigma = 0.01f;
  model(2, 1, sigma * sigma);
  x0 = cm4.AtX(1, 1) = 0.3f;
  mapy.NPointsSection = 441;
  Points x;
  Table den, sig, again;
  const float w = 0.5f;
  curve(x, den, w);
  items(1, w);
  covar.MCCycles = 20000;
  covar.MCErrLimit = 0.f;
  ASSERT_EQ(rezmc(x, 3, den, sig), 0) << consolecapturestop();
  EXPECT_EQ(prepared, 20000);  // accuracy 0: every draw
  EXPECT_EQ(cm4.AtX(1, 1), 0.3f);  // the refined value is back
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 101; j += 10) {
      float q[3];
      for (int k = 0; k < 3; ++k) q[k] = x(k + 1, i) + 0.01f * (j - 1) * (x(k + 1, i + 1) - x(k + 1, i));
      const float want = w * std::fabs(slope(q)) * sigma;
      EXPECT_NEAR(sig(j, i), want, 0.03f * want) << i << "/" << j;
    }
  // The same curve again draws the same sequence.
  covar.MCCycles = 500;
  ASSERT_EQ(rezmc(x, 3, den, sig), 0);
  ASSERT_EQ(rezmc(x, 3, den, again), 0);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 101; ++j) ASSERT_EQ(sig(j, i), again(j, i)) << i << "/" << j;
  // An accuracy limit stops before the last draw.
  prepared = 0;
  covar.MCErrLimit = 5.f;
  ASSERT_EQ(rezmc(x, 3, den, sig), 0);
  EXPECT_GE(prepared, 2);
  EXPECT_LT(prepared, 500);
}

TEST_F(Rezmc, OneDrawNoItemsAndNoCovariances) {
  model(2, 1, 1e-4f);
  x0 = cm4.AtX(1, 1) = 0.3f;
  Points x;
  Table den, sig;
  curve(x, den, 1.f);
  // One draw: |W - den|, W at the value drawn.
  items(1, 1.f);
  covar.MCCycles = 1;
  // The drawn value: replay the seed (n x points of a section) and one correlated draw.
  mapy.NPointsSection = 100;
  resetrandom();
  ran1(3 * 100);
  const float drawn = 0.3f + 0.01f * gasdev();
  ASSERT_EQ(rezmc(x, 3, den, sig), 0);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 101; j += 25) {
      float q[3];
      for (int k = 0; k < 3; ++k) q[k] = x(k + 1, i) + 0.01f * (j - 1) * (x(k + 1, i + 1) - x(k + 1, i));
      EXPECT_NEAR(sig(j, i), std::fabs(slope(q) * (drawn - 0.3f)), 1e-5f) << i << "/" << j;
    }
  // No items: W is 0 and sig the absolute displayed density.
  items(0, 1.f);
  for (int j = 1; j <= 101; ++j) den(j, 2) = -den(j, 2);
  covar.MCCycles = 3;
  covar.MCErrLimit = 0.f;
  ASSERT_EQ(rezmc(x, 3, den, sig), 0);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 101; ++j) ASSERT_FLOAT_EQ(sig(j, i), std::fabs(den(j, i))) << i << "/" << j;
  // A missing .m85: nothing computed, the error curve stays off.
  fs::remove(dir_ / "rezmc.m85");
  covar.MCCycles = 100;
  sig.fill(-3.f);
  EXPECT_EQ(rezmc(x, 3, den, sig), 1);
  EXPECT_EQ(covar.MCCycles, 0);
  EXPECT_EQ(covar.MCOn, 0);
  EXPECT_EQ(sig(1, 1), -3.f);
  // Through the curve display: no potential uncertainties either.
  concurv.NCurvePoints = 3;
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) concurv.CurveX(k, i) = x(k, i);
  curvprof.NSeg = 2;
  curvprof.CurvPotEsd.fill(-3.f);
  EXPECT_EQ(concurveerrors(), 1);
  EXPECT_EQ(curvprof.CurvPotEsd(50, 1), -3.f);
}

TEST_F(Rezmc, IsotropicAtomWithItsBRefinedAgainstNumpy) {
  rezmcdensity = pdfat;
  std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/rezmc_uiso_ref.txt");
  std::vector<double> rho, want;
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    int j = 0;
    double r = 0., w = 0.;
    s >> j >> r >> w;
    rho.push_back(r);
    want.push_back(w);
  }
  ASSERT_EQ(rho.size(), 101u);
  const float cell[6] = {5.f, 6.f, 7.f, 80.f, 95.f, 105.f};
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = cell[i - 1];
  setmet(0);
  resetsymm();
  symm.NSymm = 1;
  for (int i = 1; i <= 3; ++i) symm.SymmRot3(i, i, 1, 1, 1) = 1.f;
  const int a = modeltest::addatom(modeltest::AtomSpec{"C1", 1});
  fs::copy_file(std::string(VORN_TEST_DATA) + "/contour/rezmc_uiso.m85", dir_ / "rezmc.m85");
  cm4.AtPart(a) = cm4.AtPhase(a) = 1;
  cm4.Ai(a) = 1.f;
  cm4.AdpType(a) = 1;
  cm4.Beta(1, a) = kEightPiSqF * 0.02f;
  const float xa[3] = {0.3f, 0.4f, 0.5f};
  for (int i = 1; i <= 3; ++i) cm4.AtX(i, a) = xa[i - 1];
  keys.Key(cm4.AtParFirst(a) + 4) = 1;
  {
    // the refined parameter is B
    std::string at, par;
    float v = 0.f, s = 0.f;
    kdoco(cm4.AtParFirst(a) + 4, at, par, 1, v, s);
    ASSERT_EQ(v, cm4.Beta(1, a));
  }
  pdf.AtomUsed = {1};
  items(1, 1.f);
  for (int i = 1; i <= 3; ++i) pdf.ItemX(i, 1) = xa[i - 1];
  Points x;
  const float p1[3] = {0.22f, 0.45f, 0.43f}, p2[3] = {0.38f, 0.35f, 0.57f};
  for (int k = 1; k <= 3; ++k) {
    x(k, 1) = p1[k - 1];
    x(k, 2) = p2[k - 1];
  }
  // The displayed density is the p.d.f. at the refined B.
  Table den, sig;
  int ierr = 0;
  pdfat(nullptr, 0.f, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int j = 1; j <= 101; ++j) {
    float q[3];
    for (int k = 0; k < 3; ++k) q[k] = p1[k] + 0.01f * (j - 1) * (p2[k] - p1[k]);
    den(j, 1) = pdfat(q, 0.f, 1, 1, ierr);
    ASSERT_NEAR(den(j, 1), rho[j - 1], 2e-4 * rho[j - 1] + 1e-9) << j;
  }
  covar.MCCycles = 4000;
  covar.MCErrLimit = 0.f;
  ASSERT_EQ(rezmc(x, 2, den, sig), 0) << consolecapturestop();
  EXPECT_FLOAT_EQ(cm4.Beta(1, a), kEightPiSqF * 0.02f);
  const double top = *std::max_element(want.begin(), want.end());
  for (int j = 1; j <= 101; ++j) EXPECT_NEAR(sig(j, 1), want[j - 1], 0.1 * want[j - 1] + 0.01 * top) << j;
}
