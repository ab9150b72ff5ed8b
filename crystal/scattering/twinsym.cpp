/*
 * Tests how symmetry operators go together with the twin matrices. twinsym transforms the
 * operators by those matrices and records in SymmSelected which ones stay in the group;
 * getsymindrespecttwin works on one reflection and asks whether its equivalent is still equivalent
 * in the domains it overlaps. Both accept a match within the same absolute tolerance. Index
 * vectors are rows multiplied from the left, and matrices are stored by columns.
 */
#include "crystal/scattering/twinsym.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "crystal/basic.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr float Tol = 0.0001f;

bool nearinteger(float x) { return std::fabs(x - std::round(x)) <= Tol; }

// Row vector times a 3 x 3 matrix stored by columns: y(j) = sum_i x(i) m(i, j).
void rowtimes(const float* x, const float* m, float* y) {
  for (int j = 0; j < 3; ++j) y[j] = x[0] * m[3 * j] + x[1] * m[3 * j + 1] + x[2] * m[3 * j + 2];
}

void listverdict(const float* r, bool taken) {
  // Three matrix rows and one blank line make the four lines announced here; keep the number in
  // step with what is written.
  newln(4);
  for (int i = 0; i < 3; ++i) {
    std::string line = "| ";
    for (int j = 0; j < 3; ++j) {
      std::string e;
      recwrite("(i3)", {static_cast<int>(std::lround(r[3 * j + i]))}, e);
      line += e;
    }
    line += " |";
    if (i == 1) {
      line.resize(14, ' ');
      line += taken ? "symmetry operator taken" : "symmetry operator skipped";
    }
    unitwriterecord(units.ListingUnit, line);
  }
  unitwriterecord(units.ListingUnit, "");
}

}  // namespace

void twinsym(int nsym, int centro, int ntw, int list) {
  const int p = metrics.KPhase;
  for (int j = 1; j <= nsym; ++j) {
    symm.SymmSelected(j) = true;
    const float* r = &symm.SymmRot3(1, 1, j, 1, p);
    for (int t = 2; t <= ntw; ++t) {
      float rt[9], m[9];
      // First R T, then T^-1 (R T), so the order of these two products matters.
      multm(r, &twin.RTw(1, 1, t), rt, 3, 3, 3);
      multm(&twin.RTwInv(1, 1, t), rt, m, 3, 3, 3);
      bool match = false;
      for (int k = 1; k <= nsym && !match; ++k) {
        const float* s = &symm.SymmRot3(1, 1, k, 1, p);
        bool same = true, opposite = centro == 1;
        for (int e = 0; e < 9; ++e) {
          same = same && std::fabs(m[e] - s[e]) <= Tol;
          opposite = opposite && std::fabs(m[e] + s[e]) <= Tol;
        }
        match = same || opposite;
      }
      // One domain without a match is enough to deselect the operator, so the remaining domains
      // are not tried.
      if (!match) {
        symm.SymmSelected(j) = false;
        break;
      }
    }
    if (list == 1) listverdict(r, symm.SymmSelected(j));
  }
}

void getsymindrespecttwin(const int* ih, int* ihs, const int* map, int twcheck, int isym, int centro,
                          int& ierr) {
  // Set even when the twin test below is skipped.
  metrics.KPhaseSave = metrics.KPhase;
  ierr = 0;
  const int nd = modul.NDim;
  int e[6] = {0, 0, 0, 0, 0, 0};
  indtr(ih, &symm.SymmRot(1, std::abs(isym), 1, metrics.KPhase), e, nd);
  if (isym < 0)
    for (int i = 0; i < nd; ++i) e[i] = -e[i];
  for (int i = 0; i < nd; ++i) ihs[i] = e[map[i] - 1];
  if (twin.NTwin > 1 && twcheck > 0) {
    float h0[3], he[3];
    // Both real vectors must be formed before the loop, since indrealfromind uses the modulation
    // vectors of the current phase and restorephase changes that phase.
    indrealfromind(ih, h0, 1);
    indrealfromind(e, he, 1);
    for (int t = 2; t <= twin.NTwin && ierr == 0; ++t) {
      restorephase(twin.KPhaseTwin(t) >= 1 ? twin.KPhaseTwin(t) : metrics.KPhaseSave);
      float x[3], y[3];
      rowtimes(he, &twin.RTw(1, 1, t), x);
      // A non-integer image means that e is not overlapped in this domain, so there is nothing to
      // compare: 2.00005 counts as an integer, 2.0002 does not.
      if (!nearinteger(x[0]) || !nearinteger(x[1]) || !nearinteger(x[2])) continue;
      rowtimes(h0, &twin.RTw(1, 1, t), y);
      const bool inversion = std::min(centro, symm.ICentro) == 1;
      bool match = false;
      for (int k = 1; k <= symm.NSymm && !match; ++k) {
        float yr[3];
        rowtimes(y, &symm.SymmRot3(1, 1, k, 1, metrics.KPhase), yr);
        bool same = true, opposite = inversion;
        for (int i = 0; i < 3; ++i) {
          same = same && std::fabs(yr[i] - x[i]) <= Tol;
          opposite = opposite && std::fabs(yr[i] + x[i]) <= Tol;
        }
        match = same || opposite;
      }
      if (!match) ierr = 1;
    }
    restorephase(metrics.KPhaseSave);
  }
}

}  // namespace vorn
