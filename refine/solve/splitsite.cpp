/*
 * Turns the largest correlation left in inverc by the last solution into a sentence about two
 * atoms, or into an empty string when a test fails. The parameter numbers are mapped to atoms
 * first, then phase, part and restrictions are compared, and koinc measures the distance last. An
 * empty result therefore means "nothing to report", not an error.
 */
#include "refine/solve/splitsite.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "crystal/atoms.h"
#include "crystal/atoms/koinc.h"
#include "crystal/model/metrics.h"
#include "platform/strings/fieldtext.h"
#include "refine/commands/kdoco.h"
#include "refine/commands/refinelists.h"
#include "refine/solve/inver.h"

namespace vorn {

namespace {

// True when a "restric" that makes displacement parameters identical holds atoms a and b.
bool equaladp(int a, int b) {
  const Vazby& v = vazby;
  for (int r = 1; r <= v.NRestric; ++r) {
    // Only the last digit of the magnitude counts: -12 gives 2 and is examined, 10 gives 0 and is
    // skipped.
    const int mode = std::abs(v.RestricType(r)) % 10;
    if (mode < 1 || mode > 3) continue;
    bool hasa = false, hasb = false;
    for (int k = 1; k <= v.RestricNAtom(r); ++k) {
      hasa = hasa || v.RestricMembers(k, r) == a;
      hasb = hasb || v.RestricMembers(k, r) == b;
    }
    if (hasa && hasb) return true;
  }
  return false;
}

}  // namespace

std::string splitsite() {
  if (std::fabs(inverc.LargestCorrelation) < SplitSiteCorrelation) return "";
  const int a = kdocoatom(inverc.CorrelatedFirst), b = kdocoatom(inverc.CorrelatedSecond);
  // A parameter that belongs to no atom gives a number of 0 or less and ends the search before cm4
  // is indexed with it.
  if (a <= 0 || b <= 0 || a == b || cm4.AtPhase(a) != cm4.AtPhase(b) || cm4.AtPhase(a) != metrics.KPhase ||
      cm4.AtPart(a) != cm4.AtPart(b) || equaladp(a, b))
    return "";
  float d = -1.f;
  if (koinc(&cm4.AtX(1, a), &cm4.AtX(1, b), 1, 1, SplitSiteDistance, d, cm4.AtPart(a)) != 1) return "";
  char text[128];
  std::snprintf(text, sizeof text,
                ", %.2f A apart, are a split site refined without a restriction of equal ADP (correlation %.3f)",
                static_cast<double>(d), static_cast<double>(inverc.LargestCorrelation));
  return std::string(usedpart(cm4.Atom(a))) + " and " + std::string(usedpart(cm4.Atom(b))) + text;
}

}  // namespace vorn
