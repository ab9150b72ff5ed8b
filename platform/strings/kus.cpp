// Used length and the word readers over a running position.
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

int idel(std::string_view s) { return static_cast<int>(usedpart(s).size()); }

namespace {

// Shared walk of kus and kusap; i is the 0-based index of the next character.
void nextword(std::string_view s, int& k, std::string& word, int wordlen, bool tabsplits,
              bool quotes) {
  const int len = static_cast<int>(s.size());
  std::string w;
  auto separator = [&](char c) { return c == ' ' || (tabsplits && c == '\t'); };
  if (k >= len) {
    word = tofield(w, wordlen);
    return;
  }
  int i = k < 0 ? 0 : k;
  while (i < len && separator(s[i])) ++i;
  if (i >= len) {
    k = len;
    word = tofield(w, wordlen);
    return;
  }
  if (quotes && (s[i] == '\'' || s[i] == '"')) {
    const char terminator = s[i++];
    while (i < len && s[i] != terminator) w.push_back(s[i++]);
    if (i < len) ++i;  // the closing quote
  } else {
    while (i < len && !separator(s[i])) w.push_back(s[i++]);
  }
  while (i < len && separator(s[i])) ++i;
  k = i;  // one before the next word, or len
  word = tofield(w, wordlen);
}

}  // namespace

void kus(std::string_view s, int& k, std::string& word, int wordlen) {
  nextword(s, k, word, wordlen, true, false);
}

void kusap(std::string_view s, int& k, std::string& word, int wordlen) {
  nextword(s, k, word, wordlen, false, true);
}

}  // namespace vorn
