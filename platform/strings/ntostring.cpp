// Integers and small Roman numerals as text.
#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/strings/numbertext.h"

namespace vorn {

void ntostring(int n, std::string& s, int len) { s = tofield(std::to_string(n), len); }

// For 11 to 20 the units table is reused behind a leading "x": 14 gives index 3, "iv", so "xiv";
// 20 gives index 9, "x", so "xx".
void romannumber(int n, std::string& s, int len) {
  static const char* const units[10] = {"i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix", "x"};
  if (n < 1) return;
  if (n > 20) {
    s = tofield("???", len);
    return;
  }
  std::string t = units[(n - 1) % 10];
  if (n > 10) t = "x" + t;
  s = tofield(t, len);
}

}  // namespace vorn
