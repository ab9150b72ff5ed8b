/*
 * Sums the multipole electron density, and on request its gradient and Hessian, over the atoms of
 * a neighbour list. multipoledensity adds one weighted atom to val; the two list routines clear
 * val first and differ in where the populations come from: chdgetrhoanddrho reads them from
 * PopNeigh, while cpgetrhoanddrho has chdrotatepop work them out for each atom's symmetry
 * operation. The array routines take Cartesian points, turn them fractional, and rebuild the
 * neighbour list at each point they evaluate.
 */
#include "contour/chdgetrhoanddrho.h"

#include <cmath>

#include "contour/chdgetneighbours.h"
#include "crystal/atomy.h"
#include "crystal/cm4.h"
#include "crystal/const.h"
#include "crystal/finter.h"
#include "crystal/setpopultrans.h"
#include "crystal/slater.h"
#include "crystal/spherharm.h"
#include "platform/konst.h"
#include "platform/matinv.h"
#include "platform/metrics.h"
#include "platform/symm.h"

namespace vorn {

namespace {

constexpr float TabStep = 0.0333333f;  // A, step of the radial tables

// One value, then three gradient components, then the second derivatives in the order xx, yy, zz,
// xy, xz, yz; val holds this many floats per point.
int valuecount(int nder) { return nder <= 0 ? 1 : (nder == 1 ? 4 : 10); }

// Radial value and derivatives from a table and its derivative tables at r, scaled.
void tabulated(const float* tab, const float* der1, const float* der2, float r, int nder,
               float s0, float s1, float s2, float* f) {
  f[0] = s0 * finter(r, tab, TabStep, RhoTabPoints);
  f[1] = nder >= 1 ? s1 * finter(r, der1, TabStep, RhoTabPoints) : 0.f;
  f[2] = nder >= 2 ? s2 * finter(r, der2, TabStep, RhoTabPoints) : 0.f;
}

// Radial value and derivatives f made Cartesian at v. Within 0.001 A of the nucleus the
// limits of a smooth radial function are taken (gradient f'/r v, Hessian f'' on the diagonal):
// the Hessian of radialder there has f'' in every element, which would make the maximum at a
// nucleus look degenerate.
void radialcart(const float* v, float r, const float* f, int nder, float* g) {
  if (nder >= 1 && r <= 0.001f) {
    g[0] = f[0];
    // At r = 0 the direction is undefined, so the gradient is set to zero instead of dividing by
    // r.
    const float a = r > 0.f ? f[1] / r : 0.f;
    for (int i = 0; i < 3; ++i) g[1 + i] = a * v[i];
    for (int i = 0; i < 3; ++i) g[4 + i] = f[2];
    for (int i = 7; i < 10; ++i) g[i] = 0.f;
    return;
  }
  radialder(v[0], v[1], v[2], r, f, nder, g);
}

// Cartesian to fractional matrix of composite part 1 of phase 1, and its inverse.
const float* orthoinv() { return &metrics.OrthoMatInv(1, 1, 1, 1); }
const float* ortho() { return &metrics.OrthoMat(1, 1, 1, 1); }

void mat3vec(const float* m, const float* x, float* y) {
  for (int i = 0; i < 3; ++i) y[i] = m[i] * x[0] + m[i + 3] * x[1] + m[i + 6] * x[2];
}

}  // namespace

// Adds w times the density of atom a at the Cartesian offset v (point minus atom) to val, so the
// caller must clear val beforehand. Beyond cutoff val stays untouched. pop is read only when
// MultOrder is 2 or more, and the local arrays of 64 harmonics limit lmax to 7, that is MultOrder
// to 9.
void multipoledensity(const float* v, int a, const float* pop, float w, int nder, float* val,
                      float cutoff) {
  const float r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (r > cutoff) return;
  const int nv = valuecount(nder);
  const int ph = metrics.KPhase;
  const int t = cm4.AtType(a);
  const int lmult = cm4.MultOrder(a);
  const float kappa = cm4.Kappa(a), kappap = cm4.KappaP(a);
  const float pc = cm4.A0(a), pv = cm4.Phason(a);
  const float fourpi = konst.FourPi;
  float acc[10] = {};
  float f[3], g[10];

  // Core and spherical valence: tables hold 4 pi rho for one electron.
  tabulated(&atomy.RhoCoreTab(1, t, ph), &atomy.RhoCoreDerTab(1, 1, t, ph),
            &atomy.RhoCoreDerTab(1, 2, t, ph), r, nder, pc / fourpi, pc / fourpi, pc / fourpi, f);
  radialcart(v, r, f, nder, g);
  for (int i = 0; i < nv; ++i) acc[i] += g[i];
  const float k3 = kappa * kappa * kappa;
  // The valence is scaled by kappa: the table is read at kappa r, kappa cubed keeps the electron
  // count, and each derivative by r brings one more factor kappa.
  tabulated(&atomy.RhoValTab(1, t, ph), &atomy.RhoValDerTab(1, 1, t, ph),
            &atomy.RhoValDerTab(1, 2, t, ph), kappa * r, nder, pv * k3 / fourpi,
            pv * k3 * kappa / fourpi, pv * k3 * kappa * kappa / fourpi, f);
  radialcart(v, r, f, nder, g);
  for (int i = 0; i < nv; ++i) acc[i] += g[i];

  // Deformation terms N_l R_l(kappa' r) d_lm, orders 0 .. LMult - 2.
  const int lmax = lmult - 2;
  if (lmax >= 0) {
    float y[64], dy[3 * 64], d2y[6 * 64];
    spherharmn(v, y, dy, d2y, lmax, nder, 3);
    for (int l = 0; l <= lmax; ++l) {
      const float zeta = kappap * atomy.ZSlater(l + 1, t, ph) / physica.BohrRadius;
      const int n = atomy.NSlater(l + 1, t, ph);
      float norm = zeta;  // zeta^(n+3)/(n+2)! as a running product
      // For n = 2 the loop runs k = 1 to 4 and gives zeta^5 / 24.
      for (int k = 1; k <= n + 2; ++k) norm *= zeta / static_cast<float>(k);
      float d[3], rr[10];
      slaterdensityder(r, zeta, n, d);
      radialcart(v, r, d, nder, rr);
      float sum[10] = {};
      for (int k = l * l; k < (l + 1) * (l + 1); ++k) {
        // The populations follow the structure-factor harmonics; the functions of odd m of
        // the derivative routine have the opposite sign.
        const int m = (k - l * l + 1) / 2;
        // Within a shell the order is m = 0, 1, 1, 2, 2 and so on, so for l = 1 the sign changes
        // at k = 2 and 3 but not at k = 1.
        const float p = m % 2 == 1 ? -pop[k] : pop[k];
        if (p == 0.f) continue;
        const float yk = y[k];
        sum[0] += p * yk;
        if (nder >= 1) {
          const float* dk = &dy[3 * k];
          for (int i = 0; i < 3; ++i) sum[1 + i] += p * (rr[0] * dk[i] + yk * rr[1 + i]);
          if (nder >= 2) {
            const float* hk = &d2y[6 * k];
            for (int i = 0; i < 3; ++i)
              sum[4 + i] += p * (rr[0] * hk[i] + 2.f * rr[1 + i] * dk[i] + yk * rr[4 + i]);
            static constexpr int pi_[3] = {0, 0, 1}, pj_[3] = {1, 2, 2};
            for (int q = 0; q < 3; ++q) {
              const int i = pi_[q], j = pj_[q];
              sum[7 + q] += p * (rr[0] * hk[3 + q] + rr[1 + i] * dk[j] + rr[1 + j] * dk[i] +
                                 yk * rr[7 + q]);
            }
          }
        }
      }
      // sum[0] holds the angular part alone and still needs the radial factor, whereas the
      // derivative sums already contain it from the product rule.
      acc[0] += norm * rr[0] * sum[0];
      for (int i = 1; i < nv; ++i) acc[i] += norm * sum[i];
    }
  }
  for (int i = 0; i < nv; ++i) val[i] += w * acc[i];
}

// Turns the populations of atom a from its local frame into the global Cartesian frame for
// symmetry operation isym. A negative isym adds an inversion and 0 counts as the identity. With
// MultOrder 1 or less pop is left unset, which suits multipoledensity because it does not read pop
// then.
void chdrotatepop(int a, int isym, float* pop) {
  const int lmult = cm4.MultOrder(a);
  const int npop = lmult > 1 ? (lmult - 1) * (lmult - 1) : 0;
  if (npop == 0) return;
  if (isym == 0) isym = 1;
  const int k = std::abs(isym);
  float loc[9], rot[9];
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) loc[(j - 1) * 3 + i - 1] = cm4.AtLocMat(i, j, a);
  if (k == 1) {
    for (int i = 0; i < 9; ++i) rot[i] = loc[i];
  } else {
    int part = cm4.AtPart(a);
    if (part < 1) part = 1;
    float op[9], opi[9], det = 0.f;
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i)
        op[(j - 1) * 3 + i - 1] = symm.SymmRot3(i, j, k, part, metrics.KPhase);
    matinv(op, opi, det, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        float s = 0.f;
        for (int q = 0; q < 3; ++q) s += loc[q * 3 + i] * opi[j * 3 + q];
        rot[j * 3 + i] = s;
      }
  }
  if (isym < 0)
    for (float& e : rot) e = -e;
  float m[9];
  const float* oi = orthoinv();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float s = 0.f;
      for (int q = 0; q < 3; ++q) s += rot[q * 3 + i] * oi[j * 3 + q];
      m[j * 3 + i] = s;
    }
  const int lmax = lmult - 2;
  // 680 is the sum of (2l + 1)^2 for l = 0 to 7, one square block per order.
  float tr[680];
  setpopultrans(m, lmax, tr);
  pop[0] = cm4.MultPop(1, a);
  // Order 0 takes one element, so l = 1 starts at 1, l = 2 at 10 and l = 3 at 35.
  int block = 1;  // start of the block of order l in tr
  for (int l = 1; l <= lmax; ++l) {
    const int nl = 2 * l + 1, first = l * l;
    for (int i = 0; i < nl; ++i) {
      float s = 0.f;
      for (int j = 0; j < nl; ++j) s += tr[block + j * nl + i] * cm4.MultPop(first + j + 1, a);
      pop[first + i] = s;
    }
    block += nl * nl;
  }
}

