/*
 * Turns the list commands of the refine block into entries of the tables vazby, drzje, pryc, scale
 * and equation. nactirefine calls one reader per command, and each takes its words from
 * nactic.KeyCommand, moving a position k along it. resetrefinelists empties the tables beforehand,
 * as the readers only append. A command beyond a table's limit is left out, in most readers with a
 * warning, and a faulty one is reported through chybanacteni or fechybne. Names are stored
 * blank-padded to a fixed width.
 */
#include "refine/commands/refinelists.h"

#include <string>

#include "crystal/model/cm4.h"
#include "crystal/atoms/ktat.h"
#include "crystal/model/molecp.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "platform/files/recordplace.h"
#include "platform/blocks/units.h"
#include "refine/commands/equation.h"
#include "refine/commands/ktera.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/commands/rovnice.h"
#include "refine/commands/vazba.h"

namespace vorn {

Vazby vazby;
Drzje drzje;
Pryc pryc;
ScaleCond scale;

namespace {

// These repeat the RefineSlot values of the same commands and must change together with them.
constexpr int SlotRestric = 101, SlotEquation = 102, SlotFixed = 103, SlotDontuse = 104,
              SlotScale = 105;

std::string commandtext() { return std::string(usedpart(nactic.KeyCommand)); }

std::string normalised(std::string w, int len) {
  uprat(w);
  return tofield(w, len);
}

void limitwarning(const char* line1, const char* omitted) {
  fechybne(-1.f, -1.f, line1, withrecordplace(units.CommandUnit, std::string(omitted) + commandtext()), 1, 4);
}

// Group word over "hklmnp" and "0" into group (6 characters, "0" padded up to padto) and use.
bool readgroup(std::string w, int padto, std::string& group, int* use) {
  if (w.empty() || w.size() > 6) return false;
  mala(w);
  static const char letters[] = "hklmnp";
  // Each position has its own letter: "h0l" gives use 1 0 1 0 0 0, and with padto 6 the group
  // "h0l000". "hl" is refused because the second place takes only k or 0. use may already be
  // partly set when false is returned.
  for (int i = 0; i < 6; ++i) use[i] = 0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i] == letters[i])
      use[i] = 1;
    else if (w[i] != '0')
      return false;
  }
  while (static_cast<int>(w.size()) < padto) w.push_back('0');
  group = tofield(w, 6);
  return true;
}

// The condition word (":" before it skipped), parsed; false when missing or refused.
bool readcondition(int& k, int limit, std::string& text, int* coef, int* ind, int& constant,
                   int& modulus) {
  std::string w = refword(k);
  // The colon counts only as a word of its own, with blanks around it.
  if (w == ":") w = refword(k);
  if (w.empty()) return false;
  rovnice(w, "hklmnp", coef, ind, constant, modulus);
  text = tofield(w, 40);
  // A first coefficient above limit refuses the condition. readdontuse passes 6 and readscale the
  // dimension.
  return coef[0] <= limit;
}

void equationsyntax(const std::string& line2) {
  fechybne(-1.f, -1.f, "Syntax error in equation : " + commandtext(), withrecordplace(units.CommandUnit, line2), 0, 4);
}

// A copy of one stored equation, held outside the table because its slot is reused. The four
// vectors run in parallel, one element per independent parameter; depatom and atom tell whether
// that side named an atom, which is then replaced by the matched owner.
struct Template {
  int dep = 0, nind = 0;
  float constant = 0.f;
  std::string depname;
  bool depatom = false;
  std::vector<int> ind;
  std::vector<float> coef;
  std::vector<std::string> name;
  std::vector<bool> atom;
};

// The name of an atom slot or of a molecular position code as the equations name it.
std::string ownername(int code) {
  if (code > 0) return std::string(usedpart(cm4.Atom(code)));
  const int j = -code;
  // Each molecule takes 20 codes, one per position: -23 gives molecule 2, position 3, and -20
  // still molecule 1, position 20.
  const int m = (j - 1) / 20 + 1, p = (j - 1) % 20 + 1;
  std::string s = std::string(usedpart(molecp.MolName(m))) + "#" + std::to_string(p);
  zhusti(s);
  return std::string(usedpart(s));
}

}  // namespace

