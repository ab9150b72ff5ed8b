/*
 * Checks bytes against a recorded verdict: their hash, as 16 hex digits, must equal the listed
 * sum. The first entry naming the file decides; a missing verdict file reads as empty and gives
 * false.
 */
#include "cifverdict.h"

#include <cstdio>
#include <sstream>

#include "import_scratch.h"

namespace importtest {

std::string fnv64(const std::string& bytes) {
  unsigned long long h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char b[20];
  std::snprintf(b, sizeof b, "%016llx", h);
  return b;
}

bool verdictok(const std::string& file, const std::string& bytes) {
  std::istringstream v(readbytes(std::string(VORN_TEST_DATA) + "/cifout/verdict.txt"));
  std::string sum, name, word;
  while (v >> sum >> name >> word)
    if (name == file) return sum == fnv64(bytes) && word == "ok";
  return false;
}

}  // namespace importtest
