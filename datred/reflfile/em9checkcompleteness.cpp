/*
 * Generates the reflections allowed up to the largest theta, marks those that .m91 holds directly
 * or through a symmetry operation or Friedel mate, and turns the marks into cumulative coverage.
 * The generated list passes through .l91 into memory with its sin(theta)/lambda, by which the
 * measured reflections are then looked up. Both the lookup and the coverage sums need that list in
 * ascending sin(theta)/lambda. The outermost limit still above the criterion is finally refined by
 * bisection to a theta.
 */
#include "datred/reflfile/em9checkcompleteness.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/commen.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/scattering/generref.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "datred/reflfile/editm9.h"
#include "datred/reflfile/em9listing.h"
#include "datred/reflfile/reflrecord.h"
#include "files/m50/iom50.h"
#include "files/m50/meze.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr float Criterion = 95.f;

struct Generated {
  int ih[6];
  float s;
  bool found;
};


float sinthl(const int* ih) {
  float h[3], s = 0.f, sq = 0.f;
  fromindsinthl(ih, h, s, sq, 1, 0);
  return s;
}

// Cumulative coverage (per cent) of the generated reflections up to s; an empty range has 0.
float coverage(const std::vector<Generated>& gen, float s) {
  // Stopping at the first larger s is right just because the list ascends. With s of 0.1, 0.2, 0.3
  // and 0.4 and the second not found, the limit 0.3 gives 2 of 3, or 66.7.
  int all = 0, found = 0;
  for (const Generated& g : gen) {
    if (g.s > s) break;
    ++all;
    found += g.found ? 1 : 0;
  }
  return all > 0 ? 100.f * found / all : 0.f;
}

// Compares n indices; sign -1 tests a against the Friedel mate of b.
bool equal(const int* a, const int* b, int n, int sign) {
  for (int k = 0; k < n; ++k)
    if (a[k] != sign * b[k]) return false;
  return true;
}

