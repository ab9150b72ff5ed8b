/*
 * Converts symmetry operators between text and a matrix with a translation. ctisym splits the text
 * into one word per row; readterms removes the coordinate terms and fract reads what is left. It
 * then hands the result to codesym, so the text returned has one uniform form however the input
 * was written. Matrices are stored by columns, with NDim rows.
 */
#include "crystal/symmetry/ctisym.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/strings/numberparse.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

std::string coordname(int j, bool superform) {
  if (!superform) return std::string(1, "xyz"[j - 1]);
  return "x" + std::to_string(j);
}

void syntaxerror(const std::string& text, int tolisting) {
  fechybne(-1.f, -1.f, "a syntactic error in the following symmetry operator", text, tolisting,
           2);
  units.ErrFlag = 1;
}

// Words separated by blanks and TABs only: a comma belongs to the word.
std::vector<std::string> splitwords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// One row: takes the terms of the coordinates out of word and leaves the translation in it.
bool readterms(std::string& word, int row, int ndim, bool superform, float* Rot) {
  // In "1/2-x" the sign before x starts the coefficient "-", so the element is -1 and "1/2"
  // remains. In "-2x1+x2" the first term gives -2 and leaves "+x2". The test for p == 0 keeps p -
  // 1 from wrapping round.
  for (int j = 1; j <= ndim && !word.empty(); ++j) {
    const std::string name = coordname(j, superform);
    const std::size_t p = word.find(name);
    if (p == std::string::npos) continue;
    std::size_t start = 0;
    const std::size_t sign = p == 0 ? std::string::npos : word.find_last_of("+-", p - 1);
    if (sign != std::string::npos) start = sign;
    const std::string coef = word.substr(start, p - start);
    int m = 1;
    if (coef.empty() || coef == "+") {
      m = 1;
    } else if (coef == "-") {
      m = -1;
    } else if (!parseinteger(coef, m)) {
      return false;
    }
    Rot[(j - 1) * ndim + row - 1] = static_cast<float>(m);
    word.erase(start, p + name.size() - start);
  }
  return true;
}

}  // namespace

void ctisym(std::string& Text, float* Rot, float* Trans, std::string* TextOut, int ToListing) {
  const int ndim = modul.NDim;
  mala(Text);
  // A letter y selects the names x, y, z, which cannot describe four or more dimensions. This
  // error comes before Rot and Trans are cleared; later ones leave them partly filled.
  const bool threed = Text.find('y') != std::string::npos;
  const std::string shown(usedpart(Text));
  if (threed && ndim >= 4) {
    syntaxerror(shown, ToListing);
    return;
  }
  for (int k = 0; k < ndim * ndim; ++k) Rot[k] = 0.f;
  for (int k = 0; k < ndim; ++k) Trans[k] = 0.f;
  const std::vector<std::string> words = splitwords(Text);
  for (int i = 1; i <= ndim; ++i) {
    if (static_cast<int>(words.size()) < i) {
      syntaxerror(shown, ToListing);
      return;
    }
    std::string word;
    // Dropping the asterisk lets "2*x" be read like "2x".
    for (char c : words[i - 1])
      if (c != '*' && c != ' ') word.push_back(c);
    if (!readterms(word, i, ndim, !threed, Rot)) {
      syntaxerror(shown, ToListing);
      return;
    }
    if (word.empty()) continue;
    int ich = 0;
    const float t = fract(word, ich);
    if (ich != 0) {
      syntaxerror(shown, ToListing);
      return;
    }
    Trans[i - 1] = t;
  }
  codesym(Rot, Trans, TextOut, 0, 15);
}

void codesym(const float* Rot, const float* Trans, std::string* TextOut, int SuperForm,
             int Length) {
  const int ndim = modul.NDim;
  const bool superform = SuperForm == 1 || ndim != 3;
  for (int i = 1; i <= ndim; ++i) {
    std::string s;
    bool found = false;
    // The first q that fits gives the fraction in lowest terms: 0.25 fails for 1, 2 and 3 and
    // becomes "1/4". Zero fits at q = 1 and writes nothing; a value without a denominator up to
    // 100 becomes "?/?".
    for (int q = 1; q <= 100; ++q) {
      const float x = static_cast<float>(q) * Trans[i - 1];
      const long n = std::lround(x);
      if (std::fabs(x - static_cast<float>(n)) < 0.0001f) {
        found = true;
        if (n != 0) {
          s = std::to_string(n);
          if (q > 1) s += "/" + std::to_string(q);
        }
        break;
      }
    }
    if (!found) s = "?/?";
    for (int j = 1; j <= ndim; ++j) {
      const long m = std::lround(Rot[(j - 1) * ndim + i - 1]);
      if (m == 0) continue;
      // The plus sign is needed only between terms, so translation 0.5 with coefficient -1 for x
      // gives "1/2-x", and a lone +1 gives "x".
      if (m > 0 && !s.empty()) s += '+';
      if (m < 0) s += '-';
      if (std::labs(m) > 1) s += std::to_string(std::labs(m));
      s += coordname(j, superform);
    }
    TextOut[i - 1] = tofield(s, Length);
  }
}

void makesymmst(std::string& Line, const std::string* Texts) {
  // The line starts blank, so stepping pos one past each text leaves the separator. Whatever would
  // go beyond 80 characters is cut off.
  Line.assign(80, ' ');
  int pos = 0;
  for (int j = 0; j < modul.NDim; ++j) {
    const int len = idel(Texts[j]);
    for (int c = 0; c < len && pos + c < 80; ++c) Line[pos + c] = Texts[j][c];
    pos += len + 1;
    if (pos >= 80) break;
  }
}

}  // namespace vorn
