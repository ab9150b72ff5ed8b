/*
 * Collects a linear relation for each symmetry element that leaves x in place within tol, reduces
 * the set after each addition, and finally solves it for the exact site. x itself is not changed
 * until all elements have been tested, so the result of one test cannot influence the next.
 */
#include "crystal/atoms/specpos.h"

#include <cmath>

#include "crystal/symmetry/variants.h"
#include "platform/maths/triangl.h"

namespace vorn {

void specpos(float* x, int isw, float tol, int& n) {
  n = 0;
  // Relations (sigma R - I) x = -(s + v + t) of the elements that fix x, kept reduced.
  float a[6 * 3] = {};
  float b[6] = {};
  int r = 0;
  float p[6] = {x[0], x[1], x[2], 0.f, 0.f, 0.f};
  const int kp = metrics.KPhase;
  for (int m = 1; m <= variantcount(); ++m) {
    const int i = variantoperator(m);
    const int sigma = variantsign(m);
    float y[3];
    // The translation stays s_i for the inverted variant.
    imagepoint(i, sigma, isw, p, y, 3);
    for (int l = 1; l <= symm.NLattVec; ++l) {
      for (int q = r; q < 6; ++q) b[q] = 0.f;
      float d[3];
      for (int k = 1; k <= 3; ++k) {
        const float v = symm.CentrVec(k, l, isw, kp);
        d[k - 1] = x[k - 1] - (y[k - 1] + v);
        const float t = std::round(d[k - 1]);
        d[k - 1] -= t;
        // For an inversion at the origin and a coordinate 0.499, t = round(0.998) = 1, so the
        // relation -2x = -1 puts the coordinate at 0.5.
        if (r + k <= 6) b[r + k - 1] = -(symm.SymmTrans(k, i, isw, kp) + v + t);
      }
      if (fractlength(d, isw) > tol) continue;
      ++n;
      // At most three independent relations survive the reduction, so r + 3 <= 6.
      for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 3; ++col)
          a[(col - 1) * 6 + r + row - 1] =
              static_cast<float>(sigma) * symmrotelem(i, isw, row, col) - (row == col ? 1.f : 0.f);
      triangl(a, b, 6, 3);
      r = 0;
      for (int row = 1; row <= 6; ++row) {
        bool nonzero = false;
        for (int col = 1; col <= 3; ++col) nonzero = nonzero || a[(col - 1) * 6 + row - 1] != 0.f;
        if (nonzero) r = row;
      }
    }
  }
  // Each relation fixes its pivot coordinate, whose coefficient is taken as 1; coordinates without
  // a pivot are free and keep their input values.
  for (int q = 1; q <= r; ++q) {
    int pivot = 0;
    for (int col = 1; col <= 3 && pivot == 0; ++col)
      if (a[(col - 1) * 6 + q - 1] != 0.f) pivot = col;
    if (pivot == 0) continue;
    float v = b[q - 1];
    for (int col = pivot + 1; col <= 3; ++col) v -= a[(col - 1) * 6 + q - 1] * x[col - 1];
    x[pivot - 1] = v;
  }
}

}  // namespace vorn
