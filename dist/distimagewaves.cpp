/*
 * Works out the occupancy, displacement and displacement s.u. of one atom image at the points of a
 * t grid. The shorter overload reads the grid of part isw from kliced and passes it to the longer
 * one, which does the work. There the grid start is carried over to the parent atom, the wave
 * amplitudes are turned by the operator, and the make routines fill the arrays of w, which must
 * have their full size by then.
 */
#include "dist/distimagewaves.h"

#include <algorithm>
#include <cstdlib>

#include "crystal/model/cm4.h"
#include "crystal/symmetry/gammaint.h"
#include "crystal/modulation/makeoccmod.h"
#include "crystal/modulation/makeposmod.h"
#include "crystal/params.h"
#include "dist/dist.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "crystal/model/symm.h"

namespace vorn {

void distimagewaves(int ia, int isym, const float* tz, int isw, DistImageWaves& w) {
  float first[3], step[3];
  int n[3];
  for (int i = 1; i <= 3; ++i) {
    first[i - 1] = kliced.TFirst(i, isw);
    step[i - 1] = kliced.DT(i, isw);
    n[i - 1] = kliced.NT(i, isw);
  }
  distimagewaves(ia, isym, tz, isw, first, step, n, w);
}

void distimagewaves(int ia, int isym, const float* tz, int isw, const float* first, const float* step,
                    const int* npts, DistImageWaves& w) {
  const int kp = metrics.KPhase;
  const int ndi = modul.NDimI;
  w.NPoints = 1;
  // A negative count is taken as 0, so one empty axis empties the grid. With no internal dimension
  // the empty product would leave 1, hence the reset below.
  for (int i = 0; i < ndi; ++i) w.NPoints *= std::max(npts[i], 0);
  if (ndi < 1) w.NPoints = 0;
  const std::size_t n = static_cast<std::size_t>(std::max(w.NPoints, 0));
  w.Occ.assign(n, 1.f);
  w.U.assign(3 * n, 0.f);
  w.SU.assign(3 * n, 0.f);
  if (w.NPoints < 1 || ndi < 1) return;
  float g[9] = {}, t0[3] = {}, dt[3] = {};
  int nt[3] = {1, 1, 1};
  getgammaintinv(isym, isw, kp, g);
  for (int i = 1; i <= ndi; ++i) {
    float s = 0.f;
    // g is stored by columns with ndi rows. Only the start is transformed here: the steps stay as
    // given, and g goes along to the make routines.
    for (int k = 1; k <= ndi; ++k) s += g[(k - 1) * ndi + (i - 1)] * (first[k - 1] + tz[k - 1]);
    t0[i - 1] = s;
    nt[i - 1] = npts[i - 1];
    dt[i - 1] = step[i - 1];
  }
  const int kmod = std::min(cm4.NWave(ia, 2), MaxWave);
  const int kf = cm4.ModFun(ia, 2);
  const float sign = isym < 0 ? -1.f : 1.f;
  const float* r = &symm.SymmRot3(1, 1, std::abs(isym), isw, kp);
  // Three values per wave, and room for one wave even when kmod is 0.
  std::vector<float> sn(3 * static_cast<std::size_t>(std::max(kmod, 1))), cs(sn.size()), ssn(sn.size()), scs(sn.size());
  for (int k = 1; k <= kmod; ++k) {
    float* a = &sn[3 * (k - 1)];
    float* b = &cs[3 * (k - 1)];
    float* sa = &ssn[3 * (k - 1)];
    float* sb = &scs[3 * (k - 1)];
    multm(r, &cm4.PosSin(1, k, ia), a, 3, 3, 1);
    multmq(r, &csm4.sPosSin(1, k, ia), sa, 3, 3, 1);
    // The inversion negates the amplitudes but not their s.u.s, which have no sign.
    for (int c = 0; c < 3; ++c) a[c] *= sign;
    if (kf != 0 && k == kmod) {
      // The special function's centre and width are no vector.
      for (int c = 0; c < 3; ++c) {
        b[c] = cm4.PosCos(c + 1, k, ia);
        sb[c] = csm4.sPosCos(c + 1, k, ia);
      }
      continue;
    }
    multm(r, &cm4.PosCos(1, k, ia), b, 3, 3, 1);
    multmq(r, &csm4.sPosCos(1, k, ia), sb, 3, 3, 1);
    for (int c = 0; c < 3; ++c) b[c] *= sign;
  }
  const float* x40 = &cm4.AtX4(1, ia);
  makeoccmod(w.Occ.data(), x40, t0, nt, dt, cm4.A0(ia), &cm4.OccSin(1, ia), &cm4.OccCos(1, ia), cm4.NWave(ia, 1),
             cm4.ModFun(ia, 1), g);
  // The last cosine column must still hold the unrotated parameters here, as its first two values
  // are passed on.
  if (kf != 0 && kmod > 0)
    makeoccmodsawtooth(w.Occ.data(), x40, t0, nt, dt, cs[3 * (kmod - 1)], cs[3 * (kmod - 1) + 1], kf, g);
  makeposmod(w.U.data(), x40, t0, nt, dt, sn.data(), cs.data(), kmod, kf, g);
  makeposmods(w.SU.data(), x40, t0, nt, dt, sn.data(), cs.data(), ssn.data(), scs.data(), kmod, kf, g);
}

}  // namespace vorn
