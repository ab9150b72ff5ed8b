/*
 * Parses conditions such as "h+k=2n" into coefficients, index numbers, a constant and a modulus.
 * rovnice clears the results and strips blanks and capitals, then parse reads the terms left of
 * "=" and the constant or residue class right of it, with numstr supplying each number. Positions
 * are 1-based throughout.
 */
#include "refine/commands/rovnice.h"

#include <cctype>
#include <string>

namespace vorn {

// Stopping on the last digit, not after it, keeps k inside the text. From k = 1, "2n" gives 2 with
// k = 2, and "12" gives 12 with k = 2 and atend true.
int numstr(std::string_view text, int& k, bool& atend) {
  const int n = static_cast<int>(text.size());
  atend = false;
  int value = 0;
  bool any = false;
  while (k >= 1 && k <= n && std::isdigit(static_cast<unsigned char>(text[static_cast<std::size_t>(k) - 1]))) {
    value = value * 10 + (text[static_cast<std::size_t>(k) - 1] - '0');
    any = true;
    if (k == n) {
      atend = true;
      break;
    }
    ++k;
  }
  return any ? value : 1;
}

namespace {

bool parse(const std::string& t, std::string_view names, int* coef, int* ind, int& constant,
           int& modulus) {
  const int n = static_cast<int>(t.size());
  int k = 1, nterm = 0;
  auto at = [&](int i) { return t[static_cast<std::size_t>(i) - 1]; };
  for (;;) {
    if (k > n) return false;
    if (nterm > 0 && at(k) == '=') break;
    int sign = 1;
    // Signs stand between terms; the first term must begin with its digits or its letter.
    if (nterm > 0) {
      if (at(k) != '+' && at(k) != '-') return false;
      sign = at(k) == '-' ? -1 : 1;
      if (++k > n) return false;
    }
    bool atend = false;
    const int c = numstr(t, k, atend);
    if (atend) return false;
    const std::size_t letter = names.find(at(k));
    if (letter == std::string_view::npos || nterm >= 6) return false;
    // "h-2k=0" gives coef 1, -2 and ind 1, 2. A repeated letter gets a second entry.
    coef[nterm] = sign * c;
    ind[nterm] = static_cast<int>(letter) + 1;
    ++nterm;
    ++k;
  }
  // Right side: [sign] [digits] [ "n" [sign digits] ].
  if (++k > n) return false;
  int sign = 1;
  if (at(k) == '+' || at(k) == '-') {
    sign = at(k) == '-' ? -1 : 1;
    if (++k > n) return false;
  }
  bool atend = false;
  const int v = sign * numstr(t, k, atend);
  if (atend) {
    constant = v;
    return true;
  }
  // On this side "n" marks the modulus, while on the left it is an index. "2n+1" gives modulus 2
  // and constant 1, and "2n" leaves the constant 0.
  if (at(k) != 'n') return false;
  modulus = v;
  if (k == n) return true;
  ++k;
  if (at(k) != '+' && at(k) != '-') return false;
  const int rsign = at(k) == '-' ? -1 : 1;
  // The digit is checked here because numstr would return 1 for a missing number.
  if (++k > n || !std::isdigit(static_cast<unsigned char>(at(k)))) return false;
  const int r = numstr(t, k, atend);
  if (!atend) return false;
  constant = rsign * r;
  return true;
}

}  // namespace

void rovnice(std::string_view text, std::string_view names, int* coef, int* ind, int& constant,
             int& modulus) {
  for (int i = 0; i < 6; ++i) coef[i] = ind[i] = 0;
  constant = modulus = 0;
  std::string t;
  for (char c : text)
    if (c != ' ') t.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (!parse(t, names, coef, ind, constant, modulus)) coef[0] = 10;
}

}  // namespace vorn
