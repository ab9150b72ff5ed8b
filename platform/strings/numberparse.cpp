/*
 * Turns a whole text into an int or a float and reports by its result whether the text was a
 * number. Both readers take one pass over the characters, refuse trailing characters they cannot
 * use, blanks included, and write v only on success, so a caller's value survives a refusal.
 */
#include "platform/strings/numberparse.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace vorn {

namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool parseinteger(std::string_view t, int& v) {
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i == t.size()) return false;
  long long a = 0;
  for (; i < t.size(); ++i) {
    if (!digit(t[i])) return false;
    a = a * 10 + (t[i] - '0');
    // 2147483648 is let through here because it is valid after a minus sign; the test after the
    // sign is applied refuses it as a positive value. Stopping at once also keeps a long digit
    // string from overflowing a.
    if (a > 2147483648LL) return false;
  }
  if (negative) a = -a;
  if (a > 2147483647LL) return false;
  v = static_cast<int>(a);
  return true;
}

bool parsereal(std::string_view t, float& v) {
  std::string mantissa, exponent;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) mantissa.push_back(t[i++]);
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (digit(t[i])) {
      digits = true;
      mantissa.push_back(t[i]);
    } else if (t[i] == '.' && !point) {
      point = true;
      mantissa.push_back('.');
    } else {
      break;
    }
  }
  if (i < t.size()) {
    const char c = t[i];
    if (c != 'e' && c != 'E' && c != 'd' && c != 'D') return false;
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) exponent.push_back(t[i++]);
    if (i == t.size()) return false;
    for (; i < t.size(); ++i) {
      if (!digit(t[i])) return false;
      exponent.push_back(t[i]);
    }
  }
  // Reached for "", "-", "." and "e5" alike; only the sign is kept.
  if (!digits) {
    const bool negative = !mantissa.empty() && mantissa[0] == '-';
    v = negative ? -0.0f : 0.0f;
    return true;
  }
  std::string text = mantissa;
  // The exponent letter is always rewritten as "e", since strtof does not know "d": "1.5d3"
  // becomes "1.5e3" and reads 1500.
  if (!exponent.empty()) text += "e" + exponent;
  char* end = nullptr;
  const float r = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(r)) return false;
  v = r;
  return true;
}

}  // namespace vorn
