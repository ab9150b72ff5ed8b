#include "crystal/atoms/scode.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "crystal/atoms/symms.h"
#include "crystal/symmetry/variants.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

namespace {

constexpr int RowLen = 15;

// Row texts by row, variant, part and phase, made by setscode and read by scode: one table of
// rows per part and phase, blank until first used (all of them together take megabytes).
std::vector<char> rowtexts[MaxComp * MaxPhase];

char* rowtext(int row, int m, int isw, int iphase) {
  std::vector<char>& rows = rowtexts[(iphase - 1) * MaxComp + (isw - 1)];
  if (rows.empty()) rows.assign(static_cast<std::size_t>(3) * MaxSymmVariant * RowLen, ' ');
  const std::size_t index = static_cast<std::size_t>(m - 1) * 3 + (row - 1);
  return &rows[index * RowLen];
}

std::string nospaces(std::string s) {
  std::string r;
  for (char ch : s)
    if (ch != ' ') r += ch;
  return r;
}

// The value right-justified in width columns as an I field writes it, stars when it does not fit.
std::string writeint(int value, int width) {
  const std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) > width) return std::string(width, '*');
  return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

void setscode() {
  const int kp = metrics.KPhase;
  for (int isw = 1; isw <= comp.NComp; ++isw) {
    for (int m = 1; m <= variantcount() && m <= MaxSymmVariant; ++m) {
      const int i = variantoperator(m);
      const int sigma = variantsign(m);
      for (int row = 1; row <= 3; ++row) {
        char* text = rowtext(row, m, isw, kp);
        std::memset(text, ' ', RowLen);
        int used = 0;
        for (int col = 1; col <= 3; ++col) {
          const int c = sigma * static_cast<int>(std::lround(symmrotelem(i, isw, row, col)));
          if (c == 0) continue;
          int at = used + 1;
          // A positive term gets a blank in place of the sign; the first one marks the row
          // as positive for scode, the others become "+" below.
          if (c < 0 && at <= RowLen) text[at - 1] = '-';
          ++at;
          if (std::abs(c) > 1 && at <= RowLen) {
            text[at - 1] = static_cast<char>('0' + std::min(std::abs(c), 9));
            ++at;
          }
          if (at <= RowLen) text[at - 1] = "xyz"[col - 1];
          used = std::min(at, RowLen);
        }
        for (int k = 2; k <= used; ++k)
          if (text[k - 1] == ' ') text[k - 1] = '+';
      }
    }
  }
}

void scode(int i, int sg, int l, const float* t, const int* shift, int isw, std::string& code,
           std::string& shortcode, int len) {
  const int m = symm.ICentro == 1 ? (sg == 1 ? 2 * i - 1 : 2 * i) : i;
  const int kp = metrics.KPhase;
  std::string component[3];
  for (int j = 1; j <= 3; ++j) {
    std::string fraction;
    bool fits = false;
    for (int n = 1; n <= 8 && !fits; ++n) {
      const double nt = static_cast<double>(n) * t[j - 1];
      const double k = std::round(nt);
      if (std::fabs(nt - k) >= 0.00001) continue;
      fits = true;
      const int num = static_cast<int>(k);
      if (num != 0) fraction = n == 1 ? writeint(num, 2) : writeint(num, 2) + "/" + writeint(n, 1);
    }
    if (!fits) fraction = "?\?/?";  // no denominator up to 8 fits
    std::string row;
    if (m >= 1 && m <= MaxSymmVariant && isw >= 1 && isw <= MaxComp)
      row.assign(rowtext(j, m, isw, kp), RowLen);
    else
      row.assign(RowLen, ' ');
    std::string text;
    if (fraction.empty()) {
      text = row;
    } else {
      if (!row.empty() && row[0] == ' ') row[0] = '+';
      text = fraction + row;
      if (text.size() > RowLen) text.resize(RowLen);
    }
    component[j - 1] = nospaces(text);
  }
  code = tofield(component[0] + "," + component[1] + "," + component[2], len);

  std::string s(30, ' ');
  if (i != 1 || sg != 1) s.replace(0, 5, "s" + writeint(i * (3 - 2 * sg), 4));
  if (l != 1) s.replace(5, 5, "c" + writeint(l, 4));
  if (shift[0] != 0 || shift[1] != 0 || shift[2] != 0)
    s.replace(10, 12, "t" + writeint(shift[0], 3) + "," + writeint(shift[1], 3) + "," + writeint(shift[2], 3));
  shortcode = tofield(nospaces(s), len);
}

}  // namespace vorn
