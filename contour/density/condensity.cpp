/*
 * Evaluates the density, the negated Laplacian or the gradient of one atom image at a point, as a
 * sum of core, valence and deformation parts. consetlocdensity has to fill the radial tables of
 * the atom types first. After that condensity works in two steps: mode 0 gathers the populations,
 * rotated into the map's Cartesian frame, and the radial constants of one entry in a single shared
 * record, and the other modes evaluate from that record and the tables. Preparing another entry
 * replaces the record, so evaluations belong to the entry prepared last. Densities use a fast sum
 * of harmonics without derivatives, while Laplacian and gradient take the slower path through
 * Cartesian derivatives.
 */
#include "contour/density/condensity.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "contour/contour.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/const.h"
#include "crystal/maths/radialinter.h"
#include "crystal/maths/setpopultrans.h"
#include "crystal/maths/slater.h"
#include "crystal/maths/spherharm.h"
#include "crystal/scattering/wavefunctions.h"
#include "platform/strings/fieldtext.h"
#include "crystal/maths/spherharmtables.h"
#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

// fromformfactor and fromslater fill the tables on this grid and tab reads them with it, so all
// must agree: index 30 lies at r = 1 A.
constexpr float TabStep = 1.f / 30.f;
constexpr int FFTerms = 40;  // form-factor values of the transform, s = 0, 0.1, ..., 3.9

// What mode 0 leaves for the evaluation. The arrays of 8 serve orders 0 to 7 and those of 64 their
// (7 + 1)^2 functions; lmax = -1 means that there are no deformation functions.
struct Item {
  int type = 1;
  int lmax = -1;  // highest order of the deformation functions
  float pc = 0.f, pv = 0.f, kappa = 1.f, nval = 0.f;
  float zeta[8] = {}, norm[8] = {};
  int n[8] = {};
  float pop[64] = {};  // rotated, in the sign convention of spherharmn
  float popn[64] = {};  // the same times the norms and the (-1)^m of the value sums
  bool hydrogen = false;
};
Item it;

// Odd-m functions of spherharmn have the opposite sign to the refinement's harmonics.
bool oddm(int k) {
  int l = 0;
  while ((l + 1) * (l + 1) <= k) ++l;
  // Within order l the function m = 0 comes first, then a pair for each m. For k = 5, l is 2 and m
  // = (5 - 4 + 1) / 2 = 1, odd; for k = 7, m = 2, even.
  return ((k - l * l + 1) / 2) % 2 == 1;
}

float intpower(float x, int n) {
  // the usual powers written out, the products in the order of the loop
  switch (n) {
    case 0: return 1.f;
    case 1: return x;
    case 2: return x * x;
    case 3: return (x * x) * x;
    case 4: return ((x * x) * x) * x;
    default: break;
  }
  float p = 1.f;
  for (int k = 0; k < n; ++k) p *= x;
  return n >= 0 ? p : std::pow(x, float(n));
}

// Per order the sum of the density-normalised harmonics at the direction of v times pn (the
// populations with their norms and the signs of spherharmnsum folded in): the values of
// spherharmnsum without its derivatives.
[[gnu::always_inline]] inline void valuesumsof(const float* v, float r, const float* pn, const int lmax,
                                               float* s) {
  // Closer than about 0.003 A the direction is undefined and 1 / r would blow up, so every order
  // gives 0, order 0 included.
  if (double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2] < 0.00001) {
    for (int l = 0; l <= lmax; ++l) s[l] = 0.f;
    return;
  }
  const float ir = 1.f / r, x = v[0] * ir, y = v[1] * ir, z = v[2] * ir;
  // cm and sm are the real and imaginary parts of (x + iy)^m for the unit vector, built without
  // trigonometric calls. They already carry the m-th power of the sine of the polar angle.
  float cm[8] = {}, sm[8] = {};
  cm[0] = 1.f;
  sm[0] = 0.f;
  #pragma GCC unroll 8
  for (int m = 1; m <= lmax; ++m) {
    cm[m] = cm[m - 1] * x - sm[m - 1] * y;
    sm[m] = sm[m - 1] * x + cm[m - 1] * y;
  }
  // q[m][l] is the associated Legendre function without that sine power and without the (-1)^m,
  // which popn contains. It rises from the diagonal by recurrence: for m = 0, l = 2 it gives (3z *
  // z - 1) / 2.
  float q[8][8] = {};
  float qmm = 1.f;
  #pragma GCC unroll 8
  for (int m = 0; m <= lmax; ++m) {
    if (m > 0) qmm *= float(2 * m - 1);
    q[m][m] = qmm;
    if (m + 1 <= lmax) q[m][m + 1] = float(2 * m + 1) * z * qmm;
    #pragma GCC unroll 8
    for (int l = m + 2; l <= lmax; ++l) {
      const float a = float(2 * l - 1) * z * q[m][l - 1] - float(l + m - 1) * q[m][l - 2];
      // halving and quartering are exact as products
      const int d = l - m;
      q[m][l] = d == 2 ? a * 0.5f : d == 4 ? a * 0.25f : a / float(d);
    }
  }
  #pragma GCC unroll 8
  for (int l = 0; l <= lmax; ++l) {
    float e = pn[l * l] * q[0][l];
    #pragma GCC unroll 8
    for (int m = 1; m <= l; ++m) {
      // The cosine function of the pair, with the sine one next to it: l = 2, m = 1 gives 5 and 6.
      const int k = l * l + 2 * m - 1;
      e += q[m][l] * (pn[k] * cm[m] + pn[k + 1] * sm[m]);
    }
    s[l] = e;
  }
}

