// Structure factors of modulated atoms by Bessel functions on the (3+1) test structure: against
// the independent integral of tools/ref/modsf_numpy.py and calcm1_numpy.py, against the
// numerical integration of the program, and the order and accuracy rules of the expansion.
#include <gtest/gtest.h>

#include "crystal/model/modul.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "modsf_model.h"
#include "platform/blocks/konst.h"
#include "refine/sf/accur.h"
#include "refine/sf/calcm1.h"
#include "refine/sf/xmod.h"
#include "platform/messages/console.h"
#include "refine/commands/nactirefine.h"

using namespace vorn;

namespace {

// The fixture's atoms for the Bessel method: installed as for the integration, then "method" 0
// with the order limits of "diff".
void installbessel(const modsf::Fixture& fix, const std::vector<std::string>& names, float diff = 1e-5f) {
  modsf::install(fix, names, 1, 32);
  cmdref.IntValue(RefMethod) = 0;
  cmdref.RealValue(51) = diff;
  setaccur(diff);
}

double fmaxof(const modsf::RefSet& set) {
  double f = 0.;
  for (const auto& r : set.refl) f = std::max(f, std::hypot(r[4], r[5]));
  return f;
}

}  // namespace

TEST(Calcm1, OneWaveAtomEqualsTheClosedForm) {
  const auto sets = modsf::references();
  const auto& set = sets.at("onewave");
  const auto fix = modsf::load();
  installbessel(fix, set.atoms);
  const double fmax = fmaxof(set);
  for (const auto& r : set.refl) {
    const int h[4] = {int(r[0]), int(r[1]), int(r[2]), int(r[3])};
    modsf::compute(h, true);
    EXPECT_NEAR(refl.ac, r[4], 1e-4 * fmax) << h[0] << " " << h[1] << " " << h[2] << " " << h[3];
    EXPECT_NEAR(refl.bc, r[5], 1e-4 * fmax) << h[0] << " " << h[1] << " " << h[2] << " " << h[3];
  }
  EXPECT_EQ(accur.accfail, 0);
}

namespace {

// The fixture and its variants of tools/ref/calcm1_numpy.py: A4 without the wave of its
// third-order tensor; Z3, A3 with its saw-tooth made a zigzag; S1, A1 with a special ADP wave.
modsf::Fixture variants() {
  auto fix = modsf::load();
  for (auto& a : fix.atoms)
    if (a.name == "A4") a.c3w.clear();
  for (const auto& a : modsf::load().atoms) {
    if (a.name == "A3") {
      fix.atoms.push_back(a);
      fix.atoms.back().name = "Z3";
    } else if (a.name == "A1") {
      fix.atoms.push_back(a);
      fix.atoms.back().name = "S1";
    }
  }
  return fix;
}

int slotof(const std::string& name) {
  for (int i = 1; i <= cm4.NAtAll; ++i)
    if (cm4.Atom(i).rfind(name, 0) == 0) return i;
  return 0;
}

// Installs the atoms of a reference set for the Bessel method, with the variants' special
// functions.
void installset(const modsf::RefSet& set, float diff = 1e-5f) {
  installbessel(variants(), set.atoms, diff);
  if (const int z = slotof("Z3")) cm4.ModFun(z, 2) = 4;
  if (const int s = slotof("S1")) {
    cm4.ModFun(s, 3) = 1;
    for (int c = 1; c <= 6; ++c) cm4.AdpSin(c, 1, s) *= 10.f;
    cm4.AdpCos(1, 1, s) = 0.3f;
    cm4.AdpCos(2, 1, s) = 0.25f;
  }
  savephase();
}

}  // namespace

