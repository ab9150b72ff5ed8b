// Case conversion of the 26 ASCII letters and comparisons that ignore case.
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

namespace {
// Plain range tests do not depend on the locale, and bytes above 127 pass through every conversion
// unchanged.
bool islower26(char c) { return c >= 'a' && c <= 'z'; }
bool isupper26(char c) { return c >= 'A' && c <= 'Z'; }
char upper26(char c) { return islower26(c) ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

char charmal(char c) { return isupper26(c) ? static_cast<char>(c - 'A' + 'a') : c; }

void velka(std::string& s) {
  const int n = idel(s);
  for (int i = 0; i < n; ++i) s[i] = upper26(s[i]);
}

void mala(std::string& s) {
  const int n = idel(s);
  for (int i = 0; i < n; ++i) s[i] = charmal(s[i]);
}

std::string lowered(std::string_view s) {
  std::string t(s);
  mala(t);
  return t;
}

void changecase(std::string& s) {
  const int n = idel(s);
  // One test is enough, since charmal returns non-letters as they are: "aB1" becomes "Ab1".
  for (int i = 0; i < n; ++i) s[i] = islower26(s[i]) ? upper26(s[i]) : charmal(s[i]);
}

void uprat(std::string& s) {
  // Lowering must come first, or mala would undo the capital. A leading blank stays, and the word
  // after it gets no capital.
  mala(s);
  if (!s.empty()) s[0] = upper26(s[0]);
}

bool eqigcase(std::string_view s1, std::string_view s2) {
  const std::string_view a = usedpart(s1), b = usedpart(s2);
  // Lengths are compared after usedpart, so the loop can index b by a's size.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (charmal(a[i]) != charmal(b[i])) return false;
  return true;
}

bool eqigprocenta(std::string_view s1, std::string_view s2) {
  // deletestring edits its argument, so it is given copies and the caller's texts keep their
  // percent signs.
  std::string c1 = tofield(s1, 256), c2 = tofield(s2, 256);
  int pos = 0;
  deletestring(c1, "%", pos);
  deletestring(c2, "%", pos);
  return eqigcase(c1, c2);
}

}  // namespace vorn
