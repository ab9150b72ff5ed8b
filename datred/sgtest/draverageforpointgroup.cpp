/*
 * Tries one candidate Laue class by turning its point-group matrices into superspace operators of
 * the current phase and having the test reflections averaged under them. The symbol is checked
 * first, then the modulation vectors are prepared, then each rotation must map those vectors onto
 * combinations of themselves. A failure at one of these stages marks the report row, sets ierr and
 * skips the averaging. The operators go straight into the shared symm arrays that draverage(2)
 * works from, so the averaging has to come last.
 */
#include "datred/sgtest/draverageforpointgroup.h"

#include <cmath>

#include "crystal/spacegroups/genpg.h"
#include "datred/sgtest/draverage.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

// About 0.141, added to irrational components so that a q close to a simple fraction does not meet
// the integer test by accident; it is taken off qirr again at the end.
const float Shift = std::sqrt(0.02f);

bool inpointgroups(const std::string& symbol) {
  std::string s = tofield(usedpart(symbol), 8);
  mala(s);
  for (int i = 1; i <= 38; ++i) {
    std::string t = pointgroupssymbols.PGSymbolHM(i);
    mala(t);
    if (t == s) return true;
  }
  return false;
}

// Which components of one modulation vector count as irrational for crystal system sys;
// false when the system cannot carry the vector.
bool classify(const float* q, int sys, bool* irr) {
  // Multiples of 1/3 count as rational for systems 5 and 6, multiples of 1/2 for the others. With
  // f = 2 a component 0.5 gives 1.0 and is rational, while 0.3 gives 0.6 and is irrational.
  const float f = sys == 5 || sys == 6 ? 3.f : 2.f;
  bool zero[3];
  int nirr = 0, nzero = 0;
  for (int i = 0; i < 3; ++i) {
    const float x = std::fabs(f * q[i]);
    irr[i] = std::fabs(std::nearbyint(x) - x) > 0.01f;
    zero[i] = x <= 0.01f;
    nirr += irr[i];
    nzero += zero[i];
  }
  switch (sys) {
    case 1:
      irr[0] = irr[1] = irr[2] = true;
      return true;
    case 2:
      // In this system the irrational part is either the third component alone or the first two
      // together; with nothing irrational, a nonzero third component is preferred.
      if (nirr == 0) {
        if (!zero[2])
          irr[2] = true;
        else
          irr[0] = irr[1] = true;
        return true;
      }
      if (nirr == 1) {
        if (!irr[2]) irr[0] = irr[1] = true;
        return true;
      }
      if (nirr == 2) return !irr[2];
      return false;
    case 3:
      if (nirr == 0) {
        if (nzero == 3) return false;
        for (int i = 0; i < 3; ++i)
          if (!zero[i]) {
            irr[i] = true;
            break;
          }
        return true;
      }
      return nirr == 1;
    default:
      if (nirr == 0) {
        if (zero[2]) return false;
        irr[2] = true;
        return true;
      }
      return nirr == 1 && irr[2];
  }
}

// The first 31 characters survive: the 22 of the row name, two blanks and seven of the symbol.
void inconsistent(int& ierr) {
  std::string& line = infow.TextInfo(infow.NInfo);
  line = tofield(tofield(line, 31) + "inconsistent with modulation vector", 75);
  ierr = 1;
}

}  // namespace

