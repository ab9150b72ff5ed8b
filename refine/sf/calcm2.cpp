#include "refine/sf/calcm2.h"
#pragma GCC diagnostic ignored "-Wpsabi"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>

#include "crystal/model/cm4.h"
#include "crystal/modulation/comexp.h"
#include "crystal/model/commen.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/maths/slater.h"
#include "crystal/model/waves.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/konst.h"
#include "platform/maths/anhk.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "refine/sf/cm4sup.h"
#include "refine/sf/dftcor.h"
#include "refine/refine.h"
#include "refine/sf/sfcalc.h"
#include "refine/sf/xmod.h"

namespace vorn {

Calcm2Tables calcm2tables;

namespace {

// The presence tests of crenel and saw-tooth accept points this far outside the interval, so
// that the grid ends and the edge points, which lie on the interval limits, count as inside.
// (Edge points set inside would take the integrand at a shifted limit: with 2 pi m x4 in the
// phase, 0.0001 costs a few parts per thousand of the width and centre derivatives.)
constexpr float EdgeInset = 0.0001f;
constexpr int KeyMethod = 19, KeyGrid = 20;  // "method" and "grid" of cmdref
using cfloat = std::complex<float>;

// Retained values of the current atom and the end coefficients of the last interval.
struct AtomState {
  int order = 1;
  int nocc = 0, npos = 0, nadp = 0;
  int nwave[MaxModKind + 1] = {};  // by kind
  int crenel = 0, special = 0;
  int noccharm = 0, nposharm = 0;
  float x40[3] = {};
  int wmax = 0, wanh = 0;
  float a = 0.f, b = 0.f, delta = 0.f;
  float* dA = nullptr;
  float* dB = nullptr;
  // Method 2: the arguments of the last dftcor call and the coefficients formed from them.
  bool have = false;
  float lastw = 0.f, lasta = 0.f, lastb = 0.f, lastdelta = 0.f;
  float corfac = 1.f;
  cfloat left[4], right[4];
};
thread_local AtomState st;

// Components of the tensor of kind 3..7 (ADP, ranks 3..6).
int components(int kind) { return anhk.RankComp(kind); }

// sin and cos of one argument in single precision: Cody-Waite reduction by pi/2 and the
// minimax polynomials on [-pi/4, pi/4] of the Cephes library (S. L. Moshier, Methods and
// Programs for Mathematical Functions, 1989), within 2 ulp for |x| < 8000.
inline void sincosfast(float x, float& s, float& c) {
  const float t = x * 0.636619772f;
  const int ji = static_cast<int>(t + (t >= 0.f ? 0.5f : -0.5f));
  const float j = static_cast<float>(ji);
  const float r = ((x - j * 1.5703125f) - j * 4.83751297e-4f) - j * 7.54978995e-8f;
  const float z = r * r;
  const float ps = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
  const float pc = ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z -
                   0.5f * z + 1.f;
  // Quadrant without branches, so that the row loop below runs in vector registers.
  const int q = ji & 3;
  const float ss = (q & 1) != 0 ? pc : ps, cs = (q & 1) != 0 ? ps : pc;
  s = (q & 2) != 0 ? -ss : ss;
  c = ((q + 1) & 2) != 0 ? -cs : cs;
}

int adporder(int i) { return cm4.AdpType(i) < 1 ? 2 : cm4.AdpType(i); }

// x reduced into (-1/2, 1/2].
float reduced(float x) {
  x -= std::floor(x);
  if (x > 0.5f) x -= 1.f;
  return x;
}

bool commensurate() { return commen.ICommen > 0; }

// Grid sizes of atom i in part isw of the current phase, edge points included.
void gridsizes(int i, int isw, int crenel, int special, int* n) {
  const int kp = metrics.KPhase, d = modul.NDimI;
  for (int j = 1; j <= 3; ++j) n[j - 1] = klicer.NGrid(j, isw, kp);
  if (commensurate()) return;
  (void)i;
  if (crenel != 0)
    for (int j = 0; j < d; ++j) n[j] += 2;
  else if (special != 0)
    n[0] += 2;
}

void tablesfull(int capacity, const char* what) {
  fechybne(-1.f, -1.f, "the maximum number of " + std::to_string(capacity) + what,
           "Select a smaller grid or use Bessel method", 0, 2);
  units.ErrFlag = 3;
}

// Planes of the atom's points (see Calcm2Tables::Planes).
constexpr int PlaneOcc = 0, PlaneU = 1, PlaneX4 = 4, PlaneWeight = 7, PlaneWave = 8;

void gatherplanes(int i, const int* ng, const int* nreg, int wmax, bool saw, int reclen) {
  Calcm2Tables& T = calcm2tables;
  const int kp = metrics.KPhase, d = modul.NDimI;
  const bool comm = commensurate();
  const bool method2 = !comm && cmdref.IntValue(KeyMethod) == 2;
  // Regular points (no coordinate beyond its grid) and edge points of one coordinate; points
  // on the limits of two coordinates contribute nothing.
  int nregular = 0, nedge = 0;
  for (int k3 = 1; k3 <= ng[2]; ++k3)
    for (int k2 = 1; k2 <= ng[1]; ++k2)
      for (int k1 = 1; k1 <= ng[0]; ++k1) {
        const int kk[3] = {k1, k2, k3};
        int e = 0;
        if (!comm)
          for (int j = 0; j < d; ++j) e += kk[j] > nreg[j] ? 1 : 0;
        if (e == 0) ++nregular;
        if (e == 1) ++nedge;
      }
  const int stride = (nregular + nedge + 7) & ~7;
  const int nplanes = PlaneWave + 2 * wmax + (reclen - 7) + (saw ? 3 : 0);
  const size_t first = T.Planes.size();
  T.Planes.resize(first + static_cast<size_t>(nplanes) * stride, 0.f);
  T.PlaneFirst(i) = static_cast<int>(first);
  T.PlaneStride(i) = stride;
  T.PlaneWords(i) = nplanes * stride;
  T.RegularPoints(i) = nregular;
  T.EdgeFirst(i) = static_cast<int>(T.EdgeCode.size());
  T.EdgePoints(i) = nedge;
  float weight[3][MaxGridPoints];
  if (!comm)
    for (int j = 0; j < d; ++j)
      for (int k = 0; k < nreg[j]; ++k) {
        float wk = T.Width(j + 1, i) * intgrid.W(k + 1, j + 1, kp);
        // Method 2 has end corrections along the first coordinate only: the others take the
        // trapezoidal rule.
        if (method2 && j > 0 && (k == 0 || k == nreg[j] - 1)) wk *= 0.5f;
        weight[j][k] = wk;
      }
  float* pl = &T.Planes[first];
  int n = T.PointFirst(i) - 1, rp = cm4sup.AtRecFirst(i), reg = 0, edge = nregular;
  for (int k3 = 1; k3 <= ng[2]; ++k3)
    for (int k2 = 1; k2 <= ng[1]; ++k2)
      for (int k1 = 1; k1 <= ng[0]; ++k1, ++n, rp += reclen) {
        const int kk[3] = {k1, k2, k3};
        int e = 0, code = 0;
        float wt = 1.f;
        if (!comm)
          for (int j = 0; j < d; ++j) {
            if (kk[j] <= nreg[j]) {
              wt *= weight[j][kk[j] - 1];
            } else {
              ++e;
              code = 2 * j + (kk[j] == nreg[j] + 1 ? 0 : 1);
            }
          }
        if (e >= 2) continue;
        const int at = e == 0 ? reg++ : edge++;
        if (e == 1) T.EdgeCode.push_back(code);
        const float* r = &T.Record[rp];
        for (int w = 0; w < 7; ++w) pl[static_cast<size_t>(w) * stride + at] = r[w];
        pl[static_cast<size_t>(PlaneWeight) * stride + at] = wt;
        const float* S = &T.SinTab[static_cast<size_t>(n) * MaxWave];
        const float* C = &T.CosTab[static_cast<size_t>(n) * MaxWave];
        for (int k = 0; k < wmax; ++k) {
          pl[static_cast<size_t>(PlaneWave + 2 * k) * stride + at] = S[k];
          pl[static_cast<size_t>(PlaneWave + 2 * k + 1) * stride + at] = C[k];
        }
        int q = PlaneWave + 2 * wmax;
        for (int w = 7; w < reclen; ++w, ++q) pl[static_cast<size_t>(q) * stride + at] = r[w];
        if (saw) {
          pl[static_cast<size_t>(q) * stride + at] = T.SawF[n];
          pl[static_cast<size_t>(q + 1) * stride + at] = T.SawFx[n];
          pl[static_cast<size_t>(q + 2) * stride + at] = T.SawFDelta[n];
        }
      }
}

void setup() {
  Calcm2Tables& T = calcm2tables;
  if (T.Record.empty()) {
    T.Record.assign(MaxIntRecordWords + 1, 0.f);
    T.SinTab.assign(static_cast<size_t>(MaxIntPoints) * MaxWave, 0.f);
    T.CosTab.assign(static_cast<size_t>(MaxIntPoints) * MaxWave, 0.f);
    T.SawF.assign(MaxIntPoints, 0.f);
    T.SawFx.assign(MaxIntPoints, 0.f);
    T.SawFDelta.assign(MaxIntPoints, 0.f);
  }
  T.NPoints = 0;
  T.NextWord = 1;
  T.Planes.clear();
  T.EdgeCode.clear();
  T.PlaneWords.fill(0);
  {
    static std::vector<float> sinphi, cosphi;
    sinphi.assign(static_cast<size_t>(MaxWave) * MaxCommenGenExp * MaxAtAll, 0.f);
    cosphi.assign(sinphi.size(), 0.f);
    comexp(sinphi.data(), cosphi.data());
    if (units.ErrFlag != 0) {
      units.ErrFlag = 2;
      return;
    }
  }
  int n = 0, P = 1;
  const int nat = cm4.NAtCalc > 0 ? cm4.NAtCalc : cm4.NAtAll;
  for (int i = 1; i <= nat; ++i) {
    cm4sup.AtRecFirst(i) = P;
    cm4sup.AtRecLength(i) = 0;
    T.PointFirst(i) = n + 1;
    T.PlaneWords(i) = T.RegularPoints(i) = T.EdgePoints(i) = 0;
    restorephase(std::max(1, cm4.AtPhase(i)));
    const int d = modul.NDimI;
    if (d <= 0) continue;
    const int kp = metrics.KPhase;
    const int isw = std::max(1, cm4.AtPart(i));
    const int nocc = cm4.NWave(i, 1), npos = cm4.NWave(i, 2);
    const int crenel = nocc > 0 ? cm4.ModFun(i, 1) : 0;
    const int special = npos > 0 ? cm4.ModFun(i, 2) : 0;
    const int order = adporder(i);
    int wmax = 0;
    for (int kind = 1; kind <= std::min(order + 1, MaxModKind); ++kind) wmax = std::max(wmax, cm4.NWave(i, kind));
    if (cm4.Ai(i) == 0.f) continue;

    float x0[3] = {0.f, 0.f, 0.f}, h[3] = {0.5f, 0.5f, 0.5f};
    for (int j = 1; j <= 3; ++j) {
      T.Start(j, i) = 0.f;
      T.Width(j, i) = 1.f;
    }
    for (int j = 1; j <= d; ++j) {
      bool own = false;
      if (crenel != 0) {
        const int kc = nocc - d + j;
        x0[j - 1] = cm4.OccSin(kc, i);
        h[j - 1] = 0.5f * (d == 1 ? cm4.A0(i) : cm4.OccCos(kc, i));
        own = true;
      } else if (special != 0 && j == 1) {
        x0[0] = cm4.PosCos(1, npos, i);
        h[0] = 0.5f * cm4.PosCos(2, npos, i);
        own = true;
      }
      if (own) {
        T.Start(j, i) = x0[j - 1] - h[j - 1];
        T.Width(j, i) = 2.f * h[j - 1];
      }
    }
    int ng[3], nreg[3];
    for (int j = 1; j <= 3; ++j) nreg[j - 1] = klicer.NGrid(j, isw, kp);
    gridsizes(i, isw, crenel, special, ng);
    bool toolong = ng[0] > MaxGridPoints + 2;  // a supercell longer than an integration row
    if (!commensurate())
      for (int j = 0; j < d; ++j) toolong = toolong || nreg[j] > MaxGridPoints;
    if (toolong) {
      fechybne(-1.f, -1.f, "the maximal number of " + std::to_string(MaxGridPoints) + " grid points exceeded",
               "", 0, 2);
      units.ErrFlag = 3;
      return;
    }
    const bool comm = commensurate();
    float x40[3];
    qbyx(&cm4.AtX(1, i), x40, isw);
    int reclen = 7;
    for (int kind = 3; kind <= std::min(order + 1, MaxModKind); ++kind)
      if (cm4.NWave(i, kind) > 0) reclen += components(kind);

    for (int k3 = 1; k3 <= ng[2]; ++k3)
      for (int k2 = 1; k2 <= ng[1]; ++k2)
        for (int k1 = 1; k1 <= ng[0]; ++k1) {
          ++n;
          if (n > MaxIntPoints) {
            tablesfull(MaxIntPoints, " integration points exceeded");
            return;
          }
          if (P + 7 > MaxIntRecordWords) {
            tablesfull(MaxIntRecordWords, " parameters for integration exceeded");
            return;
          }
          float* r = &T.Record[P];
          for (int w = 0; w < 7; ++w) r[w] = 0.f;
          const int kk[3] = {k1, k2, k3};
          if (!comm) {
            for (int j = 1; j <= d; ++j) {
              const int k = kk[j - 1], N = nreg[j - 1];
              const float s = T.Start(j, i), D = T.Width(j, i);
              r[3 + j] = k <= N ? s + intgrid.X(k, j, kp) * D : (k == N + 1 ? s : s + D);
            }
          } else {
            const float L[3] = {float(k1 - 1), float(k2 - 1), float(k3 - 1)};
            float qL[3];
            qbyx(L, qL, isw);
            for (int j = 0; j < 3; ++j) r[1 + j] = L[j];
            for (int j = 1; j <= d; ++j) r[3 + j] = qL[j - 1] + x40[j - 1] + commen.TZero(j, isw, kp);
          }
          float* S = &T.SinTab[static_cast<size_t>(n - 1) * MaxWave];
          float* C = &T.CosTab[static_cast<size_t>(n - 1) * MaxWave];
          for (int k = 1; k <= wmax; ++k) {
            float a = 0.f;
            for (int j = 1; j <= d; ++j) a += static_cast<float>(waves.KWave(j, k, kp)) * r[3 + j];
            a *= kTwoPiF;
            S[k - 1] = std::sin(a);
            C[k - 1] = std::cos(a);
          }
          float f = 1.f;
          for (int k = 1; k <= npos; ++k) {
            if (special == 0 || k < npos) {
              for (int m = 1; m <= 3; ++m) r[m] += C[k - 1] * cm4.PosCos(m, k, i) + S[k - 1] * cm4.PosSin(m, k, i);
              continue;
            }
            const float x = reduced(r[4] - x0[0]);
            float F;
            if (special == 1) {
              F = x / h[0];
              // The same allowance as for a crenel: the ends of an equidistant grid lie
              // exactly on the interval limits.
              f = x < -h[0] - EdgeInset || x > h[0] + EdgeInset ? 0.f : 1.f;
            } else {
              F = x < -h[0] || x > h[0] ? -1.f : 1.f;
            }
            for (int m = 1; m <= 3; ++m) r[m] += F * cm4.PosSin(m, k, i);
            T.SawF[n - 1] = F;
            T.SawFx[n - 1] = -1.f / h[0];
            T.SawFDelta[n - 1] = -0.5f * F / h[0];
          }
          float sigma = 0.f;
          if (nocc > 0) {
            if (crenel == 0) sigma = cm4.A0(i) - f;
            for (int k = 1; k <= nocc; ++k) {
              if (crenel == 0 || k <= nocc - d) {
                sigma += C[k - 1] * cm4.OccCos(k, i) + S[k - 1] * cm4.OccSin(k, i);
                continue;
              }
              for (int j = 1; j <= d; ++j) {
                const float x = reduced(r[3 + j] - x0[j - 1]);
                f = x < -h[j - 1] - EdgeInset || x > h[j - 1] + EdgeInset ? 0.f : 1.f;
                if (f < 0.001f) break;
              }
              if (f < 0.001f) break;
            }
          }
          r[0] = f <= 0.f ? 0.f : f + sigma;
          P += 7;
          for (int kind = 3; kind <= std::min(order + 1, MaxModKind); ++kind) {
            const int nw = cm4.NWave(i, kind);
            if (nw <= 0) continue;
            const int nc = components(kind);
            for (int c = 0; c < nc; ++c) {
              float v = 0.f;
              for (int k = 1; k <= nw; ++k) v += S[k - 1] * cm4.WaveSin(kind, k, i)[c] + C[k - 1] * cm4.WaveCos(kind, k, i)[c];
              T.Record[P++] = v;
              if (P > MaxIntRecordWords) {
                tablesfull(MaxIntRecordWords, " parameters for integration exceeded");
                return;
              }
            }
          }
          T.NPoints = n;
          T.NextWord = P;
        }
    cm4sup.AtRecLength(i) = reclen;
    gatherplanes(i, ng, nreg, wmax, special != 0, reclen);
  }
}

void prepare(Calcc& cc, int ia, int isw) {
  AtomState& a = st;
  a.order = adporder(ia);
  qbyx(&cm4.AtX(1, ia), a.x40, isw);
  for (int kind = 1; kind <= MaxModKind; ++kind) a.nwave[kind] = cm4.NWave(ia, kind);
  a.nocc = a.nwave[1];
  a.npos = a.nwave[2];
  a.nadp = a.nwave[3];
  a.crenel = a.nocc > 0 ? cm4.ModFun(ia, 1) : 0;
  a.special = a.npos > 0 ? cm4.ModFun(ia, 2) : 0;
  a.noccharm = a.crenel != 0 ? a.nocc - modul.NDimI : a.nocc;
  a.nposharm = harmonicpositional(a.npos, a.special);
  a.wmax = a.wanh = 0;
  for (int kind = 1; kind <= std::min(a.order + 1, MaxModKind); ++kind) {
    a.wmax = std::max(a.wmax, a.nwave[kind]);
    if (kind >= 4) a.wanh = std::max(a.wanh, a.nwave[kind]);
  }
  if (cmdref.IntValue(KeyMethod) == 2) {
    a.a = calcm2tables.Start(1, ia);
    a.b = a.a + calcm2tables.Width(1, ia);
    const int N1 = klicer.NGrid(1, isw, metrics.KPhase);
    a.delta = N1 > 1 ? (a.b - a.a) / static_cast<float>(N1 - 1) : 0.f;
  }
  cc.NotModulated = a.wmax < 1;
  cc.AdpOrder = a.order;
  cc.Crenel = a.crenel;
  cc.PosSpecial = a.special;
  cc.NWaves[0] = a.nocc;
  cc.NWaves[1] = a.npos;
  cc.NWaves[2] = a.nadp;
  cc.NWavesHarm[0] = a.noccharm;
  cc.NWavesHarm[1] = a.nposharm;
  cc.NWavesHarm[2] = a.nadp;
}

// End coefficients for the satellite frequency w; false after the dftcor error.
bool endcoefficients(AtomState& a, float w) {
  if (a.have && w == a.lastw && a.a == a.lasta && a.b == a.lastb && a.delta == a.lastdelta) return true;
  float corfac, ar[4], ai[4], x;
  dftcor(w, a.delta, a.a, a.b, corfac, ar[0], ar[1], ar[2], ar[3], ai[0], ai[1], ai[2], ai[3], x);
  if (units.ErrFlag != 0) {
    a.have = false;
    return false;
  }
  a.have = true;
  a.lastw = w;
  a.lasta = a.a;
  a.lastb = a.b;
  a.lastdelta = a.delta;
  a.corfac = corfac;
  const cfloat ea = std::polar(1.f, w * a.a), eb = std::polar(1.f, w * a.b);
  // dftcor answers for |w|; the imaginary parts are odd in the frequency.
  const float sign = w < 0.f ? -1.f : 1.f;
  for (int k = 0; k < 4; ++k) {
    a.left[k] = cfloat(ar[k], sign * ai[k]) * ea;
    // The right end takes the conjugates: the scheme mirrored at b.
    a.right[k] = cfloat(ar[k], -sign * ai[k]) * eb;
  }
  return true;
}

typedef float v8f __attribute__((vector_size(32)));
typedef int v8i __attribute__((vector_size(32)));
typedef unsigned v8u __attribute__((vector_size(32)));
typedef float v4f __attribute__((vector_size(16)));
typedef double v4d __attribute__((vector_size(32)));

// Inputs of one integral: the atom's planes and the values of the reflection and operator.
struct Job {
  const float* pl = nullptr;
  int stride = 0, nregular = 0;
  bool comm = false, deriv = false, occconst = false;
  int d = 1, order = 2, nadp = 0, wmax = 0, wanh = 0, noccharm = 0, special = 0;
  int tensor0 = 0, saw0 = 0;  // first planes of the tensor words and of the saw-tooth values
  struct Anh {
    int plane, nc, kind;
    const float* q;
  } anh[MaxModKind];
  int nanh = 0;
  float phi0 = 0.f, H[3] = {}, ms[3] = {}, F0 = 0.f, W = 1.f, anhre = 1.f, anhim = 0.f;
  const float* qadp = nullptr;  // the six coefficients of the ADP exponent
  const float* plane(int q) const { return pl + static_cast<size_t>(q) * stride; }
};

// Sums over the points of one integral; At, Bt are a point's terms of A and B, st, ct those
// of the harmonic B and A, gr, gi the terms before the occupancy.
struct Sums {
  double A = 0., B = 0., Ah = 0., Bh = 0.;
  float wave[4][MaxWave];  // S Bt, C Bt, S At, C At
  float anh[4][MaxWave];   // S st, C st, S ct, C ct
  float occ0[2], occ[4][MaxWave];  // gr, gi; S gr, C gr, S gi, C gi
  float saw[6];                    // F Bt, F At, Fx Bt, Fx At, Fdelta Bt, Fdelta At
};

__attribute__((always_inline)) inline v8f splat8(float a) { return v8f{a, a, a, a, a, a, a, a}; }
__attribute__((always_inline)) inline v8f load8(const float* p) {
  v8f v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// The sum of the two halves in double precision.
__attribute__((always_inline)) inline v4d widen(v8f v) {
  const v4f lo = __builtin_shufflevector(v, v, 0, 1, 2, 3), hi = __builtin_shufflevector(v, v, 4, 5, 6, 7);
  return __builtin_convertvector(lo, v4d) + __builtin_convertvector(hi, v4d);
}
inline float hsum8(v8f v) {
  float x[8];
  std::memcpy(x, &v, sizeof x);
  return ((x[0] + x[4]) + (x[1] + x[5])) + ((x[2] + x[6]) + (x[3] + x[7]));
}
inline double hsum4(v4d v) {
  double x[4];
  std::memcpy(x, &v, sizeof x);
  return (x[0] + x[2]) + (x[1] + x[3]);
}

// Round to the nearest integer for |x| < 2^22.
constexpr float Magic = 12582912.f;  // 1.5 * 2^23

// sin and cos of eight arguments: the reduction and polynomials of sincosfast.
__attribute__((always_inline)) inline void sincos8(v8f x, v8f& s, v8f& c) {
  const v8f j = (x * splat8(0.636619772f) + splat8(Magic)) - splat8(Magic);
  const v8i ji = __builtin_convertvector(j, v8i);
  const v8f r = ((x - j * splat8(1.5703125f)) - j * splat8(4.83751297e-4f)) - j * splat8(7.54978995e-8f);
  const v8f z = r * r;
  const v8f ps = ((splat8(-1.9515295891e-4f) * z + splat8(8.3321608736e-3f)) * z - splat8(1.6666654611e-1f)) * z * r + r;
  const v8f pc = ((splat8(2.443315711809948e-5f) * z - splat8(1.388731625493765e-3f)) * z + splat8(4.166664568298827e-2f)) * z * z -
                 splat8(0.5f) * z + splat8(1.f);
  const v8i odd = (ji & 1) != 0;
  const v8f ss = odd ? pc : ps, cs = odd ? ps : pc;
  const v8u q = (v8u)ji;
  s = (v8f)((v8u)ss ^ ((q & 2u) << 30));
  c = (v8f)((v8u)cs ^ (((q + 1u) & 2u) << 30));
}

// e^x of eight arguments in single precision (Cephes expf), x clamped to [-87, 88].
__attribute__((always_inline)) inline v8f exp8(v8f x) {
  x = x < splat8(-87.f) ? splat8(-87.f) : x;
  x = x > splat8(88.f) ? splat8(88.f) : x;
  const v8f n = (x * splat8(1.44269504f) + splat8(Magic)) - splat8(Magic);
  const v8f r = (x - n * splat8(0.693359375f)) + n * splat8(2.12194440e-4f);
  v8f p = splat8(1.9875691500e-4f);
  p = p * r + splat8(1.3981999507e-3f);
  p = p * r + splat8(8.3334519073e-3f);
  p = p * r + splat8(4.1665795894e-2f);
  p = p * r + splat8(1.6666665459e-1f);
  p = p * r + splat8(5.0000001201e-1f);
  p = (p * r * r + r) + splat8(1.f);
  const v8i e = (__builtin_convertvector(n, v8i) + 127) << 23;
  return p * (v8f)e;
}

// sum[0..3][k] += S_k x, C_k x, S_k y, C_k y over the waves k < n of the chunk at p.
__attribute__((always_inline)) inline void wavesums8(v8f (*sum)[MaxWave], int n, const float* p, size_t st, v8f x, v8f y) {
  for (int k = 0; k < n; ++k) {
    const v8f S = load8(p + (PlaneWave + 2 * k) * st), C = load8(p + (PlaneWave + 2 * k + 1) * st);
    sum[0][k] += S * x;
    sum[1][k] += C * x;
    sum[2][k] += S * y;
    sum[3][k] += C * y;
  }
}

// The sums over the regular points, eight at a time. The end corrections of method 2 and
// the edge points are added apart (endterms, edgeterms).
__attribute__((target_clones("avx2", "default")))
void pointsums(const Job& J, Sums& out) {
  const v8f zero = splat8(0.f);
  v8f wave[4][MaxWave], anh[4][MaxWave], occ[4][MaxWave], occ0[2] = {zero, zero}, saw[6];
  for (int m = 0; m < 4; ++m) {
    for (int k = 0; k < J.wmax; ++k) wave[m][k] = zero;
    for (int k = 0; k < J.wanh; ++k) anh[m][k] = zero;
    for (int k = 0; k < J.noccharm; ++k) occ[m][k] = zero;
  }
  for (v8f& v : saw) v = zero;
  // A, B and the harmonic ones go to double precision every Flush chunks.
  constexpr int Flush = 16;
  v4d A = {0., 0., 0., 0.}, B = A, Ah = A, Bh = A;
  v8f Af = zero, Bf = zero, Ahf = zero, Bhf = zero;
  const v8f phi0 = splat8(J.phi0), h0 = splat8(J.H[0]), h1 = splat8(J.H[1]), h2 = splat8(J.H[2]);
  const v8f m0 = splat8(J.ms[0]), F0 = splat8(J.F0), W = splat8(J.W);
  const v8i lane = {0, 1, 2, 3, 4, 5, 6, 7};
  const size_t st = J.stride;
  const int n = J.nregular;
  for (int k0 = 0, chunk = 1; k0 < n; k0 += 8, ++chunk) {
    if (chunk % Flush == 0) {
      A += widen(Af);
      B += widen(Bf);
      Ah += widen(Ahf);
      Bh += widen(Bhf);
      Af = Bf = Ahf = Bhf = zero;
    }
    const float* p = J.pl + k0;
    v8f o = load8(p + PlaneOcc * st);
    if (n - k0 < 8) {
      const int left = n - k0;
      o = lane < v8i{left, left, left, left, left, left, left, left} ? o : zero;
    }
    v8f phi = ((phi0 + load8(p + PlaneU * st) * h0) + load8(p + (PlaneU + 1) * st) * h1) + load8(p + (PlaneU + 2) * st) * h2;
    if (!J.comm) {
      for (int j = 1; j < J.d; ++j) phi += splat8(J.ms[j]) * load8(p + (PlaneX4 + j) * st);
      phi += m0 * load8(p + PlaneX4 * st);
    }
    v8f w = F0 * load8(p + PlaneWeight * st);
    if (J.nadp > 0) {
      v8f e = zero;
      for (int c = 0; c < 6; ++c) e -= load8(p + (J.tensor0 + c) * st) * splat8(J.qadp[c]);
      w *= exp8(e);
    }
    v8f sn, cs;
    sincos8(phi, sn, cs);
    const v8f s = (w * sn) * W, c = (w * cs) * W;
    v8f gr = c, gi = s;
    if (J.order >= 3) {
      v8f R = splat8(J.anhre), I = splat8(J.anhim);
      for (int a = 0; a < J.nanh; ++a) {
        const Job::Anh& k = J.anh[a];
        v8f sum = zero;
        for (int m = 0; m < k.nc; ++m) sum += load8(p + (k.plane + m) * st) * splat8(k.q[m]);
        switch (k.kind) {
          case 4: I -= sum; break;
          case 5: R += sum; break;
          case 6: I += sum; break;
          default: R -= sum; break;
        }
      }
      gr = R * c - I * s;
      gi = I * c + R * s;
    }
    const v8f At = o * gr, Bt = o * gi;
    Af += At;
    Bf += Bt;
    if (J.order > 2) {
      const v8f sto = s * o, cto = c * o;
      Ahf += cto;
      Bhf += sto;
      wavesums8(anh, J.wanh, p, st, sto, cto);
    }
    if (!J.deriv) continue;
    if (J.noccharm > 0) {
      const v8i live = o != zero;
      const v8f ur = live ? gr : zero, ui = live ? gi : zero;
      if (J.occconst) {
        occ0[0] += ur;
        occ0[1] += ui;
      }
      wavesums8(occ, J.noccharm, p, st, ur, ui);
    }
    wavesums8(wave, J.wmax, p, st, Bt, At);
    if (J.special != 0)
      for (int m = 0; m < 3; ++m) {
        const v8f f = load8(p + (J.saw0 + m) * st);
        saw[2 * m] += f * Bt;
        saw[2 * m + 1] += f * At;
      }
  }
  out.A = hsum4(A + widen(Af));
  out.B = hsum4(B + widen(Bf));
  out.Ah = hsum4(Ah + widen(Ahf));
  out.Bh = hsum4(Bh + widen(Bhf));
  for (int m = 0; m < 4; ++m) {
    for (int k = 0; k < J.wmax; ++k) out.wave[m][k] = hsum8(wave[m][k]);
    for (int k = 0; k < J.wanh; ++k) out.anh[m][k] = hsum8(anh[m][k]);
    for (int k = 0; k < J.noccharm; ++k) out.occ[m][k] = hsum8(occ[m][k]);
  }
  for (int m = 0; m < 2; ++m) out.occ0[m] = J.noccharm > 0 ? hsum8(occ0[m]) : 0.f;
  for (int m = 0; m < 6; ++m) out.saw[m] = J.special != 0 ? hsum8(saw[m]) : 0.f;
}

// The same for plane point k alone.
void wavesums1(float (*sum)[MaxWave], int n, const Job& J, int k, float x, float y) {
  for (int m = 0; m < n; ++m) {
    const float S = J.plane(PlaneWave + 2 * m)[k], C = J.plane(PlaneWave + 2 * m + 1)[k];
    sum[0][m] += S * x;
    sum[1][m] += C * x;
    sum[2][m] += S * y;
    sum[3][m] += C * y;
  }
}

// Weight, anharmonic factor R + iI and phase of plane point k: phip without the satellite
// term of the first coordinate, phi with it.
void pointvalues(const Job& J, int k, float& w, float& R, float& I, float& phip, float& phi) {
  const float* p = J.pl + k;
  const size_t st = J.stride;
  phip = ((J.phi0 + p[PlaneU * st] * J.H[0]) + p[(PlaneU + 1) * st] * J.H[1]) + p[(PlaneU + 2) * st] * J.H[2];
  phi = phip;
  if (!J.comm) {
    for (int j = 1; j < J.d; ++j) phip += J.ms[j] * p[(PlaneX4 + j) * st];
    phi = phip + J.ms[0] * p[PlaneX4 * st];
  }
  w = J.F0 * p[PlaneWeight * st];
  if (J.nadp > 0) {
    float e = 0.f;
    for (int c = 0; c < 6; ++c) e -= p[(J.tensor0 + c) * st] * J.qadp[c];
    int ierr;
    w *= expvorn(e, ierr);
  }
  R = J.anhre;
  I = J.anhim;
  for (int a = 0; a < J.nanh; ++a) {
    const Job::Anh& q = J.anh[a];
    float sum = 0.f;
    for (int m = 0; m < q.nc; ++m) sum += p[(q.plane + m) * st] * q.q[m];
    switch (q.kind) {
      case 4: I -= sum; break;
      case 5: R += sum; break;
      case 6: I += sum; break;
      default: R -= sum; break;
    }
  }
}

// End coefficient of point k1 (1..n1) of a row of the first coordinate: the four at each end.
inline cfloat endcoef(const AtomState& a, int n1, int k1) { return k1 <= 4 ? a.left[k1 - 1] : a.right[n1 - k1]; }

// The integrand w exp(i phase), times R + iI from order 3 on; c and s return w cos and w sin.
inline cfloat integrand(const Job& J, float w, float R, float I, float phase, float& c, float& s) {
  sincosfast(phase, s, c);
  s *= w;
  c *= w;
  if (J.order >= 3) return cfloat(R * c - I * s, I * c + R * s);
  return cfloat(c, s);
}

// The end corrections of method 2: the four points at each end of every row of the first
// coordinate (n1 regular points) take the end coefficient times the integrand without the
// satellite phase of that coordinate.
void endterms(const Job& J, const AtomState& a, int n1, Sums& out) {
  const int nrows = n1 > 0 ? J.nregular / n1 : 0;
  for (int row = 0; row < nrows; ++row)
    for (int k1 = 1; k1 <= n1; ++k1) {
      if (k1 > 4 && k1 < n1 - 3) {
        k1 = n1 - 4;
        continue;
      }
      const int k = row * n1 + k1 - 1;
      const float o = J.pl[k];
      if (o == 0.f) continue;
      const cfloat coef = endcoef(a, n1, k1);
      float w, R, I, phip, phi;
      pointvalues(J, k, w, R, I, phip, phi);
      float sp, cp;
      const cfloat g = coef * integrand(J, w, R, I, phip, cp, sp);
      const float At = o * g.real(), Bt = o * g.imag();
      out.A += At;
      out.B += Bt;
      if (J.order > 2) {
        const cfloat h = coef * cfloat(o * cp, o * sp);
        out.Ah += h.real();
        out.Bh += h.imag();
        wavesums1(out.anh, J.wanh, J, k, h.imag(), h.real());
      }
      if (!J.deriv) continue;
      if (J.noccharm > 0) {
        if (J.occconst) {
          out.occ0[0] += g.real();
          out.occ0[1] += g.imag();
        }
        wavesums1(out.occ, J.noccharm, J, k, g.real(), g.imag());
      }
      wavesums1(out.wave, J.wmax, J, k, Bt, At);
      if (J.special != 0)
        for (int m = 0; m < 3; ++m) {
          const float f = J.plane(J.saw0 + m)[k];
          out.saw[2 * m] += f * Bt;
          out.saw[2 * m + 1] += f * At;
        }
    }
}

// The edge points carry the integrand at the interval limits: the derivatives of the width
// (1/2) and of the centre (-1 at the lower limit, +1 at the upper one). The edge points of the
// second and third coordinates lie in rows of n1 along the first; with end corrections
// (method 2) each row is integrated as the regular ones are.
void edgeterms(const Job& J, const AtomState& a, int n1, bool method2, const int* code, int nedge,
               const int* edgewidth, const int* edgecentre, bool centro, float* dA, float* dB) {
  int along = 0;  // edge points of the second and third coordinates so far
  for (int e = 0; e < nedge; ++e) {
    const int k = J.nregular + e;
    const int j = code[e] >> 1;
    const int k1 = j > 0 && n1 > 0 ? along++ % n1 + 1 : 0;
    const float o = J.pl[k];
    if (o == 0.f) continue;
    float w, R, I, phip, phi;
    pointvalues(J, k, w, R, I, phip, phi);
    float c, s;
    const cfloat value = integrand(J, w, R, I, phi, c, s);
    float Are = value.real(), Aim = value.imag();
    if (method2 && j > 0) {
      Are *= J.W;
      Aim *= J.W;
      if (k1 <= 4 || k1 > n1 - 4) {
        float cp, sp;
        const cfloat g = endcoef(a, n1, k1) * integrand(J, w, R, I, phip, cp, sp);
        Are += g.real();
        Aim += g.imag();
      }
    }
    Are *= o;
    Aim *= o;
    const float sign = (code[e] & 1) != 0 ? 1.f : -1.f;
    dA[edgewidth[j]] += 0.5f * Are;
    dA[edgecentre[j]] += sign * Are;
    if (!centro) {
      dB[edgewidth[j]] += 0.5f * Aim;
      dB[edgecentre[j]] += sign * Aim;
    }
  }
}

void integrate(Calcc& cc, int ia, int isw) {
  AtomState& a = st;
  const Calcm2Tables& T = calcm2tables;
  cc.AOp = cc.BOp = 0.;
  cc.AHarm = cc.BHarm = 0.f;
  const int len = cm4sup.AtRecLength(ia);
  if (len == 0 || T.PlaneWords(ia) == 0) return;
  const int kp = metrics.KPhase, d = modul.NDimI;
  const bool comm = commensurate();
  const bool method2 = !comm && cmdref.IntValue(KeyMethod) == 2;
  const bool deriv = klicer.LastCycle == 0 && a.dA != nullptr;
  const bool centro = symm.ICentro == 1;
  const int order = a.order;
  if (!comm)
    for (int j = 1; j <= d; ++j)
      if (!(T.Width(j, ia) > 0.f)) return;  // an empty interval contributes nothing
  if (!comm && !cc.Independent) {
    float s = 0.f;
    for (int j = 0; j < d; ++j) s += a.x40[j] * static_cast<float>(cc.MSat[j]);
    cc.Phase -= kTwoPiF * s;
  }
  const float w1 = kTwoPiF * static_cast<float>(cc.MSat[0]);
  if (method2 && !endcoefficients(a, w1)) return;

  const float* Q = cc.Coef;
  const float H[3] = {cc.ScatVec[0], cc.ScatVec[1], cc.ScatVec[2]};
  const int N0 = cc.NBasic;
  float* dA = a.dA;
  float* dB = a.dB;
  Job J;
  J.pl = &T.Planes[T.PlaneFirst(ia)];
  J.stride = T.PlaneStride(ia);
  J.nregular = T.RegularPoints(ia);
  J.comm = comm;
  J.deriv = deriv;
  J.occconst = a.crenel == 0;
  J.d = d;
  J.order = order;
  J.nadp = order >= 2 ? a.nadp : 0;  // an isotropic atom has no ADP words
  J.wmax = a.wmax;
  J.wanh = a.wanh;
  J.noccharm = a.noccharm;
  J.special = a.special;
  J.tensor0 = PlaneWave + 2 * a.wmax;
  J.saw0 = J.tensor0 + len - 7;
  int q = J.tensor0 + (J.nadp > 0 ? 6 : 0);
  for (int kind = 4; kind <= std::min(order + 1, MaxModKind); ++kind) {
    if (a.nwave[kind] <= 0) continue;
    const int nc = components(kind);
    J.anh[J.nanh++] = {q, nc, kind, Q + anhk.RankCumul(kind) - nc + 1};
    q += nc;
  }
  J.phi0 = cc.Phase;
  for (int j = 0; j < 3; ++j) {
    J.H[j] = H[j];
    J.ms[j] = kTwoPiF * static_cast<float>(j < d ? cc.MSat[j] : 0);
  }
  J.F0 = cc.THarm * cm4sup.PointWeight(isw, kp);
  J.W = method2 ? a.corfac : 1.f;
  J.anhre = cc.AnhRe;
  J.anhim = cc.AnhIm;
  J.qadp = Q + 5;

  Sums sums;
  pointsums(J, sums);
  if (method2) endterms(J, a, klicer.NGrid(1, isw, kp), sums);

  // Places of the modulation parameters after the basic ones.
  const int pos0 = N0 + (a.nocc > 0 ? 2 * a.nocc + 2 : 1);
  const int adp0 = pos0 + 6 * a.npos;
  if (deriv && T.EdgePoints(ia) > 0) {
    int edgecentre[3] = {0, 0, 0}, edgewidth[3] = {0, 0, 0};
    if (a.crenel != 0) {
      for (int j = 1; j <= d; ++j) {
        edgecentre[j - 1] = N0 + 2 * (a.nocc - d + j);
        edgewidth[j - 1] = j == 1 && d == 1 ? N0 + 1 : edgecentre[j - 1] + 1;
      }
    } else if (a.special != 0) {
      edgecentre[0] = pos0 + 6 * (a.npos - 1) + 3;
      edgewidth[0] = edgecentre[0] + 1;
    }
    edgeterms(J, a, klicer.NGrid(1, isw, kp), method2, &T.EdgeCode[T.EdgeFirst(ia)], T.EdgePoints(ia), edgewidth,
              edgecentre, centro, dA, dB);
  }
  cc.AOp = sums.A;
  cc.BOp = sums.B;
  cc.AHarm = static_cast<float>(order > 2 ? sums.Ah : sums.A);
  cc.BHarm = static_cast<float>(order > 2 ? sums.Bh : sums.B);
  if (!deriv) return;

  const float* sSA = sums.wave[0];
  const float* sCA = sums.wave[1];
  const float* sSR = sums.wave[2];
  const float* sCR = sums.wave[3];
  // Occupation waves (a0 only without a crenel).
  if (a.noccharm > 0) {
    if (a.crenel == 0) {
      dA[N0 + 1] += sums.occ0[0];
      if (!centro) dB[N0 + 1] += sums.occ0[1];
    }
    for (int k = 1; k <= a.noccharm; ++k) {
      dA[N0 + 2 * k] += sums.occ[0][k - 1];
      dA[N0 + 2 * k + 1] += sums.occ[1][k - 1];
      if (!centro) {
        dB[N0 + 2 * k] += sums.occ[2][k - 1];
        dB[N0 + 2 * k + 1] += sums.occ[3][k - 1];
      }
    }
  }
  float hu = 0.f;
  if (a.special != 0)
    for (int m = 1; m <= 3; ++m) hu += H[m - 1] * cm4.PosSin(m, a.npos, ia);
  const float fA = sums.saw[0], fR = sums.saw[1], fxA = sums.saw[2], fxR = sums.saw[3], fdA = sums.saw[4],
              fdR = sums.saw[5];
  const float* aSs = sums.anh[0];
  const float* aCs = sums.anh[1];
  const float* aSc = sums.anh[2];
  const float* aCc = sums.anh[3];

  // Positional waves.
  for (int k = 1; k <= a.npos; ++k) {
    const int sp = pos0 + 6 * (k - 1);
    if (k <= a.nposharm) {
      for (int m = 0; m < 3; ++m) {
        dA[sp + m] -= H[m] * sSA[k - 1];
        dA[sp + 3 + m] -= H[m] * sCA[k - 1];
        if (!centro) {
          dB[sp + m] += H[m] * sSR[k - 1];
          dB[sp + 3 + m] += H[m] * sCR[k - 1];
        }
      }
    } else if (k == a.npos) {
      if (a.special == 1) {
        for (int m = 0; m < 3; ++m) {
          dA[sp + m] -= H[m] * fA;
          if (!centro) dB[sp + m] += H[m] * fR;
        }
        dA[sp + 3] -= hu * fxA;
        dA[sp + 4] -= hu * fdA;
        if (!centro) {
          dB[sp + 3] += hu * fxR;
          dB[sp + 4] += hu * fdR;
        }
      }
      dA[sp + 5] = dB[sp + 5] = 0.f;
    }
  }
  // ADP waves.
  if (order >= 2)
    for (int k = 1; k <= a.nadp; ++k) {
      const int sp = adp0 + 12 * (k - 1);
      for (int c = 0; c < 6; ++c) {
        const float q = Q[5 + c];
        dA[sp + c] -= q * sSR[k - 1];
        dA[sp + 6 + c] -= q * sCR[k - 1];
        if (!centro) {
          dB[sp + c] -= q * sSA[k - 1];
          dB[sp + 6 + c] -= q * sCA[k - 1];
        }
      }
    }
  // Anharmonic waves: rank n brings i^n, so the kinds alternate between the sums of s and c.
  int base = adp0 + 12 * a.nadp;
  for (int kind = 4; kind <= MaxModKind; ++kind) {
    const int nc = components(kind), nw = a.nwave[kind];
    if (nw > 0 && kind <= order + 1) {
      const float* q = Q + anhk.RankCumul(kind) - nc + 1;
      for (int k = 1; k <= nw; ++k) {
        float a1, a2, b1, b2;
        if (kind == 4 || kind == 6) {
          a1 = aSs[k - 1], a2 = aCs[k - 1], b1 = aSc[k - 1], b2 = aCc[k - 1];
        } else {
          a1 = aSc[k - 1], a2 = aCc[k - 1], b1 = aSs[k - 1], b2 = aCs[k - 1];
        }
        if (kind == 4 || kind == 7) b1 = -b1, b2 = -b2;
        if (kind == 6 || kind == 7) a1 = -a1, a2 = -a2;
        const int sp = base + 2 * nc * (k - 1);
        for (int c = 0; c < nc; ++c) {
          dA[sp + c] += q[c] * a1;
          dA[sp + nc + c] += q[c] * a2;
          if (!centro) {
            dB[sp + c] += q[c] * b1;
            dB[sp + nc + c] += q[c] * b2;
          }
        }
      }
    }
    base += 2 * nc * nw;
  }
}

}  // namespace

void calcm2derivs(float* dA, float* dB) {
  st.dA = dA;
  st.dB = dB;
}

void calcm2(Calcc& cc, int ia, int isw, int mode) {
  if (mode < 0)
    setup();
  else if (mode == 0)
    prepare(cc, ia, isw);
  else if (mode == 1)
    integrate(cc, ia, isw);
}

void calcm2(int& ia, int& isw, int& mode) { calcm2(calcc, ia, isw, mode); }

}  // namespace vorn
