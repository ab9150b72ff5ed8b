#include "datred/import/siemensuncompress.h"

#include <limits>

namespace vorn {

namespace {

constexpr std::string_view High = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view Low = "0123456789`~!@#$%^&*()-_=+|\\[{]};:'\",<.>/?";

int valueof(std::string_view set, std::string_view line, int k) {
  if (k < 1 || k > static_cast<int>(line.size())) return -1;
  const std::size_t p = set.find(line[static_cast<std::size_t>(k - 1)]);
  return p == std::string_view::npos ? -1 : static_cast<int>(p);
}

}  // namespace

bool siemensuncompress(std::string_view line, int& k, int& n) {
  // The high part times 42 plus the largest low character still fits an int.
  constexpr int Limit = (std::numeric_limits<int>::max() - 41) / 42;
  n = 0;
  bool fits = true;
  for (int v; (v = valueof(High, line, k)) >= 0; k++) {
    // Past the largest count the rest of the high characters are passed over.
    if (fits && n > (Limit - v) / 52) fits = false;
    if (fits) n = n * 52 + v;
  }
  if (!fits) {
    n = 0;
    k++;
    return false;
  }
  n = n * 42 + valueof(Low, line, k);
  k++;
  return true;
}

}  // namespace vorn
