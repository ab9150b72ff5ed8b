#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/model/molecp.h"
#include "crystal/model/ortho.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/tensors.h"
#include "crystal/modulation/trortho.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "refine/commands/equation.h"
#include "refine/constraints/equationcorr.h"
#include "refine/commands/kdoco.h"
#include "refine/constraints/seteq.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

float value(int k) {
  std::string at(12, ' '), par(12, ' ');
  float v = 0.f, s = 0.f;
  kdoco(k, at, par, 1, v, s);
  return v;
}

// The s.u. of a dependent parameter from those of its terms and, for equations on the refined
// parameters themselves, the correlations of the last solution; terms without a kept
// correlation count as independent.
void evaluate(int i, int report) {
  const Equation& e = equation;
  const bool correlated = e.EqOrthoFlag(i) == 0;
  std::vector<std::pair<int, double>> terms;  // global number, coefficient times s.u.
  double v = e.EqConst(i), variance = 0.;
  for (int j = 1; j <= e.EqNInd(i); ++j) {
    const int ind = e.EqInd(j, i);
    float x = 0.f, s = 0.f;
    if (ind > 0) {
      std::string at(12, ' '), par(12, ' ');
      kdoco(ind, at, par, 1, x, s);
    } else {
      // -(10 p + c): component c of the reference point of the molecule of position code p.
      const int c = (-ind) % 10;
      const int m = ((-ind) / 10 - 1) / 20 + 1;
      if (c >= 1 && c <= 3 && m >= 1 && m <= MaxMolec) x = molecp.MolRefPoint(c, m);
    }
    v += static_cast<double>(e.EqCoef(j, i)) * x;
    const double cs = static_cast<double>(e.EqCoef(j, i)) * s;
    variance += cs * cs;
    if (ind <= 0 || cs == 0.) continue;
    for (const auto& [g, d] : terms) {
      double r = 0.;
      if ((correlated || g == ind) && equationcorr(g, ind, r)) variance += 2. * r * d * cs;
    }
    terms.emplace_back(ind, cs);
  }
  float nv = static_cast<float>(v), ns = static_cast<float>(std::sqrt(std::max(variance, 0.)));
  if (report == 1) {
    const float old = value(e.EqDep(i));
    if (std::fabs(old - nv) > 0.000005f) {
      std::string a, b;
      recwrite("(f9.6)", {old}, a);
      recwrite("(f9.6)", {nv}, b);
      newln(1);
      unitwriterecord(units.ListingUnit,
                      "  ... the equation not fulfilled, the initial value has been changed : " +
                          tofield(a, 9) + " => " + tofield(b, 9));
    }
  }
  std::string at(12, ' '), par(12, ' ');
  kdoco(e.EqDep(i), at, par, -1, nv, ns);
}

bool usable(int i) { return equation.EqDep(i) >= 0 && equation.EqNInd(i) >= 0; }

// The equations of one sweep in an order in which a dependent parameter that is a term of
// another equation of the sweep is set before that equation reads it; a cycle keeps the
// storage order for the rest.
std::vector<int> inorder(const std::vector<int>& taken) {
  const Equation& e = equation;
  std::vector<int> order;
  std::vector<bool> done(taken.size(), false);
  auto waits = [&](std::size_t a) {
    const int i = taken[a];
    for (std::size_t b = 0; b < taken.size(); ++b) {
      if (done[b] || b == a) continue;
      const int dep = e.EqDep(taken[b]);
      for (int j = 1; j <= e.EqNInd(i); ++j)
        if (e.EqInd(j, i) == dep) return true;
    }
    return false;
  };
  while (order.size() < taken.size()) {
    std::size_t pick = taken.size();
    for (std::size_t a = 0; a < taken.size(); ++a)
      if (!done[a] && !waits(a)) {
        pick = a;
        break;
      }
    if (pick == taken.size())
      for (std::size_t a = 0; a < taken.size(); ++a)
        if (!done[a]) {
          pick = a;
          break;
        }
    done[pick] = true;
    order.push_back(taken[pick]);
  }
  return order;
}

// KIND 0: every equation, the induced ones first, ordered as one chain, so an induced
// equation that reads a user dependent gets its value of this call (and the reverse).
void sweep(int kind, int ieq, int orthoflag, int report) {
  const Equation& e = equation;
  std::vector<int> taken;
  auto take = [&](int i) {
    if (usable(i) && (e.EqOrthoFlag(i) != 0) == (orthoflag != 0)) taken.push_back(i);
  };
  if (kind == 0) {
    for (int i = e.NEqUser + 1; i <= e.NEq; ++i) take(i);
    for (int i = 1; i <= e.NEqUser && i <= e.NEq; ++i) take(i);
  } else if (ieq >= 1 && ieq <= e.NEq && usable(ieq) &&
             (e.EqOrthoFlag(ieq) != 0) == (orthoflag != 0)) {
    taken.push_back(ieq);
  }
  for (int i : inorder(taken)) evaluate(i, report);
}

}  // namespace

void apeq(int kind, int ieq, int report) {
  if (equation.NEq <= 0) return;
  const int basicsaved = metrics.KPhaseBasic;
  metrics.KPhaseBasic = metrics.KPhase;
  restorephase(metrics.KPhase);
  const bool inu = cm4.AdpInB == 0;
  if (inu) betatou(metrics.KPhase);
  sweep(kind, ieq, 0, report);
  if (ortho.NOrtho > 0) {
    trortho(0);
    sweep(kind, ieq, 1, report);
    trortho(1);
  }
  if (inu) utobeta(metrics.KPhase);
  restorephase(metrics.KPhaseBasic);
  // The caller's basic phase stays what it was.
  metrics.KPhaseBasic = basicsaved;
}

}  // namespace vorn
