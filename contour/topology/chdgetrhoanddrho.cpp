#include "contour/topology/chdgetrhoanddrho.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "contour/topology/chdgetneighbours.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/const.h"
#include "crystal/maths/radialinter.h"
#include "crystal/maths/setpopultrans.h"
#include "crystal/maths/slater.h"
#include "crystal/maths/spherharm.h"
#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

constexpr float TabStep = 0.0333333f;  // A, step of the radial tables

int valuecount(int nder) { return nder <= 0 ? 1 : (nder == 1 ? 4 : 10); }

// Nodes and weights of the four-point interpolation of finter at x in the radial tables
// (nodes p..p+3 with p the whole part of x/step + 1, the ends repeated).
struct TabNodes {
  int k[4];
  float w[4];
};

TabNodes tabnodes(float x) {
  TabNodes n;
  const float t = x / TabStep + 1.0f;
  const int p = static_cast<int>(t);
  const float d = t - static_cast<float>(p);  // nodes at d = 0, 1, 2, 3 from t
  const float d1 = d - 1.f, d2 = d - 2.f, d3 = d - 3.f;
  n.w[0] = d1 * d2 * d3 * (-1.f / 6.f);
  n.w[1] = d * d2 * d3 * 0.5f;
  n.w[2] = d * d1 * d3 * -0.5f;
  n.w[3] = d * d1 * d2 * (1.f / 6.f);
  for (int j = 0; j < 4; ++j) n.k[j] = std::clamp(p + j, 1, RhoTabPoints) - 1;
  return n;
}

float tabvalue(const float* f, const TabNodes& n) {
  const float v[4] = {f[n.k[0]], f[n.k[1]], f[n.k[2]], f[n.k[3]]};
  float out;
  if (loginter(v, n.w, out)) return out;
  return v[0] * n.w[0] + v[1] * n.w[1] + v[2] * n.w[2] + v[3] * n.w[3];
}

// Adds the tabulated radial value and derivatives at x, scaled by s, s kappa, s kappa^2.
void tabulated(const float* tab, const float* der1, const float* der2, float x, int nder,
               float s, float kappa, float* f) {
  const TabNodes n = tabnodes(x);
  f[0] += s * tabvalue(tab, n);
  if (nder >= 1) f[1] += s * kappa * tabvalue(der1, n);
  if (nder >= 2) f[2] += s * kappa * kappa * tabvalue(der2, n);
}

// Radial value and derivatives f made Cartesian at v. Within 0.001 A of the nucleus each
// gradient component is f', as the radial routine has it, so that the cusp of a Slater density
// is no zero of the gradient (the nucleus is then listed as an atom, not as a point of a
// Newton search); the Hessian there is f'' on the diagonal only: f'' in every element would
// make the maximum of a smooth density at its centre look degenerate.
void radialcart(const float* v, float r, const float* f, int nder, float* g) {
  if (nder >= 1 && r <= 0.001f) {
    g[0] = f[0];
    for (int i = 0; i < 3; ++i) g[1 + i] = f[1];
    for (int i = 0; i < 3; ++i) g[4 + i] = f[2];
    for (int i = 7; i < 10; ++i) g[i] = 0.f;
    return;
  }
  radialder(v[0], v[1], v[2], r, f, nder, g);
}

// 1/k!, k = 0..20
constexpr double InvFactorial[21] = {
    1.0, 1.0, 1.0 / 2, 1.0 / 6, 1.0 / 24, 1.0 / 120, 1.0 / 720, 1.0 / 5040, 1.0 / 40320,
    1.0 / 362880, 1.0 / 3628800, 1.0 / 39916800, 1.0 / 479001600, 1.0 / 6227020800.0,
    1.0 / 87178291200.0, 1.0 / 1307674368000.0, 1.0 / 20922789888000.0,
    1.0 / 355687428096000.0, 1.0 / 6402373705728000.0, 1.0 / 121645100408832000.0,
    1.0 / 2432902008176640000.0};

// Functions of odd m, whose signs differ between the two harmonic routines.
constexpr bool oddm(int k) {
  int l = 0;
  while ((l + 1) * (l + 1) <= k) ++l;
  return ((k - l * l + 1) / 2) % 2 == 1;
}
constexpr auto OddM = [] {
  std::array<bool, 64> t{};
  for (int k = 0; k < 64; ++k) t[k] = oddm(k);
  return t;
}();

float intpower(float x, int n) {
  float p = 1.f;
  for (int k = 0; k < n; ++k) p *= x;
  return p;
}

// Cartesian to fractional matrix of composite part 1 of phase 1, and its inverse.
const float* orthoinv() { return &metrics.OrthoMatInv(1, 1, 1, 1); }
const float* ortho() { return &metrics.OrthoMat(1, 1, 1, 1); }

