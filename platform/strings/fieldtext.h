// Small helpers of the text families: a result stored into a field of a given length, the used
// part of a text and a text without its outer blanks.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// t cut or blank-padded to len characters; len 0 keeps t whole.
inline std::string tofield(std::string_view t, int len) {
  std::string r(t);
  if (len > 0) r.resize(static_cast<std::size_t>(len), ' ');
  return r;
}

// t without trailing blanks.
inline std::string_view usedpart(std::string_view t) {
  std::size_t n = t.size();
  while (n > 0 && t[n - 1] == ' ') --n;
  return t.substr(0, n);
}

// t without trailing blanks, as a text of its own.
inline std::string usedtext(std::string_view t) { return std::string(usedpart(t)); }

// t without the leading and trailing characters that blanks lists (a blank unless named).
inline std::string trimmed(std::string_view t, std::string_view blanks = " ") {
  const std::size_t a = t.find_first_not_of(blanks);
  if (a == std::string_view::npos) return std::string();
  return std::string(t.substr(a, t.find_last_not_of(blanks) - a + 1));
}

}  // namespace vorn
