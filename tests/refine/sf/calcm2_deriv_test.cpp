// Analytic derivatives of modulated atoms integrated numerically, against central differences
// of the program's own Fc over the parameter kinds of the (3+1) test structure, for both
// grids; the closing pass gives the same A and B.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <functional>
#include <string>

#include "modsf_deriv.h"

using namespace vorn;

namespace {

using modsf::Place;

// The shared places and A4's third-order wave, 27..46.
const std::vector<Place>& places() {
  static const std::vector<Place> p = [] {
    std::vector<Place> v = modsf::sharedplaces();
    v.insert(v.end(), {
        {"third-order wave sine 111", 4, 27, [] { return std::ref(cm4.C3Sin(1, 1, 4)); }, 1e-3f},
        {"third-order wave cosine 123", 4, 41, [] { return std::ref(cm4.C3Cos(5, 1, 4)); }, 1e-3f},
    });
    return v;
  }();
  return p;
}

}  // namespace

TEST(Calcm2Deriv, AnalyticAgreesWithCentralDifferences) {
  const auto fix = modsf::load();
  const std::vector<std::array<int, 4>> hkl = {{1, 1, 1, 1}, {2, 1, -1, -2}, {-1, 2, 1, 3}, {1, 0, 2, 0}, {0, 2, -2, -3}};
  for (int method : {1, 2}) {
    modsf::install(fix, {}, method, 32);
    modsf::checkplaces(places(), hkl, modsf::tables, "method " + std::to_string(method));
  }
}

TEST(Calcm2Deriv, ClosingPassGivesTheSameStructureFactor) {
  const auto fix = modsf::load();
  for (int method : {1, 2}) {
    modsf::install(fix, {}, method, 32);
    modsf::tables();
    for (const auto& h : {std::array<int, 4>{2, 1, -1, -2}, std::array<int, 4>{-1, 2, 1, 3}}) {
      modsf::compute(h.data(), false);
      const float a = refl.ac, b = refl.bc;
      const float da = derivs.DA[cm4.AtParFirst(1) + 13];
      modsf::compute(h.data(), true);
      EXPECT_EQ(refl.ac, a);
      EXPECT_EQ(refl.bc, b);
      // No derivative place is touched in the closing pass.
      EXPECT_EQ(derivs.DA[cm4.AtParFirst(1) + 13], da);
    }
  }
}
