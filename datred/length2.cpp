/*
 * Computes the absorption correction and mean path of one reflection by summing over weighted grid
 * points. length2 passes the beam directions to length2sums, which sorts the crystal faces into
 * entry and exit sides, and sums then handles the points eight at a time. The exponential tables
 * must be filled by fillexptables, and the distances, weights and point counts must stand in
 * gauss, before a reflection is computed.
 */
#pragma GCC diagnostic ignored "-Wpsabi"
#include "datred/length2.h"

#include <algorithm>
#include <cmath>

#include "datred/gauss.h"
#include "files/m94info.h"
#include "files/m95refl.h"
#include "files/plochy.h"
#include "files/zakladd.h"

namespace vorn {

namespace {

typedef float v8f __attribute__((vector_size(32)));
typedef int v8i __attribute__((vector_size(32)));

constexpr float Far = 1e30f;
constexpr float AMax = 2990.f;  // 0.1 a beyond the end of the exponential: E = 0

// Eight points from p on: the attenuation argument a = 100 mi (T0 + T1) and T0 + T1.
// rin, rout: 1/|c| of the incidence and exit faces; din, dout: their rows of FaceDist.
__attribute__((target_clones("arch=x86-64-v3", "default"))) void sums(
    const float* const* din, const float* rin, int nin, const float* const* dout, const float* rout, int nout,
    const float* w, int npad, float scale, double& s1, double& s2) {
  const float* e1 = gauss.ExpTab1;
  const float* e2 = gauss.ExpTab2;
  double a1 = 0., a2 = 0.;
  // Each step loads eight full lanes, so npad has to be a multiple of 8 and the rows must be that
  // long.
  for (int p = 0; p < npad; p += 8) {
    v8f t0 = {Far, Far, Far, Far, Far, Far, Far, Far}, t1 = t0;
    for (int j = 0; j < nin; j++) {
      v8f d;
      __builtin_memcpy(&d, din[j] + p, sizeof d);
      const v8f v = d * rin[j];
      // The nearest face along the beam is where the path ends, hence the minimum over the faces.
      t0 = v < t0 ? v : t0;
    }
    for (int j = 0; j < nout; j++) {
      v8f d;
      __builtin_memcpy(&d, dout[j] + p, sizeof d);
      const v8f v = d * rout[j];
      t1 = v < t1 ? v : t1;
    }
    const v8f zero = {};
    // A slightly negative distance, as rounding gives for a point on a face, counts as zero.
    t0 = t0 > zero ? t0 : zero;
    t1 = t1 > zero ? t1 : zero;
    const v8f t = t0 + t1;
    v8f a = t * scale;
    const v8f amax = zero + AMax;
    // Keeps k inside the 3000 entries of ExpTab1; index 2990 lies in its zero part.
    a = a < amax ? a : amax;
    v8i k = __builtin_convertvector(a, v8i);
    // Splits a into table indices: 12.3456 gives k = 12 and f = 346.1, so m = 346 and E =
    // exp(-1.2) exp(-0.0346).
    const v8f f = (a - __builtin_convertvector(k, v8f)) * 1000.f + .5f;
    v8i m = __builtin_convertvector(f, v8i);
    // Rounding can lift m to 1000, as 12.9996 does; the carry turns that into k = 13, m = 0.
    const v8i over = m > 999;
    m -= over & 1000;
    k -= over;  // true lanes are -1
    float tw[8], we[8];
    for (int i = 0; i < 8; i++) {
      const float e = e1[k[i]] * e2[m[i]];
      we[i] = w[p + i] * e;
      tw[i] = we[i] * t[i];
    }
    for (int i = 0; i < 8; i++) {
      a2 += we[i];
      a1 += tw[i];
    }
  }
  s1 = a1;
  s2 = a2;
}

}  // namespace

void fillexptables() {
  float x = 0.f;
  for (int k = 0; k < 3000; k++) {
    // Entry k is exp(-0.1 k) and entry m of the second table exp(-0.0001 m), so their product
    // covers exponents in steps of 0.0001.
    gauss.ExpTab1[k] = x < 70.f ? std::exp(-x) : 0.f;
    x += 0.1f;
  }
  float y = 0.f;
  for (int m = 0; m < 1000; m++) {
    gauss.ExpTab2[m] = std::exp(-y);
    y += 0.0001f;
  }
}

void length2sums(const float* beamin, const float* beamout, float mi, double& s1, double& s2) {
  const Gauss& gs = gauss;
  const float* din[MaxFaces];
  const float* dout[MaxFaces];
  float rin[MaxFaces], rout[MaxFaces];
  int nin = 0, nout = 0;
  for (int f = 1; f <= plochy.NFaces; f++) {
    const float h1 = plochy.FaceRec(1, f), h2 = plochy.FaceRec(2, f), h3 = plochy.FaceRec(3, f);
    const float c0 = beamin[0] * h1 + beamin[1] * h2 + beamin[2] * h3;
    const float c1 = beamout[0] * h1 + beamout[1] * h2 + beamout[2] * h3;
    const float* row = &gs.FaceDist[static_cast<std::size_t>(f - 1) * gs.NGridPad];
    // The sign of the product with the face normal tells entry from exit. A face parallel to the
    // beam gives 0 and joins neither list, which also avoids a division by zero.
    if (c0 < 0.f) {
      din[nin] = row;
      rin[nin++] = -1.f / c0;
    }
    if (c1 > 0.f) {
      dout[nout] = row;
      rout[nout++] = 1.f / c1;
    }
  }
  s1 = s2 = 0.;
  if (gs.NGridPt <= 0) return;
  sums(din, rin, nin, dout, rout, nout, gs.GridWeight.data(), gs.NGridPad, 100.f * mi, s1, s2);
}

void length2() {
  double s1 = 0., s2 = 0.;
  length2sums(&zakladd.BeamIn(1), &zakladd.BeamOut(1), m94info.mi, s1, s2);
  if (s2 > 0.) {
    m95refl.TBar95 = static_cast<float>(s1 / s2);
    // The limit keeps the quotient within the range of a float when hardly anything is
    // transmitted.
    m95refl.CorrAbs95 = static_cast<float>(std::min(gauss.GridVolume / s2, 1e30));
  } else {
    m95refl.TBar95 = 0.f;
    m95refl.CorrAbs95 = 1e30f;
  }
}

}  // namespace vorn
