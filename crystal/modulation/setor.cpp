/*
 * Orthonormalises the harmonic functions on the interval of an ortho definition. setor resolves
 * the definition to an atom or molecular position, finds how many functions its waves need and
 * calls mator, which collects codes with seldal, fills a Gram matrix through innerproduct, runs
 * Gram-Schmidt and inverts the result. The phase must be set before mator runs, since KWave and
 * the supercell data are read by metrics.KPhase. Atoms of a molecular position get their selectors
 * in a second pass.
 */
#include "crystal/modulation/setor.h"

#include <cmath>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/atoms/ktat.h"
#include "crystal/molec.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/qbyx.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"

namespace vorn {

bool seldal(const int* use, int& i, int& c, int& isc, int& iw) {
  // Bounded by the 65 flags: a definition that marks too few functions ends the search.
  do {
    ++i;
    if (i > OrthoOrder) return false;
  } while (use[i - 1] == 0);
  if (i == 1) {
    c = 1;
    return true;
  }
  isc = i % 2;
  iw = i / 2;
  // For i = 5 with KWave(1, 2) = 3: isc = 1, iw = 2 and c = 7, the cosine of frequency 3.
  c = isc + 2 * waves.KWave(1, iw, metrics.KPhase);
  return true;
}

namespace {

// Function of code c at x: 1, sin or cos of 2 pi (c div 2) x; codes below 1 are no function.
double harmonic(int c, double x) {
  if (c == 1) return 1.;
  if (c < 1) return 0.;
  const double w = kTwoPi * (c / 2);
  return c % 2 == 0 ? std::sin(w * x) : std::cos(w * x);
}

// Adds the product of the two functions over those supercell images of the atom whose x4, shifted
// by TZero, can be brought into [xa, xb] by whole periods.
double discretesum(int c1, int c2, double xa, double xb, int ia) {
  const int phase = metrics.KPhase;
  const int isw = cm4.AtPart(ia) >= 1 ? cm4.AtPart(ia) : 1;
  const double t0 = commen.TZero(1, isw, phase);
  double sum = 0.;
  for (int i3 = 0; i3 < commen.NCommen(3, isw, phase); ++i3)
    for (int i2 = 0; i2 < commen.NCommen(2, isw, phase); ++i2)
      for (int i1 = 0; i1 < commen.NCommen(1, isw, phase); ++i1) {
        const float y[3] = {cm4.AtX(1, ia) + i1, cm4.AtX(2, ia) + i2, cm4.AtX(3, ia) + i3};
        float x4[3] = {};
        qbyx(y, x4, isw);
        double x = x4[0] + t0;
        while (x > xb) x -= 1.;
        while (x < xa) x += 1.;
        // For [0.1, 0.5], x = 1.3 folds to 0.3 and counts; x = 1.7 goes to 0.7, -0.3 and back to
        // 0.7, and is left out.
        if (x <= xb) sum += harmonic(c1, x) * harmonic(c2, x);
      }
  return sum;
}

// The inner product in double: the Gram matrix of many functions on a short interval is
// nearly singular, and single-precision entries would spoil the orthonormalisation.
double innerproduct(int c1, int c2, float xa, float xb, int ia) {
  if (commen.ICommen < 0 && ia > 0) return discretesum(c1, c2, xa, xb, ia);
  const int a = std::min(c1, c2), b = std::max(c1, c2);
  // Codes below 1 stand for the zero function, as in harmonic. Past this test a code of 2 or more
  // has a positive frequency, so dividing by it is defined.
  if (a < 1) return 0.;
  const double xl = xa, xu = xb;
  const double wa = kTwoPi * (a / 2), wb = kTwoPi * (b / 2);
  // [g(x)] = g(xb) - g(xa).
  auto span = [&](auto g) { return g(xu) - g(xl); };
  double r;
  if (a == 1 && b == 1) {
    r = xu - xl;
  } else if (a == 1) {
    r = b % 2 == 0 ? -span([&](double x) { return std::cos(wb * x); }) / wb
                   : span([&](double x) { return std::sin(wb * x); }) / wb;
  } else if (a % 2 == 0 && b % 2 == 0) {
    // Equal frequencies need their own formula, because the general one divides by wa - wb.
    if (wa == wb)
      r = (xu - xl) / 2. - span([&](double x) { return std::sin(2. * wa * x); }) / (4. * wa);
    else
      r = span([&](double x) { return std::sin((wa - wb) * x); }) / (2. * (wa - wb)) -
          span([&](double x) { return std::sin((wa + wb) * x); }) / (2. * (wa + wb));
  } else if (a % 2 == 1 && b % 2 == 1) {
    if (std::abs(wa) == std::abs(wb))
      r = (xu - xl) / 2. + span([&](double x) { return std::sin(2. * wa * x); }) / (4. * wa);
    else
      r = span([&](double x) { return std::sin((wa - wb) * x); }) / (2. * (wa - wb)) +
          span([&](double x) { return std::sin((wa + wb) * x); }) / (2. * (wa + wb));
  } else {
    const double ws = a % 2 == 0 ? wa : wb, wc = a % 2 == 0 ? wb : wa;
    if (std::abs(ws) == std::abs(wc))
      r = span([&](double x) { return std::sin(ws * x) * std::sin(ws * x); }) / (2. * ws);
    else
      r = -span([&](double x) { return std::cos((ws - wc) * x); }) / (2. * (ws - wc)) -
          span([&](double x) { return std::cos((ws + wc) * x); }) / (2. * (ws + wc));
  }
  return r;
}

}  // namespace

float csprod(int c1, int c2, float xa, float xb, int ia) {
  return static_cast<float>(innerproduct(c1, c2, xa, xb, ia));
}

bool mator(float x40, float delta, const int* use, int n, float* a, float* ainv, int ia) {
  if (n < 1) return true;
  std::vector<int> code(n + 1);
  int i = 0, isc = 0, iw = 0;
  for (int p = 1; p <= n; ++p)
    if (!seldal(use, i, code[p], isc, iw)) return false;
  const float xa = x40 - delta / 2.f, xb = x40 + delta / 2.f;
  // With the constant as first function this scales G(1, 1) to 1, so phi_1 is the constant 1
  // whatever the width.
  double norm = delta;
  if (commen.ICommen != 0) norm = innerproduct(code[1], code[1], xa, xb, ia);
  // An interval without supercell points gives a zero Gram matrix: the plain functions stay.
  if (norm == 0.) norm = 1.;
  std::vector<double> g(n * n), aa(n * n, 0.);
  auto G = [&](int p, int q) -> double& { return g[(q - 1) * n + p - 1]; };
  auto A = [&](int p, int q) -> double& { return aa[(q - 1) * n + p - 1]; };
  for (int p = 1; p <= n; ++p)
    for (int q = 1; q <= p; ++q) G(p, q) = G(q, p) = innerproduct(code[p], code[q], xa, xb, ia) / norm;
  // Classical Gram-Schmidt over the used functions, row p expressing phi_p.
  std::vector<double> s(n + 1);
  for (int p = 1; p <= n; ++p) {
    for (int m = 1; m <= n; ++m) A(p, m) = 0.;
    for (int r = 1; r < p; ++r) {
      // sr is minus the inner product of phi_r with f_p; k stops at r because A is
      // lower-triangular.
      double sr = 0.;
      for (int k = 1; k <= r; ++k) sr -= G(k, p) * A(r, k);
      s[r] = sr;
    }
    for (int r = 1; r < p; ++r)
      for (int m = 1; m <= r; ++m) A(p, m) += s[r] * A(r, m);
    A(p, p) = 1.;
    // Squared norm of phi_p before scaling. For x40 = 0.25, delta = 0.5 and codes 1 and 2, G(1, 2)
    // = 0.637 and G(2, 2) = 0.5, so nn = 0.5 - 0.405 = 0.095, f = 3.25 and row 2 becomes (-2.07,
    // 3.25).
    double nn = 0.;
    for (int l = 1; l <= p; ++l)
      for (int k = 1; k <= p; ++k) nn += G(l, k) * A(p, k) * A(p, l);
    const double f = nn > 0. ? 1. / std::sqrt(nn) : 0.;
    for (int m = 1; m <= p; ++m) A(p, m) *= f;
    // A function dependent on the earlier ones has nn near 0, and rounding may leave it not
    // positive. Its row becomes a unit row, which keeps the diagonal non-zero and the matrix
    // invertible.
    if (f == 0.) A(p, p) = 1.;
  }
  for (int e = 0; e < n * n; ++e) a[e] = static_cast<float>(aa[e]);
  float det = 0.f;
  matinv(a, ainv, det, n);
  return true;
}

namespace {

void omitted(int k, int tolisting, int def, const char* reason) {
  // With k non-zero OrthoAt keeps its value, so the second pass of setor tells a failed definition
  // by built.
  if (k != 0) return;
  const std::string line1 =
      "the ortho command \"" + std::string(usedpart(ortho.OrthoName(def))) + "\" will be omitted";
  fechybne(-1.f, -1.f, line1, reason, tolisting, 3);
  ortho.OrthoAt(def) = 0;
}

}  // namespace

void setor(int k, int tolisting) {
  for (int i = 1; i <= cm4.NAtAll; ++i) cm4.OrthoSel(i) = 0;
  for (int i = 501; i <= 500 + cm4.NAtMol; ++i) cm4.OrthoSel(i) = 0;
  for (int m = molecp.NMolecFr + 1; m <= molecp.NMolecFr + molecp.NMolecLen; ++m)
    for (int p = 1; p <= molecp.NMolPos(m); ++p) molecp.PosOrthoSel(20 * (m - 1) + p) = 0;

  std::vector<bool> built(ortho.NOrtho + 1, false);
  for (int i = 1; i <= ortho.NOrtho; ++i) {
    const int code = ktatmol(ortho.OrthoName(i));
    ortho.OrthoAt(i) = code;
    int n = 0, ia = 0;
    if (code > 0) {
      ia = code;
      cm4.OrthoSel(ia) = i;
      // The kind with the most coefficients decides n. A special wave is not orthogonalised, so
      // its two slots are taken off: 3 waves with ModFun set give 2 * 3 + 1 - 2 = 5.
      for (int kind = 2; kind <= cm4.AdpType(ia) + 1 && kind <= MaxModKind; ++kind)
        n = std::max(n, 2 * cm4.NWave(ia, kind) + 1 - (cm4.ModFun(ia, kind) != 0 ? 2 : 0));
      if (cm4.AtPhase(ia) >= 1) switchphase(cm4.AtPhase(ia));
    } else if (code < 0) {
      // Twenty slots per molecule: j = 45 gives m = 44 / 20 + 1 = 3, position 5.
      const int j = -code, m = (j - 1) / 20 + 1;
      molecp.PosOrthoSel(j) = i;
      int nm = std::max(molecp.PosNPos(j) - (molecp.PosPosFun(j) != 0 ? 2 : 0),
                        molecp.PosNTls(j) - (molecp.PosAdpFun(j) != 0 ? 2 : 0));
      for (int at = 1; at <= cm4.NAtAll; ++at) {
        if (cm4.AtMolFlag(at) != j) continue;
        // The discrete inner product takes the first atom of the position as its point.
        if (ia == 0) ia = at;
        for (int kind = 2; kind <= std::max(cm4.AdpType(at), 1) && kind <= MaxModKind; ++kind)
          nm = std::max(nm, cm4.NWave(at, kind) - (cm4.ModFun(at, kind) != 0 ? 2 : 0));
      }
      n = 2 * nm + 1;
      if (molecp.MolPhase(m) >= 1) switchphase(molecp.MolPhase(m));
    } else {
      omitted(k, tolisting, i, "atom/molecule isn't on the file M40");
      continue;
    }
    // The selector was set before the checks below, so a failure has to take it back; otherwise it
    // would point to a definition without a matrix from this run.
    auto unselect = [&] {
      if (code > 0) cm4.OrthoSel(code) = 0;
      else molecp.PosOrthoSel(-code) = 0;
    };
    if (ortho.OrthoLimit(i) < static_cast<float>(n) || n > OrthoOrder) {
      unselect();
      omitted(k, tolisting, i, "the number of modulation waves is too large");
      continue;
    }
    if (!mator(ortho.OrthoX40(i), ortho.OrthoDelta(i), &ortho.OrthoUse(1, i), n,
               &ortho.OrthoMat(1, 1, i), &ortho.OrthoMatInv(1, 1, i), ia)) {
      // The definition marks fewer functions than the atom needs.
      unselect();
      omitted(k, tolisting, i, "the number of modulation waves is too large");
      continue;
    }
    // The matrices are packed with leading dimension n, not OrthoOrder, so readers must index them
    // with OrthoN.
    ortho.OrthoN(i) = n;
    built[i] = true;
  }
  // Runs after the first loop, so a molecular definition replaces a selector that one of its atoms
  // got by name; of several definitions for one position the last wins.
  for (int i = 1; i <= ortho.NOrtho; ++i) {
    if (!built[i] || ortho.OrthoAt(i) >= 0) continue;
    const int j = -ortho.OrthoAt(i);
    for (int at = 1; at <= cm4.NAtAll; ++at)
      if (cm4.AtMolFlag(at) == j) cm4.OrthoSel(at) = i;
    for (int at = 501; at <= 500 + cm4.NAtMol; ++at)
      if (cm4.AtMolFlag(at) == j) cm4.OrthoSel(at) = i;
  }
}

}  // namespace vorn
