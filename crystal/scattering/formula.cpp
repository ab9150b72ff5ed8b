/*
 * Converts chemical formulas between text and lists of element symbols with counts. pitfor parses
 * cabs.Formula into the current phase's list and setformula writes that list back as text, both
 * relying on NFormula and the current phase. pitchemformula works on its arguments instead and
 * also resolves bracketed groups. Symbols are checked against the element table of cabs, which
 * must be filled first.
 */
#include "crystal/scattering/formula.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/cabs.h"
#include "crystal/atoms/ktat.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"

namespace vorn {

namespace {

// The cast keeps the call defined for bytes above 127 where char is signed.
bool isdigitordot(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }
bool isletter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// First letter upper case, second lower case.
std::string normalsymbol(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  if (s.size() > 1) s[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
  return s;
}

// The comparison is case-sensitive, so the symbol must have gone through normalsymbol.
bool inelementtable(const std::string& symbol) {
  for (int i = 1; i <= MaxElements; ++i)
    if (usedpart(cabs.ElementSymbol(i)) == symbol) return true;
  return false;
}

}  // namespace

// A repeated element gets an entry of its own here; counts are not summed.
void pitfor(int& ich) {
  ich = 0;
  const int kp = metrics.KPhase;
  cabs.NFormula = 0;
  std::string& f = cabs.Formula;
  const int len = idel(f);
  auto failed = [&]() {
    ich = 1;
    cabs.NFormula = 0;
  };
  int p = 0;  // 0-based position
  while (p < len) {
    if (f[p] == ' ') {
      ++p;
      continue;
    }
    // Tested before the count is raised, so n stays within the arrays.
    if (cabs.NFormula >= MaxAtType) {
      fechybne(-1.f, -1.f, "in chemical Formula \"" + std::string(usedpart(f)) + "\"",
               "there are more than 20 atom types", 0, 2);
      return failed();
    }
    const int n = ++cabs.NFormula;
    // Stands when no number follows the symbol.
    cabs.FormulaCount(n, kp) = 1.f;
    int symlen = 1;
    // Any second character but a digit, point or blank joins the symbol: "CO2" reads as Co with
    // count 2, while "C O2" gives C 1 and O 2.
    if (p + 1 < len && !isdigitordot(f[p + 1]) && f[p + 1] != ' ') symlen = 2;
    std::string symbol = normalsymbol(f.substr(p, symlen));
    // The replacement has the same length, so p and len stay valid. f refers to cabs.Formula, so
    // the text changes even if a later symbol fails.
    f.replace(p, symlen, symbol);
    p += symlen;
    if (symbol != "D" && !inelementtable(symbol)) {
      fechybne(-1.f, -1.f, "atom type \"" + symbol + "\" does not on the list", "", 0, 2);
      return failed();
    }
    cabs.FormulaAt(n, kp) = tofield(symbol, 2);
    while (p < len && f[p] == ' ') ++p;
    if (p >= len) break;
    int start = p;
    while (p < len && isdigitordot(f[p])) ++p;
    // Blanks were skipped before this test, so "Na 2" counts like "Na2".
    if (p == start) continue;
    float count = 0.f;
    if (!realfromword(std::string_view(f).substr(start, p - start), count)) {
      fechybne(-1.f, -1.f, "in chemical Formula \"" + std::string(usedpart(f)) + "\"",
               "\"the atom names must be followed by a number e.g. Na2S1O4", 0, 2);
      return failed();
    }
    cabs.FormulaCount(n, kp) = count;
  }
}

void setformula() {
  const int kp = metrics.KPhase;
  std::string text;
  for (int i = 1; i <= cabs.NFormula; ++i) {
    // The blank is needed for reading back: without it C followed by O would become Co.
    if (i > 1) text += ' ';
    text += usedpart(cabs.FormulaAt(i, kp));
    const float count = cabs.FormulaCount(i, kp);
    // Counts within 0.0001 of 1 are left out.
    if (std::fabs(count - 1.f) >= 0.0001f) {
      std::string number;
      recwrite("(f8.3)", {count}, number);
      zdrcnicisla(number, 1);
      text += usedpart(number);
    }
  }
  cabs.Formula = tofield(text, 80);
}

// Two passes: a group's multiplier stands after its ")", but the counts inside need it earlier, so
// the multipliers are collected first.
void pitchemformula(std::string_view Text, std::string* Names, float* Counts, int& N) {
  const std::string t(usedpart(Text));
  auto syntaxerror = [&]() {
    fechybne(-1.f, -1.f, "syntax error in the chemical formula", t, 0, 2);
    N = 0;
  };
  // The multiplier of every group, in the order of its "(".
  std::vector<float> multiplier;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '(') continue;
    // Counting depth finds the partner of this "(" even when groups are nested.
    int depth = 0;
    std::size_t j = i;
    for (; j < t.size(); ++j) {
      if (t[j] == '(') ++depth;
      if (t[j] == ')' && --depth == 0) break;
    }
    // An unclosed group would leave every count after it wrong.
    if (j >= t.size()) return syntaxerror();
    std::size_t k = j + 1;
    while (k < t.size() && isdigitordot(t[k])) ++k;
    float m = 1.f;
    if (k > j + 1 && !realfromword(std::string_view(t).substr(j + 1, k - j - 1), m))
      return syntaxerror();
    // The second pass divides by the multiplier when the group closes, so zero must not get
    // through.
    if (m <= 0.f) return syntaxerror();
    multiplier.push_back(m);
  }

