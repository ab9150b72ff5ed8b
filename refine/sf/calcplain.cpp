#include "refine/sf/calcplain.h"
#pragma GCC diagnostic ignored "-Wpsabi"
#pragma GCC optimize("fp-contract=off")

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/symms.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

// Eight atoms at a time: one AVX-512 register of doubles, two of AVX2, four of SSE2. Clang
// refuses vectors wider than the base target's registers as arguments even of inlined
// helpers: four there (each lane's arithmetic is the same). The closing sums run on four
// lanes where the processor has no AVX-512: on eight, their polynomials spill registers.
#if defined(__clang__)
constexpr int Lanes = 4;
#else
constexpr int Lanes = 8;
#endif
constexpr int NarrowLanes = 4;

// The vectors of L lanes.
template <int L>
struct Vec {
  typedef double d __attribute__((vector_size(8 * L)));
  typedef float f __attribute__((vector_size(4 * L)));
  typedef long long l __attribute__((vector_size(8 * L)));
  typedef unsigned long long u __attribute__((vector_size(8 * L)));
  typedef int i __attribute__((vector_size(4 * L)));
  typedef unsigned char b __attribute__((vector_size(L)));
};
typedef Vec<Lanes>::d vd;
typedef Vec<Lanes>::f vf;
typedef Vec<Lanes>::l vl;
typedef Vec<Lanes>::u vu;
typedef Vec<Lanes>::i vi;
typedef Vec<Lanes>::b vb;

// The vectors of as many lanes as the vector of doubles D.
template <class D>
using VecOf = Vec<int(sizeof(D) / sizeof(double))>;

template <class V, class S>
__attribute__((always_inline)) inline V splatof(S a) {
  V v;
  for (int k = 0; k < int(sizeof v / sizeof v[0]); ++k) v[k] = a;
  return v;
}
__attribute__((always_inline)) inline vd splat(double a) { return splatof<vd>(a); }
__attribute__((always_inline)) inline vf splatf(float a) { return splatof<vf>(a); }

