/*
 * Turns the text and numbers of SHELX records into plain values. Lines are split at glued minus
 * signs and followed over "=" continuations, and the parameter codes are decoded by shelxtie, on
 * which shelxfixed and shelxgetpar both rest. Tied values read the shared shelxfree, so its
 * variables must be filled before shelxgetpar is called.
 */
#include "exchange/shelxfields.h"

#include <cctype>
#include <cmath>

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

ShelxFree shelxfree;

// Code 21 becomes 11, so m = 1 and p = 1: the value is FV(1). Code -21 becomes -11, m = -1 and p =
// -1, turned to 1 with complement set: the value is 1 - FV(1).
int shelxtie(float code, float& p, bool& complement) {
  float v = code;
  if (v >= 9.f)
    v -= 10.f;
  else if (v <= -9.f)
    v += 10.f;
  p = v;
  complement = false;
  if (v < 10.f && v > -10.f) return 0;
  // Halves away from zero, as the codes 15.0 or -25.0 are meant.
  const int m = static_cast<int>(std::lround(0.1f * v));
  p = v - 10.f * static_cast<float>(m);
  if (v < 0.f) {
    complement = true;
    p = -p;
  }
  return std::abs(m);
}

bool shelxfixed(float code) {
  float p = 0.f;
  bool complement = false;
  // The range test comes first because shelxtie returns 0 for plain values too.
  return (code >= 9.f || code <= -9.f) && shelxtie(code, p, complement) == 0;
}

void shelxgetpar(float& value) {
  float p = 0.f;
  bool complement = false;
  const int k = shelxtie(value, p, complement);
  if (k == 0) {
    value = p;
    return;
  }
  const float f = k <= MaxShelxFv ? shelxfree.FV[k] : 0.f;
  value = p * (complement ? 1.f - f : f);
}

void shelxseparminus(std::string& line) {
  if (line.size() > 80) line.resize(80);
  const int n = idel(line);
  // Going from the right, an insertion moves only characters already examined, so i stays valid.
  for (int i = n - 1; i >= 1; --i) {
    if (line[i] != '-') continue;
    const char before = line[i - 1];
    if (before == ' ' || before == '\t') continue;
    // An exponent: digit or point, then e/d, then the sign.
    if ((before == 'e' || before == 'E' || before == 'd' || before == 'D') && i >= 2 &&
        (std::isdigit(static_cast<unsigned char>(line[i - 2])) || line[i - 2] == '.'))
      continue;
    line.insert(line.begin() + i, ' ');
    if (line.size() > 80) line.resize(80);
  }
}

void dalsishelx(std::string& word, std::string& line, int& position, int separate, int* linesread) {
  // A loop, since the new line may itself begin with "=".
  while (usedpart(word) == "=") {
    std::string next;
    if (unitreadrecord(44, next) != UnitOk) {
      word.assign(word.size(), ' ');
      position = static_cast<int>(line.size());
      return;
    }
    if (linesread != nullptr) ++*linesread;
    skrtni09(next);
    line = next;
    if (separate == 1) shelxseparminus(line);
    position = 0;
    kus(line, position, word, 15);
  }
}

}  // namespace vorn
