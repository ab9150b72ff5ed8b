/*
 * Pads and overwrites a row so that the slash of each obs/all pair lands in a fixed column,
 * whatever the length of the numbers.
 */
#include "datred/sgtest/drsgtestcolumns.h"

#include <cstdio>

namespace vorn {

void drsgtestplaced(std::string& line, const std::string& a, const std::string& b, int col) {
  const int from = col - 1 - int(a.size());
  if (from < 0) return;
  const std::string t = a + "/" + b;
  if (line.size() < std::size_t(from) + t.size()) line.resize(from + t.size(), ' ');
  line.replace(from, t.size(), t);
}

std::string drsgtestfixed3(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", v);
  return b;
}

}  // namespace vorn
