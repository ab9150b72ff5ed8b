// Analytic derivatives of the structure factor against central differences of the program's
// own Fc (steps large enough for the single-precision sums), over the place kinds of ordinary
// and multipole atoms, f', f'', the scale, the extinction parameters, refinement on F and F^2
// and two twin domains.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "crystal/metrics/setmet.h"
#include "refine/sfcalc_model.h"

using namespace vorn;

namespace {

struct Place {
  std::string name;
  int global;                    // global parameter number
  std::function<float&()> value;  // the model value behind it
  float step;
};

const int hkl1[3] = {2, 1, 3};
const int hkl2[3] = {-1, 2, 2};

// A P21 model with an isotropic atom, an anisotropic one, an anharmonic one (C and D terms)
// and an isotropic atom with a shell factor.
sfmodel::Model smallmodel() {
  sfmodel::Model m = sfmodel::loadmodels().front();
  m.atoms.clear();
  return m;
}

// A multipole atom of level 4 (populations up to l = 2) of its own type 6, without f''.
void addmultipoleatom() {
  const int t = ++atomy.NAtFormula;
  atomy.NAtFormulaPhase(1) = t;
  atomy.AtTypeName(t, 1) = atomy.AtTypeFull(t, 1) = "O";
  const float c[9] = {3.0485f, 13.2771f, 2.2868f, 5.7011f, 1.5463f, 0.3239f, 0.867f, 32.9089f, 0.2508f};
  for (int k = 0; k < 9; ++k) atomy.FFTable(k + 2, t, 1) = c[k];
  atomy.FFra(t, 1) = 0.05f;
  for (int k = 1; k <= 40; ++k) {
    const float s = 0.05f * float(k - 1);
    atomy.FFCore(k, t, 1) = 2.f * std::exp(-1.5f * s * s);
    atomy.FFVal(k, t, 1) = std::exp(-11.f * s * s);
  }
  for (int l = 1; l <= 3; ++l) {
    atomy.NSlater(l, t, 1) = 2;
    atomy.ZSlater(l, t, 1) = 4.5f;
  }
  const int i = modeltest::addatom({"Om", 2, 0, 4});
  cm4.AtType(i) = t;
  cm4.Ai(i) = 1.f;
  const float x[3] = {0.13f, 0.77f, 0.29f};
  const float beta[6] = {0.007f, 0.005f, 0.004f, 0.0006f, 0.0004f, -0.0003f};
  for (int k = 1; k <= 3; ++k) cm4.AtX(k, i) = x[k - 1];
  for (int k = 1; k <= 6; ++k) cm4.Beta(k, i) = beta[k - 1];
  cm4.AtPart(i) = 1;
  for (int j = 1; j <= 2 * symm.NSymm; ++j) symms.SiteOpList(j, i) = j;
  symms.NSiteOp(i) = 1;
  cm4.A0(i) = 1.9f;      // Pc
  cm4.Phason(i) = 4.3f;  // Pv
  cm4.Kappa(i) = 0.97f;
  cm4.KappaP(i) = 0.88f;
  const float pop[9] = {0.f, 0.11f, -0.06f, 0.08f, 0.13f, -0.07f, 0.05f, 0.09f, -0.12f};
  for (int k = 1; k <= 9; ++k) cm4.MultPop(k, i) = pop[k - 1];
  // Local axes: a general rotation.
  const float rot[3][3] = {{0.8f, 0.36f, -0.48f}, {-0.6f, 0.48f, -0.64f}, {0.f, 0.8f, 0.6f}};
  for (int r = 1; r <= 3; ++r)
    for (int col = 1; col <= 3; ++col) cm4.AtLocMat(r, col, i) = rot[r - 1][col - 1];
}

void install(const sfmodel::Model& m, bool implied = false) {
  sfmodel::install(m, implied);
  auto add = [](int adp, int rfree, int type, float occ, float x, float y, float z) {
    const int i = modeltest::addatom({"At", adp, rfree});
    cm4.AtType(i) = type;
    cm4.Ai(i) = occ;
    cm4.AtX(1, i) = x;
    cm4.AtX(2, i) = y;
    cm4.AtX(3, i) = z;
    cm4.AtPart(i) = 1;
    for (int j = 1; j <= 2 * symm.NSymm; ++j) symms.SiteOpList(j, i) = j;
    symms.NSiteOp(i) = 1;
    return i;
  };
  int i = add(1, 0, 1, 0.9f, 0.11f, 0.23f, 0.37f);
  cm4.Beta(1, i) = 1.6f;
  i = add(2, 0, 5, 1.0f, 0.41f, 0.05f, 0.19f);
  const float beta[6] = {0.006f, 0.004f, 0.005f, 0.0007f, -0.0005f, 0.0003f};
  for (int k = 1; k <= 6; ++k) cm4.Beta(k, i) = beta[k - 1];
  i = add(4, 0, 4, 0.8f, 0.27f, 0.61f, 0.83f);
  for (int k = 1; k <= 6; ++k) cm4.Beta(k, i) = beta[k - 1] * 1.2f;
  for (int k = 1; k <= 10; ++k) cm4.C3(k, i) = 0.02f * std::sin(float(k));
  for (int k = 1; k <= 15; ++k) cm4.D4(k, i) = 0.01f * std::cos(float(k));
  i = add(1, 1, 2, 1.0f, 0.71f, 0.33f, 0.52f);
  cm4.Beta(1, i) = 2.1f;
  cm4.AtRfree(i) = 0.45f;
  addmultipoleatom();
  cm4.MaxAdpOrder = 4;
  cm4.NAtCalc = cm4.NAtAll;
  // Refined f', f'': the calculation takes them from the table of the data block, here the
  // basic data's values.
  atomy.RefOfAnom = 1;
  for (int t = 1; t <= atomy.NAtFormula; ++t) {
    atomy.FPrime(t, 1) = atomy.FFra(t, 1);
    atomy.FDoublePrime(t, 1) = atomy.FFia(t, 1);
  }
}

std::vector<Place> places() {
  std::vector<Place> p;
  const char* xyz[3] = {"x", "y", "z"};
  const char* adp[6] = {"b11", "b22", "b33", "b12", "b13", "b23"};
  for (int i = 1; i <= cm4.NAtAll; ++i) {
    const int f = cm4.AtParFirst(i);
    const std::string at = "atom" + std::to_string(i) + " ";
    p.push_back({at + "ai", f, [i] { return std::ref(cm4.Ai(i)); }, 1e-2f});
    for (int k = 1; k <= 3; ++k) p.push_back({at + xyz[k - 1], f + k, [i, k] { return std::ref(cm4.AtX(k, i)); }, 2e-3f});
    if (cm4.AdpType(i) == 1) {
      p.push_back({at + "B", f + 4, [i] { return std::ref(cm4.Beta(1, i)); }, 5e-2f});
    } else {
      for (int k = 1; k <= 6; ++k) p.push_back({at + adp[k - 1], f + 3 + k, [i, k] { return std::ref(cm4.Beta(k, i)); }, 2e-3f});
    }
    if (cm4.AdpType(i) >= 3) {
      for (int k = 1; k <= 10; ++k) p.push_back({at + "C" + std::to_string(k), f + 9 + k, [i, k] { return std::ref(cm4.C3(k, i)); }, 1e-2f});
      for (int k = 1; k <= 15; ++k) p.push_back({at + "D" + std::to_string(k), f + 19 + k, [i, k] { return std::ref(cm4.D4(k, i)); }, 1e-2f});
    }
    if (cm4.AdpExtra(i) == 1) p.push_back({at + "rfree", f + 10, [i] { return std::ref(cm4.AtRfree(i)); }, 1e-2f});
    if (cm4.MultOrder(i) == 4) {
      p.push_back({at + "Pc", f + 10, [i] { return std::ref(cm4.A0(i)); }, 2e-2f});
      p.push_back({at + "Pv", f + 11, [i] { return std::ref(cm4.Phason(i)); }, 2e-2f});
      p.push_back({at + "kappa", f + 12, [i] { return std::ref(cm4.Kappa(i)); }, 2e-3f});
      p.push_back({at + "kappa'", f + 13, [i] { return std::ref(cm4.KappaP(i)); }, 1e-2f});
      for (int k = 1; k <= 9; ++k)
        p.push_back({at + "P" + std::to_string(k), f + 13 + k, [i, k] { return std::ref(cm4.MultPop(k, i)); }, 2e-2f});
    }
  }
  for (int t : {4, 5}) {
    p.push_back({"f' " + std::to_string(t), 6500 + t, [t] { return std::ref(atomy.FPrime(t, 1)); }, 5e-2f});
    p.push_back({"f'' " + std::to_string(t), 6520 + t, [t] { return std::ref(atomy.FDoublePrime(t, 1)); }, 5e-2f});
  }
  return p;
}

// The observable of the reflection: Fc, Fc^2, or their twin totals; DA holds its derivatives.
double observable(const sfmodel::Model& m, bool fsquare, int ntwin) {
  std::fill(derivs.DA.begin(), derivs.DA.end(), 0.f);
  std::fill(derivs.DB.begin(), derivs.DB.end(), 0.f);
  twin.NTwin = ntwin;
  scal.TwVol(1) = 0.65f;
  scal.TwVol(2) = 0.35f;
  refl.sumvfc2 = 0.f;
  for (int d = 1; d <= ntwin; ++d) {
    sfmodel::prepare(m, d == 1 ? hkl1 : hkl2);
    refl.itw = d;
    int ipass = 1;
    calc(ipass);
    EXPECT_EQ(units.ErrFlag, 0);
  }
  const double fc = refl.fc;
  return fsquare ? fc * fc : fc;
}

// Five-point central difference of the observable by place p: the h^2 term cancels, so the
// steps can be large against the single-precision noise of Fc.
double centraldifference(const Place& p, const sfmodel::Model& m, int fsquare, int ntwin) {
  float& v = p.value();
  const float v0 = v;
  auto at = [&](float dx) {
    v = v0 + dx;
    return observable(m, fsquare, ntwin);
  };
  const double h = p.step;
  const double num = (-at(2 * p.step) + 8 * at(p.step) - 8 * at(-p.step) + at(-2 * p.step)) / (12 * h);
  v = v0;
  return num;
}

}  // namespace

