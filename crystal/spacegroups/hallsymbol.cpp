/*
 * Converts between Hall symbols and lists of space-group operators held in integers, with
 * translations in 1/24. Reading a symbol collects generators from the lattice letter and the
 * rotation words, multiplies them out in closure and then moves the result by the origin shift.
 * Writing goes the other way: direct picks generators from a fixed list of candidates, spells
 * them, and accepts the symbol if those generators give the whole group back. When that fails,
 * hallsymbolfromops repeats direct for shifted origins. Both ways share the axis table, the
 * lattice table and addletter, so a spelled translation is read back with the same meaning.
 */
#include "crystal/spacegroups/hallsymbol.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <sstream>
#include <unordered_set>

namespace vorn {

namespace {

using Rot = std::array<int, 9>;

// The proper rotations of the Hall axes; ' and " are taken after an axis z or * only.
struct Axis {
  // Fold digit and axis letter as they are written in a symbol; r is stored by rows.
  char n, axis;
  Rot r;
};
const Axis Axes[] = {
    {'1', 'z', {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {'2', 'x', {1, 0, 0, 0, -1, 0, 0, 0, -1}},   {'2', 'y', {-1, 0, 0, 0, 1, 0, 0, 0, -1}},
    {'2', 'z', {-1, 0, 0, 0, -1, 0, 0, 0, 1}},   {'3', 'x', {1, 0, 0, 0, 0, -1, 0, 1, -1}},
    {'3', 'y', {-1, 0, 1, 0, 1, 0, -1, 0, 0}},   {'3', 'z', {0, -1, 0, 1, -1, 0, 0, 0, 1}},
    {'4', 'x', {1, 0, 0, 0, 0, -1, 0, 1, 0}},    {'4', 'y', {0, 0, 1, 0, 1, 0, -1, 0, 0}},
    {'4', 'z', {0, -1, 0, 1, 0, 0, 0, 0, 1}},    {'6', 'x', {1, 0, 0, 0, 1, -1, 0, 1, 0}},
    {'6', 'y', {0, 0, 1, 0, 1, 0, -1, 0, 1}},    {'6', 'z', {1, -1, 0, 1, 0, 0, 0, 0, 1}},
    {'2', '\'', {0, -1, 0, -1, 0, 0, 0, 0, -1}}, {'2', '"', {0, 1, 0, 1, 0, 0, 0, 0, -1}},
    {'3', '*', {0, 0, 1, 1, 0, 0, 0, 1, 0}},
};

// The onefold matches whatever the axis. A pair that is not in the table, such as a fourfold along
// ', gives a null pointer, which callers must test.
const Rot* rotation(char n, char axis) {
  for (const Axis& a : Axes)
    if (a.n == n && (a.axis == axis || n == '1')) return &a.r;
  return nullptr;
}

// The second addition brings negative remainders into 0..23: -6 becomes 18.
int mod24(int v) { return ((v % 24) + 24) % 24; }

// The operator that applies b first and then a: R = Ra Rb, t = ta + Ra tb. The translation is
// reduced, the matrix is not.
HallOp product(const HallOp& a, const HallOp& b) {
  HallOp c;
  for (int i = 0; i < 3; ++i) {
    int t = a.t[i];
    for (int j = 0; j < 3; ++j) {
      int s = 0;
      for (int k = 0; k < 3; ++k) s += a.r[3 * i + k] * b.r[3 * k + j];
      c.r[3 * i + j] = s;
      t += a.r[3 * i + j] * b.t[j];
    }
    c.t[i] = mod24(t);
  }
  return c;
}

// A key of an operator: matrix elements -2..2 and translations mod 24; -1 for an element
// outside (no crystallographic operator).
long long key(const HallOp& o) {
  // Nine base-5 digits followed by three base-24 digits make the key unique. It can reach about
  // 2.7e10, so 32 bits would not hold it.
  long long k = 0;
  for (int e : o.r) {
    if (e < -2 || e > 2) return -1;
    k = k * 5 + (e + 2);
  }
  for (int t : o.t) k = k * 24 + mod24(t);
  return k;
}

bool contains(const std::vector<HallOp>& g, const HallOp& o) {
  const long long k = key(o);
  for (const HallOp& h : g)
    if (key(h) == k) return true;
  return false;
}

// The group the operators generate; empty when it grows past any space group.
std::vector<HallOp> closure(std::vector<HallOp> g) {
  std::unordered_set<long long> seen;
  std::vector<HallOp> out;
  // False means an element outside the key's range; a duplicate is left out but still counts as
  // success.
  auto add = [&](const HallOp& o) {
    const long long k = key(o);
    if (k < 0) return false;
    if (seen.insert(k).second) out.push_back(o);
    return true;
  };
  // The identity comes first, so even an empty list of generators yields a group of one operator
  // and an empty result can stand for failure.
  add(HallOp());
  for (const HallOp& o : g)
    if (!add(o)) return {};
  // out grows while it is scanned. Taking j up to i and both orders of the product covers every
  // pair, also those with operators added on the way.
  for (std::size_t i = 0; i < out.size(); ++i)
    for (std::size_t j = 0; j <= i; ++j) {
      // 192 is the largest possible order: 48 rotation parts times the 4 lattice points of an F
      // cell.
      if (!add(product(out[i], out[j])) || !add(product(out[j], out[i])) || out.size() > 192) return {};
    }
  return out;
}

// The rotation parts that the matrices generate.
std::vector<Rot> rotclosure(std::vector<Rot> r) {
  for (std::size_t i = 0; i < r.size(); ++i)
    for (std::size_t j = 0; j <= i; ++j)
      for (int pass = 0; pass < 2; ++pass) {
        // The references are taken afresh in each pass because push_back may move the storage of
        // r.
        const Rot& a = pass == 0 ? r[i] : r[j];
        const Rot& b = pass == 0 ? r[j] : r[i];
        Rot c{};
        for (int x = 0; x < 3; ++x)
          for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z) c[static_cast<std::size_t>(3 * x + y)] += a[static_cast<std::size_t>(3 * x + z)] * b[static_cast<std::size_t>(3 * z + y)];
        if (std::find(r.begin(), r.end(), c) == r.end()) {
          // No crystallographic point group has more than 48 elements, so the search can stop
          // here.
          if (r.size() >= 48) return r;
          r.push_back(c);
        }
      }
  return r;
}

// Lattice symbols with their centring translations in 1/24.
struct Lattice {
  // t leaves out the zero translation, hence the empty list of P; lattice drops it from the group
  // as well before comparing.
  char symbol;
  std::vector<std::array<int, 3>> t;
};
const std::vector<Lattice>& lattices() {
  static const std::vector<Lattice> l = {
      {'P', {}},
      {'A', {{0, 12, 12}}},
      {'B', {{12, 0, 12}}},
      {'C', {{12, 12, 0}}},
      {'I', {{12, 12, 12}}},
      {'R', {{16, 8, 8}, {8, 16, 16}}},
      {'S', {{8, 8, 16}, {16, 16, 8}}},
      {'T', {{8, 16, 8}, {16, 8, 16}}},
      {'F', {{0, 12, 12}, {12, 0, 12}, {12, 12, 0}}},
  };
  return l;
}

HallOp translation(const std::array<int, 3>& t) {
  HallOp o;
  for (int i = 0; i < 3; ++i) o.t[i] = t[i];
  return o;
}

HallOp inversion() {
  HallOp o;
  for (int& e : o.r) e = -e;
  return o;
}

// Translation of a symbol letter or a screw digit k of an N-fold axis.
bool addletter(char ch, char n, char axis, int* t) {
  // Letters add to t, so bc gives (0,12,12). The sum is not reduced here; callers apply mod24.
  switch (ch) {
    case 'a': t[0] += 12; return true;
    case 'b': t[1] += 12; return true;
    case 'c': t[2] += 12; return true;
    case 'n': t[0] += 12, t[1] += 12, t[2] += 12; return true;
    case 'u': t[0] += 6; return true;
    case 'v': t[1] += 6; return true;
    case 'w': t[2] += 6; return true;
    case 'd': t[0] += 6, t[1] += 6, t[2] += 6; return true;
    default: break;
  }
  // A digit is a screw component and needs a rotation of order 2 or more about x, y or z.
  if (ch < '1' || ch > '5' || n < '2' || (axis != 'x' && axis != 'y' && axis != 'z')) return false;
  const int nn = n - '0', k = ch - '0';
  if (k >= nn) return false;
  // The division is exact for the folds 2, 3, 4 and 6: 61 adds 24 * 1 / 6 = 4 along its axis.
  t[axis - 'x'] += 24 * k / nn;
  return true;
}

// The change of origin: "(a b c)" in twelfths or "(x+p,y+q,z+r)".
bool originshift(std::string text, int* v) {
  if (text.find_first_of("xyz") == std::string::npos) {
    std::istringstream in(text);
    for (int i = 0; i < 3; ++i) {
      if (!(in >> v[i])) return false;
      // Twelfths to 1/24: (0 0 -1) gives v = (0,0,-2).
      v[i] *= 2;
    }
    std::string rest;
    return !(in >> rest);
  }
  std::string part[3];
  int k = 0;
  for (char ch : text) {
    if (ch == ',') {
      if (++k > 2) return false;
    } else if (ch != ' ') {
      part[k] += ch;
    }
  }
  if (k != 2) return false;
  for (int i = 0; i < 3; ++i) {
    const std::string& p = part[i];
    // Each part has to begin with the letter of its own place, so a permuted or negated axis is
    // refused.
    if (p.empty() || p[0] != "xyz"[i]) return false;
    v[i] = 0;
    if (p.size() == 1) continue;
    const std::size_t slash = p.find('/');
    if ((p[1] != '+' && p[1] != '-') || slash == std::string::npos) return false;
    char* end = nullptr;
    const long num = std::strtol(p.c_str() + 2, &end, 10), den = std::strtol(p.c_str() + slash + 1, nullptr, 10);
    // The shift must be a whole number of 1/24: 1/8 gives 3, while 1/5 is refused as 24 is no
    // multiple of 5.
    if (end != p.c_str() + slash || den <= 0 || (24 * num) % den != 0) return false;
    v[i] = static_cast<int>((p[1] == '-' ? -24 : 24) * num / den);
  }
  return true;
}

// Operators moved by the origin shift v: t' = t + (I - R) v.
std::vector<HallOp> shifted(const std::vector<HallOp>& g, const int* v) {
  // An inversion at the origin ends up at v: with v = (1,0,0) its translation becomes 0 + 1 + 1 =
  // 2, that is -x+1/12.
  std::vector<HallOp> s = g;
  for (HallOp& o : s)
    for (int i = 0; i < 3; ++i) {
      int t = o.t[i] + v[i];
      for (int j = 0; j < 3; ++j) t -= o.r[3 * i + j] * v[j];
      o.t[i] = mod24(t);
    }
  return s;
}

// The letters (and screw digit) of translation t for a generator of n-fold axis; "" with
// ok false when the axis cannot carry it.
std::string letters(const int* t, char n, char axis, bool& ok) {
  ok = true;
  std::string digit, out;
  int rest[3] = {mod24(t[0]), mod24(t[1]), mod24(t[2])};
  if ((n == '3' || n == '6') && axis >= 'x' && axis <= 'z') {
    int& along = rest[axis - 'x'];
    const int nn = n - '0';
    // Only a part that quarters cannot express turns into a digit: 4 along a sixfold axis gives 4
    // * 6 / 24 = 1, but 12 stays and is written as a half.
    if (along % 6 != 0 && (along * nn) % 24 == 0) {
      digit = std::string(1, static_cast<char>('0' + along * nn / 24));
      along = 0;
    }
  }
  const char half[3] = {'a', 'b', 'c'}, quarter[3] = {'u', 'v', 'w'};
  for (int i = 0; i < 3; ++i) {
    if (rest[i] % 6 != 0) ok = false;
    // A half and a quarter can share one component: 18 along x gives both a and u. Other multiples
    // of 1/24 clear ok.
    if (rest[i] >= 12) out += half[i];
  }
  for (int i = 0; i < 3; ++i)
    if (rest[i] % 12 == 6) out += quarter[i];
  return digit + out;
}

// Compares the non-zero pure translations of g, sorted, with each table entry. g must be a closed
// group without duplicates, or no entry fits. centring is set just on a match, and "" means a
// centring that has no letter.
std::string lattice(const std::vector<HallOp>& g, std::vector<HallOp>& centring) {
  std::vector<std::array<int, 3>> t;
  for (const HallOp& o : g)
    if (std::equal(o.r, o.r + 9, HallOp().r))
      if (o.t[0] != 0 || o.t[1] != 0 || o.t[2] != 0) t.push_back({mod24(o.t[0]), mod24(o.t[1]), mod24(o.t[2])});
  std::sort(t.begin(), t.end());
  for (const Lattice& l : lattices()) {
    std::vector<std::array<int, 3>> want = l.t;
    std::sort(want.begin(), want.end());
    if (want != t) continue;
    centring.clear();
    for (const auto& v : l.t) centring.push_back(translation(v));
    return std::string(1, l.symbol);
  }
  return "";
}

// The symbol of g as it stands (no origin shift), "" when its generators cannot be written.
std::string direct(const std::vector<HallOp>& g) {
  // rots holds the rotation parts reached so far and want those of g. Candidates are added until
  // both have the same size, which means the same set, since each generator comes from the closed
  // group g.
  std::vector<HallOp> centring;
  const std::string lat = lattice(g, centring);
  if (lat.empty()) return "";
  std::string symbol = lat;
  std::vector<HallOp> gens = centring;
  const Rot identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<Rot> rots = {identity};
  // The leading minus stands for an inversion at the origin itself; one elsewhere has to come from
  // another generator, at the latest the last candidate.
  if (contains(g, inversion())) {
    symbol = "-" + symbol;
    gens.push_back(inversion());
    rots.push_back({-1, 0, 0, 0, -1, 0, 0, 0, -1});
  }
  std::vector<Rot> want;
  for (const HallOp& o : g) {
    Rot m;
    std::copy(o.r, o.r + 9, m.begin());
    if (std::find(want.begin(), want.end(), m) == want.end()) want.push_back(m);
  }
  // The latest axis apart from ' and ", which are defined relative to z or *.
  char last = ' ';
  bool first = true;
  // Candidates: each axis z, x, y by fold, proper before improper; then the diagonal twofolds
  // after an axis z, the threefold of the body diagonal and the twofolds after it, and an
  // inversion off the origin.
  struct Cand {
    char n, axis;
    int sign;
  };
  static const std::vector<Cand> cands = [] {
    std::vector<Cand> c;
    // High folds come first, so a sixfold along z already brings the threefold and twofold along
    // z, and these are then skipped.
    for (char axis : {'z', 'x', 'y'})
      for (char n : {'6', '4', '3', '2'})
        for (int sign : {1, -1}) c.push_back({n, axis, sign});
    for (char axis : {'\'', '"'})
      for (int sign : {1, -1}) c.push_back({'2', axis, sign});
    for (int sign : {1, -1}) c.push_back({'3', '*', sign});
    // The diagonal twofolds are listed again because the threefold * may have been accepted since
    // the first round.
    for (char axis : {'\'', '"'})
      for (int sign : {1, -1}) c.push_back({'2', axis, sign});
    c.push_back({'1', ' ', -1});
    return c;
  }();
  for (const Cand& c : cands) {
    if (rots.size() == want.size()) break;
    if ((c.axis == '\'' || c.axis == '"') && last != 'z' && last != '*') continue;
    const Rot* base = rotation(c.n, c.axis == ' ' ? 'z' : c.axis);
    if (base == nullptr) continue;
    Rot m = *base;
    for (int& e : m) e *= c.sign;
    // A rotation part that is already generated needs no word of its own.
    if (std::find(rots.begin(), rots.end(), m) != rots.end()) continue;
    const HallOp* op = nullptr;
    for (const HallOp& o : g)
      if (std::equal(o.r, o.r + 9, m.begin())) {
        op = &o;
        break;
      }
    if (op == nullptr) continue;
    // The translation: of the operator or one of its images by the centring.
    std::string text;
    bool ok = false;
    std::vector<HallOp> images = {*op};
    // Another lattice image may be writable when the operator found is not: in an R cell (16,8,8)
    // has no letters, but adding (8,16,16) makes it zero.
    for (const HallOp& v : centring) images.push_back(product(v, *op));
    for (const HallOp& im : images) {
      text = letters(im.t, c.n, c.axis, ok);
      if (ok) break;
    }
    // The axis is needed but its translation cannot be spelled at this origin; the caller may
    // succeed with another.
    if (!ok) return "";
    std::string token = (c.sign < 0 ? "-" : "") + std::string(1, c.n);
    // A first axis z is the default one and goes unwritten (so a screw digit follows N).
    if (c.axis != ' ' && !(first && c.axis == 'z')) token += c.axis;
    symbol += " " + token + text;
    // The generator is rebuilt from its text, so the final comparison tests what a reader of the
    // symbol would get, not the operator it was taken from.
    HallOp gen = *op;
    int t[3] = {0, 0, 0};
    for (char ch : text) addletter(ch, c.n, c.axis == ' ' ? 'z' : c.axis, t);
    for (int i = 0; i < 3; ++i) gen.t[i] = mod24(t[i]);
    gens.push_back(gen);
    rots.push_back(m);
    rots = rotclosure(rots);
    first = false;
    if (c.axis != '\'' && c.axis != '"') last = c.axis;
  }
  if (rots.size() != want.size()) return "";
  // Without any rotation word the symbol still needs one, as in P 1 or -P 1.
  if (first) symbol += " 1";
  // Equal rotation parts do not prove equal translations, so the spelled generators are multiplied
  // out and compared with g.
  return samehallops(closure(gens), g) ? symbol : "";
}

// Three even values fit the short form in twelfths. Otherwise reduced fractions are written: v =
// (1,0,-6) gives (x+1/24,y,z-1/4).
std::string shifttext(const int* v) {
  if (v[0] % 2 == 0 && v[1] % 2 == 0 && v[2] % 2 == 0)
    return " (" + std::to_string(v[0] / 2) + " " + std::to_string(v[1] / 2) + " " + std::to_string(v[2] / 2) + ")";
  std::string basis;
  for (int i = 0; i < 3; ++i) {
    basis += (i ? "," : "") + std::string(1, "xyz"[i]);
    if (v[i] == 0) continue;
    const int g = std::gcd(std::abs(v[i]), 24);
    basis += (v[i] > 0 ? "+" : "-") + std::to_string(std::abs(v[i]) / g) + "/" + std::to_string(24 / g);
  }
  return " (" + basis + ")";
}

}  // namespace

bool hallop(const float* rot, const float* trans, HallOp& op) {
  for (int e = 0; e < 9; ++e) {
    const float r = std::round(rot[e]);
    if (std::fabs(rot[e] - r) > 0.001f) return false;
    op.r[e] = static_cast<int>(r);
  }
  for (int i = 0; i < 3; ++i) {
    const float t = trans[i] * 24.f, r = std::round(t);
    // The tolerance is in units of 1/24, so rounded decimals pass: 0.333 gives 7.992 and is taken
    // as 8, while 0.33 gives 7.92 and fails. On failure op may be partly overwritten.
    if (std::fabs(t - r) > 0.01f) return false;
    op.t[i] = mod24(static_cast<int>(r));
  }
  return true;
}

bool hallopfromtriplet(std::string_view text, HallOp& op) {
  std::string part[3];
  int k = 0;
  for (char ch : text) {
    if (ch == ',') ++k;
    else if (k < 3) part[k] += ch;
  }
  // Exactly three parts are required; a third comma is counted above and fails here.
  if (k != 2) return false;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) op.r[3 * i + j] = 0;
    op.t[i] = 0;
    const std::string& p = part[i];
    std::size_t at = 0;
    while (at < p.size()) {
      int sign = 1;
      if (p[at] == '+' || p[at] == '-') sign = p[at++] == '-' ? -1 : 1;
      if (at < p.size() && p[at] >= 'x' && p[at] <= 'z') {
        // Terms accumulate in any order: -x+y+1/6 gives the row (-1,1,0) and the translation 24 /
        // 6 = 4.
        op.r[3 * i + (p[at++] - 'x')] += sign;
        continue;
      }
      char* end = nullptr;
      const long num = std::strtol(p.c_str() + at, &end, 10);
      if (end == p.c_str() + at) return false;
      at = static_cast<std::size_t>(end - p.c_str());
      long den = 1;
      if (at < p.size() && p[at] == '/') den = std::strtol(p.c_str() + at + 1, &end, 10), at = static_cast<std::size_t>(end - p.c_str());
      op.t[i] = ((static_cast<int>(sign * 24 * num / den) % 24) + 24) % 24;
    }
  }
  return true;
}

