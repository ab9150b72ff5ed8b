// Special atoms of the structure factor: multipole atoms of level 1 and a dipole, the phason
// factor of a modulated atom with its derivative, and the refusals of bad kappa values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/maths/slater.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "refine/sfcalc_model.h"

using namespace vorn;

namespace {

// The first reference model reduced to P1 without atoms.
sfmodel::Model p1model() {
  sfmodel::Model m = sfmodel::loadmodels().front();
  m.atoms.clear();
  m.ops.resize(1);
  m.nops = 1;
  return m;
}

int addatom(int adp, int level, int type, const float* x) {
  const int i = modeltest::addatom({"Mp", adp, 0, level});
  cm4.AtType(i) = type;
  cm4.Ai(i) = 1.f;
  for (int k = 1; k <= 3; ++k) cm4.AtX(k, i) = x[k - 1];
  cm4.AtPart(i) = 1;
  for (int j = 1; j <= 2; ++j) symms.SiteOpList(j, i) = j;
  symms.NSiteOp(i) = 1;
  cm4.NAtCalc = cm4.NAtAll;
  return i;
}

void multipoletables(int t) {
  for (int k = 1; k <= 40; ++k) {
    const float s = 0.05f * float(k - 1);
    atomy.FFCore(k, t, 1) = 2.f * std::exp(-1.5f * s * s);
    atomy.FFVal(k, t, 1) = std::exp(-11.f * s * s);
  }
  for (int l = 1; l <= 3; ++l) {
    atomy.NSlater(l, t, 1) = 2 + l;
    atomy.ZSlater(l, t, 1) = 4.f + 0.5f * float(l);
  }
}

double run(const sfmodel::Model& m, const int* h) {
  sfmodel::prepare(m, h);
  refl.sumvfc2 = 0.f;
  int ipass = 1;
  calc(ipass);
  return refl.fc;
}

}  // namespace

// Level 1: an ordinary atom whose form factor is Pv fval(s/kappa) + Pc fcore(s)/fcore(0).
TEST(CalcSpecial, MultipoleLevelOneIsAnOrdinaryAtomWithItsFormFactor) {
  const sfmodel::Model m = p1model();
  const int hs[3][3] = {{1, 0, 0}, {2, -1, 3}, {-3, 4, 2}};
  const float x[3] = {0.12f, 0.34f, 0.71f};
  for (const auto& h : hs) {
    sfmodel::install(m, false);
    klicer.LastCycle = 1;
    multipoletables(2);
    const int i = addatom(2, 1, 2, x);
    for (int k = 1; k <= 6; ++k) cm4.Beta(k, i) = 0.004f + 0.001f * float(k);
    cm4.A0(i) = 1.8f;
    cm4.Phason(i) = 4.6f;
    cm4.Kappa(i) = 0.93f;
    run(m, h);
    const float a = refl.ac, b = refl.bc;
    // The same atom as an ordinary one with the form factor computed here.
    const float s = refl.sinthl;
    float fc, dfc, fv, dfv;
    getdformf(&atomy.FFCore(1, 2, 1), 40, s, fc, dfc);
    getdformf(&atomy.FFVal(1, 2, 1), 40, s / 0.93f, fv, dfv);
    cm4.MultOrder(i) = 0;
    sfmodel::prepare(m, h);
    atomy.FFCurrent(2) = 4.6f * fv + 1.8f * fc / 2.f;
    int ipass = 1;
    calc(ipass);
    EXPECT_NEAR(a, refl.ac, 1e-5 * std::fabs(a) + 1e-6);
    EXPECT_NEAR(b, refl.bc, 1e-5 * std::fabs(b) + 1e-6);
  }
}

