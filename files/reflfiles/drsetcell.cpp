/*
 * Turns the three parameter sets of zakladd into reciprocal cells and sin(theta)/lambda
 * coefficients of the current phase, then builds the orthogonalization matrix, both metric tensors
 * and the volume from the first set alone. The results are stored copies, so it must run again
 * whenever a cell changes.
 */
#include "files/reflfiles/drsetcell.h"

#include <cmath>

#include "crystal/metrics/recip.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"

namespace vorn {

void drsetcell() {
  const int kp = metrics.KPhase;
  const Arr1<float, 6>* sets[3] = {&zakladd.cell1, &zakladd.cell2, &zakladd.cell3};
  for (int ip = 1; ip <= 3; ip++) {
    const Arr1<float, 6>& c = *sets[ip - 1];
    float* r = &metrics.CellRec(1, ip, kp);
    for (int i = 1; i <= 3; i++) {
      r[i - 1] = c(i);
      r[i + 2] = std::cos(c(i + 3) * kToRadF);
    }
    float vol = 0.f;
    recip(r, r, vol);
    float* s = &metrics.SinThLCoef(1, ip, kp);
    // Coefficients of hh, kk, ll, hk, hl and kl in (sin(theta)/lambda) squared, which is a quarter
    // of 1/d squared; a mixed term occurs twice, hence 2/4 = 0.5.
    s[0] = r[0] * r[0] * 0.25f;
    s[1] = r[1] * r[1] * 0.25f;
    s[2] = r[2] * r[2] * 0.25f;
    s[3] = r[0] * r[1] * r[5] * 0.5f;
    s[4] = r[0] * r[2] * r[4] * 0.5f;
    s[5] = r[1] * r[2] * r[3] * 0.5f;
  }
  const Arr1<float, 6>& c = zakladd.cell1;
  const float a = c(1), b = c(2), cc = c(3);
  const float ca = std::cos(c(4) * kToRadF), cb = std::cos(c(5) * kToRadF),
              cg = std::cos(c(6) * kToRadF);
  const float sb = std::sqrt(1.f - cb * cb), sg = std::sqrt(1.f - cg * cg);
  const float t = (ca - cb * cg) / sg;
  auto m = [kp](int i, int j) -> float& { return metrics.OrthoMat(i, j, 1, kp); };
  m(1, 1) = a;   m(1, 2) = b * cg; m(1, 3) = cc * cb;
  m(2, 1) = 0.f; m(2, 2) = b * sg; m(2, 3) = cc * t;
  m(3, 1) = 0.f; m(3, 2) = 0.f;    m(3, 3) = cc * sb * std::sqrt(1.f - (t / sb) * (t / sb));
  auto g = [kp](int i, int j) -> float& { return metrics.MetricDir(i, j, 1, kp); };
  g(1, 1) = a * a;
  g(2, 2) = b * b;
  g(3, 3) = cc * cc;
  g(1, 2) = g(2, 1) = a * b * cg;
  g(1, 3) = g(3, 1) = a * cc * cb;
  g(2, 3) = g(3, 2) = b * cc * ca;
  float det = 0.f;
  matinv(&g(1, 1), &metrics.MetricRec(1, 1, 1, kp), det, 3);
  // The matrix is upper triangular, so the product of its diagonal is its determinant.
  metrics.CellVolume(1, kp) = m(1, 1) * m(2, 2) * m(3, 3);
}

}  // namespace vorn