void draverageforpointgroup(const std::string& row, const std::string& symbol, const float* q, const float* m,
                            const float* minv, float* qirr, float* qrat, int& ierr) {
  const int nd = modul.NDim, d = nd - 3, ph = metrics.KPhase;
  infow.TextInfo(infow.NInfo) = tofield(tofield(row, 22) + "  " + std::string(usedpart(symbol)).substr(0, 51), 75);
  if (!inpointgroups(symbol)) {
    inconsistent(ierr);
    return;
  }
  float t[3][3] = {};
  for (int v = 0; v < d && v < 3; ++v)
    for (int i = 0; i < 3; ++i) t[v][i] = q[3 * v + i];
  if (d == 1) {
    bool irr[3];
    if (!classify(q, symm.CrSystem, irr)) {
      inconsistent(ierr);
      return;
    }
    for (int i = 0; i < 3; ++i) {
      qirr[i] = qirr[3 + i] = qirr[6 + i] = 0.f;
      if (irr[i]) {
        t[0][i] = q[i] + (q[i] >= 0.f ? Shift : -Shift);
        qirr[i] = t[0][i];
        qrat[i] = 0.f;
      } else {
        qrat[i] = std::fabs(q[i]) * (symm.CrSystem == 5 || symm.CrSystem == 6 ? 3.f : 2.f) <= 0.01f ? 0.f : q[i];
      }
    }
  } else if (d > 1) {
    for (int v = 0; v < 3; ++v)
      for (int i = 0; i < 3; ++i) qirr[3 * v + i] = v < d ? q[3 * v + i] : 0.f;
    for (int i = 0; i < 3; ++i) qrat[i] = 0.f;
  }
  static float rm[120 * 9];
  int nsym = 0;
  genpg(symbol, rm, nsym, ierr);
  if (ierr != 0) {
    inconsistent(ierr);
    return;
  }
  symm.NSymm = nsym;
  for (int n = 1; n <= nsym; ++n) {
    float w[9], r[9];
    multm(minv, &rm[9 * (n - 1)], w, 3, 3, 3);
    multm(w, m, r, 3, 3, 3);
    float* s = &symm.SymmRot(1, n, 1, ph);
    for (int k = 0; k < nd * nd; ++k) s[k] = 0.f;
    for (int k = 0; k < 6; ++k) symm.SymmTrans(k + 1, n, 1, ph) = 0.f;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        s[i + j * nd] = r[i + 3 * j];
        symm.SymmRot3(i + 1, j + 1, n, 1, ph) = r[i + 3 * j];
      }
    for (int row4 = 4; row4 <= nd; ++row4) {
      const int v = row4 - 4;
      float p[3];
      for (int l = 0; l < 3; ++l) p[l] = t[v][0] * r[3 * l] + t[v][1] * r[1 + 3 * l] + t[v][2] * r[2 + 3 * l];
      bool found = false;
      const int e3max = d == 3 ? 1 : 0, e2max = d >= 2 ? 1 : 0;
      // Looks for coefficients -1, 0 or 1 whose combination of the vectors differs from the image
      // p by integers; those integers, negated, and the coefficients form the new row. With t =
      // (0.5, 0, 0.4) and the rotation diag(-1, -1, 1), p is (-0.5, 0, 0.4), e1 = 1 leaves (1, 0,
      // 0), and the row becomes -1 0 0 1.
      for (int e3 = -e3max; e3 <= e3max && !found; ++e3)
        for (int e2 = -e2max; e2 <= e2max && !found; ++e2)
          for (int e1 = -1; e1 <= 1 && !found; ++e1) {
            float e[3];
            bool ok = true;
            for (int l = 0; l < 3 && ok; ++l) {
              e[l] = e1 * t[0][l] + e2 * t[1][l] + e3 * t[2][l] - p[l];
              ok = std::fabs(e[l] - std::nearbyint(e[l])) <= 0.0005f;
            }
            if (!ok) continue;
            found = true;
            for (int l = 0; l < 3; ++l) s[(row4 - 1) + l * nd] = -std::nearbyint(e[l]);
            s[(row4 - 1) + 3 * nd] = float(e1);
            if (nd > 4) s[(row4 - 1) + 4 * nd] = float(e2);
            if (nd > 5) s[(row4 - 1) + 5 * nd] = float(e3);
          }
      if (!found) {
        inconsistent(ierr);
        return;
      }
    }
    for (int k = 0; k < nd * nd; ++k) s[k] = std::nearbyint(s[k]);
  }
  // The shift carried the sign of q, so the sign of qirr tells which way to undo it.
  if (d == 1)
    for (int i = 0; i < 3; ++i)
      if (qirr[i] != 0.f) qirr[i] += qirr[i] >= 0.f ? -Shift : Shift;
  ierr = 0;
  draverage(2);
}

}  // namespace vorn
