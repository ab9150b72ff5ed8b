#include <cmath>
#include <string>
#include <vector>

#include "crystal/atoms/ktat.h"
#include "crystal/model/ortho.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "refine/constraints/atspec.h"
#include "refine/commands/equation.h"
#include "refine/commands/kdoco.h"
#include "refine/constraints/seteq.h"

namespace vorn {

namespace {

constexpr float termtol = 0.00001f;

// The unresolved form of global index k: the compressed local position within its atom or
// molecular position, or minus k outside them.
int unresolved(int k, const std::string& atname) {
  if (k < KiAtFirst) return -k;
  const int code = ktatmol(usedpart(atname));
  const int offset = pocder(code);
  return offset > 0 ? k - offset : -k;
}

void names(int k, std::string& atname, std::string& parname) {
  float v = 0.f, s = 0.f;
  kdoco(k, atname, parname, 0, v, s);
  mala(parname);
  atname = tofield(usedpart(atname), 12);
  parname = tofield(usedpart(parname), 12);
}

}  // namespace

void speceq(float* a, float* b, int r, int n, int k0) {
  const int m = 2 * n;
  auto e = [a, m](int i, int j) { return a[(j - 1) * m + (i - 1)]; };
  Equation& q = equation;
  bool warned = false;
  for (int i = r; i >= 1; --i) {
    int count = 0;
    for (int j = 1; j <= n; ++j)
      if (std::fabs(e(i, j)) > termtol) ++count;
    if (count == 0) continue;
    if (q.NEq >= MxEq) {
      if (!warned) {
        std::string at, par;
        names(k0 + 1, at, par);
        warned = true;
        fechybne(-1.f, -1.f, "the number of equations exceeds the limit",
                 "Symmetry restrictions for atom/molecule" + std::string(usedpart(at)) + " will be omitted",
                 1, 3);
        if (units.ErrFlag != 0) return;
      }
      continue;
    }
    const int eq = ++q.NEq;
    q.EqNInd(eq) = std::min(count - 1, MxEqTerms);
    q.EqConst(eq) = b[i - 1] + 0.f;  // no "-0" in the listing
    q.EqOrthoFlag(eq) = 0;
    q.EqDepOrtho(eq) = 0;
    int t = 0;
    bool dep = false;
    for (int j = 1; j <= n; ++j) {
      if (std::fabs(e(i, j)) <= termtol) continue;
      const int k = k0 + n + 1 - j;
      std::string at, par;
      names(k, at, par);
      if (!dep) {
        dep = true;
        q.EqDep(eq) = unresolved(k, at);
        q.EqDepAtom(eq) = at;
        q.EqDepName(eq) = par;
      } else if (t < MxEqTerms) {
        ++t;
        q.EqInd(t, eq) = unresolved(k, at);
        q.EqCoef(t, eq) = -e(i, j);
        q.EqIndAtom(t, eq) = at;
        q.EqIndName(t, eq) = par;
      }
    }
    seteq(eq, eq);
    // A parameter fixed at a value keeps its key off and its value; the store keeps only
    // the equations that tie parameters together.
    if (q.EqNInd(eq) <= 0) --q.NEq;
    if (units.ErrFlag != 0) return;
  }
}

void speceqm(float* const* a, float* const* b, const int* r, int n, int w, int iortho, int nfun,
             int& k0) {
  const int nw = 2 * n;
  int harmonic = 0;
  for (int k = 1; k <= w; ++k) {
    if (iortho <= 0) {
      speceq(a[k - 1], b[k - 1], r[k - 1], nw, k0);
      k0 += nw;
      if (units.ErrFlag != 0) return;
      continue;
    }
    const bool sine = ortho.OrthoUse(2 * k, iortho) != 0;
    const bool cosine = 2 * k + 1 <= OrthoOrder && ortho.OrthoUse(2 * k + 1, iortho) != 0;
    if (!sine && !cosine) continue;
    if (sine && cosine && harmonic < nfun - 1) {
      ++harmonic;
      speceq(a[k - 1], b[k - 1], r[k - 1], nw, k0);
      k0 += nw;
    } else {
      // Only one part of the wave is a function of the set: the columns of the other part
      // are cleared and the system reduced again. Columns 1..n hold the cosine part.
      const int m = 2 * nw;
      float* s = a[k - 1];
      const int from = sine ? 1 : n + 1;
      for (int j = from; j < from + n; ++j)
        for (int i = 1; i <= m; ++i) s[(j - 1) * m + i - 1] = 0.f;
      int rr = r[k - 1];
      uprspec(s, b[k - 1], nw, rr, 0);
      // The record holds only the selected part: n places from k0 + 1.
      speceq(s, b[k - 1], rr, nw, sine ? k0 : k0 - n);
      k0 += n;
    }
    if (units.ErrFlag != 0) return;
  }
}

int kmodzort(std::string_view name, int w, int iortho) {
  if (iortho <= 0) return w;
  int counted = 0;
  for (int f = 1;; ++f) {
    if (f > 64) {
      fechybne(-1.f, -1.f, "the maximum number of waves is toosmall to describe",
               "modulations of : " + std::string(usedpart(name)), 0, 2);
      units.ErrFlag = 1;
      return 0;
    }
    if (f + 1 <= OrthoOrder && ortho.OrthoUse(f + 1, iortho) != 0) ++counted;
    if (counted >= 2 * w) return (f + 1) / 2;
  }
}

}  // namespace vorn