// With the hexadecapole order, the usual one, the loops are unrolled.
void valuesums(const float* v, float r, const float* pn, int lmax, float* s) {
  if (lmax == 4)
    valuesumsof(v, r, pn, 4, s);
  else
    valuesumsof(v, r, pn, std::clamp(lmax, 0, 7), s);  // the orders the arrays hold
}

float tab(const float* f, float x) { return radialtab(x, f, TabStep, RhoTabPoints); }

// Source of a shell by its first population: -1 form factor, -2 one Slater function, else
// wave functions.
int source(float pop1) {
  // Exact comparison is enough, as -1 and -2 are markers that a float holds exactly.
  if (pop1 == -1.f) return -1;
  if (pop1 == -2.f) return -2;
  return 0;
}

// 4 pi rho = (8 pi ds / r) sum s f sin(2 pi s r), and its first and second derivatives.
void fromformfactor(const float* ff, float* val, float* d1, float* d2) {
  const double ds = 0.1;
  for (int i = 1; i <= RhoTabPoints; ++i) {
    const double r = (i - 1) * double(TabStep);
    double v = 0., a1 = 0., a2 = 0.;
    // The term at s = 0 is left out because its factor s makes it zero.
    for (int k = 2; k <= FFTerms; ++k) {
      const double s = (k - 1) * ds, f = ff[k - 1], a = 2. * kPi * s;
      // At r = 0 the quotient sin(ar) / r is replaced by its limit a = 2 pi s, whose 2 pi moves
      // into the factor 16 pi^2 below. The first derivative vanishes there and the second tends to
      // -a^3 / 3.
      if (i == 1) {
        v += f * s * s;
        a2 += s * f * (-a * a * a / 3.);
      } else {
        const double sn = std::sin(a * r), cs = std::cos(a * r);
        v += s * f * sn / r;
        a1 += s * f * (a * cs * r - sn) / (r * r);
        a2 += s * f * (-a * a * sn / r - 2. * a * cs / (r * r) + 2. * sn / (r * r * r));
      }
    }
    val[i - 1] = static_cast<float>(i == 1 ? 16. * kPi * kPi * ds * v : 8. * kPi * ds * v);
    d1[i - 1] = static_cast<float>(8. * kPi * ds * a1);
    d2[i - 1] = static_cast<float>(8. * kPi * ds * a2);
  }
}

