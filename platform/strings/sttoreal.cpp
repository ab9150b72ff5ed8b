// Reading integers and reals from a text at a running position.
#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/numberparse.h"

namespace vorn {

namespace {

constexpr std::size_t MaxToken = 80;

bool blank(char c) { return c == ' ' || c == '\t'; }

// Cuts the next token from position pos (0-based index of the next character) up to used.
// A blank after the token is consumed; a sign met after a character is not (it begins the
// next token), except after an exponent letter of a real.
std::string nexttoken(std::string_view s, int used, int& pos, bool real) {
  std::string token;
  while (pos < used && blank(s[pos])) ++pos;
  while (pos < used) {
    char c = s[pos];
    if (real) c = charmal(c);
    if (blank(c)) {
      ++pos;
      break;
    }
    if ((c == '+' || c == '-') && !token.empty() &&
        !(real && (token.back() == 'e' || token.back() == 'd')))
      break;
    token.push_back(c);
    ++pos;
  }
  return token;
}

// k limited to the field and moved over the blanks that follow.
void finishposition(std::string_view s, int& k) {
  const int len = static_cast<int>(s.size());
  if (k > len) k = len;
  if (k < 0) k = 0;
  while (k < len && blank(s[k])) ++k;
}

// Reads n numbers with read(token, value) -> false for an illegal token.
template <class T, class Read>
void readnumbers(std::string_view s, int& k, T* values, int n, bool real, Read read, int& ich,
                 std::string& badtoken, bool& ranout) {
  const int start = k;
  ich = 0;
  ranout = false;
  for (int i = 0; i < n; ++i) values[i] = T{};
  const int used = idel(s);
  int pos = k < 0 ? 0 : k;
  int nread = 0;
  while (nread < n) {
    std::string token = nexttoken(s, used, pos, real);
    if (token.empty()) {
      ich = nread + 2;
      ranout = true;
      k = real ? pos : start;
      finishposition(s, k);
      return;
    }
    T v{};
    if (token.size() > MaxToken || !read(token, v)) {
      ich = 1;
      badtoken = token.substr(0, MaxToken);
      k = start;
      finishposition(s, k);
      return;
    }
    values[nread++] = v;
  }
  k = pos;
  finishposition(s, k);
}

bool readint(const std::string& token, int& v) { return parseinteger(token, v); }

bool readreal(const std::string& token, float& v) {
  const std::size_t j = token.find('/');
  if (j == std::string::npos) return parsereal(token, v);
  if (j == 0 || j == token.size() - 1) {
    v = 0.0f;
    return true;
  }
  int p = 0, q = 0;
  if (!parseinteger(token.substr(0, j), p) || !parseinteger(token.substr(j + 1), q) || q == 0)
    return false;
  v = static_cast<float>(p) / static_cast<float>(q);
  return true;
}

}  // namespace

void sttoint(std::string_view s, int& k, int* iv, int n, bool report, int& ich) {
  std::string bad;
  bool ranout = false;
  readnumbers(s, k, iv, n, false, readint, ich, bad, ranout);
  if (!report || ich == 0) return;
  if (ranout) {
    fechybne(-1.0f, -1.0f, "the string doesn't contains all requested integers", usedpart(s), 0, 2);
  } else {
    std::string shown = bad;
    zhusti(shown);
    fechybne(-1.0f, -1.0f, "illegal integer number - try again", usedpart(shown).substr(0, 15), 0, 2);
  }
}

void sttoreal(std::string_view s, int& k, float* x, int n, bool report, int& ich) {
  std::string bad;
  bool ranout = false;
  readnumbers(s, k, x, n, true, readreal, ich, bad, ranout);
  if (!report || ich == 0) return;
  if (ranout)
    fechybne(-1.0f, -1.0f, "the string doesn't contains all requested real numbers", usedpart(s), 0, 2);
  else
    fechybne(-1.0f, -1.0f, "illegal real number - try again", bad, 0, 2);
}

}  // namespace vorn
