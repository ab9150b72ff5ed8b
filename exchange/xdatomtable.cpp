// The atom table and the key table of an XD master file: atoms with their local axes, ADP
// orders, types, kappa sets and multipole levels, and the refinement keys of their blocks.
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/ktat.h"
#include "crystal/params.h"
#include "crystal/atoms/shiftkiat.h"
#include "exchange/xdimport.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/numbertext.h"

namespace vorn {

namespace {

// Dummy atoms count towards this limit too, because they take an index in the same table.
constexpr int MaxXdAtoms = 500;
constexpr int MaxLevel = 9;  // (9 - 1)^2 = 64 multipole populations

std::string namefield(const std::string& word, int n) {
  std::string s = tofield(word, n);
  uprat(s);
  return s;
}

// The direction text behind a leading blank, within 27 characters.
std::string direction(const std::string& text) { return tofield(" " + text.substr(0, 26), 27); }

bool atomrecord(XdImport& x, int k) {
  if (cm4.NAtInd >= MaxXdAtoms) return x.error("more than " + std::to_string(MaxXdAtoms) + " atoms");
  const int i = ++cm4.NAtInd;
  cm4.NAtAll = cm4.NAtIndLen = i;
  // The name is read again from the start of the line with its own position, because k already
  // stands behind that word.
  int at = 0;
  std::string word;
  kus(x.line, at, word);
  const std::string name = namefield(word.substr(0, 7), 7);
  cm4.Atom(i) = tofield(name, 8);
  cm4.AtPart(i) = 1;
  cm4.AtPhase(i) = 1;
  csm4.sAi(i) = 0.f;
  for (int j = 1; j <= 3; ++j) csm4.sAtX(j, i) = 0.f;
  for (int j = 1; j <= 6; ++j) csm4.sBeta(j, i) = 0.f;
  for (int j = 1; j <= 64; ++j) csm4.sMultPop(j, i) = 0.f;
  // Both vectors grow by one per record, so element i - 1 belongs to atom i. A dummy keeps set 1;
  // other atoms overwrite it below.
  x.kappaset.push_back(1);
  x.atomrecord.push_back(x.record);
  int ich = 0;
  if (eqigcase(name.substr(0, 3), "dum")) {
    // The parameter file reader skips ndummy + 2 records and then expects an atom block for the
    // remaining atoms, so this count must be exact.
    ++x.ndummy;
    cm4.AdpType(i) = 1;
    cm4.AtType(i) = 1;
    cm4.MultOrder(i) = 0;
    cm4.Ai(i) = 0.f;
    sttoreal(x.line, k, &cm4.AtX(1, i), 3, false, ich);
    if (ich != 0) return x.readerror();
    for (int j = 1; j <= 6; ++j) cm4.Beta(j, i) = 0.f;
  } else {
    std::string w[6];
    // The sixth word is not used; reading it moves k on to the four integers.
    for (std::string& s : w) kus(x.line, k, s);
    const std::string axis1 = namefield(w[0], 27), start = namefield(w[2].substr(0, 7), 7);
    std::string axis2(usedpart(namefield(w[3], 27)));
    // The second axis normally starts at the atom itself and needs just its end atom. With another
    // start atom the text becomes a difference: start C1 and end C2 give "C2 - C1".
    if (!eqigcase(usedpart(start), usedpart(name))) axis2 = (axis2 + " - " + std::string(usedpart(start))).substr(0, 27);
    cm4.AtLocAtoms(1, i) = direction(std::string(usedpart(axis1)));
    cm4.AtLocAtoms(2, i) = direction(axis2);
    cm4.AtLocAxes(i) = std::string(1, w[1].empty() ? ' ' : w[1][0]) + (w[4].empty() ? ' ' : w[4][0]);
    int v[4];
    sttoint(x.line, k, v, 4, false, ich);
    if (ich != 0) return x.readerror();
    cm4.AdpType(i) = v[0];
    cm4.AtType(i) = v[1];
    x.kappaset.back() = v[2];
    // The level is the file's order plus 2 and stands for (level - 1)^2 populations: order -1
    // gives level 1 and none, order 4 gives level 6 and 25.
    cm4.MultOrder(i) = v[3] + 2;
    if (v[0] < 1 || v[0] > 4) return x.error("ADP order " + std::to_string(v[0]) + " outside 1..4");
    // NAtFormula comes from the "scat" block, which therefore has to be read before the atoms.
    if (v[1] < 1 || v[1] > atomy.NAtFormula)
      return x.error("atom type " + std::to_string(v[1]) + " outside 1.." + std::to_string(atomy.NAtFormula));
    if (v[3] + 2 < 1 || v[3] + 2 > MaxLevel)
      return x.error("multipole order " + std::to_string(v[3]) + " outside -1.." + std::to_string(MaxLevel - 2));
  }
  // The parameters of the atoms lie back to back, so a start depends on the count of the atom
  // before it.
  cm4.AtParFirst(i) = i == 1 ? KeyAtomFirst : cm4.AtParFirst(i - 1) + cm4.AtParCount(i - 1);
  cm4.AtParCount(i) = xdparametercount(cm4.AdpType(i), cm4.MultOrder(i));
  return true;
}

// The next n digits of a key word from its start, a blank or any other character as 0.
void digits(const std::string& word, int n, int* d) {
  for (int j = 0; j < n; ++j) {
    const char c = j < static_cast<int>(word.size()) ? word[static_cast<std::size_t>(j)] : ' ';
    d[j] = c >= '0' && c <= '9' ? c - '0' : 0;
  }
}

void keyrecord(const XdImport& x, int i, int k) {
  const int first = cm4.AtParFirst(i);
  // Positions count from 1 within the atom. Position 1 is not written here.
  auto key = [&](int pos) -> int& { return keys.Key(first + pos - 1); };
  const int order = cm4.AdpType(i), level = cm4.MultOrder(i);
  int ends[10];
  const int nw[7] = {};
  atomkeygroups(order, 0, level, nw, ends);
  const int m = ends[0];  // the multipole part follows the ADP part
  // Multipole population j (1 = P00) sits behind Pc, Pv, kappa and kappa'.
  auto pop = [&](int j) -> int& { return key(m + 4 + j); };
  std::string w;
  int d[15];
  kus(x.line, k, w);
  digits(w, 3, d);
  for (int j = 0; j < 3; ++j) key(2 + j) = d[j];
  kus(x.line, k, w);
  digits(w, 6, d);
  for (int j = 0; j < 6; ++j) key(5 + j) = d[j];
  kus(x.line, k, w);
  digits(w, 10, d);
  // The word is taken from the line even when the atom has no such terms; otherwise the later
  // words would shift.
  if (order >= 3)
    for (int j = 0; j < 10; ++j) key(11 + j) = d[j];
  kus(x.line, k, w);
  digits(w, 15, d);
  if (order >= 4)
    for (int j = 0; j < 15; ++j) key(21 + j) = d[j];
  kus(x.line, k, w);
  digits(w, 1, d);
  if (level >= 1) key(m + 2) = d[0];
  kus(x.line, k, w);
  digits(w, 3, d);
  if (level >= 3) {
    pop(2) = d[2];  // P10
    pop(3) = d[0];  // P11+
    pop(4) = d[1];  // P11-
  }
  // Quadrupoles to the fifth order: 2l + 1 digits each, in the order of the word.
  int next = 5;
  // The populations start at 5, 10, 17 and 26 for l = 2 to 5. Level 4 holds 9 populations and so
  // takes l = 2, positions 5 to 9, and nothing higher.
  for (int l = 2; l <= 5; ++l) {
    kus(x.line, k, w);
    digits(w, 2 * l + 1, d);
    if (level >= l + 2)
      for (int j = 0; j < 2 * l + 1; ++j) pop(next + j) = d[j];
    next += 2 * l + 1;
  }
}

}  // namespace

int xdparametercount(int adporder, int level) {
  int ends[10];
  const int nw[7] = {};
  atomkeygroups(adporder, 0, level, nw, ends);
  return ends[9];
}

bool xdatomtable(XdImport& x) {
  std::string first;
  int k = 0, r = 0;
  while ((r = x.blockrecord(first, k)) > 0)
    if (!atomrecord(x, k)) return false;
  return r == 0;
}

bool xdkeytable(XdImport& x) {
  std::string first;
  int k = 0, r = 0;
  while ((r = x.blockrecord(first, k)) > 0) {
    // The atom table must be filled first. A record whose first word matches no atom is passed
    // over without a message.
    const int i = ktat(&cm4.Atom(1), cm4.NAtInd, usedpart(namefield(first, 7)));
    if (i > 0) keyrecord(x, i, k);
  }
  return r == 0;
}

}  // namespace vorn
