// Analytic derivatives of the modulated structure factor against central differences of the
// program's own Fc, over places of the atoms' parameter vectors (the test structure of
// modsf_model.h).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "modsf_model.h"

namespace modsf {

struct Place {
  const char* what;
  int atom;   // slot in the test structure
  int place;  // place in the atom's parameter vector
  std::function<float&()> value;
  float step;
};

// The places of A1..A5 that the derivative tests of both methods check. A1 (order 2, 1
// occupation and 2 positional waves, 1 ADP wave): o 11, occupation 12, 13, positions 14..,
// ADP 26.., phason 38. A2 (crenel, d = 1): width = o 11, harmonic occupation 12, 13, centre
// 14. A3 (saw-tooth, no occupation): harmonic wave 11..16, amplitudes 17..19, centre 20,
// width 21. A4 (order 3): C3 11..20, positions 21..26. A5: one positional wave 11..16.
inline std::vector<Place> sharedplaces() {
  using namespace vorn;
  return {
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
      {"crenel centre", 2, 14, [] { return std::ref(cm4.OccSin(2, 2)); }, 2e-3f},
      {"crenel atom position cosine", 2, 20, [] { return std::ref(cm4.PosCos(2, 1, 2)); }, 1e-3f},
      {"saw-tooth harmonic sine y", 3, 12, [] { return std::ref(cm4.PosSin(2, 1, 3)); }, 1e-3f},
      {"saw-tooth amplitude x", 3, 17, [] { return std::ref(cm4.PosSin(1, 2, 3)); }, 1e-3f},
      {"saw-tooth amplitude z", 3, 19, [] { return std::ref(cm4.PosSin(3, 2, 3)); }, 1e-3f},
      {"saw-tooth centre", 3, 20, [] { return std::ref(cm4.PosCos(1, 2, 3)); }, 2e-3f},
      {"saw-tooth width", 3, 21, [] { return std::ref(cm4.PosCos(2, 2, 3)); }, 2e-3f},
      {"C3 112", 4, 12, [] { return std::ref(cm4.C3(2, 4)); }, 1e-3f},
      {"anharmonic atom position sine", 4, 22, [] { return std::ref(cm4.PosSin(2, 1, 4)); }, 1e-3f},
      {"one-wave atom position cosine", 5, 15, [] { return std::ref(cm4.PosCos(2, 1, 5)); }, 1e-3f},
  };
}

// For every reflection: DA of each place after a derivative pass against the central
// difference of the closing-pass Fc; before each computation prepare() runs (the set-up of a
// pass).
inline void checkplaces(const std::vector<Place>& places, const std::vector<std::array<int, 4>>& hkl,
                        const std::function<void()>& prepare, const std::string& label) {
  using namespace vorn;
  auto fcof = [&](const int* h) {
    prepare();
    compute(h, true);
    return refl.fc;
  };
  for (const auto& hh : hkl) {
    const int* h = hh.data();
    prepare();
    compute(h, false);
    ASSERT_EQ(units.ErrFlag, 0);
    std::vector<float> analytic;
    for (const Place& p : places) analytic.push_back(derivs.DA[cm4.AtParFirst(p.atom) + p.place - 1]);
    const float fc = refl.fc;
    for (size_t k = 0; k < places.size(); ++k) {
      const Place& p = places[k];
      float& v = p.value();
      const float v0 = v;
      v = v0 + p.step;
      const float up = fcof(h);
      v = v0 - p.step;
      const float down = fcof(h);
      v = v0;
      const double numeric = (double(up) - double(down)) / (2. * p.step);
      // Single-precision Fc over the step bounds the resolution of the difference.
      const double floor = 4e-7 * fc / p.step;
      EXPECT_NEAR(analytic[k], numeric, 1e-3 * std::fabs(numeric) + floor)
          << p.what << ", " << label << ", " << h[0] << " " << h[1] << " " << h[2] << " " << h[3];
    }
  }
}

}  // namespace modsf
