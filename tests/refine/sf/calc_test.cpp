// Structure factors of ordinary atoms against cctbx direct summation, and the special cases
// of the atom and reflection loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/keys.h"
#include "platform/blocks/konst.h"
#include "refine/sf/calcplain.h"
#include "refine/sfcalc_model.h"

using namespace vorn;

namespace {

// Runs every reflection of model m; returns the number of reflections compared.
int compare(const sfmodel::Model& m, bool implied, bool nofpp) {
  sfmodel::install(m, implied);
  if (nofpp)
    for (int t = 1; t <= atomy.NAtFormula; ++t) atomy.FFia(t, 1) = 0.f;
  klicer.LastCycle = 1;
  double fmax = 0.;
  for (const auto& r : m.refl) fmax = std::max(fmax, std::hypot(r.a, r.b));
  int n = 0;
  for (const auto& r : m.refl) {
    sfmodel::prepare(m, r.h);
    refl.sumvfc2 = 0.f;
    int ipass = 1;
    calc(ipass);
    EXPECT_EQ(units.ErrFlag, 0);
    if (nofpp) {
      EXPECT_EQ(refl.bc, 0.f) << m.symbol << " " << r.h[0] << r.h[1] << r.h[2];
      continue;
    }
    const double fref = std::hypot(r.a, r.b);
    const double fc = std::hypot(double(refl.ac), double(refl.bc));
    if (fref < 0.01 * fmax) continue;
    ++n;
    EXPECT_NEAR(fc, fref, 1e-4 * fref) << m.symbol << " " << r.h[0] << " " << r.h[1] << " " << r.h[2];
    double dphi = (std::atan2(double(refl.bc), double(refl.ac)) - std::atan2(r.b, r.a)) * 180. / kPi;
    dphi = std::remainder(dphi, 360.);
    EXPECT_LT(std::fabs(dphi), 0.01) << m.symbol << " " << r.h[0] << " " << r.h[1] << " " << r.h[2];
    EXPECT_FLOAT_EQ(refl.fc, float(fc));
  }
  return n;
}

// Reflection h of model m in the derivative pass and in the closing pass: the same A and B.
void samepasses(const sfmodel::Model& m, const int* h, double fmax, const std::string& what) {
  sfmodel::prepare(m, h);
  float ab[2][2];
  for (int last = 0; last <= 1; ++last) {
    klicer.LastCycle = last;
    refl.sumvfc2 = 0.f;
    int ipass = 1;
    calc(ipass);
    ASSERT_EQ(units.ErrFlag, 0) << what;
    ab[last][0] = refl.ac;
    ab[last][1] = refl.bc;
  }
  EXPECT_NEAR(ab[1][0], ab[0][0], 1e-6 * fmax) << what << " " << h[0] << h[1] << h[2];
  EXPECT_NEAR(ab[1][1], ab[0][1], 1e-6 * fmax) << what << " " << h[0] << h[1] << h[2];
}

}  // namespace

TEST(Calc, AgreesWithDirectSummationOfCctbx) {
  const auto models = sfmodel::loadmodels();
  ASSERT_EQ(models.size(), 6u);
  int n = 0;
  for (const auto& m : models) n += compare(m, false, false);
  EXPECT_GT(n, 3000);
}

TEST(Calc, ImpliedInversionGivesTheSameStructureFactors) {
  int n = 0;
  for (const auto& m : sfmodel::loadmodels())
    if (m.finv == 2) n += compare(m, true, false);
  EXPECT_GT(n, 1000);
}

TEST(Calc, ImpliedInversionWithoutFDoublePrimeHasNoImaginaryPart) {
  for (const auto& m : sfmodel::loadmodels())
    if (m.finv == 2 && m.radiation == 'x') compare(m, true, true);
}

