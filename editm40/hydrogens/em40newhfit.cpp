/*
 * Fits a mean position and harmonic waves to hydrogens of a modulated structure. For each grid
 * value of t the centre and its neighbours are displaced by their own waves, em40newhplace puts
 * the hydrogens on that momentary geometry, and the result is added to the normal equations of a
 * least-squares fit. The series is built in the phase of the central atom, so the solved waves are
 * finally turned into the phase of each hydrogen. Nothing is written to the atom tables before the
 * matrix has been inverted.
 */
#include "editm40/hydrogens/em40newhfit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/model/commen.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/model/waves.h"
#include "platform/blocks/konst.h"
#include "platform/maths/indexpack.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/smi.h"

namespace vorn {

namespace {

// kw(w) . tau in the current phase.
double wavephase(int w, const double* tau, int ndi) {
  double s = 0.0;
  for (int j = 1; j <= ndi; ++j) s += waves.KWave(j, w, metrics.KPhase) * tau[j - 1];
  return s;
}

// Into (-0.5, 0.5].
double reduced(double d) {
  d -= std::floor(d);
  return d > 0.5 ? d - 1.0 : d;
}

// Tells whether the atom exists at tau. For ModFun 1 the last ndi waves hold the centres, and in
// one dimension A0 is the full width: A0 = 0.4, centre 0.9 and tau 0.05 give a distance of 0.15,
// within 0.2, so it is present. Otherwise the harmonic occupancy has to reach 0.01.
bool present(int ia, const double* tau, int ndi) {
  const int no = std::min(cm4.NWave(ia, 1), MaxWave);
  if (no <= 0) return true;
  if (cm4.ModFun(ia, 1) == 1) {
    for (int i = 1; i <= ndi; ++i) {
      const int p = no - ndi + i;
      if (p < 1) continue;
      const double b = ndi == 1 ? 0.5 * cm4.A0(ia) : cm4.OccCos(p, ia);
      const double d = reduced(tau[i - 1] - cm4.OccSin(p, ia));
      if (d < -b || d > b) return false;
    }
    return true;
  }
  double o = cm4.A0(ia);
  for (int w = 1; w <= no; ++w) {
    const double a = kTwoPi * wavephase(w, tau, ndi);
    o += cm4.OccSin(w, ia) * std::sin(a) + cm4.OccCos(w, ia) * std::cos(a);
  }
  return o >= 0.01;
}

// Harmonic positional waves of atom ia (a last saw-tooth wave left out).
int harmonic(int ia) {
  if (ia < 1) return 0;
  const int nw = std::min(cm4.NWave(ia, 2), MaxWave);
  return cm4.ModFun(ia, 2) == 1 && nw > 0 ? nw - 1 : nw;
}

}  // namespace

bool em40newhfit(const NewhFit& f, const NewhPoint* pts, const int* h) {
  const int ndi = modul.NDimI;
  if (ndi < 1 || f.nh < 1 || f.nh > 3) return false;
  const int kph = metrics.KPhase, isw = f.isw;
  const int c = pts[0].ia;
  // nw, the smallest wave count among the atoms used, limits the terms of the fit; big, the
  // largest, sets how fine the grid must be. Fixed points have no waves and do not count.
  int nw = std::min(cm4.NWave(c, 2), MaxWave), big = nw;
  for (int k = 1; k <= f.m; ++k) {
    if (pts[k].ia < 1) continue;
    nw = std::min(nw, cm4.NWave(pts[k].ia, 2));
    big = std::max(big, cm4.NWave(pts[k].ia, 2));
  }
  for (int j = 0; j < f.nh; ++j)
    if (h[j] >= 1) big = std::max(big, cm4.NWave(h[j], 2));
  big = std::min(big, MaxWave);
  const int nb = std::min(nw, harmonic(c));
  int n = 2 * nb + 1;

  int npt[3] = {1, 1, 1};
  double t0[3] = {0.0, 0.0, 0.0};
  int total = 1;
  const bool commensurate = commen.ICommen > 0;
  for (int i = 1; i <= ndi; ++i) {
    if (commensurate) {
      int prod = 1;
      for (int k = 1; k <= 3; ++k) prod *= std::max(1, commen.NCommen(k, isw, kph));
      // In a commensurate structure only these discrete values of t occur, starting from TZero, so
      // no finer grid is used.
      npt[i - 1] = prod * (commen.NCommenGen + 1);
      t0[i - 1] = commen.TZero(i, isw, kph);
    } else {
      // One wave gives 90 steps in each dimension, two give 150.
      npt[i - 1] = 10 * (6 * big + 3);
    }
    total *= npt[i - 1];
  }
  // More coefficients than values of t would make the matrix singular: 3 values with 2 waves cut n
  // from 5 to 3.
  if (commensurate) n = std::min(n, total);

  std::vector<double> a(static_cast<size_t>(n * (n + 1) / 2), 0.0);
  std::vector<double> rhs(static_cast<size_t>(9 * n), 0.0);
  std::vector<double> fb(static_cast<size_t>(n), 0.0);
  double tau0[3] = {0.0, 0.0, 0.0};
  for (int g = 1; g <= total; ++g) {
    int idx[3] = {1, 1, 1};
    recunpack(g, idx, npt, ndi);
    double t[3];
    for (int i = 0; i < ndi; ++i) t[i] = t0[i] + (idx[i] - 1) / static_cast<double>(npt[i]);
    float p[7][3];
    bool skip = false;
    for (int k = 0; k <= f.m && !skip; ++k) {
      const NewhPoint& q = pts[k];
      double x[3] = {q.x[0], q.x[1], q.x[2]};
      if (q.ia >= 1) {
        double tau[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < ndi; ++i) {
          tau[i] = q.xp[i];
          for (int j = 0; j < ndi; ++j) tau[i] += q.gamma[j * ndi + i] * t[j];
        }
        // A t at which one of the atoms is absent has no complete geometry and is left out of the
        // fit.
        if (!present(q.ia, tau, ndi)) {
          skip = true;
          break;
        }
        const int nwk = std::min(cm4.NWave(q.ia, 2), MaxWave);
        const bool saw = cm4.ModFun(q.ia, 2) == 1;
        for (int w = 1; w <= nwk; ++w) {
          const float* ux = q.ux + 3 * (w - 1);
          const float* uy = q.uy + 3 * (w - 1);
          if (saw && w == nwk) {
            const double dl = reduced(tau[0] - uy[0]);
            // uy holds centre and width here, and r runs from -1 to 1 across the width: a width of
            // 0.5 and dl = 0.125 add half of ux.
            const double r = uy[1] != 0.f ? 2.0 * dl / uy[1] : 0.0;
            for (int l = 0; l < 3; ++l) x[l] += r * ux[l];
          } else {
            const double ph = kTwoPi * wavephase(w, tau, ndi);
            const double sn = std::sin(ph), cs = std::cos(ph);
            for (int l = 0; l < 3; ++l) x[l] += sn * ux[l] + cs * uy[l];
          }
        }
        if (k == 0)
          for (int i = 0; i < 3; ++i) tau0[i] = tau[i];
      }
      for (int l = 0; l < 3; ++l) p[k][l] = static_cast<float>(x[l]);
    }
    if (skip) continue;
    fb[0] = 1.0;
    for (int w = 1; w <= nb && 2 * w < n + 1; ++w) {
      const double ph = kTwoPi * wavephase(w, tau0, ndi);
      fb[static_cast<size_t>(2 * w - 1)] = std::sin(ph);
      if (2 * w < n) fb[static_cast<size_t>(2 * w)] = std::cos(ph);
    }
    // The anchor has to follow the first hydrogen at this t; the point prepared by the caller
    // knows only the mean positions.
    if (f.asitis)
      for (int l = 0; l < 3; ++l) p[2][l] = p[1][l] + (p[3][l] - p[0][l]);
    float xh[9];
    if (!em40newhplace(f.kind, p, f.nn, f.nh, f.d, f.tors, isw, xh)) continue;
    // Matrix and right-hand sides grow only after a successful placement, so both cover the same
    // values of t.
    for (int k = 1; k <= n; ++k)
      for (int l = 1; l <= k; ++l)
        a[static_cast<size_t>(k * (k - 1) / 2 + l - 1)] += fb[static_cast<size_t>(l - 1)] * fb[static_cast<size_t>(k - 1)];
    for (int j = 0; j < f.nh; ++j)
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < n; ++k)
          rhs[static_cast<size_t>((3 * j + i) * n + k)] += fb[static_cast<size_t>(k)] * xh[3 * j + i];
  }
  std::vector<double> work(static_cast<size_t>(n));
  int ising = 0;
  smi(a.data(), work.data(), n, ising);
  if (ising != 0) return false;

