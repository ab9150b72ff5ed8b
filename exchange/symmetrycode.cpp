/*
 * Turns the "n_klm" symmetry codes of a distance table into numbered footnote marks. A code is
 * split into operator, inversion, centring and cell shift, written as a triplet and looked up in
 * the shared list, where its place gives the Roman numeral. The list grows until
 * symmetrycodeoutput prints and empties it, so the marks of one table must be fetched before its
 * footnotes are written.
 */
#include "exchange/symmetrycode.h"

#include <cctype>
#include <vector>

#include "crystal/atoms/scode.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/strings/numbertext.h"
#include "crystal/model/symm.h"

namespace vorn::exchange {

namespace {

constexpr int MaxCodes = 20;
std::vector<std::string> codes;  // the triplets, 40 characters

}  // namespace

void symmetrycodereset() { codes.clear(); }

void symmetrycodegetfromcif(const std::string& code, std::string& mark) {
  // Blanked first, so that the early returns below leave a blank mark.
  mark = std::string(8, ' ');
  const std::string used(usedpart(code));
  if (used.empty() || used == ".") return;
  std::string text = used;
  const std::size_t u = text.find('_');
  if (u != std::string::npos) text[u] = ' ';
  int k = 0, ich = 0, v[2] = {0, 0};
  sttoint(text, k, v, 2, false, ich);
  if (ich != 0) return;
  const int n = v[0], klm = v[1];
  const int nsymm = symm.NSymm;
  if (n < 1 || nsymm < 1 || klm < 0) return;
  // n counts operators fastest, then inversion, then centring. With 4 operators and a centre, n =
  // 14 gives s = 2 and r = 3; the odd r sets sg = 2, and r / 2 = 1 selects centring vector 2.
  const int s = (n - 1) % nsymm + 1;
  int r = (n - 1) / nsymm;
  int sg = 1;
  if (symm.ICentro == 1) {
    if (r % 2 == 1) sg = 2;
    r /= 2;
  }
  const int kp = metrics.KPhase;
  if (r + 1 > symm.NLattVec) return;
  // The digit 5 means no shift: 655 gives 1, 0, 0.
  const int shift[3] = {(klm / 100) % 10 - 5, (klm / 10) % 10 - 5, klm % 10 - 5};
  float t[3];
  for (int i = 0; i < 3; ++i)
    t[i] = static_cast<float>(shift[i]) + symm.SymmTrans(i + 1, s, 1, kp) + symm.CentrVec(i + 1, r + 1, 1, kp);
  setscode();
  std::string triplet, shortcode;
  scode(s, sg, r + 1, t, shift, 1, triplet, shortcode);
  std::string lower(usedpart(triplet));
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Same case and width as the stored entries, which the comparison needs.
  lower = tofield(lower, 40);
  int number = 0;
  for (std::size_t i = 0; i < codes.size() && number == 0; ++i)
    if (codes[i] == lower) number = static_cast<int>(i) + 1;
  if (number == 0 && static_cast<int>(codes.size()) < MaxCodes) {
    codes.push_back(lower);
    number = static_cast<int>(codes.size());
  }
  // Only a new operation meets the full list; those already listed keep their numerals.
  if (number == 0) {
    mark = tofield("^?^", 8);
    return;
  }
  std::string roman;
  romannumber(number, roman);
  mark = tofield("^" + std::string(usedpart(roman)) + "^", 8);
}

void symmetrycodeoutput(int unit) {
  unitwriterecord(unit, " ");
  for (std::size_t i = 0; i < codes.size(); ++i) {
    std::string roman;
    romannumber(static_cast<int>(i) + 1, roman);
    const std::string head = tofield("(" + std::string(usedpart(roman)) + ")", 20);
    unitwriterecord(unit, head + std::string(usedpart(codes[i])));
  }
  codes.clear();
}

}  // namespace vorn::exchange