template <class D = vd>
__attribute__((always_inline)) inline D load(const double* p) {
  D v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class D>
__attribute__((always_inline)) inline void store(double* p, D v) {
  std::memcpy(p, &v, sizeof v);
}

// Round to the nearest integer: the integer in the low bits of the result's pattern.
constexpr double Magic = 6755399441055744.0;  // 1.5 * 2^52

// sin and cos of the phase from those of its remainder in quadrant k: swapped in the odd
// quadrants, their signs by the quadrant (bit operations only).
template <class D, class U>
__attribute__((always_inline)) inline void quadrant(U k, D s, D c, D& sn, D& cs) {
  const U one = splatof<U>(1ull), two = splatof<U>(2ull);
  const U swap = -(k & one);  // all bits set for odd quadrants
  const U sb = (U)s, cb = (U)c;
  const U sn0 = (cb & swap) | (sb & ~swap), cs0 = (sb & swap) | (cb & ~swap);
  sn = (D)(sn0 ^ ((k & two) << 62));
  cs = (D)(cs0 ^ (((k + one) & two) << 62));
}

// sin and cos of the phases: the reduction and the polynomials of sincosphase.
__attribute__((always_inline)) inline void sincosv(vd x, vd& sn, vd& cs) {
  const vd qm = x * splat(0.6366197723675814) + splat(Magic);
  const vu k = (vu)qm;
  const vd kd = qm - splat(Magic);
  const vd r = (x - kd * splat(1.5707963267341256)) - kd * splat(6.077100506506192e-11);
  const vd r2 = r * r;
  const vd s = r * (splat(1.) + r2 * (splat(-1. / 6) + r2 * (splat(1. / 120) + r2 * (splat(-1. / 5040) + r2 * (splat(1. / 362880) + r2 * splat(-1. / 39916800))))));
  const vd c = splat(1.) + r2 * (splat(-0.5) + r2 * (splat(1. / 24) + r2 * (splat(-1. / 720) + r2 * (splat(1. / 40320) + r2 * (splat(-1. / 3628800) + r2 * splat(1. / 479001600))))));
  quadrant(k, s, c, sn, cs);
}

// e^x of the arguments in double precision (below one unit in the last place), x clamped to
// +-708.
__attribute__((always_inline)) inline vd expv(vd x) {
  x = x < splat(-708.) ? splat(-708.) : x;
  x = x > splat(708.) ? splat(708.) : x;
  const vd nm = x * splat(1.4426950408889634) + splat(Magic);
  const vl n = (vl)nm - (vl)splat(Magic);
  const vd nd = nm - splat(Magic);
  const vd r = (x - nd * splat(0.6931471803691238)) - nd * splat(1.9082149292705877e-10);
  vd p = splat(1. / 6227020800.);
  const double c[13] = {1. / 479001600, 1. / 39916800, 1. / 3628800, 1. / 362880, 1. / 40320, 1. / 5040,
                        1. / 720, 1. / 120, 1. / 24, 1. / 6, 0.5, 1., 1.};
#pragma GCC unroll 13
  for (double ck : c) p = p * r + splat(ck);
  const vl bias = splatof<vl>(1023ll);
  return p * (vd)((vu)(n + bias) << 52);
}

// The operators of one reflection as the kernels read them.
struct OpTerms {
  double h[3], tp;
  float hf[3], c[6];
};

void opterms(const Ind& I, int nsymm, OpTerms* ops) {
  for (int j = 1; j <= nsymm; ++j) {
    const int sl = I.slot(j, 1);
    OpTerms& o = ops[j - 1];
    for (int k = 0; k < 3; ++k) {
      o.h[k] = I.hr[k][sl];
      o.hf[k] = I.hr[k][sl];
    }
    o.tp = I.tphase[j - 1];
    const float* ct = I.coef.data() + static_cast<size_t>(sl) * MaxAnhCoef - 1;
    for (int k = 0; k < 6; ++k) o.c[k] = ct[5 + k];
  }
}

// Phase, thermal factor and their cosine and sine parts of operator o for the atoms of a
// block: T cos(phase) f and T sin(phase) f, and T, each times the site mask.
struct OpTerm {
  vd aop, bop, tm;
};
__attribute__((always_inline)) inline OpTerm opterm(const OpTerms& o, vd x, vd y, vd z, const vf* b, vd fm, vd mk) {
  const vd ph = splat(o.tp) + ((x * splat(o.h[0]) + y * splat(o.h[1])) + z * splat(o.h[2]));
  vf e = splatf(0.f);
#pragma GCC unroll 6
  for (int k = 0; k < 6; ++k) e -= b[k] * splatf(o.c[k]);
  const vd T = __builtin_convertvector(__builtin_convertvector(expv(__builtin_convertvector(e, vd)), vf), vd);
  vd sn, cs;
  sincosv(ph, sn, cs);
  return {(T * cs) * fm * mk, (T * sn) * fm * mk, T * mk};
}

// The phases and thermal exponents of the closing sums, as opterm rounds them, the exponents
// clamped to +-708 for expquick: per operator a row of n of each, of the first m atoms (rounded
// up to L, at most n), L atoms at a time.
template <int L>
__attribute__((always_inline)) inline void opphasesof(const OpTerms* ops, int nsymm, int n, int m, const double* x,
                                                      const double* y, const double* z, const float* beta,
                                                      double* phase, double* expo) {
  typedef typename Vec<L>::d D;
  typedef typename Vec<L>::f F;
  for (int j = 0; j < nsymm; ++j) {
    const OpTerms& o = ops[j];
    const D h0 = splatof<D>(o.h[0]), h1 = splatof<D>(o.h[1]), h2 = splatof<D>(o.h[2]), tp = splatof<D>(o.tp);
    F c[6];
    for (int k = 0; k < 6; ++k) c[k] = splatof<F>(o.c[k]);
    for (int a = 0; a < m; a += L) {
      const D ph = tp + ((load<D>(x + a) * h0 + load<D>(y + a) * h1) + load<D>(z + a) * h2);
      F e = splatof<F>(0.f);
#pragma GCC unroll 6
      for (int k = 0; k < 6; ++k) {
        F b;
        std::memcpy(&b, beta + static_cast<size_t>(k) * n + a, sizeof b);
        e -= b * c[k];
      }
      store(phase + static_cast<size_t>(j) * n + a, ph);
      D ed = __builtin_convertvector(e, D);
      ed = ed < splatof<D>(-708.) ? splatof<D>(-708.) : ed;
      ed = ed > splatof<D>(708.) ? splatof<D>(708.) : ed;
      store(expo + static_cast<size_t>(j) * n + a, ed);
    }
  }
}

// The closing sums run on Lanes lanes with AVX-512 (its clone alone is called), else on four.
bool widelanes() {
  static const bool wide = __builtin_cpu_supports("avx512f");
  return wide;
}

__attribute__((target_clones("arch=x86-64-v4", "default")))
void opphaseswide(const OpTerms* ops, int nsymm, int n, int m, const double* x, const double* y, const double* z,
                  const float* beta, double* phase, double* expo) {
  opphasesof<Lanes>(ops, nsymm, n, m, x, y, z, beta, phase, expo);
}

__attribute__((target_clones("arch=x86-64-v3", "default")))
void opphasesnarrow(const OpTerms* ops, int nsymm, int n, int m, const double* x, const double* y, const double* z,
                    const float* beta, double* phase, double* expo) {
  opphasesof<NarrowLanes>(ops, nsymm, n, m, x, y, z, beta, phase, expo);
}

// The polynomials of the closing sums are free to fuse their steps: Estrin's scheme with fused
// multiply-adds where the target has them, for shorter chains of dependent steps; the error
// stays at that of double rounding.
#if !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("fp-contract=fast")
#endif

// sincosv with its polynomials by Estrin's scheme.
template <class D>
__attribute__((always_inline)) inline void sincosquick(D x, D& sn, D& cs) {
  typedef typename VecOf<D>::u U;
  const D qm = x * splatof<D>(0.6366197723675814) + splatof<D>(Magic);
  const U k = (U)qm;
  const D kd = qm - splatof<D>(Magic);
  const D r = (x - kd * splatof<D>(1.5707963267341256)) - kd * splatof<D>(6.077100506506192e-11);
  const D r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  const D s = r * ((splatof<D>(1.) + r2 * splatof<D>(-1. / 6)) +
                   (splatof<D>(1. / 120) + r2 * splatof<D>(-1. / 5040)) * r4 +
                   (splatof<D>(1. / 362880) + r2 * splatof<D>(-1. / 39916800)) * r8);
  const D c = (splatof<D>(1.) + r2 * splatof<D>(-0.5)) + (splatof<D>(1. / 24) + r2 * splatof<D>(-1. / 720)) * r4 +
              ((splatof<D>(1. / 40320) + r2 * splatof<D>(-1. / 3628800)) + r4 * splatof<D>(1. / 479001600)) * r8;
  quadrant(k, s, c, sn, cs);
}

// expv of x within +-708 with its polynomial by Estrin's scheme.
template <class D>
__attribute__((always_inline)) inline D expquick(D x) {
  typedef typename VecOf<D>::l L;
  typedef typename VecOf<D>::u U;
  const D nm = x * splatof<D>(1.4426950408889634) + splatof<D>(Magic);
  const L n = (L)nm - (L)splatof<D>(Magic);
  const D nd = nm - splatof<D>(Magic);
  const D r = (x - nd * splatof<D>(0.6931471803691238)) - nd * splatof<D>(1.9082149292705877e-10);
  const D r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  const D q0 = splatof<D>(1.) + r, q1 = splatof<D>(0.5) + r * splatof<D>(1. / 6),
          q2 = splatof<D>(1. / 24) + r * splatof<D>(1. / 120), q3 = splatof<D>(1. / 720) + r * splatof<D>(1. / 5040),
          q4 = splatof<D>(1. / 40320) + r * splatof<D>(1. / 362880),
          q5 = splatof<D>(1. / 3628800) + r * splatof<D>(1. / 39916800),
          q6 = splatof<D>(1. / 479001600) + r * splatof<D>(1. / 6227020800.);
  const D s0 = q0 + q1 * r2, s1 = q2 + q3 * r2, s2 = q4 + q5 * r2;
  const D p = (s0 + s1 * r4) + (s2 + q6 * r4) * r8;
  const L bias = splatof<L>(1023ll);
  return p * (D)((U)(n + bias) << 52);
}

// The sums over the operators of the block at a: with Flat, a block of isotropic atoms (and
// padding), whose exponents are 0 and whose T is exactly 1, without the exponentials.
template <bool Flat, class D>
__attribute__((always_inline)) inline void opsumblock(int nsymm, int n, int a, const double* phase,
                                                      const double* expo, const double* mask, D fm, D& sa, D& sb,
                                                      D& tmx) {
  typedef typename VecOf<D>::f F;
  for (int j = 0; j < nsymm; ++j) {
    const size_t at = static_cast<size_t>(j) * n + a;
    // T times the mask of 0 and 1 first: the same products.
    const D T = Flat ? splatof<D>(1.)
                     : __builtin_convertvector(__builtin_convertvector(expquick(load<D>(expo + at)), F), D);
    const D tm = T * load<D>(mask + at);
    D sn, cs;
    sincosquick(load<D>(phase + at), sn, cs);
    sa = sa + (tm * cs) * fm;
    sb = sb + (tm * sn) * fm;
    tmx = tm > tmx ? tm : tmx;
  }
}

// Per atom the sums over the operators in their order, from the phases and exponents of
// opphases, with f by type (fd from type 0), times the atom factor g: the shares ata and atb of
// A and B (atb 0 with the inversion implied), the largest T, and in ok 1 where the type is known
// and T at most 1000, else 0. flat marks the blocks of Lanes isotropic atoms. The first m atoms
// (rounded up to L), L at a time.
template <int L>
__attribute__((always_inline)) inline void opsumsof(int nsymm, int n, int m, const double* phase, const double* expo,
                                                    const int* type, const double* fd, const double* mask,
                                                    const unsigned char* flat, const float* g, bool implied,
                                                    float* ata, float* atb, double* tmax, unsigned char* ok) {
  typedef typename Vec<L>::d D;
  typedef typename Vec<L>::f F;
  typedef typename Vec<L>::l Q;
  for (int a = 0; a < m; a += L) {
    typename Vec<L>::i tv;
    std::memcpy(&tv, type + a, sizeof tv);
    D fm;
    for (int k = 0; k < L; ++k) fm[k] = fd[tv[k]];
    D sa = splatof<D>(0.), sb = splatof<D>(0.), tmx = splatof<D>(0.);
    if (flat[a / Lanes])
      opsumblock<true>(nsymm, n, a, phase, expo, mask, fm, sa, sb, tmx);
    else
      opsumblock<false>(nsymm, n, a, phase, expo, mask, fm, sa, sb, tmx);
    F ga;
    std::memcpy(&ga, g + a, sizeof ga);
    const F shb = implied ? splatof<F>(0.f) : ga * __builtin_convertvector(sb, F);
    const F sha = ga * __builtin_convertvector(sa, F);
    std::memcpy(ata + a, &sha, sizeof sha);
    std::memcpy(atb + a, &shb, sizeof shb);
    store(tmax + a, tmx);
    const Q keep = (tmx <= splatof<D>(1000.)) & __builtin_convertvector(tv != 0, Q);
    const typename Vec<L>::b okb = __builtin_convertvector(keep & splatof<Q>(1ll), typename Vec<L>::b);
    std::memcpy(ok + a, &okb, sizeof okb);
  }
}

__attribute__((target_clones("arch=x86-64-v4", "default")))
void opsumswide(int nsymm, int n, int m, const double* phase, const double* expo, const int* type, const double* fd,
                const double* mask, const unsigned char* flat, const float* g, bool implied, float* ata, float* atb,
                double* tmax, unsigned char* ok) {
  opsumsof<Lanes>(nsymm, n, m, phase, expo, type, fd, mask, flat, g, implied, ata, atb, tmax, ok);
}

__attribute__((target_clones("arch=x86-64-v3", "default")))
void opsumsnarrow(int nsymm, int n, int m, const double* phase, const double* expo, const int* type,
                  const double* fd, const double* mask, const unsigned char* flat, const float* g, bool implied,
                  float* ata, float* atb, double* tmax, unsigned char* ok) {
  opsumsof<NarrowLanes>(nsymm, n, m, phase, expo, type, fd, mask, flat, g, implied, ata, atb, tmax, ok);
}

#if !defined(__clang__)
#pragma GCC pop_options
#endif

// The same sums with the derivatives by the position (places 2..4) and the ADPs (5..10) of
// each atom, summed over the operators in their order in the arithmetic of calc's loop: da
// and db hold nine rows of n.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
void opderivs(const OpTerms* ops, int nsymm, int n, const double* x, const double* y, const double* z,
              const float* beta, const double* f, const double* mask, double* suma, double* sumb,
              double* tmax, float* da, float* db) {
  for (int a = 0; a < n; a += Lanes) {
    const vd xa = load(x + a), ya = load(y + a), za = load(z + a), fm = load(f + a);
    vf b[6];
    for (int k = 0; k < 6; ++k) std::memcpy(&b[k], beta + static_cast<size_t>(k) * n + a, sizeof b[k]);
    vd sa = splat(0.), sb = splat(0.), tmx = splat(0.);
    vf ra[9], rb[9];
    for (int k = 0; k < 9; ++k) ra[k] = rb[k] = splatf(0.f);
    for (int j = 0; j < nsymm; ++j) {
      const OpTerms& o = ops[j];
      const OpTerm t = opterm(o, xa, ya, za, b, fm, load(mask + static_cast<size_t>(j) * n + a));
      sa = sa + t.aop;
      sb = sb + t.bop;
      tmx = t.tm > tmx ? t.tm : tmx;
      const vf af = __builtin_convertvector(t.aop, vf), bf = __builtin_convertvector(t.bop, vf);
      for (int k = 0; k < 3; ++k) {
        ra[k] -= bf * splatf(o.hf[k]);
        rb[k] += af * splatf(o.hf[k]);
      }
      for (int k = 0; k < 6; ++k) {
        ra[3 + k] -= af * splatf(o.c[k]);
        rb[3 + k] -= bf * splatf(o.c[k]);
      }
    }
    store(suma + a, sa);
    store(sumb + a, sb);
    store(tmax + a, tmx);
    for (int k = 0; k < 9; ++k) {
      std::memcpy(da + static_cast<size_t>(k) * n + a, &ra[k], sizeof ra[k]);
      std::memcpy(db + static_cast<size_t>(k) * n + a, &rb[k], sizeof rb[k]);
    }
  }
}

}  // namespace