TEST(CalcDerivatives, AgreeWithCentralDifferences) {
  const sfmodel::Model m = smallmodel();
  for (int fsquare : {0, 1})
    for (int ntwin : {1, 2}) {
      SCOPED_TRACE("fsquare " + std::to_string(fsquare) + ", domains " + std::to_string(ntwin));
      install(m);
      cmdref.IntValue(5) = fsquare;
      scal.Scale(1) = 1.3f;
      klicer.LastCycle = 0;
      const double obs = observable(m, fsquare, ntwin);
      const std::vector<float> analytic(derivs.DA.begin(), derivs.DA.end());
      klicer.LastCycle = 1;
      for (const Place& p : places()) {
        const double num = centraldifference(p, m, fsquare, ntwin);
        const double ana = analytic[p.global];
        EXPECT_LT(std::fabs(num - ana), 1e-3 * std::max(std::fabs(ana), 0.1 * obs))
            << p.name << ": analytic " << ana << ", numerical " << num;
      }
      if (fsquare == 0 && ntwin == 1) {
        // The scale place holds F, which is dFc/dc for refinement on F.
        install(m);
        scal.Scale(1) = 1.3f;
        klicer.LastCycle = 0;
        const double fc = observable(m, false, 1);
        EXPECT_NEAR(analytic[1], fc / 1.3, 1e-5 * fc);
      }
    }
}