void resetrefinelists() {
  vazby.NRestric = 0;
  vazby.RestricType.fill(0);
  vazby.RestricNAtom.fill(0);
  vazby.RestricMembers.fill(0);
  vazby.RestricSum.fill(0.f);
  Drzje& d = drzje;
  d.NPol = d.NX4 = d.NFixed = 0;
  d.PolFlag.fill(0);
  d.X4Code.fill(0);
  d.Fixed.clear();
  // Clearing the count is enough to empty the conditions, since a reader fills a slot anew before
  // counting it.
  pryc.NDontuse = 0;
  pryc.DontuseHasExcept.fill(0);
  scale.NScaleCond = 0;
}

void readrestric() {
  Vazby& v = vazby;
  if (v.NRestric >= MaxRestric) {
    limitwarning("the number of restrictions exceeds the limit", "The omitted restriction : ");
    return;
  }
  int k = nactic.KeyPos;
  const std::string first = refword(k, 12);
  int type = 0;
  int probe = k;
  // The type may be left out only when the name stands alone, and is then 0. Any second word has
  // to be an integer, so two names without a type between them are an error.
  const bool typegiven = !refword(probe).empty();
  if (first.empty() || (typegiven && !refwordint(nactic.KeyCommand, k, type))) {
    chybanacteni(SlotRestric);
    return;
  }
  const int r = ++v.NRestric;
  v.RestricType(r) = type;
  int n = 1;
  v.RestricAtom(1, r) = normalised(first, 12);
  for (;;) {
    const std::string w = refword(k, 12);
    // Names beyond MaxRestricAtoms are dropped without a message.
    if (w.empty() || n >= MaxRestricAtoms) break;
    v.RestricAtom(++n, r) = normalised(w, 12);
  }
  v.RestricNAtom(r) = n;
}

void readequation(int unit) {
  Equation& e = equation;
  if (e.NEq >= MxEq) {
    limitwarning("the number of equations exceeds the limit", "The omitted equation : ");
    return;
  }
  int k = nactic.KeyPos;
  std::string w = refword(k);
  std::vector<std::string> names;
  auto isdelimiter = [](const std::string& s) { return s == ":" || s == "&" || s == "%"; };
  if (eqigcase(w, "for")) {
    for (;;) {
      w = refword(k);
      if (w.empty()) {
        equationsyntax("delimiter \":\" or \"%\" not found");
        return;
      }
      if (isdelimiter(w)) break;
      if (eqigcase(w, "atoms") || eqigcase(w, "atom") || eqigcase(w, "molecules") ||
          eqigcase(w, "molecule")) {
        // The words "atoms" and "molecules" are allowed only ahead of the first name; after one
        // they are a syntax error.
        if (names.empty()) continue;
        equationsyntax("");
        return;
      }
      if (names.size() >= 10) {
        equationsyntax("number of atoms in equation larger than 10");
        return;
      }
      if (w.size() > 8) w.resize(8);
      uprat(w);
      names.push_back(w);
    }
  } else if (!isdelimiter(w)) {
    chybanacteni(SlotEquation);
    return;
  }
  // The delimiter also carries the flag: ":" gives 0, "&" and "%" give 1.
  const int flag = w == ":" ? 0 : 1;
  std::string text;
  int probe = k;
  // When nothing follows the delimiter, the equation stands on the next line of the file, which is
  // consumed here so that it is not taken for a command.
  if (refword(probe).empty()) {
    if (unitreadrecord(unit, text) != UnitOk) text.clear();
    text = tofield(text, 80);
  } else {
    text = nactic.KeyCommand.substr(static_cast<std::size_t>(k));
  }
  const int before = e.NEq;
  vazba(text);
  // vazba reports success only by a raised count; an unchanged NEq means the text gave no
  // equation.
  if (e.NEq == before) {
    chybanacteni(SlotEquation);
    return;
  }
  e.EqOrthoFlag(e.NEq) = flag;
  if (names.empty()) return;
  // The stored equation is a template: one copy per atom or position each name matches.
  const int t = e.NEq--;
  Template tp;
  tp.dep = e.EqDep(t);
  tp.nind = e.EqNInd(t);
  tp.constant = e.EqConst(t);
  tp.depname = e.EqDepName(t);
  tp.depatom = !usedpart(e.EqDepAtom(t)).empty();
  for (int j = 1; j <= tp.nind; ++j) {
    tp.ind.push_back(e.EqInd(j, t));
    tp.coef.push_back(e.EqCoef(j, t));
    tp.name.push_back(e.EqIndName(j, t));
    tp.atom.push_back(!usedpart(e.EqIndAtom(j, t)).empty());
  }
  for (const std::string& name : names) {
    // ktatmv gives one match per call and 0 after the last, so the search is started afresh for
    // each name.
    resetktatmv();
    for (;;) {
      const int code = ktatmv(name, cm4.NAtAll, 0);
      if (code == 0) break;
      // With the table full the remaining matches are still run through, but nothing is stored and
      // no warning is given.
      if (e.NEq >= MxEq) continue;
      const std::string owner = tofield(ownername(code), 12);
      const int n = ++e.NEq;
      e.EqDep(n) = tp.dep;
      e.EqDepOrtho(n) = 0;
      e.EqNInd(n) = tp.nind;
      e.EqConst(n) = tp.constant;
      e.EqDepName(n) = tp.depname;
      e.EqDepAtom(n) = tp.depatom ? owner : std::string(12, ' ');
      e.EqOrthoFlag(n) = flag;
      for (int j = 1; j <= tp.nind; ++j) {
        e.EqInd(j, n) = tp.ind[static_cast<std::size_t>(j) - 1];
        e.EqCoef(j, n) = tp.coef[static_cast<std::size_t>(j) - 1];
        e.EqIndName(j, n) = tp.name[static_cast<std::size_t>(j) - 1];
        e.EqIndAtom(j, n) = tp.atom[static_cast<std::size_t>(j) - 1] ? owner : std::string(12, ' ');
      }
    }
  }
}