void fromwavefunctions(const std::string& symbol, const float* popall, float* val, float* der) {
  float total = 0.f;
  static const char letters[6] = {'s', 'p', 'd', 'f', 'g', 'h'};
  for (int l = 0; l <= 5; ++l) {
    float pop[7] = {};
    float sum = 0.f;
    for (int n = l + 1; n <= 6; ++n) {
      // popall is a triangle by shell: 1s at 0, 2s 1, 2p 2, 3s 3, 3p 4, 3d 5. In pop the shells of
      // one l count from the lowest possible, so 3d goes to pop[0].
      const float p = popall[n * (n - 1) / 2 + l];
      if (p > 0.f) {
        pop[n - l - 1] = p;
        sum += p;
      }
    }
    if (sum <= 0.f) continue;
    total += sum;
    int ierr = 0;
    readwavef(symbol, letters[l], pop, val, 1, ierr);
    if (ierr == 0) readwavef(symbol, letters[l], pop, der, 2, ierr);
    if (ierr != 0) return;
  }
  if (total > 0.f)
    for (int i = 0; i < RhoTabPoints; ++i) {
      // Dividing by the electrons summed over all l leaves a table for one electron, to be scaled
      // by a population later. der holds the first derivatives and, RhoTabPoints further on, the
      // second.
      val[i] /= total;
      der[i] /= total;
      der[RhoTabPoints + i] /= total;
    }
}

void fromslater(int n, float zeta, float* val, float* der) {
  // The exponent goes from inverse bohr to inverse A. tgamma(n + 3) is (n + 2)!, so the integral
  // of r^2 times the function is 1; for n = 2 the norm is zeta^5 / 24.
  zeta /= physica.BohrRadius;
  const float norm = std::pow(zeta, float(n + 3)) / std::tgamma(float(n + 3));
  for (int i = 1; i <= RhoTabPoints; ++i) {
    float d[3];
    slaterdensityder((i - 1) * TabStep, zeta, n, d);
    val[i - 1] = norm * d[0];
    der[i - 1] = norm * d[1];
    der[RhoTabPoints + i - 1] = norm * d[2];
  }
}

// Radial value and derivatives made Cartesian; near the nucleus the smooth limits.
void cart(const float* v, float r, const float* f, int nder, float* g) {
  // g holds the value, three first and six second derivatives. At the nucleus a smooth radial
  // function has no gradient and equal xx, yy and zz derivatives f'', which avoids dividing by r.
  if (r <= 0.0001f) {
    for (int i = 0; i < 10; ++i) g[i] = 0.f;
    g[0] = f[0];
    for (int i = 4; i < 7; ++i) g[i] = f[2];
    return;
  }
  radialder(v[0], v[1], v[2], r, f, nder, g);
}

}  // namespace

void consetlocdensity() {
  const int kp = metrics.KPhase;
  for (int t = 1; t <= atomy.NAtFormula; ++t) {
    const std::string symbol(usedpart(atomy.AtTypeName(t, kp)));
    for (int j = 1; j <= 2; ++j) {
      float* val = j == 1 ? &atomy.RhoCoreTab(1, t, kp) : &atomy.RhoValTab(1, t, kp);
      float* der = j == 1 ? &atomy.RhoCoreDerTab(1, 1, t, kp) : &atomy.RhoValDerTab(1, 1, t, kp);
      // Cleared first, so that a shell without populations ends as a zero table and not with
      // values of an earlier call.
      std::fill(val, val + RhoTabPoints, 0.f);
      std::fill(der, der + 2 * RhoTabPoints, 0.f);
      const float* pop = j == 1 ? &atomy.PopCore(1, t, kp) : &atomy.PopVal(1, t, kp);
      switch (source(pop[0])) {
        case -1:
          fromformfactor(j == 1 ? &atomy.FFCore(1, t, kp) : &atomy.FFVal(1, t, kp), val, der,
                         der + RhoTabPoints);
          break;
        case -2:
          fromslater(atomy.SlaterValN(t, kp), atomy.SlaterValZeta(t, kp), val, der);
          break;
        default:
          fromwavefunctions(symbol, pop, val, der);
      }
    }
  }
}

