/*
 * Converts between integer index vectors and real positions in reciprocal space. indrealfromind
 * adds the satellite part through the modulation vectors of one composite part; chngind goes the
 * other way, trying satellite orders and rounding the rest. indfromindreal runs chngind over twin
 * domains and composite parts and prefers the solution with the lowest satellite order. The
 * functions read the current phase from metrics, so it must be set before a call; indfromindreal
 * switches it while it works.
 */
#include "crystal/scattering/reflindices.h"

#include <cmath>
#include <cstdlib>

#include "crystal/basic.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/spacegroups/systextref.h"
#include "platform/maths/indexpack.h"

namespace vorn {

// With h = 1, m = -1 and a first vector component of 0.3 the result is 1 - 0.3 = 0.7. Without
// modulation the three integers are simply converted.
void indrealfromind(const int* ih, float* h, int isw) {
  const int ph = metrics.KPhase, d = modul.NDimI;
  for (int i = 1; i <= 3; ++i) {
    float s = static_cast<float>(ih[i - 1]);
    for (int j = 1; j <= d; ++j) s += static_cast<float>(ih[2 + j]) * modul.QVec(i, j, isw, ph);
    h[i - 1] = s;
  }
}

void fromindsinthl(const int* ih, float* h, float& sinthl, float& sinthlq, int isw, int mode) {
  if (mode == 0) indrealfromind(ih, h, isw);
  const float* c = &metrics.SinThLCoef(1, isw, metrics.KPhase);
  sinthlq = c[0] * h[0] * h[0] + c[1] * h[1] * h[1] + c[2] * h[2] * h[2] + c[3] * h[0] * h[1] +
            c[4] * h[0] * h[2] + c[5] * h[1] * h[2];
  sinthl = std::sqrt(sinthlq);
}

namespace {
// Fortran nint of r / 10000 for an integer r: halves away from zero.
int nint10000(int r) { return r >= 0 ? (r + 5000) / 10000 : -((-r + 5000) / 10000); }
}  // namespace

void chngind(float* h, int* ih, int isw, float* dev, int maxsat, int mode, bool rejectabsent) {
  if (mode == 0) {
    indrealfromind(ih, h, isw);
    return;
  }
  const int ph = metrics.KPhase, nd = modul.NDim, d = modul.NDimI;
  // Integers in units of 1e-4 make the test of integrality exact.
  int hh[3], q[3][3] = {};  // q[i][j]: component i of vector j
  for (int i = 0; i < 3; ++i) {
    hh[i] = static_cast<int>(std::lround(10000.f * h[i]));
    for (int j = 0; j < d && j < 3; ++j)
      q[i][j] = static_cast<int>(std::lround(10000.f * modul.QVec(i + 1, j + 1, isw, ph)));
  }
  // ih is overwritten as better candidates turn up, so mode 2 needs its own copy of the vector to
  // exclude.
  int given[6];
  for (int i = 0; i < 6; ++i) given[i] = ih[i];
  int best = 999999, bestsat = 999999, besttot = 999999;
  const int pmax = nd >= 6 ? maxsat : 0, nmax = nd >= 5 ? maxsat : 0, mmax = nd >= 4 ? maxsat : 0;
  for (int p = -pmax; p <= pmax; ++p) {
    for (int n = -nmax; n <= nmax; ++n) {
      for (int m = -mmax; m <= mmax; ++m) {
        int cand[6] = {0, 0, 0, m, n, p}, k[3];
        int sum = 0;
        bool dropped = false;
        for (int i = 0; i < 3 && !dropped; ++i) {
          // For h = 1.3, q = 0.3 and m = 1, r is 13000 - 3000 = 10000: the distance k to the
          // nearest integer is 0 and the index is 1. With m = 0, k is 3000.
          const int r = hh[i] - q[i][0] * m - q[i][1] * n - q[i][2] * p;
          k[i] = std::abs(r) % 10000;
          if (k[i] > 5000) k[i] = 10000 - k[i];
          sum += k[i];
          // A partial sum above the best ends the candidate early. The first one passes because
          // best starts at 999999 and sum cannot exceed 15000.
          dropped = sum > best;
          cand[i] = nint10000(r);
        }
        if (dropped) continue;
        if (rejectabsent && systextref(cand, isw)) continue;
        int sat = 0;
        for (int i = 3; i < nd; ++i) sat += std::abs(cand[i]);
        const int tot = sat + std::abs(cand[0]) + std::abs(cand[1]) + std::abs(cand[2]);
        if (mode == 2) {
          bool same = true;
          for (int i = 0; i < nd; ++i) same = same && cand[i] == given[i];
          if (same) continue;
        }
        // Within 0.001 of the best fit, fewer satellites and then smaller indices win.
        if (sum < best - 10 || sat < bestsat || (sat == bestsat && tot < besttot)) {
          for (int i = 0; i < 6; ++i) ih[i] = cand[i];
          for (int i = 0; i < 3; ++i) dev[i] = static_cast<float>(k[i]) / 10000.f;
          best = sum;
          bestsat = sat;
          besttot = tot;
        }
      }
    }
  }
  // best is still 999999 if no candidate was accepted, and ih then keeps its input values, so
  // callers must look at dev.
  if (best > 10000)
    for (int i = 0; i < 3; ++i) dev[i] = 1.f;
}

void indfromindreal(const float* h, int maxsat, const float* tol, int* ih, int& itw, int& found,
                    float volmin, bool rejectabsent) {
  found = 0;
  itw = 0;
  metrics.KPhaseSave = metrics.KPhase;
  int bestmin = 999999, besttot = 999999;
  for (int t = 1; t <= twin.NTwin; ++t) {
    restorephase(twin.KPhaseTwin(t));
    // Read after restorephase, because these values belong to the phase of the domain.
    const int ph = metrics.KPhase, nd = modul.NDim, d = modul.NDimI, ncomp = comp.NComp;
    // volmin is shared out over the domains: 0.4 with 4 domains skips those with TwVol below 0.1.
    // Zero or a single domain turns the test off.
    if (!(volmin <= 0.f || twin.NTwin < 2 || volmin / static_cast<float>(twin.NTwin) <= scal.TwVol(t)))
      continue;
    float hh[3];
    for (int j = 1; j <= 3; ++j)
      hh[j - 1] = h[0] * twin.RTw(1, j, t) + h[1] * twin.RTw(2, j, t) + h[2] * twin.RTw(3, j, t);
    for (int isw = 1; isw <= ncomp; ++isw) {
      // The spot in the reciprocal basis of part isw.
      const float* wi = &comp.WMatInv(1, isw, ph);
      float x[6] = {};
      // Three rows of the matrix suffice, since a real position has no satellite components; x[3]
      // onward is folded back below through the vectors of the part.
      for (int j = 1; j <= nd; ++j)
        for (int i = 1; i <= 3; ++i) x[j - 1] += hh[i - 1] * wi[(j - 1) * nd + i - 1];
      float hp[3];
      for (int i = 1; i <= 3; ++i) {
        float s = x[i - 1];
        for (int j = 1; j <= d; ++j) s += x[2 + j] * modul.QVec(i, j, isw, ph);
        hp[i - 1] = s;
      }
      int ihp[MaxComp][6] = {};
      float dev[3];
      chngind(hp, ihp[isw - 1], isw, dev, maxsat, 1, rejectabsent);
      if (std::fabs(dev[0]) > tol[0] || std::fabs(dev[1]) > tol[1] || std::fabs(dev[2]) > tol[2])
        continue;
      if (ncomp > 1) {
        if (isw != 1) indtr(ihp[isw - 1], &comp.WMat(1, isw, ph), ihp[0], nd);
        for (int j = 2; j <= ncomp; ++j) indtr(ihp[0], &comp.WMatInv(1, j, ph), ihp[j - 1], nd);
      }
      int minsat = 999999, totsat = 0;
      for (int j = 1; j <= ncomp; ++j) {
        int s = 0;
        for (int i = 3; i < nd; ++i) s += std::abs(ihp[j - 1][i]);
        if (s < minsat) minsat = s;
        totsat += s;
      }
      // minsat is the lowest satellite order over the parts, so a reflection that is main in one
      // part beats a satellite. Strict comparisons keep the earlier solution on a tie.
      if (minsat < bestmin || (minsat == bestmin && totsat < besttot)) {
        itw = t;
        found = 1;
        for (int i = 0; i < nd; ++i) ih[i] = ihp[0][i];
        bestmin = minsat;
        besttot = totsat;
      }
    }
  }
  restorephase(metrics.KPhaseSave);
}

bool crlitissatellite(const int* ih) {
  const int nd = modul.NDim, ph = metrics.KPhase;
  if (modul.NDimI < 1) return false;
  for (int isw = 1; isw <= comp.NComp; ++isw) {
    int ihp[6] = {};
    indtr(ih, &comp.WMatInv(1, isw, ph), ihp, nd);
    bool main = true;
    for (int i = 3; i < nd; ++i) main = main && ihp[i] == 0;
    if (main) return false;
  }
  return true;
}

}  // namespace vorn