void readfixed() {
  Drzje& d = drzje;
  int k = nactic.KeyPos;
  const int start = k;
  const std::string first = refword(k, 80);
  // Code 0 means the first word is none of the fixed keywords and must itself be a parameter name.
  // With a keyword, at least one more word has to follow.
  const int code = islovo(first, klicer.FixedCodes.data(), 9);
  int probe = k;
  if (first.empty() || (code != 0 && refword(probe).empty())) {
    chybanacteni(SlotFixed);
    return;
  }
  if (code >= 1 && code <= 5) {
    for (;;) {
      const std::string w = refword(k, 12);
      if (w.empty()) break;
      FixedEntry f;
      f.FixedCode = code;
      f.FixedAtom = normalised(w, 12);
      d.Fixed.push_back(f);
    }
  } else if (code == 6) {
    if (d.NPol < MaxPolX4) {
      ++d.NPol;
      d.PolName(d.NPol) = normalised(refword(k, 12), 12);
      d.PolFlag(d.NPol) = 1;
    }
  } else if (code == 7) {
    if (d.NX4 < MaxPolX4) {
      const int n = ++d.NX4;
      const std::string w = refword(k, 80);
      std::string atom, par;
      // Two spellings are accepted: "par[atom]" as one word, or the atom and the parameter as two
      // words.
      const std::size_t open = w.find('[');
      if (open != std::string::npos) {
        par = w.substr(0, open);
        const std::size_t close = w.find(']', open);
        atom = w.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
      } else {
        atom = w;
        par = refword(k, 12);
      }
      d.X4Atom(n) = normalised(atom, 12);
      d.X4Par(n) = tofield(par, 12);
      // ktera changes the name it is given, so it works on a copy and X4Par keeps the spelling of
      // the command. An unknown name leaves X4Code at 0.
      std::string name = d.X4Par(n);
      d.X4Code(n) = ktera(name);
    }
  } else {
    float value = 0.f;
    // Code 9 has its value ahead of the names, so it must be read before the loop, which takes
    // every further word as a parameter.
    if (code == 9 && !refwordreal(nactic.KeyCommand, k, value)) {
      chybanacteni(SlotFixed);
      return;
    }
    // Without a keyword the first word is a parameter too, so the position goes back to take it
    // again.
    if (code == 0) k = start;
    for (;;) {
      const std::string w = refword(k, 80);
      if (w.empty()) break;
      FixedEntry f;
      f.FixedCode = code == 9 ? -2 : -1;
      f.FixedValue = code == 9 ? value : 0.f;
      const std::size_t open = w.find('[');
      bool good = true;
      if (open == std::string::npos) {
        // An unknown name would stand for index 0, which is no parameter.
        std::string name = w;
        f.FixedIndex = kterasc(name);
        f.FixedAtom = f.FixedPar = std::string(12, ' ');
        good = f.FixedIndex != 0;
      } else if (w.back() == ']' && w.find(']') == w.size() - 1) {
        f.FixedPar = tofield(w.substr(0, open), 12);
        f.FixedAtom = normalised(w.substr(open + 1, w.size() - open - 2), 12);
      } else {
        good = false;
      }
      if (!good) {
        fechybne(-1.f, -1.f, "syntax error in the \"fixed\" keyword",
                 withrecordplace(units.CommandUnit, "wrong parameter name : " + w), 1, 2);
        // One wrong name does not spoil the command: unless the message set ErrFlag, reading goes
        // on with the next word.
        if (units.ErrFlag != 0) return;
        continue;
      }
      d.Fixed.push_back(f);
    }
  }
  d.NFixed = static_cast<int>(d.Fixed.size());
}

