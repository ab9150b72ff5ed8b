/*
 * Evaluates occupancy point by point: gridpointx4 turns the point number into x4, harmonic waves
 * are summed there, and a crenel or sawtooth interval then decides whether the atom is present.
 * Distances to an interval centre pass through reducetocentral, so an interval may straddle a
 * period boundary.
 */
#include "crystal/modulation/makeoccmod.h"

#include <cmath>

#include "crystal/modulation/modulationgrid.h"
#include "crystal/model/modul.h"

namespace vorn {

void makeoccmod(float* o, const float* x40, const float* t0, const int* nt, const float* dt,
                float a0, const float* sinamp, const float* cosamp, int kmod, int kf,
                const float* m) {
  const int ni = modul.NDimI;
  const int npts = gridpoints(nt, ni);
  double x4[3] = {};
  for (int p = 1; p <= npts; ++p) {
    if (kmod < 1) {
      o[p - 1] = 1.f;
      continue;
    }
    gridpointx4(p, x40, t0, nt, dt, m, ni, x4);
    float v = a0;
    int j = 0;
    for (int k = 1; k <= kmod; ++k) {
      // With kmod = 3 and NDimI = 1, waves 1 and 2 are harmonic and wave 3 is the crenel. The
      // crenel must come last, because it rescales or replaces the sum.
      if (kf == 0 || k <= kmod - ni) {
        const double phi = waveargument(k, x4, ni);
        v += static_cast<float>(sinamp[k - 1] * std::sin(phi) + cosamp[k - 1] * std::cos(phi));
        continue;
      }
      ++j;
      const double d = reducetocentral(x4[j - 1] - sinamp[k - 1]);
      const float delta = ni == 1 ? a0 : cosamp[k - 1];
      const float h = delta / 2.f;
      if (d < -h || d > h) {
        v = 0.f;
        break;
      }
      if (ni == 1) {
        v = v + 1.f - a0;
        if (d == -h || d == h) v *= 0.5f;
      } else {
        v = 1.f;
      }
    }
    o[p - 1] = v;
  }
}

void makeoccmodsawtooth(float* o, const float* x40, const float* t0, const int* nt,
                        const float* dt, float x40s, float delta, int kf, const float* m) {
  if (kf == 0) return;
  const int ni = modul.NDimI;
  const int npts = gridpoints(nt, ni);
  float h = delta / 2.f;
  // delta = 1.2 gives h = 0.1; delta = 0.8 gives h = -0.1, and the test below then yields 0
  // whatever d is.
  if (kf < 0) h -= 0.5f;
  double x4[3] = {};
  for (int p = 1; p <= npts; ++p) {
    gridpointx4(p, x40, t0, nt, dt, m, ni, x4);
    const double d = reducetocentral(x4[0] - x40s);
    float v = d < -h || d > h ? 0.f : 1.f;
    if (d == -h || d == h) v *= 0.5f;
    o[p - 1] = v;
  }
}

}  // namespace vorn
