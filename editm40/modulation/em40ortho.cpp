/*
 * Moves modulation amplitudes between the harmonic functions and a basis suited to an interval of
 * width delta around x40, over which the harmonics are not orthogonal. setorm supplies the matrix
 * of their inner products, from which em40updateortho picks a sufficiently independent subset,
 * refitting the atom through em40recalcortho when the choice changes. recalcorthopar combines the
 * same matrix with the coefficients from mator and hands the product to trdoorm, which rewrites
 * the amplitudes. Functions are numbered from 1 throughout, and amplitudes are held as n
 * components per wave. A wave count changes together with the atom's key record, through setwaves.
 */
#include "editm40/modulation/em40ortho.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/atoms/ktat.h"
#include "crystal/model/ortho.h"
#include "crystal/modulation/setor.h"
#include "crystal/model/waves.h"
#include "editm40/records/em40resizeatomkeys.h"
#include "platform/blocks/konst.h"
#include "platform/maths/anhk.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "platform/maths/products.h"
#include "platform/maths/smi.h"

namespace vorn {

namespace {

constexpr int NF = OrthoOrder;  // 65

// csprod code of function j (1..65).
int code(int j) {
  // The constant fits the cosine pattern 2k + 1 with k = 0. For a wave with coefficient 3 the sine
  // has code 6 and the cosine 7.
  if (j == 1) return 1;
  const int w = j / 2, i = j % 2;
  return 2 * waves.KWave(1, w, metrics.KPhase) + i;
}

// Address of the first static component of a kind, the others following it in memory. Kinds start
// at 2 here, and whatever is not listed falls to F6.
float* staticof(int kind, int i) {
  switch (kind) {
    case 2: return &cm4.AtX(1, i);
    case 3: return &cm4.Beta(1, i);
    case 4: return &cm4.C3(1, i);
    case 5: return &cm4.D4(1, i);
    case 6: return &cm4.E5(1, i);
    default: return &cm4.F6(1, i);
  }
}

// Value of function j at x.
double fvalue(int j, double x) {
  if (j == 1) return 1.;
  // Only the first coefficient of a wave enters, so the functions depend on a single internal
  // coordinate.
  const double arg = kTwoPi * waves.KWave(1, j / 2, metrics.KPhase) * x;
  return j % 2 == 0 ? std::sin(arg) : std::cos(arg);
}

// New wave count of one kind, the key record resized with it.
void setwaves(int ia, int kind, int nw) {
  if (cm4.NWave(ia, kind) == nw) return;
  int counts[MaxModKind];
  // The resize takes the counts of all kinds together, so the unchanged ones must be passed along
  // with the new one.
  for (int k = 1; k <= MaxModKind; ++k) counts[k - 1] = cm4.NWave(ia, k);
  counts[kind - 1] = nw;
  // The count is stored only after a successful resize, otherwise it would disagree with the
  // record.
  if (em40resizeatomkeys(ia, cm4.AdpType(ia), cm4.AdpExtra(ia), cm4.MultOrder(ia), counts)) cm4.NWave(ia, kind) = nw;
}

}  // namespace

void setorm(float x40, float delta, float* g, int ia) {
  const float xa = x40 - 0.5f * delta, xb = x40 + 0.5f * delta;
  for (int j = 1; j <= NF; ++j)
    for (int k = 1; k <= j; ++k) {
      // An interval of zero width gives a zero matrix instead of a division by zero.
      const float v = delta != 0.f ? csprod(code(j), code(k), xa, xb, ia) / delta : 0.f;
      g[(k - 1) * NF + j - 1] = g[(j - 1) * NF + k - 1] = v;
    }
}

void em40recalcortho(float x40, float delta, float* a, float* s, float* c, int n, int& nw, int nwo, int fun,
                     const int* sel, int& ierr) {
  ierr = 0;
  int h = nw, hw = nwo;
  // The special function occupies the last wave of both counts and takes no part in the harmonic
  // fit.
  if (fun != 0) {
    --h;
    --hw;
  }
  // A constant and a sine and cosine per wave are needed. The scan stops at the q-th chosen
  // function and keeps its number in m: for hw = 2 and the choice 1, 2, 3, 5, 6, q is 5 and m is
  // 6.
  const int q = 2 * hw + 1;
  int m = 0, count = 0;
  for (int j = 1; j <= NF && count < q; ++j)
    if (sel[j - 1] != 0) {
      ++count;
      m = j;
    }
  if (count < q) {
    ierr = 1;
    return;
  }
  // The harmonic waves must reach up to function m, even where functions in between are not
  // chosen. With m = 6 that makes 3 waves, or 4 with a special function.
  const int nwnew = m / 2 + (fun != 0 ? 1 : 0);
  if (fun != 0 && nwnew != h + 1)
    for (int k = 0; k < n; ++k) {
      s[(nwnew - 1) * n + k] = s[h * n + k];
      c[(nwnew - 1) * n + k] = c[h * n + k];
    }
  // Least squares over 100 points of the interval with the chosen functions among 1..m.
  std::vector<int> use;
  for (int j = 1; j <= m; ++j)
    if (sel[j - 1] != 0) use.push_back(j);
  const int nu = static_cast<int>(use.size());
  // nm is a packed lower triangle with element (u, v), v <= u, at u(u + 1)/2 + v, counted from 0,
  // so (2, 1) is at 4. rhs holds nu values for each component in turn.
  std::vector<double> nm(static_cast<std::size_t>(nu * (nu + 1) / 2), 0.), rhs(static_cast<std::size_t>(nu * n), 0.),
      w(static_cast<std::size_t>(nu)), f(static_cast<std::size_t>(nu));
  for (int p = 1; p <= 100; ++p) {
    // The points start at the left end of the interval and stop one step short of the right end.
    const double x = x40 - 0.5 * delta + (p - 1) * delta / 100.;
    for (int u = 0; u < nu; ++u) f[static_cast<std::size_t>(u)] = fvalue(use[static_cast<std::size_t>(u)], x);
    for (int u = 0; u < nu; ++u)
      for (int v = 0; v <= u; ++v) nm[static_cast<std::size_t>(u * (u + 1) / 2 + v)] += f[static_cast<std::size_t>(u)] * f[static_cast<std::size_t>(v)];
    for (int k = 0; k < n; ++k) {
      // The old curve is evaluated from all its harmonics, chosen or not, so the fit reproduces
      // the previous modulation as closely as the new functions allow.
      double y = a[k];
      for (int wv = 1; wv <= h; ++wv) {
        const double arg = kTwoPi * waves.KWave(1, wv, metrics.KPhase) * x;
        y += s[(wv - 1) * n + k] * std::sin(arg) + c[(wv - 1) * n + k] * std::cos(arg);
      }
      for (int u = 0; u < nu; ++u) rhs[static_cast<std::size_t>(k * nu + u)] += f[static_cast<std::size_t>(u)] * y;
    }
  }
  int ising = 0;
  smi(nm.data(), w.data(), nu, ising);
  nw = nwnew;
  if (ising != 0) return;
  // After smi the packed triangle is used as the inverse, and this reads it as a full symmetric
  // matrix.
  auto el = [&](int u, int v) { return u >= v ? nm[static_cast<std::size_t>(u * (u + 1) / 2 + v)] : nm[static_cast<std::size_t>(v * (v + 1) / 2 + u)]; };
  const int hnew = fun != 0 ? nwnew - 1 : nwnew;
  for (int k = 0; k < n; ++k) {
    // Indexed by function number and zeroed first, so functions that are not chosen end with zero
    // amplitudes rather than old ones.
    std::vector<double> sol(static_cast<std::size_t>(NF + 1), 0.);
    for (int u = 0; u < nu; ++u) {
      double v = 0.;
      for (int t = 0; t < nu; ++t) v += el(u, t) * rhs[static_cast<std::size_t>(k * nu + t)];
      sol[static_cast<std::size_t>(use[static_cast<std::size_t>(u)])] = v;
    }
    a[k] = static_cast<float>(sol[1]);
    for (int wv = 1; wv <= hnew; ++wv) {
      s[(wv - 1) * n + k] = 2 * wv <= NF ? static_cast<float>(sol[static_cast<std::size_t>(2 * wv)]) : 0.f;
      c[(wv - 1) * n + k] = 2 * wv + 1 <= NF ? static_cast<float>(sol[static_cast<std::size_t>(2 * wv + 1)]) : 0.f;
    }
  }
}

void trdoorm(float* a, float* s, float* c, int n, int fun, int& nw, int nwo, const float* r, int ld) {
  const bool special = fun != 0;
  // One wave is given to the special function, which leaves 63 harmonic functions at the input and
  // two fewer at the output.
  const int len = special ? 63 : 65, mout = special ? 2 * nwo - 1 : 2 * nwo + 1;
  const int h = special ? nw - 1 : nw;
  // Without a harmonic wave the amplitudes and nw stay as they are.
  if (h < 1) return;
  auto R = [&](int i, int j) { return r[(j - 1) * ld + i - 1]; };
  for (int k = 0; k < n; ++k) {
    // A copy in function order is needed because s and c are overwritten below while every new
    // amplitude still depends on the old ones.
    std::vector<float> v(static_cast<std::size_t>(len + 1), 0.f);
    v[1] = a[k];
    for (int wv = 1; wv <= h && 2 * wv + 1 <= len; ++wv) {
      v[static_cast<std::size_t>(2 * wv)] = s[(wv - 1) * n + k];
      v[static_cast<std::size_t>(2 * wv + 1)] = c[(wv - 1) * n + k];
    }
    float ss = 0.f, sc = 0.f;
    // The special wave is set aside before the output loop, which may write into its slot. With nw
    // = 5 and nwo = 4 the harmonics fill waves 1 to 3, and the special one goes from 5 to 4.
    if (special) {
      ss = s[(nw - 1) * n + k];
      sc = c[(nw - 1) * n + k];
    }
    float na = 0.f;
    for (int j = 1; j <= len; ++j) na += R(1, j) * v[static_cast<std::size_t>(j)];
    a[k] = na;
    // r has only ld rows, so no more amplitudes than that can be formed.
    for (int rr = 2; rr <= std::min(mout, ld); ++rr) {
      float t = 0.f;
      for (int j = rr; j <= len; ++j) t += R(rr, j) * v[static_cast<std::size_t>(j)];
      if (rr % 2 == 0) s[(rr / 2 - 1) * n + k] = t;
      else c[((rr - 1) / 2 - 1) * n + k] = t;
    }
    if (special && nwo >= 1) {
      s[(nwo - 1) * n + k] = ss;
      c[(nwo - 1) * n + k] = sc;
    }
  }
  nw = nwo;
}

void recalcorthopar() {
  for (int ia = 1; ia <= cm4.NAtInd; ++ia) {
    // A value of zero or less means the atom has no definition, and it is passed over.
    const int d = cm4.OrthoSel(ia);
    if (d <= 0) continue;
    const int lastkind = std::min(std::max(cm4.AdpType(ia), 1) + 1, MaxModKind);
    int nsel = 0;
    for (int j = 1; j <= NF; ++j) nsel += ortho.OrthoUse(j, d) != 0;
    int nmax = 0;
    for (int kind = 2; kind <= lastkind; ++kind) nmax = std::max(nmax, cm4.NWaveOrtho(ia, kind));
    // mator never gets more functions than are selected.
    nmax = std::min(nmax, (nsel - 1) / 2);
    for (int kind = 2; kind <= lastkind; ++kind) cm4.NWaveOrtho(ia, kind) = std::min(cm4.NWaveOrtho(ia, kind), nmax);
    const int nf = 2 * nmax + 1;
    if (nmax < 1) continue;
    std::vector<float> o(static_cast<std::size_t>(nf * nf)), oi(o.size());
    // When mator fails, the amplitudes of this atom stay in their present form.
    if (!mator(ortho.OrthoX40(d), ortho.OrthoDelta(d), &ortho.OrthoUse(1, d), nf, o.data(), oi.data(), ia)) continue;
    // Expanded to nf x 65 with zero columns at the functions not chosen.
    std::vector<float> ox(static_cast<std::size_t>(nf * NF), 0.f);
    int col = 0;
    // Column col of the compact matrix belongs to the col-th chosen function and is moved to that
    // function's own number, so that the product with the full 65 x 65 matrix lines up.
    for (int j = 1; j <= NF && col < nf; ++j) {
      if (ortho.OrthoUse(j, d) == 0) continue;
      for (int rr = 0; rr < nf; ++rr) ox[static_cast<std::size_t>((j - 1) * nf + rr)] = o[static_cast<std::size_t>(col * nf + rr)];
      ++col;
    }
    std::vector<float> g(static_cast<std::size_t>(NF * NF)), rm(static_cast<std::size_t>(nf * NF));
    setorm(ortho.OrthoX40(d), ortho.OrthoDelta(d), g.data(), ia);
    // Coefficients of the orthonormal functions times the inner products of the harmonics give the
    // products between the two bases, which trdoorm expects.
    multm(ox.data(), g.data(), rm.data(), nf, NF, NF);
    for (int kind = 2; kind <= lastkind; ++kind) {
      int nw = cm4.NWave(ia, kind);
      // A kind without a wanted count keeps its present number of waves, still subject to nmax.
      const int want = cm4.NWaveOrtho(ia, kind) > 0 ? cm4.NWaveOrtho(ia, kind) : nw;
      trdoorm(staticof(kind, ia), cm4.WaveSin(kind, 1, ia), cm4.WaveCos(kind, 1, ia), anhk.RankComp(kind), cm4.ModFun(ia, kind),
              nw, std::min(want, nmax), rm.data(), nf);
      setwaves(ia, kind, nw);
    }
  }
}

void em40updateortho(const std::string& name, float x40, float delta, float eps, int* sel, int len) {
  // With the limit this close to 1 every function is accepted, and the routine returns without
  // refitting.
  if (eps >= 0.999f) {
    for (int j = 0; j < NF; ++j) sel[j] = 1;
    return;
  }
  std::vector<int> old(sel, sel + NF);
  // The constant is always chosen, so its absence from the incoming selection must not count as a
  // change.
  old[0] = 1;
  std::string nm = name.substr(0, static_cast<std::size_t>(std::max(len, 0)));
  uprat(nm);
  const int code = ktatmol(nm);
  std::vector<float> g(static_cast<std::size_t>(NF * NF));
  // Atom 0 is passed when the name gives no slot from 1 to 500; the selection is still made, but
  // no refit follows.
  setorm(x40, delta, g.data(), code > 0 && code <= 500 ? code : 0);
  // Inner product scaled to a correlation, so a function with itself gives 1. A function whose
  // norm is not positive is treated as uncorrelated.
  auto C = [&](int j, int k) {
    const float gj = g[static_cast<std::size_t>((j - 1) * NF + j - 1)], gk = g[static_cast<std::size_t>((k - 1) * NF + k - 1)];
    return gj > 0.f && gk > 0.f ? g[static_cast<std::size_t>((k - 1) * NF + j - 1)] / std::sqrt(gj * gk) : 0.f;
  };
  std::vector<int> chosen{1};
  std::vector<float> inv{1.f / C(1, 1)};  // packed inverse of C over the chosen functions
  std::vector<int> nsel(NF, 0);
  nsel[0] = 1;
  for (int j = 2; j <= NF; ++j) {
    const int ns = static_cast<int>(chosen.size());
    std::vector<float> v(static_cast<std::size_t>(ns));
    for (int t = 0; t < ns; ++t) v[static_cast<std::size_t>(t)] = C(chosen[static_cast<std::size_t>(t)], j);
    auto el = [&](int u, int t) { return u >= t ? inv[static_cast<std::size_t>(u * (u + 1) / 2 + t)] : inv[static_cast<std::size_t>(t * (t + 1) / 2 + u)]; };
    // r2 is the squared multiple correlation of function j with the chosen ones. With only the
    // constant chosen it reduces to C(1, j) squared, so a correlation of 0.96 is rejected at eps
    // 0.95.
    double r2 = 0.;
    for (int u = 0; u < ns; ++u)
      for (int t = 0; t < ns; ++t) r2 += v[static_cast<std::size_t>(u)] * el(u, t) * v[static_cast<std::size_t>(t)];
    if (std::sqrt(std::max(r2, 0.)) > eps) continue;
    chosen.push_back(j);
    nsel[static_cast<std::size_t>(j - 1)] = 1;
    const int n2 = ns + 1;
    std::vector<float> cs(static_cast<std::size_t>(n2 * (n2 + 1) / 2)), w(static_cast<std::size_t>(n2));
    for (int u = 0; u < n2; ++u)
      for (int t = 0; t <= u; ++t) cs[static_cast<std::size_t>(u * (u + 1) / 2 + t)] = C(chosen[static_cast<std::size_t>(u)], chosen[static_cast<std::size_t>(t)]);
    int ising = 0;
    smi(cs.data(), w.data(), n2, ising);
    // smi worked on the copy cs, so after a singular result dropping j is enough, and inv still
    // matches the remaining functions.
    if (ising != 0) {
      chosen.pop_back();
      nsel[static_cast<std::size_t>(j - 1)] = 0;
      continue;
    }
    inv = cs;
  }
  for (int j = 0; j < NF; ++j) sel[j] = nsel[static_cast<std::size_t>(j)];
  // jd is the first function whose choice differs, or 0 when nothing changed.
  int jd = 0;
  for (int j = 1; j <= NF && jd == 0; ++j)
    if (sel[j - 1] != old[static_cast<std::size_t>(j - 1)]) jd = j;
  if (jd == 0 || code <= 0 || code > 500) return;
  const int ia = code;
  const int lastkind = std::min(std::max(cm4.AdpType(ia), 2) + 1, MaxModKind);
  for (int kind = 2; kind <= lastkind; ++kind) {
    int nw = cm4.NWave(ia, kind);
    // A kind with nw waves reaches only functions up to 2 * nw + 1. With 3 waves that is 7, so a
    // first change at function 8 does not touch it.
    if (jd > 2 * nw + 1) continue;
    int ierr = 0;
    const int before = nw;
    em40recalcortho(x40, delta, staticof(kind, ia), cm4.WaveSin(kind, 1, ia), cm4.WaveCos(kind, 1, ia), anhk.RankComp(kind), nw,
                    cm4.NWaveOrtho(ia, kind), cm4.ModFun(ia, kind), sel, ierr);
    // A failed refit keeps the old selection.
    if (ierr == 1) {
      for (int j = 0; j < NF; ++j) sel[j] = old[static_cast<std::size_t>(j)];
      nw = before;
      return;
    }
    setwaves(ia, kind, nw);
  }
}

}  // namespace vorn
