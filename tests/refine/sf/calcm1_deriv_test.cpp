// Analytic derivatives of the Bessel-function method against central differences of the
// program's own Fc for every kind of modulation place of the (3+1) test structure and its
// zigzag and special-ADP variants; the closing pass gives the same A and B.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "modsf_deriv.h"
#include "refine/sf/accur.h"
#include "refine/commands/nactirefine.h"

using namespace vorn;

namespace {

using modsf::Place;

// The shared places (A4 without its tensor wave), the crenel's unread cosine place and those of
// Z3 (as A3) and S1 (as A1, the special ADP wave's sine places 26..31, centre 32, width 33).
const std::vector<Place>& places() {
  static const std::vector<Place> p = [] {
    std::vector<Place> v = modsf::sharedplaces();
    v.insert(v.end(), {
        {"crenel harmonic cosine", 2, 13, [] { return std::ref(cm4.OccCos(1, 2)); }, 2e-3f},
        {"crenel wave cosine (not read)", 2, 15, [] { return std::ref(cm4.OccCos(2, 2)); }, 2e-3f},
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
    });
    return v;
  }();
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

}  // namespace

TEST(Calcm1Deriv, AnalyticAgreesWithCentralDifferences) {
  install();
  ASSERT_EQ(cm4.NAtAll, 7);
  const std::vector<std::array<int, 4>> hkl = {{1, 1, 1, 1}, {2, 1, -1, -2}, {-1, 2, 1, 3}, {1, 0, 2, 0}, {0, 2, -2, -3}};
  modsf::checkplaces(places(), hkl, [] {}, "method 0");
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
