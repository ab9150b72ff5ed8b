// Analytic derivatives of the Bessel-function method against central differences of the
// program's own Fc for every kind of modulation place of the (3+1) test structure and its
// zigzag and special-ADP variants; the closing pass gives the same A and B.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "modsf_model.h"
#include "refine/accur.h"
#include "refine/nactirefine.h"

using namespace vorn;

namespace {

struct Place {
  const char* what;
  int atom;   // slot: A1..A5, then Z3 (A3 with a zigzag), S1 (A1 with a special ADP wave)
  int place;  // place in the atom's parameter vector
  std::function<float&()> value;
  float step;
};

// Places as in the integration's derivative test (A4 without its tensor wave); Z3 as A3, S1 as
// A1 with the special ADP wave's sine places 26..31, centre 32 and width 33.
const std::vector<Place>& places() {
  static const std::vector<Place> p = {
      {"o", 1, 11, [] { return std::ref(cm4.A0(1)); }, 2e-3f},
      {"occupation sine", 1, 12, [] { return std::ref(cm4.OccSin(1, 1)); }, 2e-3f},
      {"occupation cosine", 1, 13, [] { return std::ref(cm4.OccCos(1, 1)); }, 2e-3f},
      {"position sine x, wave 1", 1, 14, [] { return std::ref(cm4.PosSin(1, 1, 1)); }, 1e-3f},
      {"position cosine z, wave 2", 1, 25, [] { return std::ref(cm4.PosCos(3, 2, 1)); }, 1e-3f},
      {"ADP sine 11", 1, 26, [] { return std::ref(cm4.AdpSin(1, 1, 1)); }, 1e-4f},
      {"ADP cosine 13", 1, 36, [] { return std::ref(cm4.AdpCos(5, 1, 1)); }, 1e-4f},
      {"phason", 1, 38, [] { return std::ref(cm4.Phason(1)); }, 1e-3f},
      {"crenel width", 2, 11, [] { return std::ref(cm4.A0(2)); }, 2e-3f},
      {"crenel harmonic sine", 2, 12, [] { return std::ref(cm4.OccSin(1, 2)); }, 2e-3f},
      {"crenel harmonic cosine", 2, 13, [] { return std::ref(cm4.OccCos(1, 2)); }, 2e-3f},
      {"crenel centre", 2, 14, [] { return std::ref(cm4.OccSin(2, 2)); }, 2e-3f},
      {"crenel wave cosine (not read)", 2, 15, [] { return std::ref(cm4.OccCos(2, 2)); }, 2e-3f},
      {"crenel atom position cosine", 2, 20, [] { return std::ref(cm4.PosCos(2, 1, 2)); }, 1e-3f},
      {"saw-tooth harmonic sine y", 3, 12, [] { return std::ref(cm4.PosSin(2, 1, 3)); }, 1e-3f},
      {"saw-tooth amplitude x", 3, 17, [] { return std::ref(cm4.PosSin(1, 2, 3)); }, 1e-3f},
      {"saw-tooth amplitude z", 3, 19, [] { return std::ref(cm4.PosSin(3, 2, 3)); }, 1e-3f},
      {"saw-tooth centre", 3, 20, [] { return std::ref(cm4.PosCos(1, 2, 3)); }, 2e-3f},
      {"saw-tooth width", 3, 21, [] { return std::ref(cm4.PosCos(2, 2, 3)); }, 2e-3f},
      {"C3 112", 4, 12, [] { return std::ref(cm4.C3(2, 4)); }, 1e-3f},
      {"anharmonic atom position sine", 4, 22, [] { return std::ref(cm4.PosSin(2, 1, 4)); }, 1e-3f},
      {"one-wave atom position cosine", 5, 15, [] { return std::ref(cm4.PosCos(2, 1, 5)); }, 1e-3f},
      {"zigzag harmonic cosine x", 6, 14, [] { return std::ref(cm4.PosCos(1, 1, 6)); }, 1e-3f},
      {"zigzag amplitude y", 6, 18, [] { return std::ref(cm4.PosSin(2, 2, 6)); }, 1e-3f},
      {"zigzag centre", 6, 20, [] { return std::ref(cm4.PosCos(1, 2, 6)); }, 2e-3f},
      {"zigzag width", 6, 21, [] { return std::ref(cm4.PosCos(2, 2, 6)); }, 2e-3f},
      {"special ADP sine 11", 7, 26, [] { return std::ref(cm4.AdpSin(1, 1, 7)); }, 1e-4f},
      {"special ADP sine 23", 7, 31, [] { return std::ref(cm4.AdpSin(6, 1, 7)); }, 1e-4f},
      {"special ADP centre", 7, 32, [] { return std::ref(cm4.AdpCos(1, 1, 7)); }, 2e-3f},
      {"special ADP width", 7, 33, [] { return std::ref(cm4.AdpCos(2, 1, 7)); }, 2e-3f},
      {"special ADP third place (not read)", 7, 34, [] { return std::ref(cm4.AdpCos(3, 1, 7)); }, 2e-3f},
      {"special ADP atom occupation cosine", 7, 13, [] { return std::ref(cm4.OccCos(1, 7)); }, 2e-3f},
  };
  return p;
}

void install() {
  auto fix = modsf::load();
  for (auto& a : fix.atoms)
    if (a.name == "A4") a.c3w.clear();
  const auto base = fix.atoms;
  fix.atoms.push_back(base[2]);
  fix.atoms.back().name = "Z3";
  fix.atoms.push_back(base[0]);
  fix.atoms.back().name = "S1";
  modsf::install(fix, {}, 1, 32);
  cmdref.IntValue(RefMethod) = 0;
  // The order limits move in steps with the parameters; a small "diff" keeps those steps
  // below the resolution of the differences.
  cmdref.RealValue(51) = 1e-8f;
  setaccur(1e-8f);
  cm4.ModFun(6, 2) = 4;
  cm4.ModFun(7, 3) = 1;
  for (int c = 1; c <= 6; ++c) cm4.AdpSin(c, 1, 7) *= 10.f;
  cm4.AdpCos(1, 1, 7) = 0.3f;
  cm4.AdpCos(2, 1, 7) = 0.25f;
  savephase();
}

float fcof(const int* h) {
  modsf::compute(h, true);
  return refl.fc;
}

}  // namespace

