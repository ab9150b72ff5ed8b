// Values with their standard uncertainty, and free-form number texts.
#include <cmath>
#include <string>

#include "platform/blocks/control.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"

namespace vorn {

namespace {
// x in the fixed-point edit form F15.d of the record writer.
std::string fixedpoint(float x, int d) { return recfieldf(x, 15, d); }
}  // namespace

int exponent10(float x) {
  // A non-finite value would never leave the scaling loops.
  if (!std::isfinite(x)) return 0;
  float a = std::fabs(x);
  int e = 0;
  if (a > 0.0f) {
    while (a >= 10.0f) {
      a = a * 0.1f;
      ++e;
    }
    while (a < 1.0f) {
      a = a * 10.0f;
      --e;
    }
  }
  return e;
}

void realtofreeform(std::string& s) {
  int n = idel(s);
  while (n > 0 && s[n - 1] == '0') s[--n] = ' ';
  if (n > 0 && s[n - 1] == '.') s[--n] = ' ';
  if (n == 0) {
    if (s.empty())
      s = "0";
    else
      s[0] = '0';
  }
}

void zdrcnicisla(std::string& s, int n) {
  if (idel(s) == 0) return;
  std::string result;
  int k = 0;
  std::string word;
  for (int i = 1; i <= n; ++i) {
    kus(s, k, word, 15);
    if (idel(word) == 0) break;
    if (word.find('.') != std::string::npos) realtofreeform(word);
    if (!result.empty()) result.push_back(' ');
    result.append(usedpart(word));
  }
  result = tofield(result, 80);
  s = tofield(result, static_cast<int>(s.size()));
}

// Rounding of the s.u.: two digits up to 19 as for Acta Cryst., else one digit.
void roundesd(std::string& s, float value, float esd, int maxdec, int signcol, int freeform,
              int len) {
  const float threshold = control.RoundAsActa ? 1.95f : 0.95f;
  int d = 0;
  int u = 0;
  if (esd > 0.0f) {
    float scale = 1.0f;
    while (esd * scale < threshold && d < 40) {
      scale *= 10.0f;
      ++d;
    }
    u = static_cast<int>(std::fmin(std::round(esd * scale), 1.0e6f));
  } else {
    d = maxdec < 6 - exponent10(value) ? maxdec : 6 - exponent10(value);
    if (d < 0) d = 0;
  }
  std::string t = fixedpoint(value, d);
  // A value that rounds to zero has no sign: never -0.0000.
  if (const auto minus = t.find('-'); minus != std::string::npos && t.find_first_of("123456789") == std::string::npos)
    t[minus] = ' ';
  if (freeform == 1 || esd <= 0.0f)
    zdrcnicisla(t, 1);
  else
    zhusti(t);
  int used = idel(t);
  if (used > 0 && t[used - 1] == '.') t[--used] = ' ';
  std::string text(usedpart(t));
  if (esd > 0.0f && used < 13) text += "(" + (u >= 100 ? std::string("**") : std::to_string(u)) + ")";
  if (signcol == 1 && (text.empty() || text[0] != '-')) text = " " + text;
  s = tofield(text, len);
}

}  // namespace vorn