void readdontuse() {
  Pryc& p = pryc;
  if (p.NDontuse >= MaxCond) {
    limitwarning("the number of acceptance conditions exceeds the limit", "The omitted condition : ");
    return;
  }
  const int n = p.NDontuse + 1;
  int k = nactic.KeyPos;
  // The parts are written straight into slot n, one past the counted entries. NDontuse is raised
  // only at the end, so a refused command leaves an uncounted slot that the next one overwrites.
  // Each step moves k, so their order is the order of words in the command.
  bool ok = readgroup(refword(k), 6, p.DontuseGroup(n), p.DontuseUse.col(n));
  int probe = k;
  ok = ok && !refword(probe).empty();
  ok = ok && readcondition(k, 6, p.DontuseCond(n), p.DontuseCoef.col(n), p.DontuseInd.col(n),
                           p.DontuseConst(n), p.DontuseMod(n));
  p.DontuseHasExcept(n) = 0;
  if (ok) {
    const std::string w = refword(k);
    if (w.empty()) {
      // The slot may hold values of an earlier command, so the exception fields are cleared when
      // there is none.
      for (int i = 1; i <= 6; ++i) p.DontuseExCoef(i, n) = p.DontuseExInd(i, n) = 0;
      p.DontuseExConst(n) = p.DontuseExMod(n) = 0;
      p.DontuseExcept(n) = std::string(40, ' ');
    } else if (eqigcase(w, "except")) {
      ok = readcondition(k, 6, p.DontuseExcept(n), p.DontuseExCoef.col(n), p.DontuseExInd.col(n),
                         p.DontuseExConst(n), p.DontuseExMod(n));
      // The flag is set only after the exception was parsed; a word other than "except" refuses
      // the whole command.
      if (ok) p.DontuseHasExcept(n) = 1;
    } else {
      ok = false;
    }
  }
  if (!ok) {
    chybanacteni(SlotDontuse);
    return;
  }
  p.NDontuse = n;
}

void readscale() {
  ScaleCond& s = scale;
  if (s.NScaleCond >= MaxCond) {
    limitwarning("the number of scaling conditions exceeds the limit", "The omitted condition : ");
    return;
  }
  int k = nactic.KeyPos;
  int number = 0;
  const int n = s.NScaleCond + 1;
  // Scale numbers 2 to 6 are accepted; 1 is refused like any other number outside that range.
  bool ok = refwordint(nactic.KeyCommand, k, number) && number >= 2 && number <= 6;
  ok = ok && eqigcase(refword(k), "for");
  // The group is padded to the dimension rather than to 6: with NDim 4 "h0l" becomes "h0l0". As in
  // readdontuse, the slot counts only once NScaleCond is raised.
  ok = ok && readgroup(refword(k), modul.NDim, s.ScaleGroup(n), s.ScaleUse.col(n));
  ok = ok && readcondition(k, modul.NDim, s.ScaleCond(n), s.ScaleCoef.col(n), s.ScaleInd.col(n),
                           s.ScaleConst(n), s.ScaleMod(n));
  if (!ok) {
    chybanacteni(SlotScale);
    return;
  }
  s.ScaleNo(n) = number;
  s.NScaleCond = n;
}

}  // namespace vorn