void mat3vec(const float* m, const float* x, float* y) {
  for (int i = 0; i < 3; ++i) y[i] = m[i] * x[0] + m[i + 3] * x[1] + m[i + 6] * x[2];
}

}  // namespace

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

  // Core and spherical valence: tables hold 4 pi rho for one electron.
  float f[3] = {};
  if (pc != 0.f)
    tabulated(&atomy.RhoCoreTab(1, t, ph), &atomy.RhoCoreDerTab(1, 1, t, ph),
              &atomy.RhoCoreDerTab(1, 2, t, ph), r, nder, pc / fourpi, 1.f, f);
  if (pv != 0.f)
    tabulated(&atomy.RhoValTab(1, t, ph), &atomy.RhoValDerTab(1, 1, t, ph),
              &atomy.RhoValDerTab(1, 2, t, ph), kappa * r, nder,
              pv * kappa * kappa * kappa / fourpi, kappa, f);
  radialcart(v, r, f, nder, acc);

  // Deformation terms N_l R_l(kappa' r) d_lm, orders 0 .. LMult - 2; the harmonics vanish
  // where |v|^2 < 0.00001, and so do these terms.
  const int lmax = std::min(lmult - 2, 7);
  const double r2 = double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2];
  if (lmax >= 0 && r2 >= 0.00001) {
    // The populations follow the structure-factor harmonics; the functions of odd m of the
    // derivative routine have the opposite sign.
    float p[64], s[80];
    bool used[8] = {};
    bool any = false;
    for (int l = 0; l <= lmax; ++l) {
      for (int k = l * l; k < (l + 1) * (l + 1); ++k) {
        p[k] = OddM[k] ? -pop[k] : pop[k];
        used[l] = used[l] || p[k] != 0.f;
      }
      any = any || used[l];
    }
    if (any) {
      spherharmnsum(v, p, s, lmax, nder, 3);
      const float ir = 1.f / r, ir2 = ir * ir;
      const float* zs = &atomy.ZSlater(1, t, ph);
      const int* ns = &atomy.NSlater(1, t, ph);
      const float zscale = kappap / physica.BohrRadius;
      // Sums over the orders: sa of R_l times the angular parts, sb of R_l'/r times the value,
      // sc of (R_l'' - R_l'/r)/r^2 times the value, sd of R_l'/r times the gradient.
      float sa[10] = {}, sb = 0.f, sc = 0.f, sd[3] = {};
      float zprev = -1.f, e = 0.f;
      for (int l = 0; l <= lmax; ++l) {
        if (!used[l]) continue;
        const float* sl = &s[10 * l];
        const float zeta = zs[l] * zscale;
        const int n = ns[l];
        // N_l = zeta^(n+3)/(n+2)!, R_l = N_l r^n exp(-zeta r) with its radial derivatives.
        float norm, power;
        if (n >= 0 && n <= 18) {
          norm = static_cast<float>(intpower(zeta, n + 3) * InvFactorial[n + 2]);
          power = intpower(r, n);
        } else {
          norm = zeta;
          for (int k = 1; k <= n + 2; ++k) norm *= zeta / static_cast<float>(k);
          power = std::pow(r, static_cast<float>(n));
        }
        if (zeta != zprev) {
          e = std::exp(-zeta * r);
          zprev = zeta;
        }
        const float d0 = norm * power * e;
        for (int i = 0; i < nv; ++i) sa[i] += d0 * sl[i];
        if (nder < 1) continue;
        const float gr = static_cast<float>(n) * ir - zeta;
        const float ra = d0 * gr * ir;
        sb += ra * sl[0];
        if (nder < 2) continue;
        const float d2 = d0 * (gr * gr - static_cast<float>(n) * ir2);
        sc += (d2 - ra) * ir2 * sl[0];
        for (int i = 0; i < 3; ++i) sd[i] += ra * sl[1 + i];
      }
      // Product rule with the radial parts made Cartesian (gradient R'/r v, Hessian
      // R'/r I + (R'' - R'/r)/r^2 v v^T).
      acc[0] += sa[0];
      if (nder >= 1)
        for (int i = 0; i < 3; ++i) acc[1 + i] += sa[1 + i] + sb * v[i];
      if (nder >= 2) {
        for (int i = 0; i < 3; ++i)
          acc[4 + i] += sa[4 + i] + 2.f * v[i] * sd[i] + sb + sc * v[i] * v[i];
        acc[7] += sa[7] + v[0] * sd[1] + v[1] * sd[0] + sc * v[0] * v[1];
        acc[8] += sa[8] + v[0] * sd[2] + v[2] * sd[0] + sc * v[0] * v[2];
        acc[9] += sa[9] + v[1] * sd[2] + v[2] * sd[1] + sc * v[1] * v[2];
      }
    }
  }
  for (int i = 0; i < nv; ++i) val[i] += w * acc[i];
}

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
  float tr[680];
  setpopultrans(m, lmax, tr);
  pop[0] = cm4.MultPop(1, a);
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
    if (std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) > list.AtomCutoff) continue;
    const int a = list.ItemAtom(j);
    chdrotatepop(a, list.ItemSymm(j), pop);
    multipoledensity(v, a, pop, w, nder, val, list.AtomCutoff);
  }
}

void chdgetrhoarrayforselected(float* val, const float* xyz, const int* state, int n, int nder,
                               Pdf& list) {
  if (mapy.MapSubsystem != 1) mapy.MapSubsystem = 1;
  const int nv = valuecount(nder);
  const float* oi = orthoinv();
  for (int p = 0; p < n; ++p) {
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
