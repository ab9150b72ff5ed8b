/*
 * Builds an orthonormal frame from two crystal directions by Gram-Schmidt steps in Cartesian
 * space, then combines it with the orthogonalisation matrix of part 1.
 */
#include "crystal/metrics/refmaketrmat.h"

#include "crystal/model/metrics.h"
#include "platform/maths/matinv.h"
#include "platform/maths/products.h"

namespace vorn {

void refmaketrmat(const float* u, const float* v, int i1, int i2, float* tm, float* tmi) {
  const float* orth = &metrics.OrthoMat(1, 1, 1, metrics.KPhase);
  float e[9];
  float* e1 = e + 3 * (i1 - 1);
  float* e2 = e + 3 * (i2 - 1);
  // The remaining axis, 2 for axes 1 and 3; i1 and i2 must be different numbers from 1 to 3.
  const int i3 = 6 - i1 - i2;
  float* e3 = e + 3 * (i3 - 1);
  multm(orth, u, e1, 3, 3, 1);
  vecortnorm(e1, 3);
  multm(orth, v, e2, 3, 3, 1);
  const float proj = vecortscal(e1, e2, 3);
  for (int i = 0; i < 3; ++i) e2[i] -= proj * e1[i];
  vecortnorm(e2, 3);
  vecmul(e1, e2, e3);
  vecortnorm(e3, 3);
  // Keeps the frame right-handed whatever the order of the two given axes.
  if ((i1 == 3 && i2 == 2) || (i1 == 2 && i2 == 1) || (i1 == 1 && i2 == 3))
    for (int i = 0; i < 3; ++i) e3[i] = -e3[i];
  float det;
  // The axes are the columns of e, so its inverse gives frame coordinates; tmi is scratch here.
  matinv(e, tmi, det, 3);
  multm(tmi, orth, tm, 3, 3, 3);
  matinv(tm, tmi, det, 3);
}

}  // namespace vorn