void run(float thmax, const int* mmax) {
  const std::string base = structurebase();
  if (unitopen(91, base + ".l91", UnitForm::Formatted, "unknown") != UnitOk) return;
  const float lambda = atomy.LamAve;
  const float smax = float(std::sin(thmax / kToDeg) / lambda);
  int maxsat[3 * MaxPhase] = {};
  // The three orders are repeated for each phase: 2, 1, 0 becomes 2, 1, 0, 2, 1, 0 and so on.
  for (int i = 0; i < 3 * MaxPhase; ++i) maxsat[i] = mmax[i % 3];
  generref("Calculating coverage statistics", smax, maxsat, true, 0);
  if (units.ErrFlag != 0) {
    unitclose(91, true);
    return;
  }
  unitrewind(91);
  const int nphase = metrics.NPhase;
  restorephase(1);
  const int nd = modul.NDim;
  std::vector<Generated> gen;
  ReflRecord r;
  // With several phases the record carries a phase number, and entries of other phases than the
  // current one are dropped.
  while ((nphase < 2 ? readreflrecord(91, r) : readreflrecord6(91, r)) == ReflRead) {
    if (nphase >= 2 && r.phase != metrics.KPhase) continue;
    Generated g{};
    std::copy(r.ih, r.ih + 6, g.ih);
    g.s = sinthl(r.ih);
    gen.push_back(g);
  }
  unitclose(91, true);
  const int n = static_cast<int>(gen.size());
  // Unit 91 serves both files in turn, so .l91 must be read and closed before this.
  if (unitopen(91, base + ".m91", UnitForm::Formatted, "unknown") != UnitOk) return;
  int e[6] = {};
  while (n > 0 && readreflrecord(91, r) == ReflRead) {
    const float s = sinthl(r.ih);
    int lo = 1, hi = n;
    // Bisection with positions counted from 1. It ends with two neighbours around s, or with lo =
    // hi on an exact hit.
    while (hi > lo + 1) {
      const int mid = (lo + hi) / 2;
      const float sm = gen[mid - 1].s;
      if (s < sm) {
        hi = mid;
      } else if (s > sm) {
        lo = mid;
      } else {
        lo = hi = mid;
      }
    }
    // The margin of ten entries allows for rounding in s between equivalents. Neighbours 5 and 6
    // of 100 give the range 1 to 16.
    int from = std::max(lo - 10, 1), to = std::min(hi + 10, n);
    // Every generated entry of the same sin(theta)/lambda is tried as well.
    while (from > 1 && std::fabs(gen[from - 2].s - s) <= 1e-6f) --from;
    while (to < n && std::fabs(gen[to].s - s) <= 1e-6f) ++to;
    bool done = false;
    // The first match ends both loops. found is a flag, so repeated or equivalent measurements of
    // one entry do not raise the coverage.
    for (int k = 1; k <= symm.NSymm && !done; ++k) {
      indtr(r.ih, &symm.SymmRot(1, k, 1, metrics.KPhase), e, nd);
      for (int j = from; j <= to && !done; ++j) {
        Generated& g = gen[j - 1];
        if (equal(g.ih, e, nd, 1) || equal(g.ih, e, nd, -1)) {
          g.found = true;
          done = true;
        }
      }
    }
  }
  unitclose(91);
  float cov[8];
  for (int m = 0; m < 8; ++m) cov[m] = coverage(gen, meze.SLimits(m + 1));
  titulekvramecku("Coverage statistics");
  newln(2);
  unitwriterecord(units.ListingUnit, em9formatted("(a,8f10.6)", {"sin(theta)/lambda ", recarr(meze.SLimits.data(), 8)}));
  unitwriterecord(units.ListingUnit, em9formatted("(a,8f10.2)", {"Coverage in  %    ", recarr(cov, 8)}));
  em9basic.CovFull = Criterion;
  // Searches inwards for the outermost limit above the criterion; m = 0 if there is none.
  // Coverages 99, 98, 97, 96, 96, 94, 93, 92 give m = 5.
  int m = 8;
  while (m >= 1 && !(cov[m - 1] > Criterion)) --m;
  if (m == 8) {
    em9basic.ThFull = thmax;
    em9basic.CovFull = cov[7];
  } else if (m >= 1) {
    // Coverage is above the criterion at sl and not above it at sh, and the halving keeps this. An
    // exact hit makes both ends equal, so the next turn leaves the loop.
    float sl = meze.SLimits(m), sh = meze.SLimits(m + 1), sm = sl;
    for (;;) {
      sm = 0.5f * (sl + sh);
      if (sh - sl <= 0.00001f) break;
      const float c = coverage(gen, sm);
      if (c > Criterion)
        sl = sm;
      else if (c < Criterion)
        sh = sm;
      else
        sl = sh = sm;
    }
    // Inverse of the smax formula; the limit 1 keeps rounding from pushing the argument out of the
    // range of asin.
    em9basic.ThFull = float(std::asin(std::min(1.f, sm * lambda)) * kToDeg);
  }
  em9listline("");
  if (m >= 1) {
    em9listline(em9formatted("(a,f6.2,a,f5.2,a)", {"Coverage of ", em9basic.CovFull, "% achieved at theta = ",
                                         em9basic.ThFull, " deg"}));
  } else {
    em9listline(em9formatted("(a,f6.2,a)", {"Coverage lower than ", Criterion, "% in full data range"}));
    // Lies above 100, so it cannot be mistaken for a coverage reached. ThFull is not set on this
    // path.
    em9basic.CovFull = 111.f;
  }
}

}  // namespace

// Works in phase 1 and puts the caller's phase back at the end, also after an error. For a
// commensurate structure comsym comes before the run and iom50 is called again after it.
void em9checkcompleteness(float thmax, const int* mmax) {
  const int kphase = metrics.KPhase;
  restorephase(1);
  iom50(0, 0);
  if (commen.ICommen != 0) comsym(0, 1);
  if (units.ErrFlag == 0) run(thmax, mmax);
  if (commen.ICommen != 0) iom50(0, 0);
  restorephase(kphase);
}

}  // namespace vorn
