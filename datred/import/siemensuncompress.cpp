#include "datred/import/siemensuncompress.h"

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

void siemensuncompress(std::string_view line, int& k, int& n) {
  n = 0;
  for (int v; (v = valueof(High, line, k)) >= 0; k++) n = n * 52 + v;
  n = n * 42 + valueof(Low, line, k);
  k++;
}

}  // namespace vorn
