/*
 * Decides extinction from phase sums h.t: a reflection is extinct as soon as one symmetry
 * translation that leaves its indices unchanged gives a sum that is not an integer. Centring
 * vectors are tried first, then the operators whose index transform returns ih or, with an implied
 * centre, its negative.
 */
#include "crystal/spacegroups/systextref.h"

#include <cmath>

#include "platform/maths/indexpack.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {
bool nonintegral(float s) { return std::fabs(s - std::round(s)) > 0.0001f; }
}  // namespace

bool systextref(const int* ih, int isw) {
  const int ndim = modul.NDim;
  const int kphase = metrics.KPhase;
  for (int iv = 1; iv <= symm.NLattVec; ++iv) {
    float s = 0.f;
    for (int i = 1; i <= ndim; ++i) s += static_cast<float>(ih[i - 1]) * symm.CentrVec(i, iv, isw, kphase);
    if (nonintegral(s)) return true;
  }
  int ihs[6];
  for (int j = 1; j <= symm.NSymm; ++j) {
    indtr(ih, &symm.SymmRot(1, j, isw, kphase), ihs, ndim);
    bool same = true;
    bool opposite = symm.ICentro == 1;
    for (int i = 0; i < ndim; ++i) {
      same = same && ihs[i] == ih[i];
      opposite = opposite && -ihs[i] == ih[i];
    }
    if (!same && !opposite) continue;
    // The implied inversion through the origin keeps the translation of the operator.
    float s = 0.f;
    // With ih = (0,0,1) and the translation (0,0,0.5) the sum is 0.5, so the reflection is
    // extinct; (0,0,2) gives 1 and passes.
    for (int i = 1; i <= ndim; ++i) s += static_cast<float>(ih[i - 1]) * symm.SymmTrans(i, j, isw, kphase);
    if (nonintegral(s)) return true;
  }
  return false;
}

}  // namespace vorn
