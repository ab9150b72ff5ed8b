#include <gtest/gtest.h>

#include <vector>

#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/symmetry/normtr.h"
#include "crystal/model/symm.h"

using namespace vorn;

namespace {

// Centring vectors of part 1 of phase 1; vector 1 is the zero vector.
void setcentring(const std::vector<std::vector<float>>& vectors) {
  symm.NLattVec = static_cast<int>(vectors.size()) + 1;
  for (int i = 1; i <= 6; ++i) symm.CentrVec(i, 1, 1, 1) = 0.0f;
  for (size_t k = 0; k < vectors.size(); ++k)
    for (size_t i = 0; i < vectors[k].size(); ++i)
      symm.CentrVec(static_cast<int>(i) + 1, static_cast<int>(k) + 2, 1, 1) = vectors[k][i];
}

struct Case {
  int ndim;
  std::vector<std::vector<float>> centring;
  bool lcen;
  std::vector<float> t, expected;
};

}  // namespace

TEST(Normtr, IntoTheCellAndReducedByCentring) {
  const Case cases[] = {
      // Into the cell; values within 1e-4 of 0, 1 and 1/2 become exact; the rest untouched.
      {3, {}, false, {1.00003f, -0.25f, 0.50002f}, {0, 0.75f, 0.50002f}},
      {3, {}, false, {-0.49995f, 2.0f, 0.99995f}, {0.5f, 0, 0}},
      {3, {}, false, {0.9999f, 0.00011f, -0.9f}, {0.9999f, 0.00011f, 0.1f}},
      {4, {}, false, {1.25f, 0.5f, -0.00002f, 2.0f}, {0.25f, 0.5f, 0, 0}},
      // Without lcen the centring is not used.
      {3, {{0.5f, 0.5f, 0.5f}}, false, {0.6f, 0.7f, 0.8f}, {0.6f, 0.7f, 0.8f}},
      // I centring: (0.6, 0.7, 0.8) - (1/2, 1/2, 1/2).
      {3, {{0.5f, 0.5f, 0.5f}}, true, {0.6f, 0.7f, 0.8f}, {0.1f, 0.2f, 0.3f}},
      // C centring: the second component wraps into the cell.
      {3, {{0.5f, 0.5f, 0}}, true, {0.75f, 0.25f, 0.3f}, {0.25f, 0.75f, 0.3f}},
      // Rhombohedral (obverse) centring: the vector with the smaller first component is used
      // for the first component; (2/3, 1/3, 1/3) - (1/3, 2/3, 2/3) wraps to (1/3, 2/3, 2/3)
      // and then to 0.
      {3, {{2.f / 3, 1.f / 3, 1.f / 3}, {1.f / 3, 2.f / 3, 2.f / 3}}, true,
       {2.f / 3, 1.f / 3, 1.f / 3}, {0, 0, 0}},
      // A component that is not clearly positive is not used: subtracting it would never end.
      {3, {{-0.5f, 0.5f, 0}, {0.5f, 1e-6f, 0.5f}}, true, {0.3f, 0.2f, 0.1f}, {0.3f, 0.2f, 0.1f}},
      // A centring along the fourth axis only acts there.
      {4, {{0, 0, 0, 0.5f}}, true, {0.2f, 0.3f, 0.4f, 0.7f}, {0.2f, 0.3f, 0.4f, 0.2f}},
  };
  for (const Case& c : cases) {
    resetsymm();
    resetmodul();
    resetmetrics();
    modul.NDim = c.ndim;
    setcentring(c.centring);
    std::vector<float> t = c.t;
    normtr(t.data(), 1, c.lcen);
    for (int i = 0; i < c.ndim; ++i) EXPECT_NEAR(t[i], c.expected[i], 2e-6f) << "component " << i;
  }
  resetsymm();
  resetmodul();
}
