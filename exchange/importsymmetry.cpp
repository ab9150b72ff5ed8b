/*
 * Turns operator text into a rotation and a translation and stores them in symm. importsymmetry
 * normalises the text and hands each of its three words to component; only when all have parsed
 * does importoperator take the next slot and fill matrix, translation and text together.
 * shelxlattice sets the centring separately.
 */
#include "exchange/importsymmetry.h"

#include <cstdlib>

#include "crystal/symmetry/ctilatt.h"
#include "crystal/symmetry/ctisym.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

// One component: the three coefficients and the translation; false for a text that is not
// of the form the records allow.
bool component(std::string word, float* row, float& trans) {
  trans = 0.f;
  row[0] = row[1] = row[2] = 0.f;
  static const char letters[3] = {'x', 'y', 'z'};
  // Each signed letter is cut out, and what remains must be the translation: 1/2-x gives row[0] =
  // -1, loses "-x" and leaves 1/2 for fract.
  for (int j = 0; j < 3; ++j) {
    const std::size_t at = word.find(letters[j]);
    if (at == std::string::npos) continue;
    std::size_t from = at;
    if (at == 0) {
      row[j] = 1.f;
    } else if (word[at - 1] == '+') {
      row[j] = 1.f;
      from = at - 1;
    } else if (word[at - 1] == '-') {
      row[j] = -1.f;
      from = at - 1;
    } else {
      return false;  // a factor such as 2x is not an operator of these files
    }
    word.erase(from, at + 1 - from);
    if (word.empty()) return true;
  }
  if (word.empty()) return true;
  int ich = 0;
  trans = fract(word, ich);
  return ich == 0;
}

}  // namespace

bool importoperator(const float* rows, const float* trans) {
  if (symm.NSymm >= MaxSymm) return false;
  const int n = ++symm.NSymm;
  const int kp = metrics.KPhase;
  const int nd = modul.NDim;
  float* r = &symm.SymmRot(1, n, 1, kp);
  for (int e = 0; e < nd * nd; ++e) r[e] = 0.f;
  for (int i = 1; i <= 3; ++i) {
    symm.SymmTrans(i, n, 1, kp) = trans[i - 1];
    for (int j = 1; j <= 3; ++j) {
      // rows is stored row by row, r column by column with stride nd: for nd = 3 row 1, column 2
      // moves from rows[1] to r[3].
      r[(j - 1) * nd + i - 1] = rows[3 * (i - 1) + j - 1];
      symm.SymmRot3(i, j, n, 1, kp) = rows[3 * (i - 1) + j - 1];
    }
  }
  codesym(r, &symm.SymmTrans(1, n, 1, kp), &symm.SymmText(1, n, 1, kp), 0, SymmTextLen);
  return true;
}

SymmResult importsymmetry(std::string_view rest, std::string& processed) {
  processed.clear();
  for (char c : rest) {
    if (c == ' ' || c == '\t') continue;
    // Original blanks are dropped first, so that the commas alone separate words: "X, Y, 1/2+Z"
    // becomes "x y 1/2+z".
    processed.push_back(c == ',' ? ' ' : charmal(c));
  }
  if (processed == "x y z") return SymmResult::Identity;
  float rot[3][3];
  float trans[3];
  int k = 0;
  for (int i = 0; i < 3; ++i) {
    std::string word;
    kus(processed, k, word);
    if (word.empty() || !component(word, rot[i], trans[i])) return SymmResult::Bad;
  }
  std::string extra;
  kus(processed, k, extra);
  if (!extra.empty()) return SymmResult::Bad;
  if (!importoperator(&rot[0][0], trans)) return SymmResult::TooMany;
  return SymmResult::Added;
}

bool shelxlattice(int n) {
  // The leading blank lets the code index the letters directly: n = -7 gives C with ICentro 2.
  static const char letters[] = " PIRFABC";
  const int m = std::abs(n);
  if (m < 1 || m > 7) return false;
  symm.ICentro = n > 0 ? 1 : 2;
  symm.LatticeSymbol = tofield(std::string(1, letters[m]), LatticeSymbolLen);
  ctilatt(0);
  symm.GroupSymbol = tofield(std::string(1, letters[m]), GroupSymbolLen);
  return true;
}

}  // namespace vorn
