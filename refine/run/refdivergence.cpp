#include "refine/run/refdivergence.h"

#include <algorithm>
#include <cmath>

#include "platform/strings/records.h"

namespace vorn {

namespace {

std::string percent(float v) {
  std::string s = recfieldf(v, 12, 2);
  s.erase(0, s.find_first_not_of(' '));
  return s + " %";
}

std::string diverged(const char* name, float start, float cur) {
  if (!std::isfinite(cur)) return std::string(name) + " is not a number";
  if (cur >= DivergenceOverflow)
    return std::string(name) + " " + percent(cur) + " against " + percent(start) +
           " at the start, past the listing's fields";
  if (cur > DivergenceFactor * std::max(start, DivergenceFloor))
    return std::string(name) + " " + percent(cur) + " against " + percent(start) + " at the start, more than " +
           std::to_string(static_cast<int>(DivergenceFactor)) + " times";
  return "";
}

}  // namespace

std::string refdivergence(const PassRFactors& start, const PassRFactors& cur, bool powder) {
  std::string why = diverged(powder ? "Rp" : "R(all)", start.r, cur.r);
  if (why.empty()) why = diverged(powder ? "Rwp" : "Rw(all)", start.rw, cur.rw);
  return why;
}

}  // namespace vorn