  std::vector<double> y(static_cast<size_t>(n));
  for (int j = 0; j < f.nh; ++j) {
    const int s = h[j];
    if (s < 1) continue;
    const int nws = std::min(cm4.NWave(s, 2), MaxWave);
    const bool saw = cm4.ModFun(s, 2) == 1;
    for (int i = 1; i <= 3; ++i) {
      nasob(a.data(), &rhs[static_cast<size_t>((3 * j + i - 1) * n)], y.data(), n);
      cm4.AtX(i, s) = static_cast<float>(y[0]);
      for (int w = 1; w <= nws; ++w) {
        // A saw-tooth wave stays the parent's: the fit has no terms of it.
        if (saw && w == nws) continue;
        // The solution is ordered mean, sine 1, cosine 1, sine 2 and so on; waves of the hydrogen
        // beyond the fitted terms become zero.
        cm4.PosSin(i, w, s) = 2 * w <= n ? static_cast<float>(y[static_cast<size_t>(2 * w - 1)]) : 0.f;
        cm4.PosCos(i, w, s) = 2 * w + 1 <= n ? static_cast<float>(y[static_cast<size_t>(2 * w)]) : 0.f;
      }
    }
    // From the central atom's phase to the hydrogen's own.
    float qx[3] = {0.f, 0.f, 0.f};
    // This needs the new mean position written just above. The phase difference dq turns the
    // coefficients: for 90 degrees a pure sine of amplitude 1 becomes a cosine of -1, the same
    // displacement at the same t.
    qbyx(&cm4.AtX(1, s), qx, isw);
    double dq[3];
    for (int i = 0; i < 3; ++i) dq[i] = static_cast<double>(qx[i]) - pts[0].xp[i];
    for (int w = 1; w <= nws; ++w) {
      if (saw && w == nws) {
        // A saw-tooth has no phase to turn; its centre moves by the difference instead.
        cm4.PosCos(1, w, s) += static_cast<float>(dq[0]);
        continue;
      }
      const double ph = kTwoPi * wavephase(w, dq, ndi);
      const double sn = std::sin(ph), cs = std::cos(ph);
      for (int i = 1; i <= 3; ++i) {
        const double ux = cm4.PosSin(i, w, s), uy = cm4.PosCos(i, w, s);
        cm4.PosSin(i, w, s) = static_cast<float>(sn * uy + cs * ux);
        cm4.PosCos(i, w, s) = static_cast<float>(cs * uy - sn * ux);
      }
    }
  }
  return true;
}

}  // namespace vorn
