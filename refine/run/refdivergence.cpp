/*
 * Judges the R factors of a pass by plain comparison and returns the reason as text, empty when
 * the pass stands. It keeps no state; the caller supplies the reference pass.
 */
#include "refine/run/refdivergence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>


namespace vorn {

namespace {

std::string percent(float v) {
  char s[32];
  // A value past a million per cent is no longer worth its decimals.
  std::snprintf(s, sizeof s, std::fabs(v) < 1e6f ? "%.2f %%" : "%.3g %%", static_cast<double>(v));
  return s;
}

std::string diverged(const char* name, float start, float cur) {
  // Tested first, since comparisons with a NaN are false and would let it through.
  if (!std::isfinite(cur)) return std::string(name) + " is not a number";
  const std::string rose = std::string(name) + " rose from " + percent(start) + " to " + percent(cur);
  if (cur >= DivergenceOverflow) return rose + ", past its listing field";
  // A start of 2 is raised to the floor of 5, so the limit is 10; a start of 8 gives 16.
  if (cur > DivergenceFactor * std::max(start, DivergenceFloor))
    return rose + ", more than " + std::to_string(static_cast<int>(DivergenceFactor)) + " times";
  return "";
}

}  // namespace

std::string refdivergence(const PassRFactors& start, const PassRFactors& cur, bool powder) {
  std::string why = diverged(powder ? "Rp" : "R(all)", start.r, cur.r);
  if (why.empty()) why = diverged(powder ? "Rwp" : "Rw(all)", start.rw, cur.rw);
  return why;
}

std::string refrunaway(const PassRFactors& best, const PassRFactors& cur, bool powder) {
  if (!std::isfinite(cur.rw)) return std::string(powder ? "Rwp" : "Rw(all)") + " is not a number";
  // A best of 10 lets 10.5 pass and reports 12.
  if (!(cur.rw > RunawayRise * best.rw)) return "";
  return std::string(powder ? "Rwp" : "Rw(all)") + " rose from " + percent(best.rw) + " to " + percent(cur.rw);
}

}  // namespace vorn