namespace {

const float* const* floatfields() {
  static const float* const f[] = {cm4.AtX.data(), cm4.Beta.data(), cm4.Ai.data()};
  return f;
}
const int* const* intfields() {
  static const int* const f[] = {cm4.AtType.data(), cm4.AdpType.data(), cm4.AdpExtra.data(), cm4.MultOrder.data(),
                                 cm4.AtPhase.data(), cm4.AtPart.data(), symms.NSiteOp.data()};
  return f;
}
constexpr int FloatWidth[3] = {3, 6, 1};
constexpr int NIntFields = 7;

void modelhead(int nat, int kp, int nsymm, bool implied, const Ind& I, float* h) {
  const float v[7] = {float(nat), float(kp), float(nsymm), implied ? 1.f : 0.f, float(I.partflag(1)),
                      metrics.CellVolume(1, 1), metrics.CellVolume(1, kp)};
  std::memcpy(h, v, sizeof v);
}

// Site operator numbers of atom i in the order the sums use them.
void siteops(int i, int nsymm, bool implied, int* out) {
  const int* list = symms.SiteOpList.col(i);
  for (int j = 1; j <= nsymm; ++j) out[j - 1] = list[implied ? 2 * j - 2 : j - 1];
}

unsigned passserial = 0;
bool passopen = false;

bool samemodel(const PlainSums::ModelCopy& c, int nat, int kp, int nsymm, bool implied, const Ind& I) {
  float h[7];
  modelhead(nat, kp, nsymm, implied, I, h);
  if (c.head.size() != 7 || std::memcmp(h, c.head.data(), sizeof h) != 0) return false;
  if (passopen && c.pass == passserial) return true;
  const std::vector<float>* copies[3] = {&c.atx, &c.beta, &c.ai};
  for (int k = 0; k < 3; ++k)
    if (std::memcmp(floatfields()[k], copies[k]->data(), sizeof(float) * FloatWidth[k] * nat) != 0) return false;
  const int* w = c.words.data();
  for (int k = 0; k < NIntFields; ++k, w += nat)
    if (std::memcmp(intfields()[k], w, sizeof(int) * nat) != 0) return false;
  int ops[MaxSymmVariant];
  for (int i = 1; i <= nat; ++i, w += nsymm) {
    siteops(i, nsymm, implied, ops);
    if (std::memcmp(ops, w, sizeof(int) * nsymm) != 0) return false;
  }
  return true;
}

void copymodel(PlainSums::ModelCopy& c, int nat, int kp, int nsymm, bool implied, const Ind& I) {
  c.head.resize(7);
  modelhead(nat, kp, nsymm, implied, I, c.head.data());
  std::vector<float>* copies[3] = {&c.atx, &c.beta, &c.ai};
  for (int k = 0; k < 3; ++k) copies[k]->assign(floatfields()[k], floatfields()[k] + FloatWidth[k] * nat);
  c.words.resize(static_cast<size_t>(NIntFields + nsymm) * nat);
  int* w = c.words.data();
  for (int k = 0; k < NIntFields; ++k, w += nat) std::memcpy(w, intfields()[k], sizeof(int) * nat);
  for (int i = 1; i <= nat; ++i, w += nsymm) siteops(i, nsymm, implied, w);
}

void gather(int nat, int kp, int nsymm, bool implied, PlainSums& s) {
  s.atom.clear();
  s.maxtype = 0;
  for (int i = 1; i <= nat; ++i) {
    const int order = cm4.AdpType(i) < 1 ? 2 : cm4.AdpType(i);
    const int isw = cm4.AtPart(i) > 0 ? cm4.AtPart(i) : 1;
    if (cm4.Ai(i) != 0.f && cm4.AtPhase(i) == kp && isw == 1 && order <= 2 && cm4.MultOrder(i) < 1 &&
        cm4.AdpExtra(i) != 1) {
      s.atom.push_back(i);
      s.maxtype = std::max(s.maxtype, cm4.AtType(i));
    }
  }
  const int used = static_cast<int>(s.atom.size());
  const int n = (used + Lanes - 1) / Lanes * Lanes;
  for (auto* v : {&s.x, &s.y, &s.z, &s.f, &s.suma, &s.sumb, &s.tmax}) v->assign(n, 0.);
  s.beta.assign(static_cast<size_t>(6) * n, 0.f);
  s.mask.assign(static_cast<size_t>(nsymm) * n, 0.);
  s.type.assign(n, 0);
  s.g0.assign(n, 0.f);
  s.biso.assign(n, 0.f);
  s.isoatoms.clear();
  s.flat.assign(n / Lanes, 1);
  const float v1 = metrics.CellVolume(1, 1), vi = metrics.CellVolume(1, kp);
  const float volratio = vi > 0.f && v1 > 0.f ? v1 / vi : 1.f;
  s.slot.assign(nat, 0);
  s.inorder = used == nat;
  for (int a = 0; a < used; ++a) {
    const int i = s.atom[a];
    s.slot[i - 1] = a;
    s.x[a] = cm4.AtX(1, i);
    s.y[a] = cm4.AtX(2, i);
    s.z[a] = cm4.AtX(3, i);
    // An isotropic atom's factor comes with the atom factor: its exponent here is 0.
    if (cm4.AdpType(i) == 1) {
      s.biso[a] = cm4.Beta(1, i);
      s.isoatoms.push_back(a);
    } else {
      for (int k = 0; k < 6; ++k) s.beta[static_cast<size_t>(k) * n + a] = cm4.Beta(k + 1, i);
      s.flat[a / Lanes] = 0;
    }
    s.type[a] = cm4.AtType(i) >= 1 && cm4.AtType(i) <= MaxAtType ? cm4.AtType(i) : 0;
    s.g0[a] = volratio * cm4.Ai(i) * static_cast<float>(symms.NSiteOp(i) > 0 ? symms.NSiteOp(i) : 1);
    for (int j = 1; j <= nsymm; ++j)
      s.mask[static_cast<size_t>(j - 1) * n + a] = symms.SiteOpList(implied ? 2 * j - 1 : j, i) < 0 ? 0. : 1.;
  }
}

}  // namespace

