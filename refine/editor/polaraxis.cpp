#include "crystal/model/modul.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"
#include "refine/editor/reffixed.h"
#include "refine/constraints/setkeys.h"

namespace vorn {

// An implied inversion fixes the origin whatever the listed operators do.
bool polaraxis() {
  if (symm.ICentro == 1) return false;
  bool polar[3];
  return polardirections(1, polar) < 3;
}

bool polarx4axis() {
  if (symm.ICentro == 1 || modul.NDim < 4) return false;
  const int n = modul.NDim;
  for (int j = 1; j <= symm.NSymm; ++j)
    if (symm.SymmRot(3 * n + 4, j, 1, metrics.KPhase) < 0.f) return false;
  return true;
}

}  // namespace vorn