// Evaluation ignores item and relies on the last mode 0 call. r must be the length of the vector
// in scr.ScrPoint, because the harmonics divide the vector by it.
void condensity(float r, int item, int mode, float* val, int& ierr) {
  ierr = 0;
  const int kp = metrics.KPhase;
  if (mode == 0) {
    const int a = pdf.ItemAtom(item);
    const int t = std::max(1, cm4.AtType(a));
    it.type = t;
    // Frame: local x R^-1 (negated with the inversion) x orthogonalisation^-1.
    int isym = pdf.ItemSymm(item);
    // 0 counts as the identity, for which the local matrix is used without any inversion.
    if (isym == 0) isym = 1;
    float loc[9], rot[9];
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) loc[(j - 1) * 3 + i - 1] = cm4.AtLocMat(i, j, a);
    if (std::abs(isym) == 1) {
      std::copy(loc, loc + 9, rot);
    } else {
      const int part = std::clamp(cm4.AtPart(a), 1, MaxComp);
      float op[9], opi[9], det = 0.f;
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i)
          op[(j - 1) * 3 + i - 1] = symm.SymmRot3(i, j, std::abs(isym), part, kp);
      matinv(op, opi, det, 3);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          float s = 0.f;
          // The 3 x 3 arrays are stored by columns, element (i, j) at j * 3 + i, here and in the
          // next product.
          for (int q = 0; q < 3; ++q) s += loc[q * 3 + i] * opi[j * 3 + q];
          rot[j * 3 + i] = s;
        }
    }
    if (isym < 0)
      for (float& e : rot) e = -e;
    float o[9], oi[9], det = 0.f, m[9];
    std::copy(&metrics.OrthoMat(1, 1, std::clamp(mapy.MapSubsystem, 1, MaxComp), kp),
              &metrics.OrthoMat(1, 1, std::clamp(mapy.MapSubsystem, 1, MaxComp), kp) + 9, o);
    matinv(o, oi, det, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        float s = 0.f;
        for (int q = 0; q < 3; ++q) s += rot[q * 3 + i] * oi[j * 3 + q];
        m[j * 3 + i] = s;
      }
    // The stored order is 2 above the highest l: 6 gives hexadecapoles (4), and values below 2
    // give a negative lmax, hence no deformation part. 7 is the most the arrays hold.
    it.lmax = std::min(cm4.MultOrder(a) - 2, 7);
    std::fill(it.pop, it.pop + 64, 0.f);
    if (it.lmax >= 0) {
      // One square block per order: the squares of 1, 3, 5 up to 15 add up to 680. The blocks of l
      // = 1 and l = 2 start at 1 and 10.
      float tr[680];
      setpopultrans(m, it.lmax, tr);
      it.pop[0] = cm4.MultPop(1, a);
      int block = 1;
      for (int l = 1; l <= it.lmax; ++l) {
        const int nl = 2 * l + 1, first = l * l;
        for (int i = 0; i < nl; ++i) {
          float s = 0.f;
          for (int j = 0; j < nl; ++j) s += tr[block + j * nl + i] * cm4.MultPop(first + j + 1, a);
          it.pop[first + i] = s;
        }
        block += nl * nl;
      }
      for (int k = 0; k < 64; ++k)
        if (oddm(k)) it.pop[k] = -it.pop[k];
      for (int l = 0; l <= it.lmax; ++l)
        for (int k = l * l; k < (l + 1) * (l + 1); ++k) {
          const int m = (k - l * l + 1) / 2;
          // For odd m this factor cancels the negation made just above, so popn ends with the sign
          // of the rotated population. pop keeps the negated form that spherharmnsum takes.
          it.popn[k] = it.pop[k] * sphtables.SpHNDensNorm(k + 1) * (m % 2 == 1 ? -1.f : 1.f);
        }
    }
    // Form factors at s = 0 count electrons, so the difference is the number of valence electrons
    // of the free atom.
    it.nval = atomy.FFBasic(1, t, kp) - atomy.FFCore(1, t, kp);
    it.kappa = cm4.Kappa(a);
    it.pc = cm4.A0(a);
    it.pv = cm4.Phason(a);
    const float kp2 = cm4.KappaP(a);
    for (int l = 0; l < 8; ++l) {
      it.n[l] = atomy.NSlater(l + 1, t, kp);
      // kp2 scales the exponent before the norm is formed from it, so each radial function stays
      // normalised after contraction or expansion.
      it.zeta[l] = kp2 * atomy.ZSlater(l + 1, t, kp) / physica.BohrRadius;
      it.norm[l] = std::pow(it.zeta[l], float(it.n[l] + 3)) / std::tgamma(float(it.n[l] + 3));
    }
    const std::string sym(usedpart(atomy.AtTypeName(t, kp)));
    it.hydrogen = sym == "H" || sym == "D";
    return;
  }

  const int kind = zaklc.DensityKind;
  const int t = it.type;
  const float* v = &scr.ScrPoint(1);
  const float fourpi = konst.FourPi;
  const float k = it.kappa, kr = it.kappa * r;
  const float* cv = &atomy.RhoCoreTab(1, t, kp);
  const float* cd = &atomy.RhoCoreDerTab(1, 1, t, kp);
  const float* vv = &atomy.RhoValTab(1, t, kp);
  const float* vd = &atomy.RhoValDerTab(1, 1, t, kp);
  const int lmax = it.lmax;
  const bool harmonics = lmax >= 0;
  if (kind <= 2) {
    // The cube of kappa keeps the number of electrons unchanged when the radius is scaled; the
    // tables hold 4 pi rho, hence the division.
    float rho = it.pv * k * k * k * tab(vv, kr) / fourpi;
    // The free valence shell is subtracted at the unscaled r, with a closed exponential in place
    // of the table for H and D. The core is neither added nor subtracted for this kind.
    if (kind == 2)
      rho -= it.hydrogen ? it.nval * 2.148028f * std::exp(-3.77943f * r)
                         : it.nval * tab(vv, r) / fourpi;
    if (kind == 0) rho += it.pc * tab(cv, r) / fourpi;
    if (harmonics) {
      float sl[8];
      valuesums(v, r, it.popn, lmax, sl);
      // The exponential is computed again only when the exponent changes between orders, and the
      // negative start makes a positive first one count as a change.
      float zprev = -1.f, e = 0.f;
      for (int l = 0; l <= lmax; ++l) {
        const float sv = sl[l];
        if (sv == 0.f) continue;
        if (it.zeta[l] != zprev) {
          zprev = it.zeta[l];
          e = std::exp(-zprev * r);
        }
        rho += it.norm[l] * intpower(r, it.n[l]) * e * sv;
      }
    }
    val[0] = rho;
    return;
  }
  const bool lap = kind <= 4;
  const int nder = lap ? 2 : 1;
  float acc[3] = {};
  float lapl = 0.f;
  float g[10];
  if (kind != 4) {
    const float f[3] = {it.pc * tab(cv, r) / fourpi, it.pc * tab(cd, r) / fourpi,
                        it.pc * tab(cd + RhoTabPoints, r) / fourpi};
    cart(v, r, f, nder, g);
    if (lap)
      lapl += g[4] + g[5] + g[6];
    else
      for (int i = 0; i < 3; ++i) acc[i] += g[1 + i];
  }
  const float s3 = it.pv * k * k * k / fourpi;
  // By the chain rule each derivative with respect to r brings one more factor kappa.
  const float f[3] = {s3 * tab(vv, kr), s3 * k * tab(vd, kr), s3 * k * k * tab(vd + RhoTabPoints, kr)};
  cart(v, r, f, nder, g);
  if (lap)
    lapl += g[4] + g[5] + g[6];
  else
    for (int i = 0; i < 3; ++i) acc[i] += g[1 + i];
  // The same limit as in cart: at the nucleus the deformation terms are left out, since the
  // harmonics have no direction there.
  if (harmonics && r > 0.0001f) {
    // per order the sum S of population x function with its derivatives; the product rule
    // R lap(S) + 2 grad(R).grad(S) + S lap(R), or R grad(S) + S grad(R)
    float sl[80];
    // Each order fills ten places of sl, laid out like g in cart: value, gradient, then xx, yy, zz
    // and the mixed derivatives.
    spherharmnsum(v, it.pop, sl, lmax, nder, 3);
    for (int l = 0; l <= lmax; ++l) {
      const float* q = &sl[10 * l];
      if (q[0] == 0.f && q[1] == 0.f && q[2] == 0.f && q[3] == 0.f) continue;
      float d[3];
      slaterdensityder(r, it.zeta[l], it.n[l], d);
      for (float& x : d) x *= it.norm[l];
      float gr[10];
      radialder(v[0], v[1], v[2], r, d, nder, gr);
      if (lap)
        lapl += gr[0] * (q[4] + q[5] + q[6]) + 2.f * (gr[1] * q[1] + gr[2] * q[2] + gr[3] * q[3]) +
                q[0] * (gr[4] + gr[5] + gr[6]);
      else
        for (int i = 0; i < 3; ++i) acc[i] += gr[0] * q[1 + i] + q[0] * gr[1 + i];
    }
  }
  if (lap) {
    // The sign makes local concentrations of charge positive.
    val[0] = -lapl;
  } else {
    for (int i = 0; i < 3; ++i) val[i] = acc[i];
  }
}

}  // namespace vorn
