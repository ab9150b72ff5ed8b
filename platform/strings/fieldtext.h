// Small helpers of the text families: a result stored into a field of a given length.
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

}  // namespace vorn
