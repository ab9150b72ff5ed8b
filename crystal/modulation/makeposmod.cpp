/*
 * Sums the displacement waves of an atom over the grid points, in one loop that serves both the
 * values and their uncertainty estimate. makeposmod and makeposmods differ in the arrays they pass
 * to positionsum and in its squares flag; specialposfactor supplies the weight of the last wave
 * when kf is non-zero.
 */
#include "crystal/modulation/makeposmod.h"

#include <cmath>

#include "crystal/modulation/modulationgrid.h"
#include "crystal/model/modul.h"

namespace vorn {

float specialposfactor(double d, float delta, int kf) {
  // A negative kf measures from the centre one period away: d = -0.45 becomes 0.55, and with delta
  // = 1.2 and kf = -1 the factor is 1.1 / 1.2, about 0.92.
  if (kf < 0) d = d < 0. ? d + 1. : d - 1.;
  // Not clipped: outside the interval |f| > 1, and the occupation routines drop the atom there.
  if (kf == 1 || kf == -1) return static_cast<float>(2. * d / delta);
  return d < -delta / 2.f || d > delta / 2.f ? -1.f : 1.f;
}

namespace {

void positionsum(float* u, const float* x40, const float* t0, const int* nt, const float* dt,
                 const float* sinv, const float* cosv, const float* cosamp, int kmod, int kf,
                 const float* m, bool squares) {
  const int ni = modul.NDimI;
  const int npts = gridpoints(nt, ni);
  double x4[3] = {};
  for (int p = 1; p <= npts; ++p) {
    gridpointx4(p, x40, t0, nt, dt, m, ni, x4);
    float* up = u + 3 * (p - 1);
    up[0] = up[1] = up[2] = 0.f;
    for (int k = 1; k <= kmod; ++k) {
      const float* s = sinv + 3 * (k - 1);
      if (kf != 0 && k == kmod) {
        // Centre and width are read from cosamp even when cosv holds uncertainties, hence the two
        // separate pointers.
        const float* c = cosamp + 3 * (k - 1);
        const double d = reducetocentral(x4[0] - c[0]);
        float f = specialposfactor(d, c[1], kf);
        if (squares) f *= f;
        for (int i = 0; i < 3; ++i) up[i] += f * s[i];
        continue;
      }
      const double phi = waveargument(k, x4, ni);
      double sn = std::sin(phi), cs = std::cos(phi);
      if (squares) {
        sn *= sn;
        cs *= cs;
      }
      const float* c = cosv + 3 * (k - 1);
      for (int i = 0; i < 3; ++i) up[i] += static_cast<float>(s[i] * sn + c[i] * cs);
    }
  }
}

}  // namespace

void makeposmod(float* u, const float* x40, const float* t0, const int* nt, const float* dt,
                const float* sinamp, const float* cosamp, int kmod, int kf, const float* m) {
  positionsum(u, x40, t0, nt, dt, sinamp, cosamp, cosamp, kmod, kf, m, false);
}

void makeposmods(float* u, const float* x40, const float* t0, const int* nt, const float* dt,
                 const float*, const float* cosamp, const float* sinsu, const float* cossu,
                 int kmod, int kf, const float* m) {
  positionsum(u, x40, t0, nt, dt, sinsu, cossu, cosamp, kmod, kf, m, true);
}

}  // namespace vorn