// Under "refofanom" neutron data take the refined real and imaginary additions as X-rays do:
// they act as a change of the basic data's scattering lengths.
TEST(Calc, RefinedAnomalousTermsServeNeutrons) {
  int compared = 0;
  for (const auto& m : sfmodel::loadmodels()) {
    if (m.radiation != 'n') continue;
    for (size_t k = 0; k < m.refl.size() && k < 40; ++k) {
      float ab[2][2];
      for (int refined = 0; refined <= 1; ++refined) {
        sfmodel::install(m, false);
        klicer.LastCycle = 1;
        atomy.RefOfAnom = refined;
        for (int t = 1; t <= atomy.NAtFormula; ++t) {
          const float fp = 0.3f * t, fpp = 0.2f * t;
          if (refined != 0) {
            atomy.FPrime(t, 1) = fp;
            atomy.FDoublePrime(t, 1) = fpp;
          } else {
            atomy.FFn(t, 1) += fp;
            atomy.FFni(t, 1) = fpp;
          }
        }
        sfmodel::prepare(m, m.refl[k].h);
        refl.sumvfc2 = 0.f;
        int ipass = 1;
        calc(ipass);
        ASSERT_EQ(units.ErrFlag, 0);
        ab[refined][0] = refl.ac;
        ab[refined][1] = refl.bc;
      }
      atomy.RefOfAnom = 0;
      const float scale = 1e-5f * (1.f + std::fabs(ab[0][0]) + std::fabs(ab[0][1]));
      EXPECT_NEAR(ab[1][0], ab[0][0], scale) << m.symbol << " " << k;
      EXPECT_NEAR(ab[1][1], ab[0][1], scale) << m.symbol << " " << k;
      EXPECT_NE(ab[1][1], 0.f) << m.symbol << " " << k;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

// The closing pass sums the ordinary atoms apart from the full loop of the derivative pass;
// both must give the same A and B, also when the model changes between reflections, an
// operator is left out of an atom's site or an atom is empty.
TEST(Calc, ClosingPassEqualsTheDerivativePass) {
  for (const auto& m : sfmodel::loadmodels())
    for (bool implied : {false, true}) {
      if (implied && m.finv != 2) continue;
      sfmodel::install(m, implied);
      ASSERT_GE(cm4.NAtAll, 3);
      symms.SiteOpList(implied ? 3 : 2, 2) = -1;
      cm4.Ai(3) = 0.f;
      double fmax = 0.;
      for (const auto& r : m.refl) fmax = std::max(fmax, std::hypot(r.a, r.b));
      for (const auto& r : m.refl) {
        cm4.AtX(1, 1) += 0.001f;
        samepasses(m, r.h, fmax, m.symbol);
      }
    }
}

// The closing pass leaves out the exponentials of a block of eight isotropic atoms: all
// isotropic, and with one anisotropic atom in the second block, it gives the A and B of the
// derivative pass, which takes them from the thermal exponents of 0.
TEST(Calc, ClosingPassOfIsotropicBlocksEqualsTheDerivativePass) {
  int compared = 0;
  for (const auto& m : sfmodel::loadmodels())
    for (int kept : {0, 9}) {
      sfmodel::install(m, false);
      if (cm4.NAtAll < 10) continue;
      for (int i = 1; i <= cm4.NAtAll; ++i)
        if (i != kept && cm4.AdpType(i) != 1) {
          cm4.AdpType(i) = 1;
          cm4.Beta(1, i) = 1.2f + 0.15f * float(i);
        }
      double fmax = 0.;
      for (const auto& r : m.refl) fmax = std::max(fmax, std::hypot(r.a, r.b));
      for (const auto& r : m.refl) {
        samepasses(m, r.h, fmax, m.symbol + " " + std::to_string(kept));
        ++compared;
      }
    }
  EXPECT_GT(compared, 1000);
}

// Inside a pass the closing sums compare their copy of the atoms once; a renewed or closed pass
// sees a changed model again. Each step against the full loop of the derivative pass.
TEST(Calc, PassComparesTheModelOnceAndSeesChangesWhenRenewedOrClosed) {
  const auto models = sfmodel::loadmodels();
  const sfmodel::Model& m = models.front();
  sfmodel::install(m, false);
  double fmax = 0.;
  for (const auto& r : m.refl) fmax = std::max(fmax, std::hypot(r.a, r.b));
  auto agree = [&](const char* step) {
    for (size_t k = 0; k < m.refl.size() && k < 40; ++k) {
      samepasses(m, m.refl[k].h, fmax, step + (" " + std::to_string(k)));
    }
  };
  sfpassopen();
  agree("open pass");
  cm4.AtX(1, 1) += 0.05f;
  cm4.Beta(1, 2) *= 1.5f;
  sfpassrenew();
  agree("renewed pass");
  sfpassclose();
  cm4.AtX(2, 1) -= 0.04f;
  cm4.Ai(2) *= 0.5f;
  agree("closed pass");
}

// The derivative pass sums the ordinary atoms eight at a time; an atom with a free-rotor place
// of radius 0 (the same arithmetic, one more place) goes through the full loop. Both must give
// the same A, B, Fc and derivatives bit for bit, also with a left-out operator, an empty atom
// and a thermal factor that the full loop rejects.
TEST(Calc, DerivativePassSumsOrdinaryAtomsAsTheFullLoop) {
  struct Result {
    float ac, bc, fc;
    std::vector<float> da;
  };
  auto run = [](const sfmodel::Model& m, const sfmodel::RefRefl& r, bool rotor, int& err) {
    cm4.AtX(1, 1) += 0.001f;  // the model changes between reflections
    for (int i = 1; i <= cm4.NAtAll; ++i) {
      cm4.AtParFirst(i) = KeyAtomFirst + 11 * (i - 1);
      cm4.AtParCount(i) = rotor ? 11 : 10;
      cm4.AdpExtra(i) = rotor ? 1 : 0;
      cm4.AtRfree(i) = 0.f;
    }
    sfmodel::prepare(m, r.h);
    klicer.LastCycle = 0;
    refl.sumvfc2 = 0.f;
    units.ErrFlag = 0;
    std::fill(derivs.DA.begin(), derivs.DA.end(), 0.f);
    int ipass = 1;
    calc(ipass);
    err = units.ErrFlag;
    Result res{refl.ac, refl.bc, refl.fc, {}};
    for (int i = 1; i <= cm4.NAtAll; ++i)
      for (int k = 0; k < 10; ++k) res.da.push_back(derivs.DA[cm4.AtParFirst(i) + k]);
    res.da.push_back(derivs.DA[1]);
    for (int t = 1; t <= atomy.NAtFormula && atomy.RefOfAnom != 0; ++t)
      for (int k : {6500 + t, 6520 + t}) res.da.push_back(derivs.DA[k]);
    return res;
  };
  int compared = 0;
  for (const auto& m : sfmodel::loadmodels())
    for (int variant = 0; variant < 3; ++variant) {
      // Stored inversion, implied inversion, and refined f', f'' (X-rays).
      const bool implied = variant == 1, refined = variant == 2;
      if ((implied && m.finv != 2) || (refined && m.radiation != 'x')) continue;
      sfmodel::install(m, implied);
      ASSERT_GE(cm4.NAtAll, 3);
      symms.SiteOpList(implied ? 3 : 2, 2) = -1;
      cm4.Ai(3) = 0.f;
      atomy.RefOfAnom = refined ? 1 : 0;
      for (int t = 1; t <= atomy.NAtFormula && refined; ++t) {
        atomy.FPrime(t, 1) = atomy.FFra(t, 1);
        atomy.FDoublePrime(t, 1) = atomy.FFia(t, 1);
      }
      for (size_t k = 0; k < m.refl.size() && k < 60; ++k) {
        const auto& r = m.refl[k];
        const float x = cm4.AtX(1, 1);
        int e1 = 0, e2 = 0;
        const Result plain = run(m, r, false, e1);
        cm4.AtX(1, 1) = x;
        const Result full = run(m, r, true, e2);
        ASSERT_EQ(e1, 0);
        ASSERT_EQ(e2, 0);
        EXPECT_EQ(plain.ac, full.ac) << m.symbol << " " << r.h[0] << r.h[1] << r.h[2];
        EXPECT_EQ(plain.bc, full.bc) << m.symbol << " " << r.h[0] << r.h[1] << r.h[2];
        EXPECT_EQ(plain.fc, full.fc) << m.symbol << " " << r.h[0] << r.h[1] << r.h[2];
        EXPECT_EQ(plain.da, full.da) << m.symbol << " " << variant << " " << r.h[0] << r.h[1] << r.h[2];
        if (refined) { EXPECT_NE(plain.da.back(), 0.f) << m.symbol; }
        ++compared;
      }
      atomy.RefOfAnom = 0;
    }
  EXPECT_GT(compared, 300);
  // A thermal factor above 1000 is reported by the full loop, whichever way the atom goes.
  const auto models = sfmodel::loadmodels();
  for (const auto& m : models) {
    if (m.atoms.front().size() == 6) continue;
    sfmodel::install(m, false);
    for (int k = 1; k <= 6; ++k) cm4.Beta(k, 1) = -1.f;
    int err = 0;
    run(m, m.refl.back(), false, err);
    EXPECT_NE(err, 0) << m.symbol;
    break;
  }
}
