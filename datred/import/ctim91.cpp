/*
 * Packs the matrix column by column, so that element (2,3) lands at index 7, and lets matinv write
 * straight into ormat.UB.
 */
#include "datred/import/ctim91.h"

#include "files/reflfiles/ormat.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"

namespace vorn {

void ctim91() {
  const int kp = metrics.KPhase;
  float m[9], det = 0.f;
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) m[(i - 1) + 3 * (j - 1)] = metrics.OrthoMat(i, j, 1, kp);
  matinv(m, ormat.UB.data(), det, 3);
}

}  // namespace vorn
