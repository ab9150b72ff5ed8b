/*
 * Multiplies the integer indices of each wave, as a row, by the rounded inverse of the operator's
 * internal block and searches the wave slots for the result. KWave and the operators of every part
 * must be in place before the call.
 */
#include "crystal/symmetry/setsymmwaves.h"

#include <cmath>

#include "crystal/basic.h"
#include "platform/maths/matinv.h"

namespace vorn {

void setsymmwaves() {
  const int phase = metrics.KPhase;
  const int ndim = modul.NDim, ni = modul.NDimI;
  for (int isw = 1; isw <= comp.NComp; ++isw) {
    for (int j = 1; j <= symm.NSymm; ++j) {
      float gamma[9] = {}, inv[9] = {};
      for (int c = 4; c <= ndim; ++c)
        for (int r = 4; r <= ndim; ++r)
          gamma[(c - 4) * ni + r - 4] = symm.SymmRot((c - 1) * ndim + r, j, isw, phase);
      float det = 0.f;
      if (ni > 0) matinv(gamma, inv, det, ni);
      int g[9] = {};
      // Halves away from zero.
      for (int e = 0; e < ni * ni; ++e) g[e] = static_cast<int>(std::lround(inv[e]));
      for (int k = 1; k <= MaxWave; ++k) {
        int image[3] = {};
        for (int c = 1; c <= ni; ++c)
          for (int r = 1; r <= ni; ++r) image[c - 1] += waves.KWave(r, k, phase) * g[(c - 1) * ni + r - 1];
        int found = 0;
        for (int l = 1; l <= MaxWave && found == 0; ++l) {
          bool plus = true, minus = true;
          // With one index, wave 2 under g = -1 has the image -2, which matches the slot holding 2
          // as its opposite. Without internal dimensions both flags stay true and found is 1.
          for (int c = 1; c <= ni; ++c) {
            plus = plus && waves.KWave(c, l, phase) == image[c - 1];
            minus = minus && waves.KWave(c, l, phase) == -image[c - 1];
          }
          if (plus) found = l;
          else if (minus) found = -l;
        }
        waves.KWaveSymm(k, j, isw, phase) = found;
      }
    }
  }
}

}  // namespace vorn
