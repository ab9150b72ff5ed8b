/*
 * Closes a list of symmetry operators under multiplication and folds pure translations into the
 * list of centring vectors. All of it works on the current phase in symm, where operator 1 is
 * taken to be the identity. A closure in Mode 1 may leave operators that are pure translations;
 * reducesymmetry turns these into centring vectors and drops what then repeats. crlcentrosymm
 * reads the list without changing it.
 */
#include "crystal/symmetry/completesym.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crystal/model/commen.h"
#include "crystal/symmetry/copysymmoperator.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/symmetry/normcentr.h"
#include "platform/maths/comparisons.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

constexpr float rotTol = 0.001f;
constexpr float transTol = 0.0001f;

float* rot(int i, int part = 1) { return &symm.SymmRot(1, i, part, metrics.KPhase); }
float* trans(int i, int part = 1) { return &symm.SymmTrans(1, i, part, metrics.KPhase); }

bool samematrix(const float* a, const float* b, int n2) { return eqrv(a, b, n2, rotTol); }

bool oppositematrix(const float* a, const float* b, int n2) { return eqrvm(a, b, n2, rotTol); }

void inconsistent(const float* t, int ndim) {
  std::string line;
  char field[32];
  for (int k = 0; k < ndim; ++k) {
    std::snprintf(field, sizeof field, "%8.3f", static_cast<double>(t[k]));
    line += field;
  }
  fechybne(-1.f, -1.f, "inconsistent non-primitive translation found:", line, 0, 2);
}

}  // namespace

void completesym(int Mode, int& IErr) {
  IErr = 0;
  // A changed group needs the commensurate splitting made again.
  if (metrics.KPhase >= 1) commen.CommenSymmMade(metrics.KPhase) = 0;
  const int ndim = modul.NDim;
  const int n2 = ndim * ndim;
  const int n0 = symm.NSymm;
  for (int i = 1; i <= symm.NSymm; ++i) normcentr(trans(i));
  // progress[i]: the last partner already multiplied with operator i.
  std::vector<int> progress(MaxSymm + 1, 0);
  float w[36];
  float t[6];
  float cand[2][6];
  bool restart = true;
  // A new operator sends the scan back to row 1, but progress keeps its place, so no ordered pair
  // (i, j) is multiplied twice. Finished rows then pick up only the new partners. The loop ends
  // when each row has met all NSymm operators.
  while (restart) {
    restart = false;
    for (int i = 1; i <= symm.NSymm && !restart; ++i) {
      while (progress[i] < symm.NSymm && !restart) {
        const int j = ++progress[i];
        const float* ri = rot(i);
        const float* rj = rot(j);
        // Matrices are stored by columns: ri[k * ndim + r] is row r, column k. The product is (Ri
        // Rj | ti + Ri tj), with operator j acting first.
        for (int r = 0; r < ndim; ++r) {
          for (int c = 0; c < ndim; ++c) {
            float s = 0.f;
            for (int k = 0; k < ndim; ++k) s += ri[k * ndim + r] * rj[c * ndim + k];
            w[c * ndim + r] = s;
          }
          float s = trans(i)[r];
          for (int k = 0; k < ndim; ++k) s += ri[k * ndim + r] * trans(j)[k];
          t[r] = s;
        }
        normcentr(t);
        int ncand = 1;
        for (int k = 0; k < ndim; ++k) cand[0][k] = t[k];
        // Conjugating (W | t) with the inversion through the origin gives (W | -t), so that
        // operator belongs to the group too. For t = 0 both coincide and one candidate is enough.
        if (symm.ICentro == 1) {
          for (int k = 0; k < ndim; ++k) cand[1][k] = -t[k];
          normcentr(cand[1]);
          if (!eqrv(cand[0], cand[1], ndim, transTol)) ncand = 2;
        }
        for (int c = 0; c < ncand; ++c) {
          bool found = false;
          for (int k = 1; k <= symm.NSymm && !found; ++k) {
            const bool matrix = samematrix(w, rot(k), n2) ||
                                (symm.ICentro == 1 && oppositematrix(w, rot(k), n2));
            if (!matrix) continue;
            // An operator with the same matrix but another translation does not end the search,
            // except operator 1 in Mode 0: there the product is a translation that the centring
            // vectors do not account for.
            if (eqrv(cand[c], trans(k), ndim, transTol)) {
              found = true;
            } else if (k == 1 && Mode == 0) {
              inconsistent(cand[c], ndim);
              // Only the count goes back; translations stay normalised and slots above n0 keep
              // what was written.
              symm.NSymm = n0;
              IErr = 1;
              units.ErrFlag = 1;
              return;
            }
          }
          if (found) continue;
          if (symm.NSymm + 1 > MaxSymm) {
            fechybne(-1.f, -1.f, "the number of symmetry operators exceeds the limit",
                     "check used symbol", 0, 2);
            symm.NSymm = n0;
            IErr = 1;
            units.ErrFlag = 1;
            return;
          }
          const int n = ++symm.NSymm;
          for (int k = 0; k < 36; ++k) rot(n)[k] = k < n2 ? w[k] : 0.f;
          for (int k = 0; k < 6; ++k) trans(n)[k] = k < ndim ? cand[c][k] : 0.f;
          codesym(rot(n), trans(n), &symm.SymmText(1, n, 1, metrics.KPhase), 0, 15);
          restart = true;
        }
      }
    }
  }
}

