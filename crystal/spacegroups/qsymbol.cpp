/*
 * Builds the bracketed text of a modulation vector, with letters for free components and fractions
 * for fixed ones. getqr splits off the fixed part using the crystal system and the symmetry
 * operators; bracket then compares the full vector with that part and chooses what to write. The
 * two public symbol routines differ in where the fixed part comes from: one calls getqr, the other
 * is given it.
 */
#include "crystal/spacegroups/qsymbol.h"

#include <cmath>

#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

bool monoclinic(int system) { return system > 10 && system % 10 == 2; }

void bracket(const float* w, const float* qr, std::string& text, int& iaxis, int len) {
  static const char* const letters[3] = {"a", "b", "g"};
  const int system = symm.CrSystem;
  bool free[3];
  for (int k = 0; k < 3; ++k) free[k] = std::fabs(w[k] - qr[k]) > 0.0001f;
  std::string c[3];
  for (int k = 0; k < 3; ++k) {
    if (system == 1) {
      c[k] = letters[k];
    } else {
      tofract(qr[k], c[k], 5);
      zhusti(c[k]);
    }
  }
  if (monoclinic(system)) {
    const int m = symm.CrSystemAxis;
    if (m >= 1 && m <= 3) {
      // With m = 3, w = (0.5,0,0.3) and qr = (0.5,0,0), the third place is free and gets g. If the
      // component along m is fixed, the other two get the letters.
      if (free[m - 1]) {
        c[m - 1] = letters[m - 1];
      } else {
        for (int k = 0; k < 3; ++k)
          if (k != m - 1) c[k] = letters[k];
      }
    }
  } else if (system == 3) {
    for (int k = 0; k < 3; ++k) {
      if (free[k]) {
        c[k] = letters[k];
        // iaxis is written in this branch alone, for the first free component; otherwise the
        // caller's value stays.
        iaxis = k + 1;
        break;
      }
    }
  } else if (system != 1) {
    c[2] = letters[2];
  }
  std::string t = "(";
  for (const std::string& part : c) t += usedpart(part);
  t += ")";
  text = tofield(t, len);
}

}  // namespace

void getqr(const float* q, float* qr, int isw) {
  // Square roots with no rational relation act as a general vector, so a component fits an
  // operator by symmetry and not by chance.
  const float t[3] = {std::sqrt(3.f), std::sqrt(5.f), std::sqrt(7.f)};
  for (int k = 0; k < 3; ++k) qr[k] = 0.f;
  const int system = symm.CrSystem;
  if (system == 1) {
    for (int k = 0; k < 3; ++k) qr[k] = q[k];
  } else if (monoclinic(system) || system == 3) {
    const int phase = metrics.KPhase, nd = modul.NDim;
    bool rational[3] = {false, false, false};
    for (int s = 1; s <= symm.NSymm; ++s) {
      // The internal element of the operator: the routine serves (3+1)-dimensional groups.
      const float eps = symm.SymmRot(nd * nd, s, isw, phase);
      for (int j = 1; j <= 3; ++j) {
        float u = 0.f;
        for (int i = 1; i <= 3; ++i) u += t[i - 1] * symm.SymmRot3(i, j, s, isw, phase);
        // One operator that does not carry component j into eps times itself is enough to fix it.
        if (std::fabs(u - eps * t[j - 1]) > 0.001f) rational[j - 1] = true;
      }
    }
    for (int k = 0; k < 3; ++k)
      if (rational[k]) qr[k] = q[k];
  } else {
    qr[0] = q[0];
    qr[1] = q[1];
  }
}

void crlgetsmbq4dfromsymm(const float* q, int isw, std::string& text, int& iaxis, int len) {
  // Outside four dimensions text and iaxis are left untouched.
  if (modul.NDim != 4) return;
  float qr[3];
  getqr(q, qr, isw);
  bracket(q, qr, text, iaxis, len);
}

void crlgetsmbq4dfromq(const float* qi, const float* qr, std::string& text, int& iaxis,
                       int len) {
  // A component is free here when qi is not zero, since bracket compares the sum with qr.
  const float w[3] = {qi[0] + qr[0], qi[1] + qr[1], qi[2] + qr[2]};
  bracket(w, qr, text, iaxis, len);
}

}  // namespace vorn