void sfpassopen() {
  ++passserial;
  if (passserial == 0) ++passserial;
  passopen = true;
}

void sfpassrenew() {
  if (passopen) sfpassopen();
}

void sfpassclose() { passopen = false; }

void calcplain(SfWork& w, int nat, int kp, PlainSums& s, bool derivatives) {
  const bool implied = symm.ICentro == 1;
  const int nsymm = symm.NSymm;
  if (!samemodel(s.copy, nat, kp, nsymm, implied, *w.ind)) {
    gather(nat, kp, nsymm, implied, s);
    copymodel(s.copy, nat, kp, nsymm, implied, *w.ind);
  }
  s.copy.pass = passopen ? passserial : 0;
  // A part left out of the reflection leaves every atom to the full loop.
  const int used = w.ind->partflag(1) != 0 ? static_cast<int>(s.atom.size()) : 0;
  const int n = static_cast<int>(s.x.size());
  // Scattering factor and ratios of each type at this reflection.
  const int ntypes = std::min(s.maxtype, MaxAtType);
  s.ft.resize(MaxAtType);
  s.rt.resize(MaxAtType);
  s.f0rt.resize(MaxAtType);
  float* ft = s.ft.data();
  float* rt = s.rt.data();
  float* f0rt = s.f0rt.data();
  for (int t = 1; t <= ntypes; ++t) {
    const float f0 = (*w.f0)(t);
    float fp, fpp;
    anomalousparts(w, t, kp, fp, fpp);
    const float f = f0 + fp;
    ft[t - 1] = f;
    rt[t - 1] = f != 0.f ? fpp / f : 0.f;
    f0rt[t - 1] = f != 0.f ? f0 / f : 0.f;
  }
  // f by type from 0, with 0 for a type out of range.
  double fd[MaxAtType + 1];
  fd[0] = 0.;
  for (int t = 1; t <= ntypes; ++t) fd[t] = ft[t - 1];
  OpTerms ops[MaxSymmVariant];
  opterms(*w.ind, nsymm, ops);
  s.plain.assign(nat, 0);
  if (derivatives) {
    for (int a = 0; a < used; ++a) s.f[a] = fd[s.type[a]];
    s.da.resize(static_cast<size_t>(9) * n);
    s.db.resize(static_cast<size_t>(9) * n);
    opderivs(ops, nsymm, n, s.x.data(), s.y.data(), s.z.data(), s.beta.data(), s.f.data(), s.mask.data(),
             s.suma.data(), s.sumb.data(), s.tmax.data(), s.da.data(), s.db.data());
    for (int a = 0; a < used; ++a) {
      const int t = s.type[a];
      if (!(s.tmax[a] <= 1000.) || t < 1 || t > ntypes) continue;
      s.plain[s.atom[a] - 1] = 1;
    }
    return;
  }
  s.phase.resize(static_cast<size_t>(nsymm) * n);
  s.expo.resize(static_cast<size_t>(nsymm) * n);
  const auto phases = widelanes() ? opphaseswide : opphasesnarrow;
  phases(ops, nsymm, n, used, s.x.data(), s.y.data(), s.z.data(), s.beta.data(), s.phase.data(), s.expo.data());
  // The atom factors, with the isotropic thermal factor at this reflection.
  s.g.assign(s.g0.begin(), s.g0.end());
  const float sq = w.refl->sinthlq;
  for (int a : s.isoatoms)
    if (a < used) s.g[a] *= static_cast<float>(std::exp(static_cast<double>(-sq * s.biso[a])));
  s.ata.resize(n);
  s.atb.resize(n);
  s.ok.resize(n);
  const auto sums = widelanes() ? opsumswide : opsumsnarrow;
  sums(nsymm, n, used, s.phase.data(), s.expo.data(), s.type.data(), fd, s.mask.data(), s.flat.data(), s.g.data(),
       implied, s.ata.data(), s.atb.data(), s.tmax.data(), s.ok.data());
  if (used == 0) return;
  if (s.inorder) {
    std::memcpy(s.plain.data(), s.ok.data(), nat);
  } else {
    // Through plain pointers: the byte stores of the flags would reload the vectors' ones.
    unsigned char* plain = s.plain.data();
    const int* atom = s.atom.data();
    const unsigned char* ok = s.ok.data();
    for (int a = 0; a < used; ++a) plain[atom[a] - 1] = ok[a];
  }
}