// The multipole atom (type 6) with f'' != 0: its r = f''/f moves with every change of f, so
// Pc, Pv, kappa and f' carry that change; kappa' and f'' as well, on F and F^2, with and
// without implied inversion.
TEST(CalcDerivatives, MultipoleTermsWithAnomalousScattering) {
  const sfmodel::Model m = smallmodel();
  for (bool implied : {false, true})
    for (int fsquare : {0, 1}) {
      SCOPED_TRACE(std::string(implied ? "implied inversion" : "no inversion") + ", fsquare " +
                   std::to_string(fsquare));
      ::install(m, implied);
      const int t = atomy.NAtFormula, i = cm4.NAtAll;
      ASSERT_EQ(cm4.MultOrder(i), 4);
      atomy.FPrime(t, 1) = 0.3f;
      atomy.FDoublePrime(t, 1) = 0.8f;
      cmdref.IntValue(5) = fsquare;
      scal.Scale(1) = 1.3f;
      klicer.LastCycle = 0;
      const double obs = observable(m, fsquare, 1);
      const std::vector<float> analytic(derivs.DA.begin(), derivs.DA.end());
      klicer.LastCycle = 1;
      const int f = cm4.AtParFirst(i);
      const std::vector<Place> checked = {
          {"Pc", f + 10, [i] { return std::ref(cm4.A0(i)); }, 2e-2f},
          {"Pv", f + 11, [i] { return std::ref(cm4.Phason(i)); }, 2e-2f},
          {"kappa", f + 12, [i] { return std::ref(cm4.Kappa(i)); }, 1e-2f},  // smaller steps meet the float noise
          {"kappa'", f + 13, [i] { return std::ref(cm4.KappaP(i)); }, 1e-2f},
          {"f'", 6500 + t, [t] { return std::ref(atomy.FPrime(t, 1)); }, 5e-2f},
          {"f''", 6520 + t, [t] { return std::ref(atomy.FDoublePrime(t, 1)); }, 5e-2f},
      };
      for (const Place& p : checked) {
        const double num = centraldifference(p, m, fsquare, 1);
        const double ana = analytic[p.global];
        EXPECT_LT(std::fabs(num - ana), 1e-4 * std::fabs(num) + 2e-5 * obs)
            << p.name << ": analytic " << ana << ", numerical " << num;
      }
    }
}

