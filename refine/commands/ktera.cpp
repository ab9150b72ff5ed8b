/*
 * Turns the text of a parameter name into a number, the reverse of kdoco. ktera takes names local
 * to an atom or molecular position and returns a full local index, a negative code, or for a "$"
 * wave a code above 5531 or 1822; refgetnparat or refgetnparmol must still resolve the last two.
 * kterasc takes overall, powder and data-block names and returns a global index. Both give 0 for a
 * name they do not know and may respell name in place. installparameternames makes them available
 * through the parameternames hooks.
 */
#include "refine/commands/ktera.h"

#include <cctype>
#include <string_view>

#include "crystal/model/atomy.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "files/records/testparamstring.h"
#include "platform/maths/anhk.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "refine/commands/kdoco.h"

namespace vorn {

namespace {

bool isdigit09(char c) { return c >= '0' && c <= '9'; }

// Index 1..3 from a character, 0 otherwise.
int index123(char c) { return c >= '1' && c <= '3' ? c - '0' : 0; }

// A decimal integer making up the whole of t (a blank text reads as 0); false on a bad one.
bool readinteger(std::string_view t, int& n) {
  std::size_t a = 0, b = t.size();
  while (a < b && t[a] == ' ') ++a;
  while (b > a && t[b - 1] == ' ') --b;
  n = 0;
  if (a == b) return true;
  bool negative = false;
  if (t[a] == '+' || t[a] == '-') negative = t[a++] == '-';
  if (a == b) return false;
  long v = 0;
  for (std::size_t i = a; i < b; ++i) {
    if (!isdigit09(t[i])) return false;
    v = v * 10 + (t[i] - '0');
    // Stopping past a million inside the loop also keeps v from overflowing on a long run of
    // digits.
    if (v > 1000000) return false;
  }
  n = static_cast<int>(negative ? -v : v);
  return true;
}

// Component of a symmetric second-rank tensor: 11 22 33 12 13 23.
int tensorcomponent(int i, int j) { return i == j ? i : i + j + 1; }

// Wave suffix such as "sin2", "c1", "ort$" read from s; adds its offset to code.
// h: terms of one wave (sine and cosine together); molecule: the "$" offset to use.
int wavesuffix(std::string_view s, int code, int h, bool molecule) {
  // code comes in as the sine term of wave 1, with the component already added. The word may be
  // shortened, so s2, si2 and sin2 are the same.
  if (s.empty()) return 0;
  const char first = s[0];
  std::string_view word;
  if (first == 's') word = "sin";
  else if (first == 'c') word = "cos";
  else if (first == 'o') word = "ort";
  else return 0;
  std::size_t k = 0;
  while (k < s.size() && !isdigit09(s[k]) && s[k] != '$') ++k;
  if (k > word.size() || s.substr(0, k) != word.substr(0, k)) return 0;
  std::string_view number = s.substr(k);
  if (number.empty()) return 0;
  bool last = false;
  int w = 0;
  if (number == "$") {
    last = true;
    w = 1;
  } else {
    for (char c : number)
      if (!isdigit09(c)) return 0;
    if (!readinteger(number, w)) return 0;
    if (w < 1 || w > (first == 'o' ? 64 : 32)) return 0;
  }
  // A wave holds h / 2 sine places and then h / 2 cosine places, and ort counts these halves
  // singly. With h = 6, cos2 adds 3 + 6 = 9 and ort4 adds 3 * 6 / 2 = 9, the same place.
  if (first == 's') code += (w - 1) * h;
  else if (first == 'c') code += h / 2 + (w - 1) * h;
  else code += (w - 1) * h / 2;
  // The offset is not below the last full index, so a last-wave code cannot be mistaken for one.
  if (last) code += molecule ? 1822 : 5531;
  return code;
}

// raise asks ktera to write the first letter in upper case. ktera ignores it when the code is 0,
// so it can be set before the rest of the name has proved valid.
int kteracode(std::string& name, bool& raise) {
  const std::string n(usedpart(name));
  const int len = static_cast<int>(n.size());
  raise = false;
  if (len == 0) return 0;
  if (n == "phi") return 2;
  if (n == "chi") return 3;
  if (n == "psi") return 4;
  if (n == "biso" || n == "uiso") return 5;
  if (n == "delta") return -1;
  if (n == "x40") return -2;
  if (n == "t40") return -3;

  const std::string_view letters = "axyzubtlscdefoprk";
  const std::size_t b = letters.find(n[0]);
  if (b == std::string_view::npos) return 0;
  const char first = n[0];
  int base = 0, start = 0, h = 0;
  bool molecule = false;
  switch (first) {
    case 'a':
      return n == "ai" || n == "aimol" ? 1 : 0;
    case 'x':
    case 'y':
    case 'z': {
      const int c = first - 'x' + 1;
      if (len == 1) return 1 + c;
      // Must come before the test for t, which would take xtrans for a translation wave and then
      // reject its suffix.
      if (n.substr(1) == "trans") return 4 + c;
      if (n[1] == 't' || n[1] == 'r') {
        base = 93 + c + (n[1] == 'r' ? 192 : 0);
        start = 2;
        h = 6;
        molecule = true;
      } else if (n[1] == 'm') {
        // Codes 3645 to 3647 name the molecule's reference point, as in the equation block.
        return 3644 + c;
      } else {
        base = 217 + c;
        start = 1;
        h = 6;
      }
      break;
    }
    case 'u':
    case 'b':
    case 't':
    case 'l':
    case 's': {
      int at = 1;  // 0-based position of the first index
      if (first == 'b' && n.compare(0, 4, "beta") == 0) {
        at = 4;
      } else {
        raise = true;
      }
      if (len < at + 2) return 0;
      const int i = index123(n[at]), j = index123(n[at + 1]);
      if (i == 0 || j == 0) return 0;
      // S is not symmetric and has nine components with the first index fastest: s12 is 4 and s21
      // is 2, while t12 and t21 are both 4.
      const int comp = first == 's' ? (j - 1) * 3 + i : tensorcomponent(i, j);
      start = at + 2;
      molecule = first == 't' || first == 'l' || first == 's';
      if (start == len) {
        if (first == 'u' || first == 'b') return comp + 4;
        if (first == 't') return comp + 7;
        if (first == 'l') return comp + 13;
        return comp + 19;
      }
      // The bases leave room for 32 waves of the group before: rotation starts after 285, so T
      // starts after 285 + 32 * 6 = 477.
      if (first == 'u' || first == 'b') base = 409 + comp;
      else if (first == 't') base = 477 + comp;
      else if (first == 'l') base = 861 + comp;
      else base = 1245 + comp;
      h = first == 's' ? 18 : 12;
      break;
    }
    case 'c':
    case 'd':
    case 'e':
    case 'f': {
      const int r = first - 'c' + 3;
      raise = true;
      if (len < 1 + r) return 0;
      int code = 0;
      for (int m = 1; m <= r; ++m) {
        const int i = index123(n[m]);
        if (i == 0) return 0;
        // The digits build a base-4 number for nindc: c112 runs through 1 and 5 to 22.
        code = code * 4 + i;
      }
      const int comp = nindc(code, r);
      if (comp < 1) return 0;
      start = 1 + r;
      if (start == len) {
        static const int plain[4] = {10, 20, 35, 56};
        return plain[r - 3] + comp;
      }
      // The starts are spaced by 32 waves of the terms below: 793 + 32 * 20 = 1433. Changing one
      // entry shifts the later starts and the phason index 5530.
      static const int wave[4] = {793, 1433, 2393, 3737};
      static const int terms[4] = {20, 30, 42, 56};
      base = wave[r - 3] + comp;
      h = terms[r - 3];
      break;
    }
    case 'o':
      if (n == "o") return 153;
      if (n == "om") return 29;
      if (n[1] == 'm') {
        base = 30;
        start = 2;
        molecule = true;
      } else {
        base = 154;
        start = 1;
      }
      h = 2;
      break;
    case 'p': {
      if (n == "phason") return 5530;
      if (n == "phasonm") return 1822;
      raise = true;
      if (n == "pc") return 85;
      if (n == "pv") return 86;
      if (len < 3 || len > 5) return 0;
      if (!isdigit09(n[1]) || !isdigit09(n[2])) return 0;
      const int l = n[1] - '0', m = n[2] - '0';
      if (m > l || l > 7) return 0;
      // Order l has 2l + 1 places after 88 + l * l: p20 is 93, p21+ is 94 and p21- is 95, the
      // order in which multipole() in kdoco.cpp reads them back.
      if (m == 0) return len == 3 ? 89 + l * l : 0;
      if (len < 4) return 0;
      if (n[3] == '+') return 84 + l * l + 6 + 2 * (m - 1);
      if (n[3] == '-') return 84 + l * l + 6 + 2 * (m - 1) + 1;
      return 0;
    }
    case 'r':
      return n == "rfree" ? 84 : 0;
    case 'k':
      if (n == "kappa") return 87;
      if (n == "kappa'") return 88;
      return 0;
    default:
      return 0;
  }
  return wavesuffix(std::string_view(n).substr(static_cast<std::size_t>(start)), base, h, molecule);
}

// Profile labels matched without regard to case and written back in their spelling.
struct Label {
  const char* text;
  int index;
};
// S/L and H/L have the indices of asym1 and asym2; kdoco chooses between these names by the
// asymmetry kind.
const Label ProfileLabels[] = {
    {"shift", 26501}, {"sycos", 26502}, {"sysin", 26503}, {"GU", 26557},    {"GV", 26558},
    {"GW", 26559},    {"GP", 26560},    {"LX", 26561},    {"LXe", 26562},   {"LY", 26563},
    {"LYe", 26564},   {"Dzeta", 26565}, {"S/L", 26581},   {"H/L", 26582},
};

// The number after a prefix when it lies in lo..hi, else 0.
int numberafter(std::string_view n, std::string_view prefix, int lo, int hi) {
  int v = 0;
  if (!readinteger(n.substr(prefix.size()), v)) return 0;
  return v >= lo && v <= hi ? v : 0;
}

bool startswith(std::string_view n, std::string_view prefix) {
  return n.size() >= prefix.size() && n.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

int ktera(std::string& name) {
  mala(name);
  bool raise = false;
  const int code = kteracode(name, raise);
  if (code != 0 && raise && !name.empty())
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return code;
}

// Phase-dependent powder names give the index for the first phase; kdoco finds the same parameter
// of phase f at 100 * (f - 1) higher.
int kterasc(std::string& name) {
  mala(name);
  const std::string n(usedpart(name));
  const int len = static_cast<int>(n.size());
  if (len == 0) return 0;
  static const char* const cell[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (int i = 0; i < 6; ++i)
    if (n == cell[i]) return 26542 + i;

  if (n[0] == 'q' && len <= 3) {
    if (len < 2) return 0;
    const int c = index123(n[1]);
    if (c == 0) return 0;
    int v = 1;
    if (len == 3) {
      if (!isdigit09(n[2])) return 0;
      v = n[2] - '0';
    }
    if (v < 1 || v > modul.NDimI) return 0;
    // q12 is component 1 of vector 2: 26547 + 1 + 3 = 26551. Without a second digit the vector is
    // 1.
    return 26547 + c + 3 * (v - 1);
  }

  for (const Label& label : ProfileLabels) {
    if (eqigcase(n, label.text)) {
      const std::string_view text = label.text;
      name.replace(0, text.size(), text);
      return label.index;
    }
  }

  // Scale factors are the slots up to FracBase; the volume fractions 2.. follow them.
  if (startswith(n, "scale")) return numberafter(n, "scale", 1, scal.FracBase);
  // "phvol" is the name of the phase fractions, which share the indices of the twin fractions.
  if (startswith(n, "twvol") || startswith(n, "phvol")) {
    // phvol is as long as twvol, so one prefix serves both. Fraction 1 has no index, and fraction
    // 2 lands just above the last scale.
    const int m = numberafter(n, "twvol", 2, twin.NFractions);
    return m > 0 ? scal.FracBase + m - 1 : 0;
  }
  if (startswith(n, "bckg")) {
    const int m = numberafter(n, "bckg", 1, 36);
    return m > 0 ? 26503 + m : 0;
  }
  if (startswith(n, "st") && len == 5) {
    int counts[3];
    bool digits = true;
    for (int i = 0; i < 3; ++i) {
      digits = digits && n[2 + i] >= '0' && n[2 + i] <= '4';
      counts[i] = n[2 + i] - '0';
    }
    if (digits) {
      int k = -1;
      strainindton(counts, k);
      if (k >= 1) return 26565 + k;
    }
    return 0;
  }
  if (startswith(n, "pref")) {
    const int m = numberafter(n, "pref", 1, 2);
    return m > 0 ? 26592 + m : 0;
  }
  if (startswith(n, "asym")) {
    const int m = numberafter(n, "asym", 1, 12);
    return m > 0 ? 26580 + m : 0;
  }
  if (startswith(n, "rough")) {
    const int m = numberafter(n, "rough", 1, 2);
    return m > 0 ? 26539 + m : 0;
  }

  // Data-block parameters: an optional "#j".
  std::string_view body = n;
  int block = 1;
  const std::size_t hash = body.find('#');
  if (hash != std::string_view::npos) {
    // 500 blocks of 12 places fill the indices 501 to 6500 exactly; a higher block would run into
    // the f' region.
    if (!readinteger(body.substr(hash + 1), block) || block < 1 || block > 500) return 0;
    body = body.substr(0, hash);
  }
  // g12#2 gives ext = 512 and then 512 + 6 + 4 = 522.
  const int ext = 500 + 12 * (block - 1);
  if (body == "giso") return ext + 7;
  if (body == "rhoiso") return ext + 1;
  if (startswith(body, "rho") && !startswith(body, "rhoiso")) {
    if (body.size() != 5) return 0;
    const int i = index123(body[3]), j = index123(body[4]);
    return i > 0 && j > 0 ? ext + tensorcomponent(i, j) : 0;
  }
  if (body.size() == 3 && body[0] == 'g') {
    const int i = index123(body[1]), j = index123(body[2]);
    return i > 0 && j > 0 ? ext + 6 + tensorcomponent(i, j) : 0;
  }
  const std::size_t open = body.find('(');
  if (open == std::string_view::npos) return 0;
  // Searching from two past the opening bracket demands at least one character for the type.
  const std::size_t close = body.find(')', open + 2);
  if (close == std::string_view::npos) return 0;
  std::string type(body.substr(open + 1, close - open - 1));
  uprat(type);
  int t = 0;
  for (int i = 1; i <= atomy.NAtFormula; ++i) {
    if (usedpart(atomy.AtTypeFull(i, metrics.KPhase)) == usedpart(type)) {
      t = i;
      break;
    }
  }
  if (t == 0) return 0;
  // Type 3 in block 2 gives 6500 + 40 + 3 = 6543 for f', and f" lies 20 higher.
  if (startswith(body, "f'")) return 6500 + 40 * (block - 1) + t;
  if (startswith(body, "f\"")) return 6520 + 40 * (block - 1) + t;
  return 0;
}

// Code that goes through the parameternames hooks reaches these functions once this has run.
// indexname calls kdoco in mode 0, so value and sigma just fill the argument list.
void installparameternames() {
  parameternames.ktera = ktera;
  parameternames.kterasc = kterasc;
  parameternames.indexname = [](int k, std::string& owner, std::string& name) {
    float value = 0.f, sigma = 0.f;
    kdoco(k, owner, name, 0, value, sigma);
  };
}

}  // namespace vorn