// Method 0 against the independent integral, and the program's numerical integration against
// the same: both within 1e-4 of the largest |F|.
TEST(Calcm1, AgreesWithTheIndependentIntegral) {
  const auto sets = modsf::references("calcm1_numpy.txt");
  ASSERT_EQ(sets.size(), 3u);
  for (const auto& [name, set] : sets) {
    ASSERT_EQ(set.refl.size(), 525u) << name;
    installset(set);
    const double fmax = fmaxof(set);
    double worst = 0.;
    for (const auto& r : set.refl) {
      const int h[4] = {int(r[0]), int(r[1]), int(r[2]), int(r[3])};
      modsf::compute(h, true);
      const double d = std::max(std::fabs(refl.ac - r[4]), std::fabs(refl.bc - r[5])) / fmax;
      EXPECT_LT(d, 1e-4) << name << " " << h[0] << " " << h[1] << " " << h[2] << " " << h[3] << " " << refl.ac
                         << " " << r[4] << " " << refl.bc << " " << r[5];
      worst = std::max(worst, d);
    }
    EXPECT_EQ(accur.accfail, 0) << name;
    std::printf("%s: largest deviation %.2e of max |F|\n", name.c_str(), worst);
  }
  // The integration (it has no zigzag or special ADP wave) on the set of the fixture.
  const auto& set = sets.at("bessel");
  modsf::install(variants(), set.atoms, 1, 32);
  modsf::tables();
  const double fmax = fmaxof(set);
  for (const auto& r : set.refl) {
    const int h[4] = {int(r[0]), int(r[1]), int(r[2]), int(r[3])};
    modsf::compute(h, true);
    EXPECT_LT(std::max(std::fabs(refl.ac - r[4]), std::fabs(refl.bc - r[5])) / fmax, 1e-4) << "method 1";
  }
}

namespace {

// One atom of the given waves in the (3+1) structure, and the operator inputs of calcc for
// the scattering vector 2 pi (h + m q) without ADP contraction.
void oneatom(const modsf::Atom& a, float diff) {
  auto fix = modsf::load();
  fix.atoms = {a};
  installbessel(fix, {a.name}, diff);
}

std::complex<double> operatorterm(int ia, const float* h, int m, float phase) {
  Calcc& cc = calcc;
  cc.THarm = 1.f;
  cc.Phase = phase;
  cc.Independent = true;
  cc.NBasic = 10;
  cc.AdpOrder = 2;
  for (int i = 0; i < 3; ++i) cc.ScatVec[i] = kTwoPiF * h[i];
  cc.MSat[0] = m;
  cc.MSat[1] = cc.MSat[2] = 0;
  for (int k = 5; k <= 10; ++k) cc.Coef[k] = 0.f;
  cc.dA.assign(64, 0.f);
  cc.dB.assign(64, 0.f);
  calcm1(cc, ia, 0);
  calcm1(cc, ia, 1);
  return {cc.AOp, cc.BOp};
}

}  // namespace

// Hand values of one operator: an atom without waves, one occupation wave (o + s sin + c cos
// gives (c + i s)/2 at m = 1, o at m = 0, nothing at m = 2) and one saw-tooth only, whose
// single term is exp(i(phi0 + 2 pi m x40)) times its coefficient of order m.
TEST(Calcm1, SingleOperatorTermsByHand) {
  const float h[3] = {1.f, 0.f, 0.f};
  const float phi0 = 0.3f;
  const std::complex<double> e0 = std::polar(1.0, double(phi0));
  klicer.LastCycle = 1;
  modsf::Atom plain;
  plain.name = "P";
  oneatom(plain, 1e-5f);
  EXPECT_LT(std::abs(operatorterm(1, h, 0, phi0) - e0), 1e-6);
  EXPECT_TRUE(calcc.NotModulated);
  EXPECT_EQ(operatorterm(1, h, 1, phi0), std::complex<double>(0., 0.));

  modsf::Atom occ;
  occ.name = "O";
  occ.a0 = 0.8;
  occ.occ = {{0.1, 0.05}};
  oneatom(occ, 1e-5f);
  EXPECT_LT(std::abs(operatorterm(1, h, 0, phi0) - 0.8 * e0), 1e-6);
  EXPECT_FALSE(calcc.NotModulated);
  EXPECT_LT(std::abs(operatorterm(1, h, 1, phi0) - std::complex<double>(0.025, 0.05) * e0), 1e-6);
  EXPECT_LT(std::abs(operatorterm(1, h, -1, phi0) - std::complex<double>(0.025, -0.05) * e0), 1e-6);
  EXPECT_EQ(operatorterm(1, h, 2, phi0), std::complex<double>(0., 0.));

  modsf::Atom saw;
  saw.name = "S";
  saw.saw = {0.05, 0., 0., 0.3, 0.6};
  oneatom(saw, 1e-5f);
  for (int m : {-2, 0, 3}) {
    float c, r1, r2, r3;
    xmod(c, r1, r2, r3, kTwoPiF * 0.05f, 0.6f, m, 1);
    const std::complex<double> want = double(c) * std::polar(1.0, double(phi0) + 2 * kPi * m * 0.3);
    EXPECT_LT(std::abs(operatorterm(1, h, m, phi0) - want), 1e-6) << m;
  }
}

