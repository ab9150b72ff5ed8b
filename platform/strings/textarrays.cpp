// Look-up and sorting of text arrays, and the English ordinal suffix.
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

int islovo(std::string_view word, const std::string* list, int n) {
  for (int i = 1; i <= n; ++i)
    if (eqigcase(word, list[i - 1])) return i;
  return 0;
}

int locateinstringarray(const std::string* list, int n, std::string_view s, bool igncase) {
  for (int i = 1; i <= n; ++i) {
    const std::string& e = list[i - 1];
    if (igncase ? eqigcase(e, s) : usedpart(e) == usedpart(s)) return i;
  }
  return 0;
}

void setstringarrayto(std::string* a, int n, std::string_view s) {
  for (int i = 0; i < n; ++i) a[i] = a[i].empty() ? std::string(s) : tofield(s, static_cast<int>(a[i].size()));
}

namespace {
// a < b by character codes, the shorter one read as padded with blanks.
bool before(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() > b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    const unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (ca != cb) return ca < cb;
  }
  return false;
}
}  // namespace

// Heap sort by index, the "indexx" scheme of Numerical Recipes (Press et al., 2nd ed., 8.4).
void sorttext(int n, const std::string* texts, int* ipor) {
  if (n <= 0) return;
  for (int j = 0; j < n; ++j) ipor[j] = j + 1;
  if (n == 1) return;
  auto text = [&](int pos) -> std::string_view { return texts[ipor[pos - 1] - 1]; };
  int l = n / 2 + 1, ir = n;
  for (;;) {
    int indxt;
    if (l > 1) {
      indxt = ipor[--l - 1];
    } else {
      indxt = ipor[ir - 1];
      ipor[ir - 1] = ipor[0];
      if (--ir == 1) {
        ipor[0] = indxt;
        break;
      }
    }
    // The current key is held in 256 characters.
    const std::string_view key = std::string_view(texts[indxt - 1]).substr(0, 256);
    int i = l, j = l + l;
    while (j <= ir) {
      if (j < ir && before(text(j), text(j + 1))) ++j;
      if (!before(key, text(j))) break;
      ipor[i - 1] = ipor[j - 1];
      i = j;
      j += j;
    }
    ipor[i - 1] = indxt;
  }
}

std::string nty(int n) {
  switch (n) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

}  // namespace vorn