TEST(CalcDerivatives, ClosingPassTouchesNoPlaceAndSkippedAtomsAreZero) {
  const sfmodel::Model m = smallmodel();
  install(m);
  klicer.LastCycle = 1;
  std::fill(derivs.DA.begin(), derivs.DA.end(), 7.f);
  std::fill(derivs.DB.begin(), derivs.DB.end(), 7.f);
  sfmodel::prepare(m, hkl1);
  int ipass = 1;
  calc(ipass);
  for (size_t k = 1; k < derivs.DA.size(); ++k) ASSERT_EQ(derivs.DA[k], 7.f) << k;
  // An atom of zero occupancy gets zero derivatives in both arrays.
  cm4.Ai(2) = 0.f;
  klicer.LastCycle = 0;
  calc(ipass);
  for (int k = cm4.AtParFirst(2); k < cm4.AtParFirst(2) + cm4.AtParCount(2); ++k) {
    EXPECT_EQ(derivs.DA[k], 0.f) << k;
    EXPECT_EQ(derivs.DB[k], 0.f) << k;
  }
}

namespace {

// Extinction of the small model: its true cell, a path length and parameters that reduce the
// intensities by some per cent, and two beams for the anisotropic vectors.
void enableextinction(const sfmodel::Model& m, int iext, int itypex, int idistr) {
  for (int k = 1; k <= 6; ++k) metrics.CellDir(k, 1, 1) = float(m.cell[k - 1]);
  setmet(0);
  atomy.NRad = 1;
  atomy.Lambda(1) = atomy.LamAve = 0.71073f;
  atomy.LpFactorRad(1) = atomy.LpFactor = 1;
  atomy.MonAngleRad(1) = atomy.MonAngle = 6.f;
  extin.Tbar = 0.05f;
  cmdref.IntValue(6) = iext;
  cmdref.IntValue(7) = itypex;
  cmdref.IntValue(8) = idistr;
  const float iso[12] = {4.f, 0, 0, 0, 0, 0, 6.f, 0, 0, 0, 0, 0};
  // Tensors whose value along the beam vectors is of the size of the isotropic values.
  const float aniso[12] = {4e-6f, 3e-6f, 2e-6f, 5e-7f, -4e-7f, 3e-7f, 2e-6f, 1.5e-6f, 1e-6f, 3e-7f, 2e-7f, -2e-7f};
  for (int k = 1; k <= 12; ++k) scal.ExtPar(k, 1) = iext == 1 ? iso[k - 1] : aniso[k - 1];
  if (iext == 2 && itypex == 3) scal.ExtPar(7, 1) = 6.f;  // g of the mixed type stays isotropic
  float beams[2][3] = {{0.11f, 0.04f, -0.05f}, {-0.03f, 0.12f, 0.07f}};
  sfmodel::setbeams(beams);
}

}  // namespace