// The order of the operators does not matter. Equal sizes and inclusion one way prove equality
// provided neither list has duplicates, as holds for the output of closure.
bool samehallops(const std::vector<HallOp>& a, const std::vector<HallOp>& b) {
  if (a.size() != b.size()) return false;
  for (const HallOp& o : a)
    if (!contains(b, o)) return false;
  return true;
}

bool hallsymbolops(std::string_view hall, std::vector<HallOp>& ops) {
  // ops is filled again at the very end, so it is empty whenever false is returned.
  ops.clear();
  std::string text(hall);
  int v[3] = {0, 0, 0};
  if (const std::size_t open = text.find('('); open != std::string::npos) {
    const std::size_t close = text.find(')', open);
    if (close == std::string::npos || !originshift(text.substr(open + 1, close - open - 1), v)) return false;
    text = text.substr(0, open);
  }
  std::istringstream in(text);
  std::string word;
  if (!(in >> word)) return false;
  std::vector<HallOp> g;
  std::size_t k = 0;
  if (word[0] == '-') {
    g.push_back(inversion());
    k = 1;
  }
  // The first word is one lattice letter after an optional minus; the letter may be lower case.
  if (word.size() != k + 1) return false;
  bool found = false;
  for (const Lattice& l : lattices())
    if (l.symbol == std::toupper(static_cast<unsigned char>(word[k]))) {
      found = true;
      for (const auto& t : l.t) g.push_back(translation(t));
    }
  if (!found) return false;
  // Default axes: the first matrix along z; a second twofold along x after a two- or
  // fourfold and along ' after a three- or sixfold; a third threefold along *.
  int index = 0;
  char prevn = ' ', prevaxis = ' ';
  while (in >> word) {
    ++index;
    std::size_t p = 0;
    int sign = 1;
    if (word[p] == '-') sign = -1, ++p;
    if (p >= word.size() || std::string_view("12346").find(word[p]) == std::string_view::npos) return false;
    const char n = word[p++];
    char axis = ' ';
    if (p < word.size() && std::string_view("xyz'\"*").find(word[p]) != std::string_view::npos) axis = word[p++];
    if (axis == ' ') {
      if (index == 1) axis = 'z';
      else if (index == 2 && n == '2') axis = prevn == '2' || prevn == '4' ? 'x' : '\'';
      else if (index == 3 && n == '3') axis = '*';
      else if (n == '1') axis = 'z';
      else return false;
    }
    // The matrices of ' and " in the table hold for a main axis z or * and would be wrong after x
    // or y.
    if ((axis == '\'' || axis == '"') && prevaxis != 'z' && prevaxis != '*') return false;
    const Rot* base = rotation(n, axis);
    if (base == nullptr) return false;
    HallOp o;
    for (int e = 0; e < 9; ++e) o.r[e] = sign * (*base)[static_cast<std::size_t>(e)];
    int t[3] = {0, 0, 0};
    for (; p < word.size(); ++p)
      if (!addletter(word[p], n, axis, t)) return false;
    for (int i = 0; i < 3; ++i) o.t[i] = mod24(t[i]);
    g.push_back(o);
    prevn = n;
    // A diagonal axis does not replace the main one, so a further ' or " still refers to it.
    if (axis != '\'' && axis != '"') prevaxis = axis;
  }
  g = closure(g);
  if (g.empty()) return false;
  // The shift comes after closure, because the words describe operators about the unshifted
  // origin.
  ops = shifted(g, v);
  return true;
}

