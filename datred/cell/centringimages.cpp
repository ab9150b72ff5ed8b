/*
 * Rebuilds the centring list of the current phase in place: each vector is multiplied by the
 * matrix, reduced and appended again through addcentring, which drops repeats.
 */
#include "datred/cell/centringimages.h"

#include "crystal/symmetry/normcentr.h"
#include "platform/maths/arrays.h"
#include "platform/maths/comparisons.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "crystal/model/symm.h"

namespace vorn {

void addcentring(const float* t, int n, int& count) {
  const int kp = metrics.KPhase;
  for (int j = 1; j <= count; ++j)
    if (eqrv(t, &symm.CentrVec(1, j, 1, kp), n, 0.001f)) return;
  if (count >= MaxLattVec) return;
  ++count;
  copyvek(t, &symm.CentrVec(1, count, 1, kp), modul.NDim);
}

void centringimages(const float* m, int& count) {
  const int nd = modul.NDim, kp = metrics.KPhase;
  const int old = count;
  // The list is refilled from its start: pass i writes at most at position i, already read into c.
  count = 0;
  for (int i = 1; i <= old; ++i) {
    float c[6], cn[6];
    multm(m, &symm.CentrVec(1, i, 1, kp), c, nd, nd, 1);
    od0do1(c, cn, nd);
    addcentring(cn, nd, count);
  }
}

}  // namespace vorn