TEST(Calcm1Deriv, AnalyticAgreesWithCentralDifferences) {
  install();
  ASSERT_EQ(cm4.NAtAll, 7);
  const int hkl[][4] = {{1, 1, 1, 1}, {2, 1, -1, -2}, {-1, 2, 1, 3}, {1, 0, 2, 0}, {0, 2, -2, -3}};
  for (const auto& h : hkl) {
    modsf::compute(h, false);
    ASSERT_EQ(units.ErrFlag, 0);
    std::vector<float> analytic;
    for (const Place& p : places()) analytic.push_back(derivs.DA[cm4.AtParFirst(p.atom) + p.place - 1]);
    const float fc = refl.fc;
    for (size_t k = 0; k < places().size(); ++k) {
      const Place& p = places()[k];
      float& v = p.value();
      const float v0 = v;
      v = v0 + p.step;
      savephase();
      const float up = fcof(h);
      v = v0 - p.step;
      savephase();
      const float down = fcof(h);
      v = v0;
      savephase();
      const double numeric = (double(up) - double(down)) / (2. * p.step);
      const double floor = 4e-7 * fc / p.step;
      EXPECT_NEAR(analytic[k], numeric, 1e-3 * std::fabs(numeric) + floor)
          << p.what << ", " << h[0] << " " << h[1] << " " << h[2] << " " << h[3];
    }
  }
  EXPECT_EQ(accur.accfail, 0);
}

TEST(Calcm1Deriv, ClosingPassGivesTheSameStructureFactor) {
  install();
  for (const auto& h : {std::array<int, 4>{2, 1, -1, -2}, std::array<int, 4>{-1, 2, 1, 3}}) {
    modsf::compute(h.data(), false);
    const float a = refl.ac, b = refl.bc;
    const float da = derivs.DA[cm4.AtParFirst(1) + 13];
    modsf::compute(h.data(), true);
    EXPECT_EQ(refl.ac, a);
    EXPECT_EQ(refl.bc, b);
    EXPECT_EQ(derivs.DA[cm4.AtParFirst(1) + 13], da);
  }
}
