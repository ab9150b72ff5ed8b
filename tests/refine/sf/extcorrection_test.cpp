// Extinction factors against an independent transcription of Becker & Coppens
// (tests/data/ref/extinction_bc.txt, tools/ref/extinction_bc.py), the anisotropic parameters,
// the unit vectors of the beam plane and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/blocks/konst.h"
#include "platform/refdata.h"
#include "crystal/metrics/setmet.h"
#include "platform/messages/console.h"
#include "platform/blocks/units.h"
#include "refine/sf/sfcalc.h"
#include "refine/sfcalc_model.h"

using namespace vorn;

namespace {

// One reference line: the settings, then the expected y and yd and the derivatives of y by rho and
// g. K is cos^2 of the monochromator's 2theta, and twotheta is in degrees.
struct Case {
  int itypex, idistr, radiation, fsquare;
  double K, twotheta, lambda, volume, tbar, c1, rho, g, fc;
  bool tables;
  double y, yd, dyrho, dyg;
};

// The 39 absorption table values (10 + 10 + 19), filled as a side effect of cases(), which
// therefore has to run before setup() is given a case with tables.
std::vector<float> usertables;

// Each call appends the table values again; setup() reads by index from the front, so it keeps
// using those of the first call.
std::vector<Case> cases() {
  std::vector<Case> c;
  for (const std::string& line : vorntest::reflines("extinction_bc.txt")) {
    if (line.rfind("tables", 0) == 0) {
      for (double v : vorntest::numbers(line.substr(6))) usertables.push_back(float(v));
      continue;
    }
    const auto v = vorntest::numbers(line);
    // The values are placed by position, so the order of the fields in Case has to match the
    // columns of the file.
    c.push_back({int(v[0]), int(v[1]), int(v[2]), int(v[3]), v[4], v[5], v[6], v[7], v[8], v[9],
                 v[10], v[11], v[12], v[13] != 0, v[14], v[15], v[16], v[17]});
  }
  return c;
}

// Resets the model and loads one case into the blocks that extcorrection() reads. Parameter k of
// ExtPar has its derivative in DA[500 + k]: rho is 1 and g is 7, hence places 501 and 507.
void setup(const Case& c) {
  modeltest::resetall();
  resetextin();
  resetrefl();
  units.ErrFlag = 0;
  // Derivatives are written only while this is 0; the closing pass sets it to 1.
  klicer.LastCycle = 0;
  cmdref.IntValue(5) = c.fsquare;
  cmdref.IntValue(6) = 1;
  cmdref.IntValue(7) = c.itypex;
  cmdref.IntValue(8) = c.idistr;
  scal.Scale(1) = float(c.c1);
  scal.ExtPar(1, 1) = float(c.rho);
  scal.ExtPar(7, 1) = float(c.g);
  atomy.Radiation = c.radiation;
  atomy.NRad = 1;
  atomy.Lambda(1) = atomy.LamAve = float(c.lambda);
  atomy.RadType(1) = c.radiation;
  // Perpendicular monochromator: the sigma weight is cos^2 2th_m.
  atomy.LpFactorRad(1) = atomy.LpFactor = 1;
  // Inverts K = cos^2 2th_m to the angle in degrees: K = 1 gives 0, K = 0.25 gives acos(0.5) / 2 =
  // 30.
  atomy.MonAngleRad(1) = atomy.MonAngle = float(std::acos(std::sqrt(c.K)) / 2 * 180 / kPi);
  metrics.CellVolume(1, 1) = float(c.volume);
  extin.Tbar = float(c.tbar);
  if (c.tables) {
    extin.Absorb = 1;
    // The three tables lie one after another in usertables: entries 0 to 9, 10 to 19 and 20 to 38.
    for (int k = 1; k <= 10; ++k) {
      extin.AbsTab1(k) = usertables[k - 1];
      extin.AbsTab2(k) = usertables[9 + k];
    }
    for (int k = 1; k <= 19; ++k) extin.AbsTab3(k) = usertables[19 + k];
  }
  refl.kdatb = 1;
  refl.fc = float(c.fc);
  refl.sinthl = float(std::sin(c.twotheta / 2 * kPi / 180) / c.lambda);
  // Cleared so that a place the routine leaves alone reads as exactly 0.
  std::fill(derivs.DA.begin(), derivs.DA.end(), 0.f);
}

}  // namespace

