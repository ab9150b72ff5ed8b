/*
 * Fills the model tables that the distance calculation works from, leaving its results in the
 * shared blocks cm4, csm4, disuhl and kliced. Positions and ADPs are saved as soon as they are
 * read, then the waves are converted, then a commensurate model is expanded, and last the atoms of
 * the current phase get their largest modulation displacement. The order matters, because each
 * step uses what the one before it left. A failure leaves units.ErrFlag non-zero and ends the
 * sequence early.
 */
#include "dist/inm40.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/modulation/comexp.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/modulation/makeoccmod.h"
#include "crystal/modulation/makeposmod.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/atoms/specat.h"
#include "crystal/modulation/trortho.h"
#include "dist/dist.h"
#include "dist/nactidist.h"
#include "files/reset/crlbcorrectatomnames.h"
#include "files/m40/iom40.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// The supercell copies of the current phase's atoms: X0, s.u. of position, ADP and position
// waves carried through each listed operator.
void expandcommensurate(int natoms) {
  const int kp = metrics.KPhase;
  std::vector<float> sinphi(static_cast<std::size_t>(MaxWave) * MaxCommenGenExp * MaxAtAll);
  std::vector<float> cosphi(sinphi.size());
  comexp(sinphi.data(), cosphi.data());
  if (units.ErrFlag != 0) return;
  specat();
  // Only atoms up to the old count are listed, so a copy is never copied again by a later
  // operator.
  std::vector<int> own;
  for (int i = 1; i <= natoms; ++i)
    if (cm4.AtPhase(i) == kp) own.push_back(i);
  const int ngen = commen.NCommenGen;
  kliced.NAtBeforeExpand = natoms;
  kliced.ExpandOperators = ngen;
  kliced.NAtExpandFirst = natoms + 1;
  int n = natoms;
  const int nd = modul.NDim;
  // Copies are laid down operator by operator, with atoms in list order inside each. With 10
  // atoms, all of this phase, and 2 operators, atom 3 gives copies 13 and 23. pisat() walks the
  // same order to pass on the selection flags, so both loops must change together.
  for (int g = 1; g <= ngen; ++g) {
    for (int i : own) {
      // NAtAll has to count the copies already at this point; the loop fills slots up to it and
      // does not raise it.
      if (++n > MaxAtAll || n > cm4.NAtAll) {
        fechybne(-1.f, -1.f, "the expanded model does not fit the atom tables", "", 1, 2);
        units.ErrFlag = 1;
        return;
      }
      const int isw = cm4.AtPart(i);
      qbyx(&cm4.AtX(1, n), &cm4.AtX4(1, n), isw);
      float x[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
      // Components above the third stay zero, so only the first three columns of the operator act
      // on the position.
      for (int k = 1; k <= 3; ++k) x[k - 1] = disuhl.X0(k, i);
      for (int r = 1; r <= 3; ++r) {
        float s = commen.CommenGenTrans(r, g, isw, kp);
        for (int c = 1; c <= nd; ++c) s += commen.CommenGenRot((c - 1) * nd + r, g, isw, kp) * x[c - 1];
        disuhl.X0(r, n) = s;
      }
      const float* r3 = &commen.CommenGenRot3(1, 1, g, isw, kp);
      multmq(r3, &csm4.sAtX(1, i), &csm4.sAtX(1, n), 3, 3, 1);
      const float* t6 = &commen.CommenGenAdpRot(1, 1, g, isw, kp);
      multm(t6, &disuhl.Beta0(1, i), &disuhl.Beta0(1, n), 6, 6, 1);
      multmq(t6, &csm4.sBeta(1, i), &csm4.sBeta(1, n), 6, 6, 1);
      const int nw = cm4.NWave(i, 2);
      for (int w = 1; w <= nw; ++w) {
        // With ModFun 1 the last wave does not hold plain vector amplitudes, so its s.u. are
        // copied instead of being rotated.
        if (w == nw && cm4.ModFun(i, 2) == 1) {
          for (int k = 1; k <= 3; ++k) {
            csm4.sPosSin(k, w, n) = csm4.sPosSin(k, w, i);
            csm4.sPosCos(k, w, n) = csm4.sPosCos(k, w, i);
          }
          continue;
        }
        multmq(r3, &csm4.sPosSin(1, w, i), &csm4.sPosSin(1, w, n), 3, 3, 1);
        multmq(r3, &csm4.sPosCos(1, w, i), &csm4.sPosCos(1, w, n), 3, 3, 1);
      }
    }
  }
}

// Largest length of the positional modulation of atom i over its part's t grid, counting
// only points whose occupancy exceeds occcut.
float largestdisplacement(int i) {
  const int isw = cm4.AtPart(i) >= 1 ? cm4.AtPart(i) : 1;
  const int ndi = modul.NDimI;
  float t0[3], dt[3];
  int nt[3];
  float unit[9] = {};
  // The grid as the wave routines walk it, from the counts themselves.
  int npts = 1;
  for (int k = 1; k <= ndi; ++k) {
    t0[k - 1] = kliced.TFirst(k, isw);
    dt[k - 1] = kliced.DT(k, isw);
    nt[k - 1] = kliced.NT(k, isw);
    // A zero count in one direction makes the product 0, and the function then returns 0. Counts
    // of 20 and 20 give 400 points.
    npts *= std::max(nt[k - 1], 0);
    unit[(k - 1) * ndi + (k - 1)] = 1.f;
  }
  if (ndi < 1 || npts < 1) return 0.f;
  std::vector<float> occ(static_cast<std::size_t>(npts), 1.f);
  std::vector<float> u(3 * static_cast<std::size_t>(npts), 0.f);
  const float* x40 = &cm4.AtX4(1, i);
  makeoccmod(occ.data(), x40, t0, nt, dt, cm4.A0(i), &cm4.OccSin(1, i), &cm4.OccCos(1, i),
             cm4.NWave(i, 1), cm4.ModFun(i, 1), unit);
  const int kmod = cm4.NWave(i, 2);
  const int kf = cm4.ModFun(i, 2);
  if (kf != 0 && kmod > 0)
    makeoccmodsawtooth(occ.data(), x40, t0, nt, dt, cm4.PosCos(1, kmod, i), cm4.PosCos(2, kmod, i),
                       kf, unit);
  makeposmod(u.data(), x40, t0, nt, dt, &cm4.PosSin(1, 1, i), &cm4.PosCos(1, 1, i), kmod, kf, unit);
  const float cut = distreal(KeyOccCut);
  float best = 0.f;
  for (int p = 0; p < npts; ++p) {
    if (occ[static_cast<std::size_t>(p)] <= cut) continue;
    float d[3];
    // AtX - X0 adds any shift of the mean position since X0 was saved, so the length is measured
    // from the saved basic position.
    for (int k = 0; k < 3; ++k) d[k] = u[3 * static_cast<std::size_t>(p) + k] + cm4.AtX(k + 1, i) - disuhl.X0(k + 1, i);
    float s = 0.f;
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b) s += d[a - 1] * metrics.MetricDir(a, b, isw, metrics.KPhase) * d[b - 1];
    // The inner fmax keeps a slightly negative rounding result away from sqrt.
    best = std::fmax(best, std::sqrt(std::fmax(s, 0.f)));
  }
  return best;
}

}  // namespace

