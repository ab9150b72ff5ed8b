/*
 * Cuts the block that acts on the internal coordinates out of a stored rotation and hands it over
 * directly or inverted.
 */
#include "crystal/symmetry/gammaint.h"

#include <cstdlib>

#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

void gammablock(int isym, int isw, int iphase, bool inverse, float* g) {
  const int ndim = iphase == metrics.KPhase ? modul.NDim : modul.NDimPhase(iphase);
  const int ni = ndim - 3;
  // In three dimensions there is no such block, and g keeps what the caller had in it.
  if (ni < 1) return;
  const float s = isym >= 0 ? 1.f : -1.f;
  const int op = std::abs(isym);
  float block[9];
  for (int j = 4; j <= ndim; ++j)
    for (int i = 4; i <= ndim; ++i)
      block[(j - 4) * ni + i - 4] = s * symm.SymmRot((j - 1) * ndim + i, op, isw, iphase);
  if (!inverse) {
    for (int k = 0; k < ni * ni; ++k) g[k] = block[k];
    return;
  }
  float det = 0.f;
  matinv(block, g, det, ni);
}

}  // namespace

void getgammaint(int isym, int isw, int iphase, float* g) { gammablock(isym, isw, iphase, false, g); }

void getgammaintinv(int isym, int isw, int iphase, float* g) { gammablock(isym, isw, iphase, true, g); }

}  // namespace vorn