std::string hallsymbolfromops(const std::vector<HallOp>& ops) {
  const std::vector<HallOp> g = closure(ops);
  // ops must be the complete group; a mere set of generators grows in closure and is refused.
  if (g.empty() || !samehallops(g, ops)) return "";
  std::string s = direct(g);
  if (!s.empty()) return s;
  // An origin shift v: the symbol's own operators are those of g moved by -v; twelfths
  // first, then the 1/24 steps.
  for (int step : {2, 1})
    for (int a = 0; a < 24; a += step)
      for (int b = 0; b < 24; b += step)
        for (int c = 0; c < 24; c += step) {
          // The all-even shifts were tried in the first pass. This leaves 24^3 - 12^3 = 12096
          // candidates for the second, each with a full run of direct, so an unwritable group is
          // slow to refuse.
          if (step == 1 && a % 2 == 0 && b % 2 == 0 && c % 2 == 0) continue;
          if (a == 0 && b == 0 && c == 0) continue;
          // Shifts are brought into -11..12 so that the text shows the shorter way: 22 becomes -2.
          int v[3] = {a > 12 ? a - 24 : a, b > 12 ? b - 24 : b, c > 12 ? c - 24 : c};
          int back[3] = {-v[0], -v[1], -v[2]};
          s = direct(shifted(g, back));
          if (!s.empty()) return s + shifttext(v);
        }
  return "";
}

}  // namespace vorn