  N = 0;
  double factor = 1.;
  std::vector<int> open;  // groups not yet closed
  int groups = 0;
  std::string symbol, number;
  // Books the symbol collected so far with its count times the current factor. Doing nothing on an
  // empty symbol lets separators follow one another.
  auto endsymbol = [&]() -> bool {
    if (symbol.empty()) return true;
    std::string s = normalsymbol(symbol);
    if (!inelementtable(s)) return false;
    float value = 1.f;
    if (!number.empty() && !realfromword(number, value)) return false;
    const float count = static_cast<float>(factor * value);
    // The position is 1-based; a repeated element adds to its earlier entry.
    int found = ktat(Names, N, s);
    if (found > 0) {
      Counts[found - 1] += count;
    } else {
      if (N >= MaxAtType) return false;
      Names[N] = tofield(s, 2);
      Counts[N] = count;
      ++N;
    }
    symbol.clear();
    number.clear();
    return true;
  };
  // One step past the end supplies a blank, which books the last symbol.
  for (std::size_t i = 0; i <= t.size(); ++i) {
    const char c = i < t.size() ? t[i] : ' ';
    if (isletter(c)) {
      // A third letter, or a letter after a number, is an error: elements must be separated, as in
      // "Ti O3".
      if (symbol.size() >= 2 || !number.empty()) return syntaxerror();
      symbol += c;
    } else if (isdigitordot(c)) {
      if (symbol.empty()) return syntaxerror();
      number += c;
    } else if (c == ' ' || c == '(' || c == ')') {
      if (!endsymbol()) return syntaxerror();
      if (c == '(') {
        // Groups are numbered by their "(" as in the first pass. In "Ba (Ti O3)2" the factor goes
        // from 1 to 2, giving Ti 2 and O 6, and returns to 1 at ")".
        factor *= multiplier[groups];
        open.push_back(groups++);
      } else if (c == ')') {
        if (open.empty()) return syntaxerror();
        // Takes back the innermost open group's multiplier; its digits were read in the first pass
        // and are only stepped over here.
        factor /= multiplier[open.back()];
        open.pop_back();
        while (i + 1 < t.size() && isdigitordot(t[i + 1])) ++i;
      }
    } else {
      return syntaxerror();
    }
  }
}

}  // namespace vorn
