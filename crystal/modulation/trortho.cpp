/*
 * Rewrites modulation coefficients in place between the two representations, atom by atom.
 * switchatoms checks OrthoSwitch, takes an atom's definition from OrthoSel and, for its kinds from
 * 2 up, calls harmonicform with OrthoMat or trdoor with OrthoMatInv. Selectors and matrices must
 * therefore be built first, and OrthoSwitch must match the stored coefficients. NWaveOrtho carries
 * the wave count from the harmonic switch to the switch back.
 */
#include "crystal/modulation/trortho.h"

#include <algorithm>
#include <cmath>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/atoms/shiftkiat.h"
#include "platform/maths/anhk.h"
#include "platform/messages/messages.h"
#include "platform/blocks/worksp.h"

namespace vorn {

namespace {

constexpr int MaxSlots = 2 * MaxWave + 1;

// Coefficient slot r (1-based) of component i: P0, then S(., r/2) or C(., (r-1)/2).
float& slot(float* p0, float* s, float* c, int nc, int i, int r) {
  // Wave w occupies slots 2w and 2w + 1: r = 5 is the cosine of wave 2, at c[nc + i].
  if (r == 1) return p0[i];
  return r % 2 == 0 ? s[(r / 2 - 1) * nc + i] : c[((r - 1) / 2 - 1) * nc + i];
}

// The sum of v_l phi_l with phi_l = sum A(l, r) f_r gives f_r the coefficient sum of v_l A(l, r)
// over l >= r. Results are stored under the number of the used function, so nw can grow. A null
// sp0 leaves ss and sc untouched.
void harmonicform(float* p0, float* s, float* c, float* sp0, float* ss, float* sc, int nc,
                  int kf, int& nw, int& nwo, const float* a, const int* use, int n) {
  nwo = nw;
  // The special wave's two slots stay out of the transform: nw = 3 gives m = 7 without one and 5
  // with one.
  const int m = kf == 0 ? 2 * nw + 1 : 2 * nw - 1;
  if (m <= 1) return;
  // Rows of a beyond its order n do not exist.
  const int mm = std::min(m, n);
  auto A = [&](int l, int r) { return static_cast<double>(a[(r - 1) * n + l - 1]); };
  const bool withsu = sp0 != nullptr;
  int w = 0;
  for (int i = 0; i < nc; ++i) {
    // Copied first, because results overwrite slots still needed as input; the two extra places
    // hold the special wave.
    double v[MaxSlots + 2] = {}, sv[MaxSlots + 2] = {};
    for (int r = 1; r <= m + (kf != 0 ? 2 : 0); ++r) {
      v[r] = slot(p0, s, c, nc, i, r);
      if (withsu) sv[r] = slot(sp0, ss, sc, nc, i, r);
    }
    double h = 0., sh = 0.;
    for (int l = 1; l <= mm; ++l) {
      h += v[l] * A(l, 1);
      // Uncertainties combine as for uncorrelated coefficients: the root of the sum of squared
      // terms.
      sh += (sv[l] * A(l, 1)) * (sv[l] * A(l, 1));
    }
    p0[i] = static_cast<float>(h);
    if (withsu) sp0[i] = static_cast<float>(std::sqrt(sh));
    int j = 1;
    for (int r = 2; r <= mm; ++r) {
      // The next used function; the slots of functions passed over are cleared.
      for (++j; j <= 2 * MaxWave + 1 && use[j - 1] == 0; ++j) {
        slot(p0, s, c, nc, i, j) = 0.f;
        if (withsu) slot(sp0, ss, sc, nc, i, j) = 0.f;
      }
      if (j > 2 * MaxWave + 1) {
        j = 2 * MaxWave + 1;
        break;
      }
      h = sh = 0.;
      for (int l = r; l <= mm; ++l) {
        h += v[l] * A(l, r);
        sh += (sv[l] * A(l, r)) * (sv[l] * A(l, r));
      }
      slot(p0, s, c, nc, i, j) = static_cast<float>(h);
      if (withsu) slot(sp0, ss, sc, nc, i, j) = static_cast<float>(std::sqrt(sh));
    }
    w = j / 2;
    // Ending on a sine leaves the cosine of the same wave unwritten, so its old value is cleared.
    if (j % 2 == 0 && w >= 1) {
      c[(w - 1) * nc + i] = 0.f;
      if (withsu) sc[(w - 1) * nc + i] = 0.f;
    }
    if (kf != 0) {
      ++w;
      s[(w - 1) * nc + i] = static_cast<float>(v[m + 1]);
      c[(w - 1) * nc + i] = static_cast<float>(v[m + 2]);
      if (withsu) {
        ss[(w - 1) * nc + i] = static_cast<float>(sv[m + 1]);
        sc[(w - 1) * nc + i] = static_cast<float>(sv[m + 2]);
      }
    }
  }
  // w depends on the flags and mm alone, so it is the same for each component.
  nw = w;
}

// The parameter arrays of kind 2..7 of atom ia, and their uncertainties.
struct KindArrays {
  float *p0, *s, *c, *sp0, *ss, *sc;
};

KindArrays kindarrays(int kind, int ia) {
  switch (kind) {
    case 2: return {&cm4.AtX(1, ia), &cm4.PosSin(1, 1, ia), &cm4.PosCos(1, 1, ia),
                    &csm4.sAtX(1, ia), &csm4.sPosSin(1, 1, ia), &csm4.sPosCos(1, 1, ia)};
    case 3: return {&cm4.Beta(1, ia), &cm4.AdpSin(1, 1, ia), &cm4.AdpCos(1, 1, ia),
                    &csm4.sBeta(1, ia), &csm4.sAdpSin(1, 1, ia), &csm4.sAdpCos(1, 1, ia)};
    case 4: return {&cm4.C3(1, ia), &cm4.C3Sin(1, 1, ia), &cm4.C3Cos(1, 1, ia),
                    &csm4.sC3(1, ia), &csm4.sC3Sin(1, 1, ia), &csm4.sC3Cos(1, 1, ia)};
    case 5: return {&cm4.D4(1, ia), &cm4.D4Sin(1, 1, ia), &cm4.D4Cos(1, 1, ia),
                    &csm4.sD4(1, ia), &csm4.sD4Sin(1, 1, ia), &csm4.sD4Cos(1, 1, ia)};
    case 6: return {&cm4.E5(1, ia), &cm4.E5Sin(1, 1, ia), &cm4.E5Cos(1, 1, ia),
                    &csm4.sE5(1, ia), &csm4.sE5Sin(1, 1, ia), &csm4.sE5Cos(1, 1, ia)};
    default: return {&cm4.F6(1, ia), &cm4.F6Sin(1, 1, ia), &cm4.F6Cos(1, 1, ia),
                     &csm4.sF6(1, ia), &csm4.sF6Sin(1, 1, ia), &csm4.sF6Cos(1, 1, ia)};
  }
}

void switchatoms(int k, bool withsu) {
  const bool toharmonic = k == 0;
  // A second switch in the same direction would apply the matrix twice.
  if ((toharmonic && ortho.OrthoSwitch != 0) || (!toharmonic && ortho.OrthoSwitch != 1)) {
    if (worksp.DelejKontroly == 1)
      fechybne(-1.f, -1.f,
               std::string("chce prepinat ") + (toharmonic ? "harmonickych" : "ortho") +
                   ", ale ono je jiz prepnuto",
               "", 0, 3);
    return;
  }
  // The caller's phase is kept here, not in KPhaseBasic, which belongs to the structure.
  const int callerphase = metrics.KPhase;
  bool switched = false;
  for (int ia = 1; ia <= cm4.NAtAll; ++ia) {
    const int io = cm4.OrthoSel(ia);
    if (io <= 0) continue;
    if (cm4.AtPhase(ia) >= 1) {
      if (withsu) switchphase(cm4.AtPhase(ia));
      else restorephase(cm4.AtPhase(ia));
      switched = true;
    }
    const int lastkind = std::min(cm4.AdpType(ia) + 1, MaxModKind);
    const float* a = &ortho.OrthoMat(1, 1, io);
    const float* ainv = &ortho.OrthoMatInv(1, 1, io);
    const int* use = &ortho.OrthoUse(1, io);
    const int n = ortho.OrthoN(io);
    if (toharmonic) {
      // Working copy: harmonicform changes these counts, while NWave keeps the old ones until
      // shiftkiat has been given the new.
      int count[MaxModKind + 1];
      for (int kind = 1; kind <= MaxModKind; ++kind) count[kind] = cm4.NWave(ia, kind);
      for (int kind = 2; kind <= lastkind; ++kind) {
        const KindArrays ar = kindarrays(kind, ia);
        const int nc = anhk.RankComp(kind);
        harmonicform(ar.p0, ar.s, ar.c, withsu ? ar.sp0 : nullptr, ar.ss, ar.sc, nc,
                     cm4.ModFun(ia, kind), count[kind], cm4.NWaveOrtho(ia, kind), a, use, n);
      }
      shiftkiat(ia, cm4.AdpType(ia), cm4.AdpExtra(ia), cm4.MultOrder(ia), count[1], count[2],
                count[3], count[4], count[5], count[6], count[7], 0);
      for (int kind = 2; kind <= lastkind; ++kind) cm4.NWave(ia, kind) = count[kind];
      // The constant part of the position may have changed, so AtX4 is recomputed from AtX.
      if (cm4.AtMolFlag(ia) == 0) qbyx(&cm4.AtX(1, ia), &cm4.AtX4(1, ia), cm4.AtPart(ia) >= 1 ? cm4.AtPart(ia) : 1);
    } else {
      for (int kind = 2; kind <= lastkind; ++kind) {
        // The count stored by the harmonic switch; without one the present count is used.
        int nh = cm4.NWaveOrtho(ia, kind);
        if (nh < 1) nh = cm4.NWave(ia, kind);
        const KindArrays ar = kindarrays(kind, ia);
        trdoor(ar.p0, ar.s, ar.c, anhk.RankComp(kind), cm4.ModFun(ia, kind), cm4.NWave(ia, kind),
               nh, ainv, use, n);
      }
      for (int kind = lastkind + 1; kind <= MaxModKind; ++kind) cm4.NWaveOrtho(ia, kind) = 0;
    }
  }
  ortho.OrthoSwitch = toharmonic ? 1 : 0;
  if (switched) {
    if (withsu) switchphase(callerphase);
    else restorephase(callerphase);
  }
}

}  // namespace

// Applies the transposed inverse: coefficients of used functions are packed into v, those of
// unused ones are dropped, and the sums are written to nh waves.
void trdoor(float* p0, float* s, float* c, int nc, int kf, int& nw, int nh, const float* m,
            const int* use, int n) {
  const int mo = kf == 0 ? 2 * nh + 1 : 2 * nh - 1;
  const int h = kf == 0 ? nw : nw - 1;
  if (h < 1) return;
  const int mm = std::min(mo, n);
  auto M = [&](int l, int r) { return static_cast<double>(m[(r - 1) * n + l - 1]); };
  for (int i = 0; i < nc; ++i) {
    double v[MaxSlots + 1] = {};
    int filled = 1;
    v[1] = p0[i];
    for (int w = 1; w <= h; ++w) {
      // use is 0-based, so use[2 * w - 1] is the flag of function 2w, the sine of wave w. Flags 1,
      // 0, 0, 1, 1 with h = 2 give v = (P0, S2, C2).
      if (use[2 * w - 1] != 0 && filled < MaxSlots) v[++filled] = s[(w - 1) * nc + i];
      if (2 * w + 1 <= MaxSlots && use[2 * w] != 0 && filled < MaxSlots)
        v[++filled] = c[(w - 1) * nc + i];
    }
    for (int r = filled + 1; r <= MaxSlots; ++r) v[r] = 0.;
    float specialsin = 0.f, specialcos = 0.f;
    // Saved before the slots are rewritten, since with nh > nw wave nw is overwritten; the special
    // wave then moves to wave nh.
    if (kf != 0) {
      specialsin = s[(nw - 1) * nc + i];
      specialcos = c[(nw - 1) * nc + i];
    }
    for (int r = 1; r <= mo; ++r) {
      double o = 0.;
      // For r > mm the loop is empty and the slot is set to 0.
      for (int l = r; l <= mm; ++l) o += v[l] * M(l, r);
      slot(p0, s, c, nc, i, r) = static_cast<float>(o);
    }
    if (kf != 0 && nh >= 1) {
      s[(nh - 1) * nc + i] = specialsin;
      c[(nh - 1) * nc + i] = specialcos;
    }
  }
  nw = nh;
}

void trzors(float* p0, float* s, float* c, float* sp0, float* ss, float* sc, int nc, int kf,
            int& nw, int& nwo, const float* a, const int* use, int n) {
  harmonicform(p0, s, c, sp0, ss, sc, nc, kf, nw, nwo, a, use, n);
}

void trortho(int k) { switchatoms(k, false); }

void trorthos(int k) { switchatoms(k, true); }

}  // namespace vorn
