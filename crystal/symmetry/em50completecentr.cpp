/*
 * Closes the centring vectors under addition by summing pairs, reducing each sum into the cell and
 * looking it up among those already held. The loops run to the growing n, so appended vectors are
 * paired as well.
 */
#include "crystal/symmetry/em50completecentr.h"

#include <string>

#include "crystal/symmetry/normcentr.h"
#include "platform/maths/comparisons.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

namespace vorn {

void em50completecentr(int itest, float* vt, int& n, int& ierr) {
  ierr = 0;
  const int n0 = n;
  const int nd = modul.NDim;
  auto vec = [vt](int i) { return vt + 6 * (i - 1); };
  for (int i = 2; i <= n; ++i) {
    for (int j = 2; j <= n; ++j) {
      float sum[6] = {};
      for (int k = 0; k < nd; ++k) sum[k] = vec(j)[k] + vec(i)[k];
      od0do1(sum, sum, nd);
      bool present = false;
      // From (1/2, 1/2, 0) and (0, 1/2, 1/2) comes (1/2, 0, 1/2), which is new; doubling either
      // one gives the zero vector, found at l = 1.
      for (int l = 1; l <= n && !present; ++l) present = eqrv(sum, vec(l), nd, 0.0001f);
      if (present) continue;
      if (itest != 0) {
        ierr = 1;
        return;
      }
      if (n + 1 > MaxLattVec) {
        n = n0;
        fechybne(-1.f, -1.f,
                 "maximun number of " + std::to_string(MaxLattVec) + " centring vectors exceeded",
                 "", 0, 2);
        ierr = 1;
        return;
      }
      ++n;
      for (int k = 0; k < 6; ++k) vec(n)[k] = k < nd ? sum[k] : 0.f;
    }
  }
}

}  // namespace vorn