TEST(Extcorrection, AgreesWithBeckerAndCoppens) {
  const auto all = cases();
  ASSERT_EQ(all.size(), 300u);
  int at90 = 0;
  for (const Case& c : all) {
    SCOPED_TRACE("type " + std::to_string(c.itypex) + " distribution " + std::to_string(c.idistr) +
                 " 2theta " + std::to_string(c.twotheta) + " Fc " + std::to_string(c.fc));
    setup(c);
    float y, yd;
    extcorrection(y, yd);
    EXPECT_NEAR(y, c.y, 1e-5);
    EXPECT_NEAR(yd, c.yd, 1e-5);
    // The places hold d(sqrt(y) Fc)/dp = Fc/(2 sqrt(y)) dy/dp.
    const double h = c.fc / (2 * std::sqrt(c.y));
    // The small absolute term keeps the tolerance above zero where the derivative itself vanishes.
    EXPECT_NEAR(derivs.DA[501], h * c.dyrho, 2e-4 * std::fabs(h * c.dyrho) + 1e-7);
    EXPECT_NEAR(derivs.DA[507], h * c.dyg, 2e-4 * std::fabs(h * c.dyg) + 1e-7);
    if (c.twotheta == 90.0) {
      // No pi component: the polarisation of the beam does not matter.
      ++at90;
      atomy.MonAngleRad(1) = 20.f;
      float y2, yd2;
      extcorrection(y2, yd2);
      EXPECT_FLOAT_EQ(y2, y);
    }
  }
  // Makes sure the branch for 90 degrees really ran.
  EXPECT_EQ(at90, 12);
}

TEST(Extcorrection, ZeroFcAndTheClosingPassWriteNothing) {
  Case c = cases().front();
  setup(c);
  refl.fc = 0.f;
  // Marker values that have to survive both calls below, each of which leaves the derivatives
  // alone for a different reason.
  derivs.DA[501] = derivs.DA[507] = 7.f;
  float y = 0.f, yd = 0.f;
  extcorrection(y, yd);
  EXPECT_EQ(y, 1.f);
  EXPECT_EQ(yd, 1.f);
  refl.fc = float(c.fc);
  klicer.LastCycle = 1;
  extcorrection(y, yd);
  // The closing pass still computes the factor itself; only the derivatives are left out.
  EXPECT_NEAR(y, c.y, 1e-5);
  EXPECT_EQ(derivs.DA[501], 7.f);
  EXPECT_EQ(derivs.DA[507], 7.f);
}

// A tensor seen along a principal axis acts as the isotropic parameter 1/sqrt(10^6 Z_ii e_i^2),
// and its places take the chain rule of that value.
TEST(Extcorrection, TensorAlongAPrincipalAxis) {
  int tested[3] = {0, 0, 0};
  for (const Case& c : cases()) {
    if (c.tables || c.radiation != 1 || c.K != 1.0) continue;
    setup(c);
    float yiso, ydiso;
    extcorrection(yiso, ydiso);
    // Type 1 is driven by g, the other types by rho, so the isotropic derivative comes from the
    // matching place.
    const float diso = derivs.DA[c.itypex == 1 ? 507 : 501];
    // The selected vector along direct axis 2: components e = (0, 0.2, 0); Z_22 follows from p.
    const float p = c.itypex == 1 ? float(c.g) : float(c.rho);
    const float e2 = 0.2f;
    // Solves p = 1/sqrt(10^6 Z e^2) for Z: p = 1 with e = 0.2 gives 2.5e-5.
    const float z22 = 1.f / (1.0e6f * p * p * e2 * e2);
    cmdref.IntValue(6) = 2;
    for (int k = 1; k <= 12; ++k) scal.ExtPar(k, 1) = 0.f;
    // The tensor takes six places, from 7 for type 1 and from 1 otherwise. Type 3 also needs its
    // isotropic g back in place 7, as all twelve were just cleared.
    const int first = c.itypex == 1 ? 7 : 1;
    scal.ExtPar(first + 1, 1) = z22;
    scal.ExtPar(first + 3, 1) = 0.5f;  // off-diagonal terms meet a zero component
    if (c.itypex == 3) scal.ExtPar(7, 1) = float(c.g);
    // Both vectors get the same component, so the result does not depend on which of them the type
    // selects.
    extin.VecN(2) = extin.VecP(2) = e2;
    std::fill(derivs.DA.begin(), derivs.DA.end(), 0.f);
    float y, yd;
    extcorrection(y, yd);
    EXPECT_NEAR(y, yiso, 2e-6) << c.itypex;
    EXPECT_NEAR(yd, ydiso, 2e-6) << c.itypex;
    // From p = (10^6 Z e^2)^(-1/2) follows dp/dZ = -0.5 10^6 e^2 p^3, multiplied here by the
    // isotropic derivative.
    const float dz = -0.5e6f * p * p * p * e2 * e2 * diso;
    EXPECT_NEAR(derivs.DA[500 + first + 1], dz, 1e-3 * std::fabs(dz) + 1e-9) << c.itypex;
    // Z_11 meets the zero first component, so it has no influence.
    EXPECT_EQ(derivs.DA[500 + first], 0.f);
    ++tested[c.itypex - 1];
  }
  // The filter above could skip every case of a type; this demands more than ten for each.
  for (int n : tested) EXPECT_GT(n, 10);
}