void chdgetrhoanddrho(const float* x, int nder, float* val, int& ierr, const Pdf& list) {
  ierr = 0;
  const int nv = valuecount(nder);
  for (int i = 0; i < nv; ++i) val[i] = 0.f;
  const float* o = ortho();
  for (int n = 1; n <= list.NItems; ++n) {
    const int j = list.ItemOrder(n);
    const float w = list.ItemWeight(j);
    // condefatticks switches an atom off by setting its weight to 0.
    if (w <= 0.f) continue;
    float d[3], v[3];
    for (int i = 0; i < 3; ++i) d[i] = x[i] - list.ItemX(i + 1, j);
    mat3vec(o, d, v);
    multipoledensity(v, list.ItemAtom(j), &list.PopNeigh(1, j), w, nder, val, list.AtomCutoff);
  }
}

void cpgetrhoanddrho(const float* x, int nder, float* val, int& ierr, Pdf& list) {
  ierr = 0;
  const int nv = valuecount(nder);
  for (int i = 0; i < nv; ++i) val[i] = 0.f;
  const float* o = ortho();
  float pop[64];
  for (int n = 1; n <= list.NItems; ++n) {
    const int j = list.ItemOrder(n);
    if (list.ItemSymm(j) == 0) list.ItemSymm(j) = 1;
    const float w = list.ItemWeight(j);
    if (w <= 0.f) continue;
    float d[3], v[3];
    for (int i = 0; i < 3; ++i) d[i] = x[i] - list.ItemX(i + 1, j);
    mat3vec(o, d, v);
    // Tested here as well as in multipoledensity to spare the rotation of populations for atoms
    // out of reach.
    if (std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) > list.AtomCutoff) continue;
    const int a = list.ItemAtom(j);
    chdrotatepop(a, list.ItemSymm(j), pop);
    multipoledensity(v, a, pop, w, nder, val, list.AtomCutoff);
  }
}

void chdgetrhoarrayforselected(float* val, const float* xyz, const int* state, int n, int nder,
                               Pdf& list) {
  // The neighbour search takes its metric from MapSubsystem, while the Cartesian matrices here are
  // those of part 1, so both must agree; the setting stays at 1 afterwards.
  if (mapy.MapSubsystem != 1) mapy.MapSubsystem = 1;
  const int nv = valuecount(nder);
  const float* oi = orthoinv();
  for (int p = 0; p < n; ++p) {
    // A skipped point keeps whatever val held; results stay at nv * p, so with nder = 2 point 3
    // starts at val[30] whether or not earlier points were skipped.
    if (state && state[p] != 0) continue;
    float x[3];
    mat3vec(oi, &xyz[3 * p], x);
    chdgetneighbours(x, list.AtomCutoff, list);
    int ierr = 0;
    chdgetrhoanddrho(x, nder, &val[nv * p], ierr, list);
  }
}

void chdgetrhoarray(float* val, const float* xyz, int n, int nder, Pdf& list) {
  chdgetrhoarrayforselected(val, xyz, nullptr, n, nder, list);
}

}  // namespace vorn