void inm40(int& flag) {
  flag = 0;
  kliced.NAtExpandFirst = 0;
  kliced.NAtBeforeExpand = 0;
  kliced.ExpandOperators = 0;
  iom40(0, 0);
  // Only ErrFlag -1 is retried, once, after the names are corrected. A second -1 is caught by the
  // test below like any other error.
  if (units.ErrFlag == -1) {
    units.ErrFlag = 0;
    int ich = 0;
    crlbcorrectatomnames(ich);
    if (ich != 0) {
      units.ErrFlag = 1;
      return;
    }
    iom40(0, 0);
  }
  if (units.ErrFlag != 0) return;
  const int natoms = cm4.NAtAll;
  for (int i = 1; i <= natoms && i <= MaxAtAll; ++i) {
    // The expansion derives X0 and Beta0 of the copies from these values, so they must be saved
    // before it runs.
    for (int k = 1; k <= 3; ++k) disuhl.X0(k, i) = cm4.AtX(k, i);
    for (int k = 1; k <= 6; ++k) disuhl.Beta0(k, i) = cm4.Beta(k, i);
  }
  if (modul.NDim > 3) trorthos(0);
  if (modul.NDim > 3 && commen.ICommen > 0 && kliced.DistRun == 1) {
    comsym(0, 1);
    if (units.ErrFlag != 0) return;
    expandcommensurate(natoms);
    if (units.ErrFlag != 0) return;
  }
  float sum = 0.f;
  // NAtAll is read afresh, since after an expansion it also covers the copies that natoms leaves
  // out.
  for (int i = 1; i <= cm4.NAtAll && i <= MaxAtAll; ++i) {
    if (cm4.AtPhase(i) != metrics.KPhase) continue;
    disuhl.UMax(i) = 0.f;
    if (modul.NDim > 3) disuhl.UMax(i) = largestdisplacement(i);
    for (int k = 1; k <= 3; ++k) sum += std::fabs(csm4.sAtX(k, i));
  }
  flag = sum > 0.f ? 1 : 0;
}

}  // namespace vorn