int addplainrun(const PlainSums& s, int i, int nat, bool implied, PlainTotals& t, float* anom) {
  const unsigned char* plain = s.plain.data();
  const void* stop = std::memchr(plain + i - 1, 0, static_cast<size_t>(nat - i + 1));
  const int end = stop ? static_cast<int>(static_cast<const unsigned char*>(stop) - plain) + 1 : nat + 1;
  const int a0 = s.slot[i - 1], a1 = a0 + (end - i);
  const float *ata = s.ata.data(), *atb = s.atb.data(), *rt = s.rt.data(), *f0rt = s.f0rt.data();
  const int* type = s.type.data();
  double A = t.A, A0 = t.A0, SumAr = t.SumAr;
  for (int a = a0; a < a1; ++a) {
    const float r = rt[type[a] - 1];
    A += ata[a];
    A0 += ata[a] * f0rt[type[a] - 1];
    SumAr += ata[a] * r;
    anom[i - 1 + (a - a0)] = r;
  }
  t.A = A;
  t.A0 = A0;
  t.SumAr = SumAr;
  if (!implied) {
    double B = t.B, B0 = t.B0, SumBr = t.SumBr;
    for (int a = a0; a < a1; ++a) {
      B += atb[a];
      B0 += atb[a] * f0rt[type[a] - 1];
      SumBr += atb[a] * rt[type[a] - 1];
    }
    t.B = B;
    t.B0 = B0;
    t.SumBr = SumBr;
  }
  return end;
}

}  // namespace vorn