TEST(CalcDerivatives, ExtinctionPlacesAgreeWithCentralDifferences) {
  const sfmodel::Model m = smallmodel();
  int configs = 0;
  for (int iext : {1, 2})
    for (int itypex : {1, 2, 3})
      for (int idistr : {1, 2})
        for (int fsquare : {0, 1})
          for (int ntwin : {1, 2}) {
            SCOPED_TRACE("iext " + std::to_string(iext) + " itypex " + std::to_string(itypex) + " idistr " +
                         std::to_string(idistr) + " fsquare " + std::to_string(fsquare) + " domains " +
                         std::to_string(ntwin));
            install(m);
            enableextinction(m, iext, itypex, idistr);
            cmdref.IntValue(5) = fsquare;
            scal.Scale(1) = 1.3f;
            klicer.LastCycle = 0;
            const double obs = observable(m, fsquare, ntwin);
            EXPECT_LT(extin.Factor, 0.99f);
            EXPECT_GT(extin.Factor, 0.1f);
            const std::vector<float> analytic(derivs.DA.begin(), derivs.DA.end());
            klicer.LastCycle = 1;
            std::vector<Place> p;
            for (int k = 1; k <= 12; ++k) {
              const bool used = iext == 1 ? (k == 1 && itypex != 1) || (k == 7 && itypex != 2)
                                          : (itypex == 1 ? k >= 7 : k <= 6 || (k == 7 && itypex == 3));
              if (!used) continue;
              const float v = scal.ExtPar(k, 1);
              p.push_back({"ext" + std::to_string(k), 500 + k, [k] { return std::ref(scal.ExtPar(k, 1)); },
                           0.05f * std::fabs(v)});
            }
            // An atom place carries the extinction through q = e yd / y.
            const int f = cm4.AtParFirst(2);
            p.push_back({"x of atom 2", f + 1, [] { return std::ref(cm4.AtX(1, 2)); }, 2e-3f});
            p.push_back({"Pv", cm4.AtParFirst(5) + 11, [] { return std::ref(cm4.Phason(5)); }, 2e-2f});
            for (const Place& pl : p) {
              const float v0 = pl.value();
              const double num = centraldifference(pl, m, fsquare, ntwin);
              const double ana = analytic[pl.global];
              // An extinction place whose whole value moves Fc by less than 0.5 % is checked
              // only to the single-precision noise of Fc.
              const double floor = pl.global <= 512 ? 5e-3 * obs / std::fabs(v0) : 0.1 * obs;
              EXPECT_LT(std::fabs(num - ana), 2e-3 * std::max(std::fabs(ana), floor))
                  << pl.name << ": analytic " << ana << ", numerical " << num;
            }
            ++configs;
          }
  EXPECT_EQ(configs, 48);
}