TEST(Extcorrection, ElectronsAreRefused) {
  setup(cases().front());
  atomy.Radiation = 3;
  consolecapturestart();
  float y, yd;
  extcorrection(y, yd);
  const std::string out = consolecapturestop();
  EXPECT_NE(out.find("numerical problem in CALC"), std::string::npos) << out;
  EXPECT_NE(out.find("extinction is not defined for electron radiation"), std::string::npos) << out;
  EXPECT_EQ(units.ErrFlag, 1);
  // A refused call still returns the neutral factor 1.
  EXPECT_EQ(y, 1.f);
  units.ErrFlag = 0;
}

// The normal of the beam plane and the in-plane vector perpendicular to the first beam, as
// unit vectors in the direct metric of a monoclinic cell; missing and unrealistic cosines.
TEST(Extcorrection, UnitVectorsOfTheBeamPlane) {
  modeltest::resetall();
  resetextin();
  resetrefl();
  units.ErrFlag = 0;
  const float cell[6] = {7.1f, 9.3f, 11.2f, 90.f, 104.5f, 90.f};
  for (int k = 1; k <= 6; ++k) metrics.CellDir(k, 1, 1) = cell[k - 1];
  // Builds the metric from the cell just stored, so it has to come before G is read.
  setmet(0);
  cmdref.IntValue(6) = 2;
  const float* G = &metrics.MetricDir(1, 1, 1, 1);
  // Scalar product u G v in the direct metric. With beta = 104.5 the axes are not orthogonal, and
  // a plain sum of products would not test perpendicularity.
  auto dot = [G](const float* u, const float* v) {
    double s = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s += u[i] * G[j * 3 + i] * v[j];
    return s;
  };
  const float dirs[3][2][3] = {{{1, 0.2f, -0.3f}, {-0.4f, 1, 0.5f}},
                               {{0.1f, 0.1f, 1}, {1, -1, 0.1f}},
                               {{0.3f, -0.7f, 0.2f}, {0.6f, 0.1f, -0.8f}}};
  for (const auto& pair : dirs) {
    float beam[2][3];
    for (int v = 0; v < 2; ++v)
      for (int n = 0; n < 3; ++n) beam[v][n] = pair[v][n];
    sfmodel::setbeams(beam);
    // Computes VecN and VecP from the beams that setbeams() has just stored.
    setind(ind.ihpart);
    ASSERT_EQ(units.ErrFlag, 0);
    const float* N = extin.VecN.data();
    const float* P = extin.VecP.data();
    EXPECT_NEAR(dot(N, N), 1, 1e-5);
    EXPECT_NEAR(dot(P, P), 1, 1e-5);
    EXPECT_NEAR(dot(N, beam[0]), 0, 1e-5);
    EXPECT_NEAR(dot(N, beam[1]), 0, 1e-5);
    EXPECT_NEAR(dot(P, beam[0]), 0, 1e-5);
    EXPECT_NEAR(dot(P, N), 0, 1e-5);
  }
  // Too long a beam, then no cosines at all.
  for (int k = 1; k <= 3; ++k) refl.dircos(k) *= 1.3f;
  setind(ind.ihpart);
  // The flag tells the refusals apart: 2 for an impossible length, 1 for missing cosines. It is
  // cleared in between so that the second value is not left over from the first.
  EXPECT_EQ(units.ErrFlag, 2);
  units.ErrFlag = 0;
  for (int k = 4; k <= 6; ++k) refl.dircos(k) = 0.f;
  setind(ind.ihpart);
  EXPECT_EQ(units.ErrFlag, 1);
  units.ErrFlag = 0;
}