// A dipole P10 alone along the local z axis: F = i <j1> P10 d10 with d10 = cos(th)/pi in
// the density normalisation; the l = 1 term goes to the imaginary part.
TEST(CalcSpecial, DipoleAlongTheLocalAxis) {
  const sfmodel::Model m = p1model();
  sfmodel::install(m, false);
  klicer.LastCycle = 1;
  multipoletables(2);
  const float x[3] = {0.f, 0.f, 0.f};
  const int i = addatom(2, 3, 2, x);
  cm4.Kappa(i) = cm4.KappaP(i) = 1.f;
  cm4.MultPop(2, i) = 0.37f;
  for (int r = 1; r <= 3; ++r) cm4.AtLocMat(r, r, i) = 1.f;
  atomy.FFra(2, 1) = 0.f;
  const int h[3] = {0, 0, 2};
  run(m, h);
  float dz, ds;
  int ierr;
  resetslaterfb();
  const float j1 = slaterfb(atomy.NSlater(2, 2, 1), 1, refl.sinthl, atomy.ZSlater(2, 2, 1) / 0.52917701f, dz, ds, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(refl.ac, 0.f, 1e-6);
  EXPECT_NEAR(refl.bc, 0.37f * j1 / kPi, 1e-5 * j1);
  EXPECT_GT(std::fabs(refl.bc), 0.01f);
}

TEST(CalcSpecial, KappaNotPositiveStops) {
  const sfmodel::Model m = p1model();
  for (int level : {1, 3}) {
    sfmodel::install(m, false);
    klicer.LastCycle = 1;
    multipoletables(2);
    const float x[3] = {0.1f, 0.2f, 0.3f};
    const int i = addatom(2, level, 2, x);
    cm4.Atom(i) = "O1      ";
    cm4.Kappa(i) = level == 1 ? 0.f : 1.f;
    cm4.KappaP(i) = level == 1 ? 1.f : -0.5f;
    consolecapturestart();
    const int h[3] = {1, 1, 1};
    run(m, h);
    const std::string out = consolecapturestop();
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_NE(out.find("numerical problem in CALC"), std::string::npos) << out;
    EXPECT_NE(out.find("kappa or kappa' of the atom \"O1\" is not positive"), std::string::npos) << out;
    units.ErrFlag = 0;
  }
}

// Up to the hexadecapoles the radial functions need the type's exponents and powers: a type
// without them stops the calculation with its name and the keys; with the defaults of carbon
// from the atom data (3.1762 1/bohr, 2 2 2 3 4) the atom is calculated.
TEST(CalcSpecial, MultipoleTypeWithoutSlaterFunctionsNamesItsKeys) {
  const sfmodel::Model m = p1model();
  for (const bool given : {false, true}) {
    sfmodel::install(m, false);
    klicer.LastCycle = 1;
    multipoletables(2);
    atomy.AtTypeFull(2, 1) = given ? "C      " : "Pb     ";
    for (int l = 1; l <= 8; ++l) {
      atomy.ZSlater(l, 2, 1) = given ? 3.1762f : 0.f;
      atomy.NSlater(l, 2, 1) = given ? std::max(l <= 3 ? 2 : l - 1, 2) : 0;
    }
    const float x[3] = {0.1f, 0.2f, 0.3f};
    const int i = addatom(2, 6, 2, x);
    cm4.Atom(i) = "X1      ";
    cm4.Kappa(i) = cm4.KappaP(i) = 1.f;
    cm4.Phason(i) = 4.f;
    cm4.MultPop(1, i) = 0.1f;
    cm4.MultPop(25, i) = 0.2f;
    for (int r = 1; r <= 3; ++r) cm4.AtLocMat(r, r, i) = 1.f;
    consolecapturestart();
    const int h[3] = {1, 2, 3};
    const double fc = run(m, h);
    const std::string out = consolecapturestop();
    if (given) {
      EXPECT_EQ(units.ErrFlag, 0) << out;
      EXPECT_GT(fc, 0.);
    } else {
      EXPECT_EQ(units.ErrFlag, 1);
      EXPECT_NE(out.find("atom \"X1\": its type \"Pb\" has no \"DzSlater\" and \"NSlater\""), std::string::npos)
          << out;
    }
    units.ErrFlag = 0;
  }
}

// A modulated atom of a (3+1)-dimensional structure: the atom factor carries
// exp(phason x coefficient) and the last place of the atom its derivative.
TEST(CalcSpecial, PhasonFactorAndItsPlace) {
  const sfmodel::Model m = p1model();
  sfmodel::install(m, false);
  modeltest::setdim(4);
  symm.SymmRot.fill(0.f);
  for (int r = 1; r <= 4; ++r) symm.SymmRot((r - 1) * 4 + r, 1, 1, 1) = 1.f;
  modul.QVec(1, 1, 1, 1) = 0.31f;
  const float x[3] = {0.21f, 0.43f, 0.65f};
  const int i = modeltest::addatom({"Mod", 2, 0, 0, {0, 1, 0, 0, 0, 0, 0}});
  cm4.AtType(i) = 2;
  cm4.Ai(i) = 1.f;
  for (int k = 1; k <= 3; ++k) cm4.AtX(k, i) = x[k - 1];
  for (int k = 1; k <= 6; ++k) cm4.Beta(k, i) = 0.003f;
  cm4.AtPart(i) = 1;
  symms.SiteOpList(1, i) = 1;
  symms.NSiteOp(i) = 1;
  cm4.NAtCalc = cm4.NAtAll;
  const int last = cm4.AtParFirst(i) + cm4.AtParCount(i) - 1;
  auto fc = [&](float phason, bool deriv) {
    cm4.Phason(i) = phason;
    klicer.LastCycle = deriv ? 0 : 1;
    for (int k = 1; k <= 4; ++k) refl.ih(k) = ind.ihpart(k, 1) = k == 4 ? 2 : k;
    refl.sinthl = 0.3f;
    refl.sinthlq = 0.09f;
    refl.sumvfc2 = 0.f;
    setind(ind.ihpart);
    setformf();
    ind.phasoncoef(1) = -2.f;  // second-order satellite
    int ipass = 1;
    calc(ipass);
    return double(refl.fc);
  };
  const double f0 = fc(0.f, false);
  const double f1 = fc(0.15f, false);
  EXPECT_NEAR(f1, f0 * std::exp(-0.3), 1e-5 * f0);
  derivs.DA[last] = 0.f;
  fc(0.15f, true);
  const double ana = derivs.DA[last];
  const double h = 1e-2;
  const double num = (fc(0.15f + h, false) - fc(0.15f - h, false)) / (2 * h);
  EXPECT_NEAR(ana, num, 1e-3 * std::fabs(num));
  EXPECT_NEAR(ana, -2 * f1, 1e-4 * f1);
}
