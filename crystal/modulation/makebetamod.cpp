/*
 * Sums the modulation waves of a displacement tensor at each grid point, writing n consecutive
 * components per point. Both entry points share tensorsum, which takes the number of internal
 * dimensions from modul.NDimI, so the atom's phase must be current.
 */
#include "crystal/modulation/makebetamod.h"

#include <cmath>

#include "crystal/modulation/modulationgrid.h"
#include "crystal/model/modul.h"

namespace vorn {

namespace {

void tensorsum(float* out, int n, const float* x40, const float* t0, const int* nt,
               const float* dt, const float* sinamp, const float* cosamp, int kmod, int kf,
               const float* m) {
  const int ni = modul.NDimI;
  const int npts = gridpoints(nt, ni);
  double x4[3] = {};
  for (int p = 1; p <= npts; ++p) {
    gridpointx4(p, x40, t0, nt, dt, m, ni, x4);
    float* op = out + n * (p - 1);
    for (int i = 0; i < n; ++i) op[i] = 0.f;
    for (int k = 1; k <= kmod; ++k) {
      const float* s = sinamp + n * (k - 1);
      const float* c = cosamp + n * (k - 1);
      if (kf != 0 && k == kmod) {
        // The step is +1 within half the width of the centre, edges included, and -1 elsewhere:
        // for width 0.4 a distance of 0.1 gives +1 and 0.3 gives -1.
        const double d = reducetocentral(x4[0] - c[0]);
        const float h = c[1] / 2.f;
        const float f = d < -h || d > h ? -1.f : 1.f;
        for (int i = 0; i < n; ++i) op[i] += f * s[i];
        continue;
      }
      const double phi = waveargument(k, x4, ni);
      const double sn = std::sin(phi), cs = std::cos(phi);
      for (int i = 0; i < n; ++i) op[i] += static_cast<float>(s[i] * sn + c[i] * cs);
    }
  }
}

}  // namespace

void makebetamod(float* b, const float* x40, const float* t0, const int* nt, const float* dt,
                 const float* sinamp, const float* cosamp, int kmod, int kf, const float* m) {
  tensorsum(b, 6, x40, t0, nt, dt, sinamp, cosamp, kmod, kf, m);
}

void makeanhmod(float* c, int n, const float* x40, const float* t0, const int* nt,
                const float* dt, const float* sinamp, const float* cosamp, int kmod, int,
                const float* m) {
  // Passing 0 for kf makes the last wave a harmonic like the others.
  tensorsum(c, n, x40, t0, nt, dt, sinamp, cosamp, kmod, 0, m);
}

}  // namespace vorn
