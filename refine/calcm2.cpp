/*
 * Computes the contribution of an atom with modulated occupancy, position and displacement tensors
 * to the structure factor, by integrating over the internal coordinates or summing over the cells
 * of a commensurate supercell. A setup call tabulates, per atom and grid point, the modulated
 * parameters and the sines and cosines of the waves. A prepare call then loads one atom into
 * thread-local state, and an integrate call turns its records into A, B and their derivatives. The
 * calls must come in that order, the last two on one thread. Setup and integrate must walk the
 * points alike, first coordinate fastest, because records are found by position.
 */
#include "refine/calcm2.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

#include "crystal/cm4.h"
#include "crystal/comexp.h"
#include "crystal/commen.h"
#include "crystal/phaseswitch.h"
#include "crystal/qbyx.h"
#include "crystal/slater.h"
#include "crystal/waves.h"
#include "files/keywordtables.h"
#include "platform/anhk.h"
#include "platform/messages.h"
#include "platform/metrics.h"
#include "platform/modul.h"
#include "platform/symm.h"
#include "platform/units.h"
#include "refine/cm4sup.h"
#include "refine/dftcor.h"
#include "refine/refine.h"
#include "refine/sfcalc.h"
#include "refine/xmod.h"

namespace vorn {

Calcm2Tables calcm2tables;

namespace {

constexpr float TwoPi = 6.2831853f;
// The presence tests of crenel and saw-tooth accept points this far outside the interval, so
// that the grid ends and the edge points, which lie on the interval limits, count as inside.
// (Edge points set inside would take the integrand at a shifted limit: with 2 pi m x4 in the
// phase, 0.0001 costs a few parts per thousand of the width and centre derivatives.)
constexpr float EdgeInset = 0.0001f;
constexpr int KeyMethod = 19, KeyGrid = 20;  // "method" and "grid" of cmdref
using cfloat = std::complex<float>;

// Retained values of the current atom and the end coefficients of the last interval.
struct AtomState {
  // Highest tensor rank of the atom. Kind k holds rank k - 1, so loops over kinds stop at order +
  // 1: order 2 ends at kind 3, order 6 at kind 7.
  int order = 1;
  int nocc = 0, npos = 0, nadp = 0;
  // Kind 1 is occupancy, 2 position, 3 ADP, and 4 upward the anharmonic tensors.
  int nwave[MaxModKind + 1] = {};  // by kind
  int crenel = 0, special = 0;
  // Wave counts without the special functions. A crenel stores its centres and widths in the last
  // NDimI occupancy waves, so 4 waves with NDimI = 1 leave 3 harmonic ones.
  int noccharm = 0, nposharm = 0;
  float x40[3] = {};
  // wmax bounds the per-wave sums over the kinds in use. wanh does so for kinds 4 and up, whose
  // derivatives need separate sums taken without the anharmonic factor.
  int wmax = 0, wanh = 0;
  // Limits of the first internal coordinate and its grid spacing; prepare fills them for method 2
  // only.
  float a = 0.f, b = 0.f, delta = 0.f;
  // Arrays owned by the caller and set through calcm2derivs. A null dA switches the derivatives
  // off.
  float* dA = nullptr;
  float* dB = nullptr;
  // Method 2: the arguments of the last dftcor call and the coefficients formed from them.
  bool have = false;
  float lastw = 0.f, lasta = 0.f, lastb = 0.f, lastdelta = 0.f;
  float corfac = 1.f;
  // Corrections for the four points nearest each limit, index 0 being the limit itself.
  cfloat left[4], right[4];
};
// One state per thread, so threads can integrate different atoms while they share the tables. The
// cached end coefficients outlive a change of atom, which is sound because they are matched by
// their arguments.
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
  // The first part of pi/2 has few significant bits, so its product with a moderate j is exact and
  // the cancellation against x does not cost digits of r.
  const float r = ((x - j * 1.5703125f) - j * 4.83751297e-4f) - j * 7.54978995e-8f;
  const float z = r * r;
  const float ps = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
  const float pc = ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z -
                   0.5f * z + 1.f;
  // Quadrant without branches, so that the row loop below runs in vector registers.
  const int q = ji & 3;
  // Odd quadrants swap sine and cosine; the two lines after this set the signs. For x = 2, j is 1
  // and r about 0.429, so s = cos(0.429) = 0.909 and c = -sin(0.429) = -0.416. The mask also gives
  // the right quadrant for negative j: -1 becomes 3.
  const float ss = (q & 1) != 0 ? pc : ps, cs = (q & 1) != 0 ? ps : pc;
  s = (q & 2) != 0 ? -ss : ss;
  c = ((q + 1) & 2) != 0 ? -cs : cs;
}

constexpr int RowChunk = 8;
constexpr int MaxRow = MaxGridPoints + 2 + RowChunk;  // grid, edge points, padding

// sin and cos of x[0..n-1], in chunks of eight; x must be readable up to the next chunk end.
void sincosrow(const float* x, float* s, float* c, int n) {
  // The last chunk is always done whole, so s and c are also written up to its end: n = 18 touches
  // 24 elements. Row arrays therefore need the padding in MaxRow.
  for (int k0 = 0; k0 < n; k0 += RowChunk)
    for (int k = k0; k < k0 + RowChunk; ++k) sincosfast(x[k], s[k], c[k]);
}

int adporder(int i) { return cm4.AdpType(i) < 1 ? 2 : cm4.AdpType(i); }

// x reduced into (-1/2, 1/2].
float reduced(float x) {
  // Gives the signed distance to the nearest periodic image when x is a difference from a centre:
  // 0.05 - 0.95 = -0.90 becomes 0.10.
  x -= std::floor(x);
  if (x > 0.5f) x -= 1.f;
  return x;
}

bool commensurate() { return commen.ICommen > 0; }

// Grid sizes of atom i in part isw of the current phase, edge points included.
void gridsizes(int i, int isw, int crenel, int special, int* n) {
  const int kp = metrics.KPhase, d = modul.NDimI;
  for (int j = 1; j <= 3; ++j) n[j - 1] = klicer.NGrid(j, isw, kp);
  // A commensurate sum runs over whole cells and has no interval limits to take derivatives at, so
  // it gets no edge points. Otherwise each bounded coordinate gets two: a grid of 16 becomes 18,
  // with 17 at the lower limit and 18 at the upper.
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

void setup() {
  Calcm2Tables& T = calcm2tables;
  // Allocated once at full capacity and reused by later setups. Old values may remain, so a
  // point's entries are valid only as far as the loops below write them for its atom.
  if (T.Record.empty()) {
    T.Record.assign(MaxIntRecordWords + 1, 0.f);
    T.SinTab.assign(static_cast<size_t>(MaxIntPoints) * MaxWave, 0.f);
    T.CosTab.assign(static_cast<size_t>(MaxIntPoints) * MaxWave, 0.f);
    T.SawF.assign(MaxIntPoints, 0.f);
    T.SawFx.assign(MaxIntPoints, 0.f);
    T.SawFDelta.assign(MaxIntPoints, 0.f);
  }
  T.NPoints = 0;
  // Record words count from 1, which is why the array has one element more than its capacity.
  T.NextWord = 1;
  {
    static std::vector<float> sinphi, cosphi;
    sinphi.assign(static_cast<size_t>(MaxWave) * MaxCommenGenExp * MaxAtAll, 0.f);
    cosphi.assign(sinphi.size(), 0.f);
    comexp(sinphi.data(), cosphi.data());
    // An error from comexp leaves here as 2, while exceeded table or grid limits set 3.
    if (units.ErrFlag != 0) {
      units.ErrFlag = 2;
      return;
    }
  }
  int n = 0, P = 1;
  const int nat = cm4.NAtCalc > 0 ? cm4.NAtCalc : cm4.NAtAll;
  for (int i = 1; i <= nat; ++i) {
    cm4sup.AtRecFirst(i) = P;
    // Length 0 marks an atom without records, for which integrate returns zero. The real length is
    // entered only after the atom's last point, so an atom that stops setup keeps 0.
    cm4sup.AtRecLength(i) = 0;
    T.PointFirst(i) = n + 1;
    // The dimension and phase index below are read only after this call, since atoms may belong to
    // different phases.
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
        // The last d occupancy waves describe the crenel, one per coordinate: the sine slot holds
        // the centre and the cosine slot the width. With d = 1 the width is A0 instead. integrate
        // places its edge derivatives by the same rule.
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
        // The grid covers just the interval where the function is defined. Centre 0.5 and width
        // 0.4 give h = 0.2, start 0.3 and width 0.4.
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
    // Seven fixed words, namely the occupancy, three displacements and three internal coordinates,
    // then the components of each tensor kind that has waves. integrate steps through records by
    // this length and must skip the same kinds.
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
          // Checked before the seven fixed words are written; the tensor words that follow are
          // checked one at a time.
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
              // Regular points scale the unit grid into the interval; the two indices beyond N are
              // its lower and upper limits.
              r[3 + j] = k <= N ? s + intgrid.X(k, j, kp) * D : (k == N + 1 ? s : s + D);
            }
          } else {
            const float L[3] = {float(k1 - 1), float(k2 - 1), float(k3 - 1)};
            float qL[3];
            qbyx(L, qL, isw);
            // The cell translation takes the place of a displacement here, so the positional waves
            // add to it and integrate gets the phase of the cell from the same scalar product.
            for (int j = 0; j < 3; ++j) r[1 + j] = L[j];
            for (int j = 1; j <= d; ++j) r[3 + j] = qL[j - 1] + x40[j - 1] + commen.TZero(j, isw, kp);
          }
          float* S = &T.SinTab[static_cast<size_t>(n - 1) * MaxWave];
          float* C = &T.CosTab[static_cast<size_t>(n - 1) * MaxWave];
          // Tabulated up to the largest wave count of any kind, so that all kinds of the atom
          // share one row of sines and cosines.
          for (int k = 1; k <= wmax; ++k) {
            float a = 0.f;
            for (int j = 1; j <= d; ++j) a += static_cast<float>(waves.KWave(j, k, kp)) * r[3 + j];
            a *= TwoPi;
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
            // Derivatives of F = x / h by the centre and by the full width D = 2h. As F = 2x / D,
            // the second is -F / D = -0.5 F / h.
            T.SawFx[n - 1] = -1.f / h[0];
            T.SawFDelta[n - 1] = -0.5f * F / h[0];
          }
          float sigma = 0.f;
          if (nocc > 0) {
            // Subtracting f here makes the later f + sigma equal to A0 plus the waves. With A0 =
            // 0.8 and f = 1, sigma starts at -0.2 and the occupancy without waves is 0.8. A crenel
            // keeps f = 1 as its base, since A0 may hold its width.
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
              // One coordinate outside its interval is enough to make the atom absent, so the
              // remaining tests are dropped.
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
    // Reads the interval that setup stored, so setup must have run for the current parameters.
    a.a = calcm2tables.Start(1, ia);
    a.b = a.a + calcm2tables.Width(1, ia);
    const int N1 = klicer.NGrid(1, isw, metrics.KPhase);
    // N1 points span N1 - 1 steps: an interval of 0.6 with 16 points has spacing 0.04. A single
    // point gives 0 and avoids a division by zero.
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
  // The exact comparison is intended: reflections with the same satellite index repeat the same
  // arguments, and then the coefficients can be reused bit for bit.
  if (a.have && w == a.lastw && a.a == a.lasta && a.b == a.lastb && a.delta == a.lastdelta) return true;
  float corfac, ar[4], ai[4], x;
  dftcor(w, a.delta, a.a, a.b, corfac, ar[0], ar[1], ar[2], ar[3], ai[0], ai[1], ai[2], ai[3], x);
  if (units.ErrFlag != 0) {
    // Dropping the cache keeps a failed call from leaving coefficients that a later call would
    // accept.
    a.have = false;
    return false;
  }
  a.have = true;
  a.lastw = w;
  a.lasta = a.a;
  a.lastb = a.b;
  a.lastdelta = a.delta;
  a.corfac = corfac;
  // The end terms carry the phase of the first coordinate at the limits here, which is why
  // integrate multiplies them by the phase without that satellite term.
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

void integrate(Calcc& cc, int ia, int isw) {
  AtomState& a = st;
  const Calcm2Tables& T = calcm2tables;
  cc.AOp = cc.BOp = 0.;
  cc.AHarm = cc.BHarm = 0.f;
  const int len = cm4sup.AtRecLength(ia);
  if (len == 0) return;
  const int kp = metrics.KPhase, d = modul.NDimI;
  const bool comm = commensurate();
  const bool method2 = !comm && cmdref.IntValue(KeyMethod) == 2;
  const bool deriv = klicer.LastCycle == 0 && a.dA != nullptr;
  const bool centro = symm.ICentro == 1;
  const int order = a.order;
  // Written as a negation so that a width that is not a number is turned away together with zero
  // and negative ones.
  if (!comm)
    for (int j = 1; j <= d; ++j)
      if (!(T.Width(j, ia) > 0.f)) return;  // an empty interval contributes nothing
  if (!comm && !cc.Independent) {
    float s = 0.f;
    for (int j = 0; j < d; ++j) s += a.x40[j] * static_cast<float>(cc.MSat[j]);
    // The grid runs over the full internal coordinate, which already contains x40, so this share
    // is removed before m x4 is added. The change is made in cc itself, so each call needs a
    // freshly set Phase.
    cc.Phase -= TwoPi * s;
  }
  const float w1 = TwoPi * static_cast<float>(cc.MSat[0]);
  // On failure the results stay at the zeros set above, and ErrFlag tells the caller.
  if (method2 && !endcoefficients(a, w1)) return;
  const float W = method2 ? a.corfac : 1.f;

  int ng[3], nreg[3];
  for (int j = 1; j <= 3; ++j) nreg[j - 1] = klicer.NGrid(j, isw, kp);
  gridsizes(ia, isw, a.crenel, a.special, ng);
  const float* Q = cc.Coef;
  const float H[3] = {cc.ScatVec[0], cc.ScatVec[1], cc.ScatVec[2]};
  const float F0 = cc.THarm * cm4sup.PointWeight(isw, kp);
  const float Phi0 = cc.Phase;
  const int N0 = cc.NBasic;
  float* dA = a.dA;
  float* dB = a.dB;
  float msat[3];
  for (int j = 0; j < 3; ++j) msat[j] = TwoPi * static_cast<float>(j < d ? cc.MSat[j] : 0);
  // Weights of the regular points; for method 2 the coordinates beyond the first have no
  // end corrections, so their two end points share one weight (trapezoidal rule).
  float weight[3][MaxGridPoints];
  if (!comm)
    for (int j = 1; j <= d; ++j)
      for (int k = 1; k <= nreg[j - 1]; ++k) {
        float wk = T.Width(j, ia) * intgrid.W(k, j, kp);
        if (method2 && j > 1 && (k == 1 || k == nreg[j - 1])) wk *= 0.5f;
        weight[j - 1][k - 1] = wk;
      }

  // Per-wave sums: S(k), C(k) times Aim and Are; for the anharmonic waves times s and c.
  float sSA[MaxWave], sCA[MaxWave], sSR[MaxWave], sCR[MaxWave];
  float aSs[MaxWave], aCs[MaxWave], aSc[MaxWave], aCc[MaxWave];
  for (int k = 0; k < a.wmax; ++k) sSA[k] = sCA[k] = sSR[k] = sCR[k] = 0.f;
  for (int k = 0; k < a.wanh; ++k) aSs[k] = aCs[k] = aSc[k] = aCc[k] = 0.f;
  float fA = 0.f, fR = 0.f, fxA = 0.f, fxR = 0.f, fdA = 0.f, fdR = 0.f;
  float hu = 0.f;
  if (a.special != 0)
    for (int m = 1; m <= 3; ++m) hu += H[m - 1] * cm4.PosSin(m, a.npos, ia);
  double A = 0., B = 0., Ah = 0., Bh = 0.;

  // Places of the modulation parameters after the basic ones.
  const int pos0 = N0 + (a.nocc > 0 ? 2 * a.nocc + 2 : 1);
  const int adp0 = pos0 + 6 * a.npos;
  int edgecentre[3] = {0, 0, 0}, edgewidth[3] = {0, 0, 0};
  if (a.crenel != 0) {
    for (int j = 1; j <= d; ++j) {
      edgecentre[j - 1] = N0 + 2 * (a.nocc - d + j);
      edgewidth[j - 1] = j == 1 && d == 1 ? N0 + 1 : edgecentre[j - 1] + 1;
    }
  } else if (a.special != 0) {
    // The centre and width of a special positional function lie in the first two cosine slots of
    // its last wave, where setup reads them.
    edgecentre[0] = pos0 + 6 * (a.npos - 1) + 3;
    edgewidth[0] = edgecentre[0] + 1;
  }

  // The atom's values as locals: the loop below is the innermost work of the refinement.
  const int wmax = a.wmax, wanh = a.wanh, special = a.special, noccharm = a.noccharm;
  const int crenel = a.crenel, nadp = a.nadp;
  // Per row of the first coordinate: the phases and weights first, then their sines and
  // cosines in one pass, then the sums.
  float rowphi[MaxRow] = {}, rowphip[MaxRow], roww[MaxRow], rowR[MaxRow], rowI[MaxRow];
  float rows[MaxRow], rowc[MaxRow];
  int rp = cm4sup.AtRecFirst(ia);
  int np = T.PointFirst(ia) - 1;
  for (int k3 = 1; k3 <= ng[2]; ++k3)
    for (int k2 = 1; k2 <= ng[1]; ++k2) {
      // The second pass walks the same records again, so both positions are kept to rewind to.
      const int rowrp = rp, rownp = np;
      for (int k1 = 1; k1 <= ng[0]; ++k1, rp += len) {
        const float* r = &T.Record[rp];
        const int kk[3] = {k1, k2, k3};
        float w = F0;
        float phi = Phi0 + r[1] * H[0] + r[2] * H[1] + r[3] * H[2];
        const float* t = r + 7;
        if (order >= 2 && nadp > 0) {
          float e = 0.f;
          // The modulation enters as a factor exp(-sum) on top of the unmodulated displacement
          // factor, so it can be folded into the point's weight.
          for (int c = 0; c < 6; ++c) e -= t[c] * Q[5 + c];
          int ierr;
          w *= expvorn(e, ierr);
          t += 6;
        }
        float R = cc.AnhRe, I = cc.AnhIm;
        for (int kind = 4; kind <= std::min(order + 1, MaxModKind); ++kind) {
          if (a.nwave[kind] <= 0) continue;
          const int nc = components(kind);
          // RankCumul is used as the place of the kind's last coefficient. With 10 components
          // ending at place 20, the first is 20 - 10 + 1 = 11.
          const float* q = Q + anhk.RankCumul(kind) - nc + 1;
          float sum = 0.f;
          for (int c = 0; c < nc; ++c) sum += t[c] * q[c];
          t += nc;
          switch (kind) {
            case 4: I -= sum; break;
            case 5: R += sum; break;
            case 6: I += sum; break;
            default: R -= sum; break;
          }
        }
        float phip = phi;
        if (!comm) {
          // The end terms take the phase without the satellite term of the first coordinate
          // only: the other coordinates belong to the integrand of that one.
          for (int j = 1; j < d; ++j) phip += msat[j] * r[4 + j];
          phi = phip + msat[0] * r[4];
          for (int j = 0; j < d; ++j)
            if (kk[j] <= nreg[j]) w *= weight[j][kk[j] - 1];
        }
        rowphi[k1 - 1] = phi;
        rowphip[k1 - 1] = phip;
        roww[k1 - 1] = w;
        rowR[k1 - 1] = R;
        rowI[k1 - 1] = I;
      }
      sincosrow(rowphi, rows, rowc, ng[0]);
      rp = rowrp;
      np = rownp;
      for (int k1 = 1; k1 <= ng[0]; ++k1, rp += len) {
        ++np;
        const float* r = &T.Record[rp];
        const int kk[3] = {k1, k2, k3};
        int nedge = 0, edgedim = 0;
        if (!comm)
          for (int j = 0; j < d; ++j)
            if (kk[j] > nreg[j]) ++nedge, edgedim = j;
        // A point at the limits of two or more coordinates belongs to no single boundary and adds
        // nothing.
        if (nedge >= 2) continue;
        const float p = r[0];
        if (p == 0.f) continue;
        const float w = roww[k1 - 1], R = rowR[k1 - 1], I = rowI[k1 - 1];
        cfloat coef(0.f, 0.f);
        bool end = false;
        if (method2 && nedge == 0) {
          // With 16 regular points, 1 to 4 take left[0] to left[3], and 13 to 16 take right[3] to
          // right[0].
          if (k1 <= 4) {
            coef = a.left[k1 - 1];
            end = true;
          } else if (k1 >= nreg[0] - 3) {
            coef = a.right[nreg[0] - k1];
            end = true;
          }
        }
        float s = w * rows[k1 - 1], c = w * rowc[k1 - 1];
        float sp = 0.f, cp = 0.f;
        if (end) {
          sincosfast(rowphip[k1 - 1], sp, cp);
          sp *= w;
          cp *= w;
        }
        // The edge points give the integrand itself, not a term of the sum.
        if (method2 && nedge == 0) {
          s *= W;
          c *= W;
        }
        float Are, Aim, Arep = 0.f, Aimp = 0.f;
        if (order < 3) {
          Are = c;
          Aim = s;
          Arep = cp;
          Aimp = sp;
        } else {
          Are = R * c - I * s;
          Aim = I * c + R * s;
          Arep = R * cp - I * sp;
          Aimp = I * cp + R * sp;
        }
        s *= p;
        c *= p;
        sp *= p;
        cp *= p;
        const float* S = &T.SinTab[static_cast<size_t>(np - 1) * MaxWave];
        const float* C = &T.CosTab[static_cast<size_t>(np - 1) * MaxWave];
        // Edge points carry the integrand at the interval limits, not a share of the integral.
        if (deriv && noccharm > 0 && nedge == 0) {
          // The derivative by an occupancy parameter is the integrand without the occupancy
          // itself, so this block must come before Are and Aim are multiplied by p.
          const cfloat g = end ? coef * cfloat(Arep, Aimp) : cfloat(0.f, 0.f);
          const float gr = Are + g.real(), gi = Aim + g.imag();
          if (crenel == 0) {
            dA[N0 + 1] += gr;
            if (!centro) dB[N0 + 1] += gi;
          }
          for (int k = 1; k <= noccharm; ++k) {
            dA[N0 + 2 * k] += S[k - 1] * gr;
            dA[N0 + 2 * k + 1] += C[k - 1] * gr;
            if (!centro) {
              dB[N0 + 2 * k] += S[k - 1] * gi;
              dB[N0 + 2 * k + 1] += C[k - 1] * gi;
            }
          }
        }
        Are *= p;
        Aim *= p;
        if (nedge == 1) {
          if (deriv) {
            // For an integral from x0 - D/2 to x0 + D/2, the derivative by the width is half the
            // sum of the integrand at both limits, and by the centre the upper value minus the
            // lower. Hence the common factor 0.5 and the sign e.
            const float e = kk[edgedim] == nreg[edgedim] + 1 ? -1.f : 1.f;
            dA[edgewidth[edgedim]] += 0.5f * Are;
            dA[edgecentre[edgedim]] += e * Are;
            if (!centro) {
              dB[edgewidth[edgedim]] += 0.5f * Aim;
              dB[edgecentre[edgedim]] += e * Aim;
            }
          }
          continue;
        }
        float gre = 0.f, gim = 0.f;
        if (order > 2) {
          // These sums leave out R and I: the derivative by an anharmonic coefficient removes that
          // factor. They also supply AHarm and BHarm, which equal A and B when the order is 2 or
          // less.
          const cfloat h = end ? coef * cfloat(cp, sp) : cfloat(0.f, 0.f);
          const float st2 = s + h.imag(), ct2 = c + h.real();
          Bh += st2;
          Ah += ct2;
          for (int k = 0; k < wanh; ++k) {
            aSs[k] += S[k] * st2;
            aCs[k] += C[k] * st2;
            aSc[k] += S[k] * ct2;
            aCc[k] += C[k] * ct2;
          }
        }
        if (end) {
          const cfloat g = coef * cfloat(p * Arep, p * Aimp);
          gre = g.real();
          gim = g.imag();
        }
        const float At = Are + gre, Bt = Aim + gim;
        A += At;
        B += Bt;
        if (!deriv) continue;
        for (int k = 0; k < wmax; ++k) {
          sSA[k] += S[k] * Bt;
          sCA[k] += C[k] * Bt;
          sSR[k] += S[k] * At;
          sCR[k] += C[k] * At;
        }
        if (special != 0) {
          const float F = T.SawF[np - 1], Fx = T.SawFx[np - 1], Fd = T.SawFDelta[np - 1];
          fA += F * Bt;
          fR += F * At;
          fxA += Fx * Bt;
          fxR += Fx * At;
          fdA += Fd * Bt;
          fdR += Fd * At;
        }
      }
    }
  cc.AOp = A;
  cc.BOp = B;
  cc.AHarm = static_cast<float>(order > 2 ? Ah : A);
  cc.BHarm = static_cast<float>(order > 2 ? Bh : B);
  if (!deriv) return;

  // Positional waves.
  for (int k = 1; k <= a.npos; ++k) {
    const int sp = pos0 + 6 * (k - 1);
    if (k <= a.nposharm) {
      for (int m = 0; m < 3; ++m) {
        // A displacement shifts the phase by H times u, so the derivative of the cosine part is
        // minus the sine sum and that of the sine part plus the cosine sum.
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
        // Centre and width act through F, which shifts the phase by hu times F; the boundary terms
        // from the edge points were already added to the same slots.
        dA[sp + 3] -= hu * fxA;
        dA[sp + 4] -= hu * fdA;
        if (!centro) {
          dB[sp + 3] += hu * fxR;
          dB[sp + 4] += hu * fdR;
        }
      }
      // The third cosine slot has no parameter in a special function. It is cleared in both
      // arrays, even for a centrosymmetric structure, so dB must be valid whenever dA is.
      dA[sp + 5] = dB[sp + 5] = 0.f;
    }
  }
  // ADP waves.
  if (order >= 2)
    for (int k = 1; k <= a.nadp; ++k) {
      const int sp = adp0 + 12 * (k - 1);
      for (int c = 0; c < 6; ++c) {
        const float q = Q[5 + c];
        // The coefficient q turns the derivative by the exponent into one by the parameter; the
        // minus sign comes from exp(-sum).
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
        // Follows from i^n times (c + i s). Rank 3 (kind 4) brings -i, giving s - i c, so the A
        // part is plus the s sum and the B part minus the c sum. Kind 6 reverses both signs, kind
        // 5 keeps c and s as they are, and kind 7 negates both.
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
    // Advances for kinds above the order too, so their waves keep their slots and later kinds stay
    // in place.
    base += 2 * nc * nw;
  }
}

}  // namespace

// Sets the targets for the calling thread until the next call. integrate adds to most slots and
// does not clear them first, so the caller provides zeroed arrays, indexed from the atom's first
// parameter.
void calcm2derivs(float* dA, float* dB) {
  st.dA = dA;
  st.dB = dB;
}

void calcm2(Calcc& cc, int ia, int isw, int mode) {
  // Negative modes fill the shared tables, so no thread may be integrating meanwhile. Mode 0 loads
  // an atom and mode 1 integrates it; other values do nothing.
  if (mode < 0)
    setup();
  else if (mode == 0)
    prepare(cc, ia, isw);
  else if (mode == 1)
    integrate(cc, ia, isw);
}

// Works on the shared calcc, unlike the overload above, which lets each caller bring its own.
void calcm2(int& ia, int& isw, int& mode) { calcm2(calcc, ia, isw, mode); }

}  // namespace vorn
