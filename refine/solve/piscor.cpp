// One correlation line of the change file: "0.953 correlation  : x[Fe1]/y[Fe1]".
#include <cstdio>
#include <string>
#include <vector>

#include "crystal/model/keys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "refine/solve/inver.h"
#include "refine/commands/kdoco.h"

namespace vorn {

namespace {

// The name of global parameter g with its owner in brackets; empty for a negative key.
bool named(int g, std::string& out) {
  // A negative key or a number below 1 gives no name and leaves out untouched, so callers must
  // test the result before using the string.
  if (g < 1 || keys.Key(g) < 0) return false;
  std::string at, par;
  float v = 0.f, s = 0.f;
  kdoco(g, at, par, 0, v, s);
  out = std::string(usedpart(par));
  if (!usedpart(at).empty()) out += "[" + std::string(usedpart(at)) + "]";
  return true;
}

// Turns a rank among the refined parameters into a global number, from Places where it reaches
// that far and from refgetkiind otherwise.
int place(int n) {
  const std::vector<int>& p = inverc.Places;
  return n >= 1 && n <= static_cast<int>(p.size()) ? p[static_cast<size_t>(n) - 1] : refgetkiind(n);
}

}  // namespace

void piscor(int j, int i, float c) {
  std::string first, second;
  // The line is dropped as a whole when either parameter has no name.
  if (!named(place(j), first) || !named(place(i), second)) return;
  std::string line;
  recwrite("(f6.3,' correlation  : ')", {c}, line);
  line = std::string(usedpart(line)) + " " + first + "/" + second;
  if (line.size() > 128) line.resize(128);
  unitwriterecord(units.ListingUnit, line);
}

std::string largestcorrelation() {
  std::string first, second;
  // The stored numbers are already global and do not go through place(). A zero first number means
  // there was no pair to correlate.
  if (inverc.CorrelatedFirst == 0 || !named(inverc.CorrelatedFirst, first) || !named(inverc.CorrelatedSecond, second))
    return "";
  char c[16];
  std::snprintf(c, sizeof c, "%.3f", static_cast<double>(inverc.LargestCorrelation));
  return std::string(c) + " for " + first + "/" + second;
}

}  // namespace vorn
