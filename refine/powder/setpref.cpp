/*
 * Computes the preferred-orientation factor P of one reflection in the current phase and files its
 * derivatives for the least-squares pass. The indices pass through each symmetry operation in
 * turn, and the angle to the phase's preferred direction gives one term per equivalent. P is the
 * mean of these terms, or the single untransformed-set term when no averaging is asked for.
 */
#include <cmath>

#include "crystal/scattering/reflindices.h"
#include "crystal/maths/slater.h"
#include "files/reflfiles/pwdc.h"
#include "platform/blocks/konst.h"
#include "platform/maths/indexpack.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "refine/powder/pwdcorrections.h"
#include "refine/powder/pwdr.h"

namespace vorn {

// March, Z. Kristallogr. 81 (1932) 285 and Dollase, J. Appl. Cryst. 19 (1986) 267; Sasa &
// Uda, J. Solid State Chem. 18 (1976) 63. G2 is the fraction of unoriented crystallites.
void setpref(const int* ih, float& P) {
  P = 1.f;
  if (pwdc.PrefOr == 0) return;
  const int ph = metrics.KPhase;
  const float g1 = pwdc.PrefPar(1, ph), g2 = pwdc.PrefPar(2, ph);
  const bool average = std::lround(pwdc.PrefSum) == 1;
  const int nops = average ? symm.NSymm : 1;
  // The inverted copy matters only to the second model: the first uses c squared, while in the
  // second -h turns alpha into pi - alpha.
  const int ncopies = average && symm.ICentro == 1 ? 2 : 1;
  const int n = modul.NDim;
  float sum = 0.f, d1 = 0.f, d2 = 0.f;
  for (int op = 1; op <= nops; ++op) {
    int ihp[6] = {};
    indtr(ih, &symm.SymmRot(1, op, 1, ph), ihp, n);
    for (int copy = 1; copy <= ncopies; ++copy) {
      int ihc[6] = {};
      for (int i = 0; i < n; ++i) ihc[i] = copy == 1 ? ihp[i] : -ihp[i];
      float h[3];
      indrealfromind(ihc, h, 1);
      const float c = coshkl(&pwdc.DirPref(1, ph), h);
      float T = 1.f, dT = 0.f;
      if (pwdc.PrefOr == 1) {
        // With g1 = 0.5, c = 1 gives X = 0.25 and T = 8, while g1 = 1 gives T = 1 at every angle.
        const float X = (1.f - c * c) / g1 + c * c * g1 * g1;
        T = std::pow(X, -1.5f);
        dT = -(2.f * c * c * g1 - (1.f - c * c) / (g1 * g1)) * 1.5f * T * (1.f - g2) / X;
      } else {
        const float alpha = c >= 1.f ? 0.f : c <= -1.f ? kPiF : std::acos(c);
        int ierr = 0;
        T = expvorn(g1 * alpha * alpha, ierr);
        dT = alpha * alpha * T * (1.f - g2);
      }
      sum += g2 + (1.f - g2) * T;
      d1 += dT;
      d2 += 1.f - T;
    }
  }
  const float terms = float(nops * ncopies);
  P = sum / terms;
  d1 /= terms;
  d2 /= terms;
  // Dividing by P turns the sums into derivatives of ln P, and P = 0 keeps them undivided.
  if (P != 0.f) {
    d1 /= P;
    d2 /= P;
  }
  if (pwdr.Slot == 0) pwdr.Slot = 1;
  const int k = pwdc.IPrefPwd + 100 * (ph - 1);
  for (int comp = 1; comp <= 2; ++comp) {
    pwdr.DerPos(k, comp, pwdr.Slot) = d1;
    pwdr.DerPos(k + 1, comp, pwdr.Slot) = d2;
  }
}

}  // namespace vorn