void reducesymmetry(int Part) {
  const int ndim = modul.NDim;
  const int n2 = ndim * ndim;
  const int kphase = metrics.KPhase;
  // Counting before storing means that an overflow leaves operators and centring vectors as they
  // were.
  int pure = 0;
  for (int i = 2; i <= symm.NSymm; ++i)
    if (matrealequnitmat(rot(i, Part), ndim, 0.0001f)) ++pure;
  if (symm.NLattVec + pure > MaxLattVec) {
    fechybne(-1.f, -1.f, "maximun number of " + std::to_string(MaxLattVec) +
                             " centring vectors exceeded", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  // The new vectors must be in the list before the normcentr calls below, since duplicates are
  // recognised only by equal normalised translations.
  for (int i = 2; i <= symm.NSymm; ++i) {
    if (!matrealequnitmat(rot(i, Part), ndim, 0.0001f)) continue;
    ++symm.NLattVec;
    for (int k = 1; k <= 6; ++k)
      symm.CentrVec(k, symm.NLattVec, Part, kphase) = k <= ndim ? trans(i, Part)[k - 1] : 0.f;
  }
  int kept = 0;
  // Compaction in place: kept never passes i, so no unread operator is overwritten, and the first
  // of several equal ones survives. The copy is made even when the slot stays the same, because
  // normcentr may have changed the translation and the text must follow.
  for (int i = 1; i <= symm.NSymm; ++i) {
    normcentr(trans(i, Part));
    bool duplicate = false;
    for (int k = 1; k <= kept && !duplicate; ++k)
      duplicate = samematrix(rot(i, Part), rot(k, Part), n2) &&
                  eqrv(trans(i, Part), trans(k, Part), ndim, transTol);
    if (duplicate) continue;
    copysymmoperator(i, ++kept, Part);
  }
  symm.NSymm = kept;
}

// Without an implied centre, a matrix -1 in the list is enough whatever its translation, so a
// centre away from the origin counts as well.
bool crlcentrosymm() {
  if (symm.ICentro == 1) return true;
  const int ndim = modul.NDim;
  const int n2 = ndim * ndim;
  float minus[36];
  for (int k = 0; k < n2; ++k) minus[k] = 0.f;
  for (int k = 0; k < ndim; ++k) minus[k * ndim + k] = -1.f;
  for (int i = 1; i <= symm.NSymm; ++i)
    if (eqrv(rot(i), minus, n2, 0.0001f)) return true;
  return false;
}

}  // namespace vorn
