/*
 * Rebuilds the stored operators for a new superspace dimension. em50adaptsymmetry reads the
 * modulation vectors from the Cell page, copies the shared block of each operator, lets
 * internalrow work out the internal rows from the rotation and the vectors, and packs the fitting
 * operators together before naming the group. If a vector is still empty it stops early and
 * remembers the dimension of the stored operators for the next call.
 */
#include "editm50/em50adaptsymmetry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/symmetry/ctisym.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "editm50/em50cell.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "toolkit/dialogs/fequestedw.h"

namespace vorn {

namespace {

// Row r (4..nd) of m (nd x nd by columns) from the first triple (m4, m5, m6), m6 outermost,
// whose combination of the vectors equals q_(r-3) R3 up to a lattice vector that every
// centring vector keeps integral; false when none fits.
bool internalrow(float* m, int nd, int r) {
  const int kp = metrics.KPhase;
  auto M = [&](int row, int col) -> float& { return m[(col - 1) * nd + row - 1]; };
  auto qu = [&](int v, int j) { return modul.QVec(j, v, 1, kp); };
  float t[3];
  for (int j = 1; j <= 3; ++j) {
    t[j - 1] = 0.f;
    for (int k = 1; k <= 3; ++k) t[j - 1] += M(k, j) * qu(r - 3, k);
  }
  const int top6 = nd > 5 ? 1 : -1, top5 = nd > 4 ? 1 : -1;
  for (int m6 = -1; m6 <= top6; ++m6)
    for (int m5 = -1; m5 <= top5; ++m5)
      for (int m4 = -1; m4 <= 1; ++m4) {
        // For an absent dimension the loop runs once with -1, and e5 or e6 turns that into no
        // contribution.
        const int e5 = nd > 4 ? m5 : 0, e6 = nd > 5 ? m6 : 0;
        float w[3], n[3];
        bool ok = true;
        for (int j = 1; j <= 3 && ok; ++j) {
          // For q = (0.5, 0, 0.3) and x to -x, t is (-0.5, 0, 0.3). With m4 = 1, w is (1, 0, 0), a
          // lattice vector, and the row becomes (-1, 0, 0, 1). A centring vector (1/2, 1/2, 0)
          // would give p = 0.5 and refuse it.
          w[j - 1] = m4 * qu(1, j) - t[j - 1];
          if (nd > 4) w[j - 1] += e5 * qu(2, j);
          if (nd > 5) w[j - 1] += e6 * qu(3, j);
          n[j - 1] = std::round(w[j - 1]);
          ok = std::fabs(w[j - 1] - n[j - 1]) <= 0.0005f;
        }
        for (int v = 1; v <= symm.NLattVec && ok; ++v) {
          float p = 0.f;
          for (int j = 1; j <= 3; ++j) p += symm.CentrVec(j, v, 1, kp) * w[j - 1];
          ok = std::fabs(p - std::round(p)) <= 0.0005f;
        }
        if (!ok) continue;
        // Adding 0 turns a negative zero into a plain one.
        for (int j = 1; j <= 3; ++j) M(r, j) = -n[j - 1] + 0.f;
        M(r, 4) = static_cast<float>(m4);
        if (nd > 4) M(r, 5) = static_cast<float>(m5);
        if (nd > 5) M(r, 6) = static_cast<float>(m6);
        return true;
      }
  return false;
}

}  // namespace

void em50adaptsymmetry(int d0) {
  Em50cellc& c = em50cellc;
  // After a postponed call the operators still have their former dimension, whatever the caller
  // passes: 3 to 4 with an empty field, then 4 to 5, must still read them as 3 x 3.
  if (!c.Adapted) d0 = c.PendingDim;
  c.Adapted = false;
  const int kp = metrics.KPhase, nd = modul.NDim;
  for (int k = 1; k <= modul.NDimI; ++k) {
    const int i = c.EdwQu1 + k - 1;
    if (usedpart(edwstringquest(i)).empty()) {
      c.PendingDim = d0;
      return;
    }
    fequestrealafromedw(i, &modul.QVec(1, k, 1, kp));
  }
  const int n = symm.NSymm, shared = std::min(d0, nd);
  symm.NSymm = 0;
  for (int i = 1; i <= n; ++i) {
    float m[36] = {}, t[6] = {};
    for (int k = 0; k < nd; ++k) m[k * nd + k] = 1.f;
    for (int k = 0; k < shared; ++k) t[k] = symm.SymmTrans(k + 1, i, 1, kp);
    const float* old = &symm.SymmRot(1, i, 1, kp);
    // The leading dimension changes from d0 to nd, so elements are moved by row and column and not
    // as one block.
    for (int r = 0; r < shared; ++r)
      for (int col = 0; col < shared; ++col) m[col * nd + r] = old[col * d0 + r];
    // In five and six dimensions every internal row must fit, or the operator goes.
    bool keep = true;
    for (int r = 4; r <= nd && keep; ++r) keep = internalrow(m, nd, r);
    if (!keep) continue;
    // The new number j never exceeds i, so packing in place overwrites no operator that is still
    // to be read.
    const int j = ++symm.NSymm;
    for (int k = 0; k < 36; ++k) symm.SymmRot(k + 1, j, 1, kp) = m[k];
    for (int k = 0; k < 6; ++k) symm.SymmTrans(k + 1, j, 1, kp) = t[k];
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b) symm.SymmRot3(a, b, j, 1, kp) = m[(b - 1) * nd + a - 1];
    codesym(m, t, &symm.SymmText(1, j, 1, kp), 0, SymmTextLen);
  }
  c.Adapted = true;
  std::string grp = tofield("???", GroupSymbolLen);
  findsmbsg(grp, 1, 1);
  symm.GroupSymbol = tofield(grp, GroupSymbolLen);
}

}  // namespace vorn