// The order search: a wave of argument 12 needs orders beyond 50 with "diff" 1e-30 and with
// "diff" 0 (every wave then takes order 50), not with the default.
TEST(Calcm1, OrdersBeyondFiftyMarkTheAccuracyFailure) {
  const float h[3] = {1.f, 0.f, 0.f};
  modsf::Atom a;
  a.name = "W";
  a.pos = {{12. / kTwoPi, 0., 0., 0., 0., 0.}};
  klicer.LastCycle = 1;
  const struct {
    float diff;
    int fail;
  } cases[] = {{1e-5f, 0}, {1e-30f, 1}, {0.f, 1}};
  for (const auto& k : cases) {
    oneatom(a, k.diff);
    EXPECT_EQ(accur.accfail, 0);
    const auto f = operatorterm(1, h, 1, 0.f);
    EXPECT_EQ(accur.accfail, k.fail) << k.diff;
    // J_-1(12) = -J_1(12) = 0.2234471045 (Abramowitz & Stegun, table 9.2), times e^{-i psi}
    // with psi = atan2(0, 12) = 0.
    EXPECT_NEAR(f.real(), 0.2234471045, 1e-5) << k.diff;
    EXPECT_NEAR(f.imag(), 0., 1e-6) << k.diff;
  }
}

// The run set-up: acclim(n) = 2 (n! diff)^(1/n); anharmonic tensor waves refuse the method.
TEST(Calcm1, RunSetUpLimitsAndRefusal) {
  setaccur(1e-5f);
  double fact = 1.;
  for (int n = 1; n <= 50; ++n) {
    fact *= n;
    EXPECT_NEAR(accur.acclim(n), 2. * std::pow(fact * 1e-5, 1. / n), 2e-6 * accur.acclim(n)) << n;
  }
  accur.accfail = 1;
  setaccur(1e-5f);
  EXPECT_EQ(accur.accfail, 0);
  const auto fix = modsf::load();
  installbessel(fix, {"A1", "A5"});
  EXPECT_TRUE(besselallowed());
  installbessel(fix, {"A1", "A4"});
  consolecapturestart();
  EXPECT_FALSE(besselallowed());
  const std::string out = consolecapturestop();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(out.find("Bessel function method doesn't allow to modulate"), std::string::npos) << out;
  EXPECT_NE(out.find("ADP anharmonic tensors, not implemented"), std::string::npos) << out;
  units.ErrFlag = 0;
  // A crenel is allowed along one internal dimension only.
  installbessel(fix, {"A1", "A5"});
  const int nw = cm4.NWave(1, 1), mf = cm4.ModFun(1, 1), ndi = modul.NDimI;
  cm4.NWave(1, 1) = 1;
  cm4.ModFun(1, 1) = 1;
  EXPECT_TRUE(besselallowed());
  modul.NDimI = 2;
  consolecapturestart();
  EXPECT_FALSE(besselallowed());
  const std::string crenel = consolecapturestop();
  EXPECT_NE(crenel.find("Bessel function method doesn't allow crenel functions"), std::string::npos) << crenel;
  EXPECT_EQ(units.ErrFlag, 1);
  modul.NDimI = ndi;
  cm4.NWave(1, 1) = nw;
  cm4.ModFun(1, 1) = mf;
  units.ErrFlag = 0;
}
