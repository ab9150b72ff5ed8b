// Modulated structure factor by Bessel functions. Over the internal coordinate x4 a harmonic
// positional wave gives exp(i x sin(2 pi k x4 + phi)) = sum_n J_n(x) exp(i n (2 pi k x4 + phi)),
// a harmonic ADP wave exp(y sin(2 pi k x4 + phi)) = sum_n I_n(y) exp(i n (2 pi k x4 + phi -
// pi/2)) (Abramowitz & Stegun 9.1.41, 9.6.33), the occupation a short Fourier series, and the
// special functions their coefficients from xmod, bmod and smod. The atom's term of satellite m
// is the sum of the products whose orders add up to m; the orders of the first NDimI positional
// waves (the fundamental ones) follow from that condition, the others are enumerated.
#include "refine/sf/calcm1.h"

#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>

#include "crystal/maths/bessel.h"
#include "crystal/model/cm4.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/model/waves.h"
#include "files/commands/keywordtables.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/konst.h"
#include "refine/sf/accur.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"
#include "refine/sf/xmod.h"

namespace vorn {

namespace {

constexpr int MaxOrder = 50;
constexpr int Row = 2 * MaxOrder + 1;  // orders -50..50 at index order + 50
constexpr int MaxHarm = 32;            // occupation harmonics of a crenel atom
constexpr int MaxOccPlaces = 2 * MaxWave + 1;
constexpr float HalfPi = 1.5707963f;
constexpr int KeyDiff = 51;  // "diff" of cmdref
constexpr float PosZero = 1.0e-5f;

// Coefficient row of one wave for the current operator, with the derivative ratios.
struct Wave {
  float e[Row], gs[Row], gc[Row], g3[Row];
  int lo = 0, hi = 0;        // orders enumerated (harmonic waves: -hi..hi by sign)
  bool special = false;
  float phase = 0.f;         // phi_j, or 2 pi x40 of a special wave
  float dps = 0.f, dpc = 0.f;  // d phi / d(sine contraction), d phi / d(cosine contraction)
  // Sums over the terms of the operator: dA, dB by the sine and cosine contractions (a
  // special wave: by the sine contraction and the width), by x40 and by the third argument.
  float aS = 0.f, aC = 0.f, bS = 0.f, bC = 0.f;
  float aX = 0.f, bX = 0.f, a3 = 0.f, b3 = 0.f;
  int order = 0;   // current order
  float sigma = 0.f;  // current order multiplier
};

struct AtomState {
  int nocc = 0, P = 0, A = 0, R = 0, RA = 0, K = 0, d = 0;
  int crenel = 0, special = 0, adpspecial = 0;
  int N0 = 0;
  float t[3] = {};
  int kw[MaxWave + 1][3] = {};
  float posS[MaxWave + 1][3] = {}, posC[MaxWave + 1][3] = {};
  float adpS[MaxWave + 1][6] = {}, adpC[MaxWave + 1][6] = {};
  // Occupation harmonics: a_0 (index 0) and a_k, theta_k with their factors.
  float a[MaxHarm + 1] = {}, theta[MaxHarm + 1] = {};
  float dlas[MaxHarm + 1] = {}, dlac[MaxHarm + 1] = {}, dths[MaxHarm + 1] = {}, dthc[MaxHarm + 1] = {};
  // d a_0, d As_k, d Ac_k by the occupation places 0..2 nocc (o, then sine and cosine of each wave).
  float ja0[MaxOccPlaces] = {};
  float jas[MaxHarm + 1][MaxOccPlaces] = {}, jac[MaxHarm + 1][MaxOccPlaces] = {};
  float amax = 0.f;
  // dA, dB by a_0, As_k, Ac_k: of the atom (all operators) and of the current operator.
  float tA0 = 0.f, tB0 = 0.f, tAs[MaxHarm + 1] = {}, tAc[MaxHarm + 1] = {}, tBs[MaxHarm + 1] = {}, tBc[MaxHarm + 1] = {};
  float oA0 = 0.f, oB0 = 0.f, oAs[MaxHarm + 1] = {}, oAc[MaxHarm + 1] = {}, oBs[MaxHarm + 1] = {}, oBc[MaxHarm + 1] = {};
  Wave pos[MaxWave + 1], adp[MaxWave + 1];
  float H[3] = {}, Q[6] = {};
};
// Each thread that computes modulated structure factors makes its own on its first atom: as a
// plain thread-local it would be cleared for every thread the process starts.
AtomState& atomstate() {
  thread_local std::unique_ptr<AtomState> state;
  if (!state) state = std::make_unique<AtomState>();
  return *state;
}

// Per call of the sum: the enumerated waves in the order of the products.
struct Sum {
  Wave* w[2 * MaxWave];
  bool adp[2 * MaxWave];
  int step[2 * MaxWave][3];  // satellite index per unit of order
  int n = 0;
  int k0 = 0, k = 0;
  float sigma0 = 0.f;
  float diff = 0.f;
  float phibase = 0.f;
  bool deriv = false;
  double A = 0., B = 0.;
};

// Crenel coefficient gamma(g) of exp(2 pi i g x4) (crenel flag 1 only) and its derivatives by
// the width and the centre.
void crenelterm(int g, float delta, float x, int flag, std::complex<float>& c, std::complex<float>& cd,
                std::complex<float>& cx) {
  if (g == 0) {
    c = delta;
    cd = 1.f;
    cx = 0.f;
    return;
  }
  float a = 0.f, As = 0.f, Ac = 0.f, Sd = 0.f, Cd = 0.f, U = 0.f, V = 0.f, X = 0.f, Y = 0.f;
  smod(a, As, Ac, Sd, Cd, U, V, X, Y, delta, x, 0.f, std::abs(g), flag);
  // As sin + Ac cos = gamma e^{i..} + conj: gamma = (Ac - i As)/2 for g > 0.
  const float s = g > 0 ? -1.f : 1.f;
  c = std::complex<float>(0.5f * Ac, s * 0.5f * As);
  cd = std::complex<float>(0.5f * Cd, s * 0.5f * Sd);
  cx = std::complex<float>(0.5f * Y, s * 0.5f * X);
}

// The occupation function as a_0 + sum_k (As_k sin + Ac_k cos)(2 pi kw(k) x4) with the
// derivatives of a_0, As_k, Ac_k by the occupation places. A crenel atom (one internal
// dimension) has its crenel in the last occupation wave, centre in the sine place and width in
// o; the harmonic waves before it modulate the occupation inside the crenel, so the series is
// the product of the two, truncated at 32 harmonics.
void occupationseries(AtomState& s, int ia, float* As, float* Ac) {
  const int nocc = s.nocc, np = 2 * nocc + 1;
  s.ja0[0] = 0.f;
  for (int p = 0; p < np; ++p) {
    s.ja0[p] = 0.f;
    for (int k = 0; k <= s.K; ++k) s.jas[k][p] = s.jac[k][p] = 0.f;
  }
  if (s.crenel == 0) {
    s.a[0] = cm4.A0(ia);
    s.ja0[0] = 1.f;
    for (int k = 1; k <= s.K; ++k) {
      As[k] = cm4.OccSin(k, ia);
      Ac[k] = cm4.OccCos(k, ia);
      s.jas[k][2 * k - 1] = 1.f;
      s.jac[k][2 * k] = 1.f;
    }
    return;
  }
  using cf = std::complex<float>;
  const float delta = cm4.A0(ia), x = cm4.OccSin(nocc, ia);
  const int nh = nocc - 1;
  // eta_j of the factor 1 + sum_j (s_j sin + c_j cos)(2 pi f_j x4): eta_0 = 1, eta_{+-j} = (c -+ i s)/2.
  int f[MaxWave + 1];
  cf eta[MaxWave + 1];
  for (int j = 1; j <= nh; ++j) {
    f[j] = s.kw[j][0];
    eta[j] = cf(0.5f * cm4.OccCos(j, ia), -0.5f * cm4.OccSin(j, ia));
  }
  for (int k = 0; k <= s.K; ++k) {
    const int fk = k == 0 ? 0 : s.kw[k][0];
    cf p, pd, px, g, gd, gx;
    crenelterm(fk, delta, x, s.crenel, g, gd, gx);
    p = g;
    pd = gd;
    px = gx;
    // d p / d s_j and d p / d c_j.
    cf ps[MaxWave + 1], pc[MaxWave + 1];
    for (int j = 1; j <= nh; ++j) {
      cf gm, gmd, gmx, gp, gpd, gpx;
      crenelterm(fk - f[j], delta, x, s.crenel, gm, gmd, gmx);
      crenelterm(fk + f[j], delta, x, s.crenel, gp, gpd, gpx);
      p += gm * eta[j] + gp * std::conj(eta[j]);
      pd += gmd * eta[j] + gpd * std::conj(eta[j]);
      px += gmx * eta[j] + gpx * std::conj(eta[j]);
      ps[j] = gm * cf(0.f, -0.5f) + gp * cf(0.f, 0.5f);
      pc[j] = (gm + gp) * 0.5f;
    }
    // p_0 is a_0; p_k = (Ac - i As)/2 for k > 0.
    auto store = [&](int place, cf v) {
      if (k == 0) {
        s.ja0[place] = v.real();
      } else {
        s.jac[k][place] = 2.f * v.real();
        s.jas[k][place] = -2.f * v.imag();
      }
    };
    store(0, pd);
    store(2 * nocc - 1, px);
    for (int j = 1; j <= nh; ++j) {
      store(2 * j - 1, ps[j]);
      store(2 * j, pc[j]);
    }
    if (k == 0) {
      s.a[0] = p.real();
    } else {
      Ac[k] = 2.f * p.real();
      As[k] = -2.f * p.imag();
    }
  }
}

void prepare(Calcc& cc, int ia) {
  AtomState& s = atomstate();
  const int kp = metrics.KPhase;
  const int order = cm4.AdpType(ia) < 1 ? 2 : cm4.AdpType(ia);
  s.d = modul.NDimI;
  s.nocc = cm4.NWave(ia, 1);
  s.P = cm4.NWave(ia, 2);
  s.A = order >= 2 ? cm4.NWave(ia, 3) : 0;
  s.crenel = s.nocc > 0 ? cm4.ModFun(ia, 1) : 0;
  s.special = s.P > 0 ? cm4.ModFun(ia, 2) : 0;
  s.adpspecial = s.A > 0 ? cm4.ModFun(ia, 3) : 0;
  s.R = harmonicpositional(s.P, s.special);
  s.RA = s.adpspecial == 1 ? s.A - 1 : s.A;
  s.K = s.crenel != 0 ? MaxHarm : s.nocc;
  const int isw = cm4.AtPart(ia) > 0 ? cm4.AtPart(ia) : 1;
  qbyx(&cm4.AtX(1, ia), s.t, isw);
  const int nw = std::max(std::max(s.P, s.A), std::max(s.nocc, s.K));
  for (int j = 1; j <= std::min(nw, MaxWave); ++j)
    for (int l = 0; l < 3; ++l) s.kw[j][l] = l < s.d ? waves.KWave(l + 1, j, kp) : 0;
  for (int j = 1; j <= s.P; ++j)
    for (int i = 0; i < 3; ++i) {
      s.posS[j][i] = cm4.PosSin(i + 1, j, ia);
      s.posC[j][i] = cm4.PosCos(i + 1, j, ia);
    }
  for (int j = 1; j <= s.A; ++j)
    for (int i = 0; i < 6; ++i) {
      s.adpS[j][i] = cm4.AdpSin(i + 1, j, ia);
      s.adpC[j][i] = cm4.AdpCos(i + 1, j, ia);
    }
  s.tA0 = s.tB0 = 0.f;
  for (int k = 1; k <= MaxHarm; ++k) s.tAs[k] = s.tAc[k] = s.tBs[k] = s.tBc[k] = 0.f;
  cc.NotModulated = s.P <= 0 && s.K <= 0 && s.A <= 0;
  cc.Crenel = s.crenel;
  cc.PosSpecial = s.special;
  cc.AdpSpecial = s.adpspecial;
  cc.NWaves[0] = s.nocc;
  cc.NWaves[1] = s.P;
  cc.NWaves[2] = s.A;
  cc.NWavesHarm[0] = s.crenel != 0 ? s.nocc - 1 : s.nocc;
  cc.NWavesHarm[1] = s.R;
  cc.NWavesHarm[2] = s.RA;

  s.a[0] = 1.f;
  if (s.K > 0) {
    float As[MaxHarm + 1], Ac[MaxHarm + 1];
    occupationseries(s, ia, As, Ac);
    for (int k = 1; k <= s.K; ++k) {
      const float r2 = As[k] * As[k] + Ac[k] * Ac[k];
      if (r2 > 0.f) {
        s.a[k] = 0.5f * std::sqrt(r2);
        s.theta[k] = std::atan2(-As[k], Ac[k]);
        s.dlas[k] = As[k] / r2;
        s.dlac[k] = Ac[k] / r2;
        s.dths[k] = -Ac[k] / r2;
        s.dthc[k] = As[k] / r2;
      } else {
        s.a[k] = s.theta[k] = s.dlas[k] = s.dlac[k] = s.dths[k] = s.dthc[k] = 0.f;
      }
    }
  }
  s.amax = std::fabs(s.a[0]);
  for (int k = 1; k <= s.K; ++k) s.amax = std::max(s.amax, std::fabs(s.a[k]));
  for (int j = 1; j <= MaxWave; ++j) s.pos[j].lo = s.pos[j].hi = s.adp[j].lo = s.adp[j].hi = 0;
}

// The order N of a harmonic wave of argument x with the running divisor D: the smallest n with
// x < acclim(n) / D, else 50 with the accuracy failure.
int besselorder(float x, float D) {
  for (int n = 1; n <= MaxOrder; ++n)
    if (x * D < accur.acclim(n)) return n;
  accur.accfail = 1;
  return MaxOrder;
}

// Row of a harmonic wave of contractions ps, pc: J_n of x = |(ps, pc)| for a positional wave
// (element -n = (-1)^n J_n), I_n for an ADP wave (orders 0..N only), with their logarithmic
// derivatives by ps and pc (A & S 9.1.27, 9.6.26); D is multiplied by the largest value.
void harmonicrow(Wave& w, float ps, float pc, float zero, bool modified, bool deriv, float& D) {
  const float x2 = ps * ps + pc * pc;
  if (x2 <= zero) {
    w.lo = w.hi = 0;
    w.e[MaxOrder] = 1.f;
    w.gs[MaxOrder] = w.gc[MaxOrder] = 0.f;
    w.phase = w.dps = w.dpc = 0.f;
    return;
  }
  const float x = std::sqrt(x2);
  const int N = besselorder(x, D);
  w.lo = 0;
  w.hi = N;
  w.phase = std::atan2(pc, ps);
  float v[MaxOrder + 2], vn1;
  if (modified)
    bessi(x, N, v, vn1);
  else
    bessj(x, N, v, vn1);
  v[N + 1] = vn1;
  float big = 0.f;
  for (int n = 0; n <= N; ++n) {
    w.e[MaxOrder + n] = v[n];
    if (!modified) w.e[MaxOrder - n] = (n % 2 == 0) ? v[n] : -v[n];
    big = std::max(big, std::fabs(v[n]));
  }
  D *= big;
  if (!deriv) return;
  // J'_n = (n/x) J_n - J_(n+1), I'_n = (n/x) I_n + I_(n+1).
  const float sg = modified ? 1.f : -1.f;
  for (int n = N; n >= 0; --n) {
    const float vp = n == 0 ? sg * v[1] : static_cast<float>(n) / x * v[n] + sg * v[n + 1];
    const float r = v[n] != 0.f ? vp / v[n] : 0.f;
    w.gs[MaxOrder + n] = w.gs[MaxOrder - n] = r * ps / x;
    w.gc[MaxOrder + n] = w.gc[MaxOrder - n] = r * pc / x;
    w.g3[MaxOrder + n] = w.g3[MaxOrder - n] = 0.f;
  }
  w.dps = -pc / x2;
  w.dpc = ps / x2;
}

// A special wave of centre x40: its phase and the orders to try, only |m(1)| when the wave is
// the atom's only modulation (alone), else 0..50.
void specialstart(Wave& w, float x40, bool alone, int m1, int& nmin, int& nmax) {
  w.phase = kTwoPiF * x40;
  w.dps = kTwoPiF;
  w.dpc = 0.f;
  nmin = 0;
  nmax = MaxOrder;
  if (alone) nmin = nmax = std::abs(m1);
}

// Coefficient rows of the waves for the operator (harmonic: rows for -N..N from the Bessel
// values; special: the orders until three small ones follow each other).
void rows(Calcc& cc, bool deriv) {
  AtomState& s = atomstate();
  const float diff = cmdref.RealValue(KeyDiff);
  float D = s.amax;
  const bool single = s.K == 0;
  for (int j = 1; j <= s.P; ++j) {
    Wave& w = s.pos[j];
    float ps = 0.f, pc = 0.f;
    for (int i = 0; i < 3; ++i) ps += s.H[i] * s.posS[j][i];
    w.special = j > s.R;
    if (!w.special) {
      for (int i = 0; i < 3; ++i) pc += s.H[i] * s.posC[j][i];
      harmonicrow(w, ps, pc, PosZero, false, deriv, D);
      continue;
    }
    const float delta = s.posC[j][1];
    int nmin, nmax;
    specialstart(w, s.posC[j][0], s.P == 1 && single && s.A == 0, cc.MSat[0], nmin, nmax);
    for (int n = 0; n < nmin; ++n)
      w.e[MaxOrder + n] = w.e[MaxOrder - n] = w.gs[MaxOrder + n] = w.gs[MaxOrder - n] = w.gc[MaxOrder + n] =
          w.gc[MaxOrder - n] = w.g3[MaxOrder + n] = w.g3[MaxOrder - n] = 0.f;
    w.lo = -nmax;
    w.hi = nmax;
    int small = 0;
    for (int n = nmin; n <= nmax; ++n) {
      const int up = MaxOrder + n, dn = MaxOrder - n;
      xmod(w.e[up], w.gs[up], w.gc[up], w.g3[up], ps, delta, -n, s.special);
      xmod(w.e[dn], w.gs[dn], w.gc[dn], w.g3[dn], ps, delta, n, s.special);
      if (s.special >= 4) w.g3[up] = w.g3[dn] = 0.f;
      if (std::fabs(w.e[dn]) >= diff || std::fabs(w.e[up]) >= diff) {
        small = 0;
      } else if (++small == 3) {
        w.lo = -(n - 3);
        w.hi = n - 3;
        break;
      }
    }
  }
  for (int j = 1; j <= s.A; ++j) {
    Wave& w = s.adp[j];
    float ps = 0.f, pc = 0.f;
    for (int i = 0; i < 6; ++i) ps -= s.Q[i] * s.adpS[j][i];
    w.special = j > s.RA;
    if (!w.special) {
      for (int i = 0; i < 6; ++i) pc -= s.Q[i] * s.adpC[j][i];
      harmonicrow(w, ps, pc, 0.f, true, deriv, D);
      continue;
    }
    const float width = s.adpC[j][1];
    int nmin, nmax;
    specialstart(w, s.adpC[j][0], s.A == 1 && single && s.P == 0, cc.MSat[0], nmin, nmax);
    for (int n = 0; n < nmin; ++n) w.e[MaxOrder + n] = w.gs[MaxOrder + n] = w.gc[MaxOrder + n] = w.g3[MaxOrder + n] = 0.f;
    w.lo = 0;
    w.hi = nmax;
    int small = 0;
    for (int n = nmin; n <= nmax; ++n) {
      const int up = MaxOrder + n;
      bmod(w.e[up], w.gs[up], w.gc[up], w.g3[up], ps, width, width, n, s.adpspecial);
      // The width is both the plateau and the flank: its derivative is the sum of the two.
      w.gc[up] += w.g3[up];
      w.g3[up] = 0.f;
      if (std::fabs(w.e[up]) >= diff) {
        small = 0;
      } else if (++small == 3) {
        w.hi = n - 3;
        break;
      }
    }
  }
}

// The derivative sums of wave w for a term T at the phase of cosine c, sine sn, with the
// wave's coefficient at row index e.
void wavesums(Wave& w, int e, float T, float c, float sn) {
  const float tr = T * c, ti = T * sn;
  const float gS = T * w.gs[e], gC = T * w.gc[e];
  w.aS += c * gS;
  w.aC += c * gC;
  w.bS += sn * gS;
  w.bC += sn * gC;
  if (!w.special) {
    w.aS -= ti * w.sigma * w.dps;
    w.aC -= ti * w.sigma * w.dpc;
    w.bS += tr * w.sigma * w.dps;
    w.bC += tr * w.sigma * w.dpc;
    return;
  }
  const float g3 = T * w.g3[e];
  w.a3 += c * g3;
  w.b3 += sn * g3;
  w.aX -= ti * w.sigma * kTwoPiF;
  w.bX += tr * w.sigma * kTwoPiF;
}

// Adds one term to A, B and the derivative sums.
void term(Sum& S, float T, float Tx, float phase) {
  AtomState& s = atomstate();
  const float arg = S.phibase + phase;
  const float c = std::cos(arg), sn = std::sin(arg);
  const float tr = T * c, ti = T * sn;
  S.A += tr;
  S.B += ti;
  if (!S.deriv) return;
  for (int j = 1; j <= s.P; ++j) wavesums(s.pos[j], MaxOrder - s.pos[j].order, T, c, sn);
  for (int j = 1; j <= s.A; ++j) wavesums(s.adp[j], MaxOrder + std::abs(s.adp[j].order), T, c, sn);
  if (s.nocc <= 0) return;
  if (S.k0 == 0) {
    // T / a_0 as the product of the other factors.
    s.oA0 += Tx * c;
    s.oB0 += Tx * sn;
    return;
  }
  const int k = S.k;
  s.oAs[k] += T * s.dlas[k] * c - S.sigma0 * ti * s.dths[k];
  s.oAc[k] += T * s.dlac[k] * c - S.sigma0 * ti * s.dthc[k];
  s.oBs[k] += T * s.dlas[k] * sn + S.sigma0 * tr * s.dths[k];
  s.oBc[k] += T * s.dlac[k] * sn + S.sigma0 * tr * s.dthc[k];
}

// The dependent waves 1..d: their orders are the remainder r.
void dependent(Sum& S, float prod, float prodx, float phase, const int* r) {
  AtomState& s = atomstate();
  for (int l = 1; l <= s.d; ++l) {
    const int n = r[l - 1];
    if (l > s.P) {
      if (n != 0) return;
      continue;
    }
    Wave& w = s.pos[l];
    if (n < -w.hi || n > w.hi) return;
    w.order = n;
    w.sigma = static_cast<float>(w.special ? n : -n);
    const float e = w.e[MaxOrder - n];
    prod *= e;
    prodx *= e;
    if (std::fabs(prod) < S.diff) return;
    phase += w.sigma * w.phase;
  }
  term(S, prod, prodx, phase);
}

// Enumerated wave i of the sum (ADP waves A..1, then positional waves P..d+1), the partial
// product tested against "diff" before the waves after it are enumerated.
void enumerate(Sum& S, int i, float prod, float prodx, float phase, const int* r) {
  if (i == S.n) {
    dependent(S, prod, prodx, phase, r);
    return;
  }
  Wave& w = *S.w[i];
  const bool harmonic = !w.special;
  // Harmonic waves and the special ADP wave hold orders 0..hi and take both signs; a special
  // positional wave has its own signed range.
  const int lo = harmonic || S.adp[i] ? -w.hi : w.lo, hi = w.hi;
  for (int o = lo; o <= hi; ++o) {
    float e;
    float ph;
    if (S.adp[i]) {
      e = w.e[MaxOrder + std::abs(o)];
      w.sigma = static_cast<float>(harmonic ? -o : o);
      ph = w.sigma * (harmonic ? w.phase - HalfPi : w.phase);
    } else {
      e = w.e[MaxOrder - o];
      w.sigma = static_cast<float>(harmonic ? -o : o);
      ph = w.sigma * w.phase;
    }
    const float p = prod * e;
    if (std::fabs(p) < S.diff) continue;
    w.order = o;
    int rr[3];
    for (int l = 0; l < 3; ++l) rr[l] = r[l] - S.step[i][l] * o;
    enumerate(S, i + 1, p, prodx * e, phase + ph, rr);
  }
}

void operatorsum(Calcc& cc, bool deriv) {
  AtomState& s = atomstate();
  for (int i = 0; i < 3; ++i) s.H[i] = cc.ScatVec[i];
  for (int i = 0; i < 6; ++i) s.Q[i] = cc.Coef[5 + i];
  rows(cc, deriv);
  Sum S;
  S.diff = cmdref.RealValue(KeyDiff);
  S.deriv = deriv;
  float phibase = cc.Phase;
  if (!cc.Independent)
    for (int l = 0; l < s.d; ++l) phibase -= kTwoPiF * s.t[l] * static_cast<float>(cc.MSat[l]);
  S.phibase = phibase;
  if (deriv) {
    for (int j = 1; j <= s.P; ++j) {
      Wave& w = s.pos[j];
      w.aS = w.aC = w.bS = w.bC = w.aX = w.bX = w.a3 = w.b3 = 0.f;
    }
    for (int j = 1; j <= s.A; ++j) {
      Wave& w = s.adp[j];
      w.aS = w.aC = w.bS = w.bC = w.aX = w.bX = w.a3 = w.b3 = 0.f;
    }
    s.oA0 = s.oB0 = 0.f;
    for (int k = 1; k <= s.K; ++k) s.oAs[k] = s.oAc[k] = s.oBs[k] = s.oBc[k] = 0.f;
  }
  // Special waves act along the first modulation vector with period 1: their order counts
  // once along it.
  auto steps = [&](Wave& w, int j, int* step) {
    for (int l = 0; l < 3; ++l) step[l] = w.special ? (l == 0 ? 1 : 0) : s.kw[j][l];
  };
  for (int j = s.A; j >= 1; --j) {
    S.w[S.n] = &s.adp[j];
    S.adp[S.n] = true;
    steps(s.adp[j], j, S.step[S.n]);
    ++S.n;
  }
  for (int j = s.P; j >= s.d + 1; --j) {
    S.w[S.n] = &s.pos[j];
    S.adp[S.n] = false;
    steps(s.pos[j], j, S.step[S.n]);
    ++S.n;
  }
  const float F0 = cc.THarm;
  for (int k0 = -s.K; k0 <= s.K; ++k0) {
    S.k0 = k0;
    S.k = std::abs(k0);
    int r[3] = {0, 0, 0};
    for (int l = 0; l < s.d; ++l) r[l] = cc.MSat[l] - (k0 == 0 ? 0 : (k0 > 0 ? 1 : -1) * s.kw[S.k][l]);
    float phase = 0.f, prod = F0;
    if (s.K > 0) {
      S.sigma0 = k0 == 0 ? 0.f : (k0 > 0 ? -1.f : 1.f);
      phase = S.sigma0 * s.theta[S.k];
      prod = F0 * s.a[S.k];
      if (std::fabs(prod) < S.diff) continue;
    }
    enumerate(S, 0, prod, F0, phase, r);
  }
  cc.AOp = S.A;
  cc.BOp = S.B;
}

// (a + i b) G for an atom with a Gram-Charlier factor G.
void gfactor(const Calcc& cc, float& a, float& b) {
  if (cc.AdpOrder < 3) return;
  const float x = a * cc.AnhRe - b * cc.AnhIm, y = a * cc.AnhIm + b * cc.AnhRe;
  a = x;
  b = y;
}

void transfer(Calcc& cc) {
  AtomState& s = atomstate();
  if (cc.NotModulated) return;
  const bool centro = symm.ICentro == 1;
  float* dA = cc.dA.data();
  float* dB = cc.dB.data();
  auto add = [&](int place, float a, float b) {
    gfactor(cc, a, b);
    dA[place] += a;
    if (!centro) dB[place] += b;
  };
  int p = s.N0 + (s.nocc > 0 ? 1 + 2 * s.nocc : 0);
  for (int j = 1; j <= s.P; ++j, p += 6) {
    const Wave& w = s.pos[j];
    for (int i = 1; i <= 3; ++i) add(p + i, s.H[i - 1] * w.aS, s.H[i - 1] * w.bS);
    if (!w.special) {
      for (int i = 1; i <= 3; ++i) add(p + 3 + i, s.H[i - 1] * w.aC, s.H[i - 1] * w.bC);
    } else {
      add(p + 4, w.aX, w.bX);
      add(p + 5, w.aC, w.bC);
      add(p + 6, w.a3, w.b3);
    }
  }
  for (int j = 1; j <= s.A; ++j, p += 12) {
    const Wave& w = s.adp[j];
    for (int i = 1; i <= 6; ++i) add(p + i, -s.Q[i - 1] * w.aS, -s.Q[i - 1] * w.bS);
    if (!w.special) {
      for (int i = 1; i <= 6; ++i) add(p + 6 + i, -s.Q[i - 1] * w.aC, -s.Q[i - 1] * w.bC);
    } else {
      add(p + 7, w.aX, w.bX);
      add(p + 8, w.aC, w.bC);
    }
  }
  // The operator's occupation sums join those of the atom.
  if (s.nocc <= 0) return;
  float a = s.oA0, b = s.oB0;
  gfactor(cc, a, b);
  s.tA0 += a;
  s.tB0 += b;
  for (int k = 1; k <= s.K; ++k) {
    a = s.oAs[k];
    b = s.oBs[k];
    gfactor(cc, a, b);
    s.tAs[k] += a;
    s.tBs[k] += b;
    a = s.oAc[k];
    b = s.oBc[k];
    gfactor(cc, a, b);
    s.tAc[k] += a;
    s.tBc[k] += b;
  }
}

void occupation(Calcc& cc) {
  AtomState& s = atomstate();
  if (s.nocc <= 0) return;
  const bool centro = symm.ICentro == 1;
  const int q = s.N0 + 1;
  for (int p = 0; p <= 2 * s.nocc; ++p) {
    float a = s.ja0[p] * s.tA0, b = s.ja0[p] * s.tB0;
    for (int k = 1; k <= s.K; ++k) {
      a += s.jas[k][p] * s.tAs[k] + s.jac[k][p] * s.tAc[k];
      b += s.jas[k][p] * s.tBs[k] + s.jac[k][p] * s.tBc[k];
    }
    cc.dA[q + p] = a;
    if (!centro) cc.dB[q + p] = b;
  }
}

}  // namespace

void calcm1(Calcc& cc, int ia, int mode) {
  const bool deriv = klicer.LastCycle == 0;
  switch (mode) {
    case 0:
      prepare(cc, ia);
      break;
    case 1:
      atomstate().N0 = cc.NBasic;
      operatorsum(cc, deriv);
      break;
    case 2:
      if (deriv) transfer(cc);
      break;
    case 3:
      if (deriv) occupation(cc);
      break;
    default:
      break;
  }
}

void calcm1(int& ia, int& mode) { calcm1(calcc, ia, mode); }

}  // namespace vorn
