// Wildcard match: "*" any run (also empty), "?" one character, case significant.
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

// Greedy walk with a return to the last "*": when a later segment fails, the last star takes
// one more character. Unlike a leftmost placement of each segment this never misses a match
// such as "aaxb" against "*a?b*".
bool eqwild(std::string_view s, std::string_view mask) {
  const std::string_view t = usedpart(s), m = usedpart(mask);
  std::size_t i = 0, j = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (i < t.size()) {
    if (j < m.size() && (m[j] == '?' || (m[j] != '*' && m[j] == t[i]))) {
      ++i;
      ++j;
    } else if (j < m.size() && m[j] == '*') {
      star = j++;
      resume = i;
    } else if (star != std::string_view::npos) {
      j = star + 1;
      i = ++resume;
    } else {
      return false;
    }
  }
  while (j < m.size() && m[j] == '*') ++j;
  return j == m.size();
}

}  // namespace vorn
