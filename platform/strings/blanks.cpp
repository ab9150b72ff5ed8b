// Removal and insertion of blanks and characters, comment cutting, right justification.
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

namespace {
// t stored back into the field s, keeping the field length.
void store(std::string& s, std::string_view t) { s = tofield(t, static_cast<int>(s.size())); }
}  // namespace

// Packs the non-blanks to the left and lets store pad the end: "a b c" becomes "abc  ".
void zhusti(std::string& s) {
  const int n = idel(s);
  std::string t;
  for (int i = 0; i < n; ++i)
    if (s[i] != ' ') t.push_back(s[i]);
  t.append(s, static_cast<std::size_t>(n));
  store(s, t);
}

// A trailing tab counts as used text for idel, so it is replaced too.
void skrtni09(std::string& s) {
  const int n = idel(s);
  for (int i = 0; i < n; ++i)
    if (s[i] == '\t') s[i] = ' ';
}

// The search starts at the second character, so a "!" in the first position does not blank the
// text.
void vykric(std::string& s) {
  if (s.size() < 2) return;
  const std::size_t p = s.find('!', 1);
  if (p != std::string::npos) s.replace(p, s.size() - p, s.size() - p, ' ');
}

void skrtniprvnimezery(std::string& s) {
  const std::size_t p = s.find_first_not_of(' ');
  if (p == std::string::npos || p == 0) return;
  store(s, std::string_view(s).substr(p));
}

// Leading blanks also shrink to one, not to none.
void fedeltwospaces(std::string& s) {
  const int n = idel(s);
  std::string t;
  for (int i = 0; i < n; ++i)
    if (s[i] != ' ' || t.empty() || t.back() != ' ') t.push_back(s[i]);
  store(s, t);
}

// Removes the first ch only, looking no further than the first 80 characters.
void delchar(std::string& s, char ch) {
  std::string copy = tofield(s, 80);
  const std::size_t p = copy.find(ch);
  if (p == std::string::npos) return;
  copy.erase(p, 1);
  store(s, copy);
}

// The match includes sub's trailing blanks but the erasure does not: "ab " in "xab y" gives pos 2
// and leaves "x y  ". No match gives pos 0.
void deletestring(std::string& s, std::string_view sub, int& pos) {
  pos = 0;
  if (idel(sub) == 0) return;
  const std::size_t p = s.find(sub);
  if (p == std::string::npos) return;
  pos = static_cast<int>(p) + 1;
  std::string t = s;
  t.erase(p, static_cast<std::size_t>(idel(sub)));
  store(s, t);
}

void rozdelmezerou(std::string& s, char ch) {
  constexpr std::size_t work = 512;
  const int n = idel(s);
  std::string t;
  for (int i = 0; i < n && t.size() < work; ++i) {
    if (i >= 1 && s[i] == ch && s[i - 1] != ' ') t.push_back(' ');
    // Tested again because the inserted blank may have taken the last place.
    if (t.size() < work) t.push_back(s[i]);
  }
  store(s, t);
}

void posun(std::string& s, int mode) {
  const int len = static_cast<int>(s.size());
  int used = idel(s);
  // Mode 1 adds a point before the shift, if there is room: "12   " becomes "  12.". A full field
  // stays unchanged.
  if (mode == 1 && s.find('.') == std::string::npos && used < len) s[used++] = '.';
  if (used < len) s = std::string(static_cast<std::size_t>(len - used), ' ') + s.substr(0, used);
}

}  // namespace vorn
