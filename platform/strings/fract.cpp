// Fractions: reading, writing and a common denominator of a vector.
#include <cmath>
#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/numberparse.h"
#include "platform/strings/numbertext.h"

namespace vorn {

namespace {
// Blanks inside a numeric field are ignored, as the edit forms read them.
std::string noblanks(std::string_view t) {
  std::string r;
  for (char c : t)
    if (c != ' ') r.push_back(c);
  return r;
}

// Nearest integer, halves away from zero.
float nearest(float v) { return std::round(v); }
}  // namespace

float fract(std::string_view s, int& ich) {
  ich = 0;
  std::string copy = tofield(s, 15);
  const std::size_t j = copy.find('/');
  if (j == std::string::npos) {
    posun(copy, 1);
    float v = 0.0f;
    if (!parsereal(noblanks(copy), v)) ich = 1;
    return v;
  }
  const std::size_t first = copy.find_first_not_of(' ');
  if (j == first || static_cast<int>(j) + 1 == idel(copy)) return 0.0f;
  int p = 0, q = 0;
  // A zero denominator is refused like any unreadable fraction.
  if (!parseinteger(noblanks(copy.substr(0, j)), p) || !parseinteger(noblanks(copy.substr(j + 1)), q) ||
      q == 0) {
    ich = 1;
    return 0.0f;
  }
  return static_cast<float>(p) / static_cast<float>(q);
}

void tofract(float x, std::string& s, int len) {
  for (int q = 1; q <= 99; ++q) {
    const float v = static_cast<float>(q) * x;
    const float p = nearest(v);
    if (static_cast<float>(q) * std::fabs(v - p) < 0.001f) {
      if (std::fabs(p) > 99.0f) break;
      std::string t = std::to_string(static_cast<int>(p));
      if (q > 1) t += "/" + std::to_string(q);
      s = tofield(t, len);
      return;
    }
  }
  s = tofield("?/?", len);
}

void fractvectonomdenform(float* v, float& den, int n, int& ich) {
  ich = 0;
  den = 1.0f;
  for (int i = 0; i < n; ++i) {
    for (int m = 1;; ++m) {
      const float trial = den * static_cast<float>(m);
      if (trial >= 24.0f) {
        ich = 1;
        den = 1.0f;
        return;
      }
      const float w = trial * v[i];
      if (std::fabs(w - nearest(w)) <= 0.0001f) {
        den = trial;
        break;
      }
    }
  }
  for (int i = 0; i < n; ++i) v[i] *= den;
}

}  // namespace vorn
