/*
 * Recovers the cell from the orientation matrix: the product UB^T UB is the reciprocal metric
 * tensor, its inverse the direct one, and lengths and angles are read from the latter. UB must not
 * be singular.
 */
#include "datred/cell/cellfromub.h"

#include <cmath>

#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "platform/maths/arrays.h"
#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "platform/maths/products.h"

namespace vorn {

void cellfromub() {
  float ubt[9], gs[9], g[9], det;
  trmat(ormat.UB.data(), ubt, 3, 3);
  multm(ubt, ormat.UB.data(), gs, 3, 3, 3);
  matinv(gs, g, det, 3);
  const int kp = metrics.KPhase;
  for (int j = 1; j <= 3; j++)
    for (int i = 1; i <= 3; i++) {
      metrics.MetricRec(i, j, 1, kp) = gs[i - 1 + 3 * (j - 1)];
      metrics.MetricDir(i, j, 1, kp) = g[i - 1 + 3 * (j - 1)];
    }
  const double a = std::sqrt(double(g[0])), b = std::sqrt(double(g[4])), c = std::sqrt(double(g[8]));
  auto angle = [](double x) {
    // Rounding can push a cosine just past 1, where acos would give NaN.
    x = x > 1. ? 1. : x < -1. ? -1. : x;
    return static_cast<float>(std::acos(x) / konst.ToRad);
  };
  zakladd.cell1(1) = static_cast<float>(a);
  zakladd.cell1(2) = static_cast<float>(b);
  zakladd.cell1(3) = static_cast<float>(c);
  // By columns, g[7] is b.c, g[6] is a.c and g[3] is a.b, hence the order alpha, beta, gamma.
  zakladd.cell1(4) = angle(g[7] / (b * c));
  zakladd.cell1(5) = angle(g[6] / (a * c));
  zakladd.cell1(6) = angle(g[3] / (a * b));
}

}  // namespace vorn
