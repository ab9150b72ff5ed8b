// Atom-type records of .m50: the type's weight, radius, colour, anomalous or neutron
// scattering terms and its form-factor tables.
#include <cmath>
#include <string>

#include "crystal/atoms/atomnames.h"
#include "crystal/basic.h"
#include "crystal/scattering/formfactors.h"
#include "files/m50/iom50.h"
#include "files/m50/m50calls.h"
#include "files/m50/m50reader.h"
#include "files/records/writelabeledrecord.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

using Step = M50Reader::Step;

// Only radiation 1 is consulted, whatever other radiations the structure has. Here 2 selects
// neutrons; finishtype and m50finishatomtypes also tell 1 and 3 apart.
bool neutrons() { return atomy.RadType(1) == 2; }

// Sub-keyword j = slot - 40 (1..15) is optional for this structure.
bool optional(int j) {
  // The index j runs over the flags of one type and the slot over the keyword table: j = 2 is slot
  // 42, the radius.
  const int slot = j + 40;
  // With neutrons a type must give its weight (41), its radius (42) and the term stored in FFn
  // (46). Form-factor tables may be absent.
  if (neutrons()) return !(slot == 41 || slot == 42 || slot == 46);
  switch (slot) {
    case 41: case 42: case 44: case 45:
      return false;
    // Slot 48 and slots 49 to 53 exclude each other as duties: without the multipole model the
    // single table is required, with it the basic, core and valence tables and both Slater lists.
    case 48:
      return baskeys.MultipoleModel != 0;
    case 49: case 50: case 51: case 52: case 53:
      return baskeys.MultipoleModel == 0;
    default:
      return true;
  }
}

// Integers of a list that may stop early (the rest 0); a word that is no number fails.
bool shortints(M50Reader& r, int* v, int n) {
  // Clearing first is what gives the missing tail its zeros. Only code 1 from sttoint counts as a
  // failure, so a list that ends early is accepted.
  for (int i = 0; i < n; ++i) v[i] = 0;
  int ich = 0;
  sttoint(r.line, r.k, v, n, false, ich);
  return ich != 1;
}

// The real-number twin of shortints, with the same zeros for missing values and the same failure
// code.
bool shortreals(M50Reader& r, float* x, int n) {
  for (int i = 0; i < n; ++i) x[i] = 0.f;
  int ich = 0;
  sttoreal(r.line, r.k, x, n, false, ich);
  return ich != 1;
}

// Reads one table of |kind| values into ff: kind -62 passes as 62 values. A keyword without its
// number arrives as 0 from shortints and ends in the limit message instead of a read.
Step table(M50Reader& r, float* ff, int kind) {
  if (kind == 0 || std::abs(kind) > FFPoints) return r.limit("a form-factor table holds 1 to 121 values");
  // The values stand on the lines after the keyword, so the rest of this line is given up; the
  // next word() fails and makes the caller fetch a new line.
  r.k = static_cast<int>(r.line.size());
  readfffromm50(ff, kind);
  if (units.ErrFlag != 0) return r.readerror();
  return M50Reader::Go;
}

// The Slater functions of the multipole model that a type must have and does not give itself
// come from the atom data file under the type's name, as the basic-data editor takes them; true
// when they did.
bool slaterdefault(int slot, int t, int p) {
  // The data file is asked under the full type name. Since ierr starts at 1, a null entry or
  // another slot returns false, and the zeros set by m50readatomtype stay in place.
  const std::string type(usedpart(atomy.AtTypeFull(t, p)));
  int ierr = 1;
  if (slot == 52 && m50calls.intafromatomfile != nullptr) {
    int n[8];
    m50calls.intafromatomfile(type, "NSlater", n, 8, ierr);
    if (ierr == 0)
      for (int i = 1; i <= 8; ++i) atomy.NSlater(i, t, p) = n[i - 1];
  } else if (slot == 53 && m50calls.realafromatomfile != nullptr) {
    float z[8];
    m50calls.realafromatomfile(type, "DzSlater", z, 8, ierr);
    if (ierr == 0)
      for (int i = 1; i <= 8; ++i) atomy.ZSlater(i, t, p) = z[i - 1];
  }
  return ierr == 0;
}

// Closes a type once its last keyword is read: reports each required item that is missing, then
// derives the chemical symbol and the atomic number. It returns nothing, so a missing item is
// reported but does not by itself make the reader return Fail.
void finishtype(M50Reader& r, int t, int p, const bool* occurred) {
  // The colour, j = 15, is left out because it may be absent.
  for (int j = 1; j <= 14; ++j) {
    if (occurred[j] || optional(j)) continue;
    // j = 12 and 13 are slots 52 and 53, the two Slater lists; they are reported only when the
    // data file cannot supply them either.
    if ((j == 12 || j == 13) && slaterdefault(j + 40, t, p)) continue;
    fechybne(-1.f, -1.f,
             "parameter \"" + std::string(M50Keywords[j + 39]) + "\" for atom " +
                 std::string(usedpart(atomy.AtTypeFull(t, p))) + " hasn't been defined",
             "", r.listing, 2);
  }
  atomy.AtTypeName(t, p).assign(2, ' ');  // the symbol's field, whatever was there before
  getpureattype(atomy.AtTypeFull(t, p), atomy.AtTypeName(t, p));
  // For radiation type 1 the number is the first value of the basic table, so this must run after
  // the table has been read.
  if (atomy.RadType(1) == 1) {
    atomy.AtNumber(t, p) = atomy.FFBasic(1, t, p);
    return;
  }
  // For other radiations the number is the symbol's place in the element list. "D" is set by hand
  // to 1, the number of hydrogen; a symbol found nowhere leaves 0.
  float z = 0.f;
  if (eqigcase(atomy.AtTypeName(t, p), "D")) z = 1.f;
  for (int i = 1; i <= MaxElements && z == 0.f; ++i)
    if (eqigcase(atomy.AtTypeName(t, p), cabs.ElementSymbol(i))) z = static_cast<float>(i);
  atomy.AtNumber(t, p) = z;
}

}  // namespace

// Reads one atom type, which may spread over several lines. The name comes first, then keywords in
// free order until "end" (EndPass) or a keyword outside slots 41 to 55 (Go); both ways out pass
// through finishtype. Fail means that an error has been reported and ErrFlag is set.
M50Reader::Step m50readatomtype(M50Reader& r) {
  const int p = r.ph();
  // Tested before the count is raised, so t stays within the arrays.
  if (atomy.NAtFormula >= MaxAtType) return r.limit("more than 20 atom types in a phase");
  const int t = ++atomy.NAtFormula;
  // Only the first type of the phase lowers the value: the 11110 set by setbasicm50 becomes 11100.
  if (t == 1) units.M50Lack -= 10;
  // The slot may hold data of a structure read earlier, so items that the record leaves out have
  // to start from zero or blank.
  atomy.FFra(t, p) = atomy.FFia(t, p) = 0.f;
  atomy.SlaterValN(t, p) = 0;
  atomy.SlaterValZeta(t, p) = 0.f;
  atomy.ValModel(t, p) = 0;
  atomy.AtWeight(t, p) = atomy.AtRadius(t, p) = 0.f;
  atomy.AtColor(t, p) = std::string(15, ' ');
  for (int i = 1; i <= 28; ++i) atomy.PopCore(i, t, p) = atomy.PopVal(i, t, p) = 0.f;
  for (int i = 1; i <= 8; ++i) {
    atomy.NSlater(i, t, p) = 0;
    atomy.ZSlater(i, t, p) = 0.f;
  }
  bool occurred[16] = {};
  std::string name;
  if (!r.word(name)) return r.readerror();
  name = tofield(name, 7);
  uprat(name);
  atomy.AtTypeFull(t, p) = name;
  const std::string type(usedpart(name));
  // Radius and colour from the atom data file are loaded before the keywords are read, so a value
  // in .m50 replaces them. A lookup that fails leaves the zero or the blanks.
  int ierr = 0;
  if (m50calls.realfromatomfile != nullptr) {
    float radius = 0.f;
    m50calls.realfromatomfile(type, "atradius", radius, 0, ierr);
    if (ierr == 0) atomy.AtRadius(t, p) = radius;
  }
  if (m50calls.stringfromatomfile != nullptr) {
    std::string colour;
    m50calls.stringfromatomfile(type, "color", colour, 0, ierr);
    if (ierr == 0) atomy.AtColor(t, p) = tofield(colour, 15);
  }
  for (;;) {
    // Kept so that a keyword belonging to the next record can be handed back.
    const int before = r.k;
    std::string w;
    if (!r.word(w)) {
      // The end of a line does not end the type; the keywords go on with the next line that
      // nextline() lets through.
      const M50Reader::Line l = r.nextline();
      if (l == M50Reader::Eof) return r.unexpectedend();
      if (l == M50Reader::Bad) return r.readerror();
      if (l == M50Reader::EndLine) {
        finishtype(r, t, p, occurred);
        return M50Reader::EndPass;
      }
      continue;
    }
    const int slot = m50keyword(w);
    // A word that is no known keyword is passed over without a message.
    if (slot == 0) continue;
    // This keyword opens another record. Moving k back to before the word lets the caller read it
    // again; without that the record would lose its keyword.
    if (slot < 41 || slot > 55) {
      r.k = before;
      finishtype(r, t, p, occurred);
      return M50Reader::Go;
    }
    // Slots 42 and 54 share flag 2, so either satisfies the demand for a radius. Slot 55 gives 15,
    // the last index of occurred.
    const int j = slot == 54 ? 2 : slot - 40;  // "dmax" gives the radius
    // Only required items are held to their first occurrence. An optional one may be repeated and
    // the last value wins, as does "dmax" after an earlier radius. The values of a refused item
    // stay on the line and are passed over as words while m50keyword returns 0 for them.
    if (slot != 54 && !optional(j) && occurred[j]) {
      fechybne(-1.f, -1.f,
               "duplicate occurrence of \"" + std::string(M50Keywords[slot - 1]) + "\" for atom " + type,
               "the first occurrence will be accepted", r.listing, 3);
      continue;
    }
    occurred[j] = true;
    Step st = M50Reader::Go;
    switch (slot) {
      case 48:
      case 49: {
        int kind = 0;
        if (!shortints(r, &kind, 1)) return r.readerror();
        // FFType is one value for all types of the phase, so the last table read decides it.
        atomy.FFType = kind;
        st = table(r, &atomy.FFBasic(1, t, p), kind);
        break;
      }
      case 50: {
        // One table kind and 21 occupation numbers; the writer drops trailing zeros and shortints
        // puts them back.
        int v[22];
        if (!shortints(r, v, 22)) return r.readerror();
        atomy.FFType = v[0];
        for (int i = 1; i <= 21; ++i) atomy.PopCore(i, t, p) = static_cast<float>(v[i]);
        st = table(r, &atomy.FFCore(1, t, p), v[0]);
        break;
      }
      case 51: {
        // Just two numbers are taken at first, because the second decides what follows. "-62 -2 4
        // 1.25" stores n = 4 and zeta = 1.25, while "-62 2 1" gives the occupations 2, 1 and then
        // zeros.
        int v[2];
        if (!shortints(r, v, 2)) return r.readerror();
        atomy.FFType = v[0];
        for (int i = 1; i <= 21; ++i) atomy.PopVal(i, t, p) = 0.f;
        // The markers -1 and -2 are kept in the first occupation as well as in ValModel;
        // m50writeatomtypes looks for -2 here.
        atomy.PopVal(1, t, p) = static_cast<float>(v[1]);
        if (v[1] == -1) {
          atomy.ValModel(t, p) = -1;
        } else if (v[1] == -2) {
          int n = 0;
          float zeta = 0.f;
          if (!shortints(r, &n, 1) || !shortreals(r, &zeta, 1)) return r.readerror();
          atomy.SlaterValN(t, p) = n;
          atomy.SlaterValZeta(t, p) = zeta;
          atomy.ValModel(t, p) = -2;
        } else {
          int more[20];
          if (!shortints(r, more, 20)) return r.readerror();
          for (int i = 2; i <= 21; ++i) atomy.PopVal(i, t, p) = static_cast<float>(more[i - 2]);
          atomy.ValModel(t, p) = 0;
        }
        st = table(r, &atomy.FFVal(1, t, p), v[0]);
        break;
      }
      case 52: {
        int v[8];
        if (!shortints(r, v, 8)) return r.readerror();
        for (int i = 1; i <= 8; ++i) atomy.NSlater(i, t, p) = v[i - 1];
        r.k = static_cast<int>(r.line.size());
        break;
      }
      case 53: {
        float x[8];
        if (!shortreals(r, x, 8)) return r.readerror();
        for (int i = 1; i <= 8; ++i) atomy.ZSlater(i, t, p) = x[i - 1];
        r.k = static_cast<int>(r.line.size());
        break;
      }
      case 55: {
        std::string colour;
        // Without a word after the keyword the colour from the data file remains.
        if (r.word(colour)) atomy.AtColor(t, p) = tofield(colour, 15);
        break;
      }
      default: {
        std::string v;
        float x = 0.f;
        // The remaining slots take exactly one number each, so it is read once here and then
        // stored by slot.
        if (!r.word(v) || !m50real(v, x)) return r.readerror();
        switch (slot) {
          case 41: atomy.AtWeight(t, p) = x; break;
          case 42: case 54: atomy.AtRadius(t, p) = x; break;
          case 43: cabs.FormulaCount(t, p) = x; break;
          case 44: atomy.FFra(t, p) = x; break;
          case 45: atomy.FFia(t, p) = x; break;
          case 46: atomy.FFn(t, p) = x; break;
          default: atomy.FFni(t, p) = x; break;
        }
      }
    }
    if (st == M50Reader::Fail) return st;
  }
}

// Works on the phase in KPhase: copies each basic table to FFTable, lets setcoreval complete the
// type under the multipole model, and prepares interpolation last.
void m50finishatomtypes() {
  const int p = metrics.KPhase;
  if (atomy.FFType > FFPoints) atomy.FFType = FFPoints;
  // Kind -9 occupies ten entries, although writetable puts only the nine from the second on into
  // the file. Other kinds occupy |FFType| entries, so -62 copies 62.
  const int n = atomy.FFType == -9 ? 10 : std::abs(atomy.FFType);
  for (int t = 1; t <= atomy.NAtFormula; ++t) {
    for (int i = 1; i <= n && i <= FFPoints; ++i) atomy.FFTable(i, t, p) = atomy.FFBasic(i, t, p);
    if (baskeys.MultipoleModel != 0 && m50calls.setcoreval != nullptr) {
      m50calls.setcoreval(t);
      // An error ends the work at once: later types are not copied and no interpolation is
      // prepared.
      if (units.ErrFlag != 0) return;
    }
  }
  // Placed after the loop, when FFTable is filled for every type of the phase.
  const bool interpolate = atomy.RadType(1) == 3 ||
                           (atomy.RadType(1) == 1 && (atomy.FFType == -62 || atomy.FFType == -56));
  if (interpolate) setintformfcoef();
}

namespace {

std::string formatted(std::string_view format, std::initializer_list<RecOut> items) {
  std::string s;
  recwrite(format, items, s);
  return s;
}

// The configuration up to its last non-zero value, in (21i3).
std::string config(const float* pop) {
  // Zeros between occupied places are kept because the position carries the meaning: 2 2 6 0 1
  // followed by zeros is written as five numbers. A configuration of zeros alone gives an empty
  // text.
  int last = 0;
  int v[21];
  for (int i = 0; i < 21; ++i) {
    v[i] = static_cast<int>(std::lround(pop[i]));
    if (v[i] != 0) last = i + 1;
  }
  return last == 0 ? std::string() : formatted("(21i3)", {recarr(v, last)});
}

void writetable(int unit, const float* ff) {
  // For kind -9 the first entry is skipped and entries 2 to 10 are written.
  if (atomy.FFType == -9) unitwrite(unit, "(7f11.6)", {recarr(ff + 1, 9)});
  else unitwrite(unit, "(8f9.4)", {recarr(ff, std::abs(atomy.FFType))});
}

}  // namespace

// Writes the types of the current phase in the form m50readatomtype reads. Which tables appear
// follows the same split as optional(): none for neutrons, one without the multipole model, three
// with it.
void m50writeatomtypes(int unit) {
  const int p = metrics.KPhase;
  const bool neutron = neutrons();
  for (int t = 1; t <= atomy.NAtFormula; ++t) {
    std::string name = atomy.AtTypeFull(t, p);
    uprat(name);
    atomy.AtTypeFull(t, p) = name;
    unitwriterecord(unit, "atom " + std::string(usedpart(name)));
    std::string text = formatted("(f8.4,' atradius',f8.4)", {atomy.AtWeight(t, p), atomy.AtRadius(t, p)});
    // A blank colour is left out: "color" would take the next keyword for its value.
    if (idel(atomy.AtColor(t, p)) > 0) text += " color " + std::string(usedpart(atomy.AtColor(t, p)));
    if (neutron)
      text += formatted("(' fneutron',f10.5,' fneutronim',f10.5)", {atomy.FFn(t, p), atomy.FFni(t, p)});
    int pos = 0;
    writelabeledrecord(unit, "atweight", text, pos);
    if (neutron) continue;
    pos = 0;
    writelabeledrecord(unit, "f'", formatted("(f8.4,' f\"',f8.4)", {atomy.FFra(t, p), atomy.FFia(t, p)}), pos);
    const std::string kind = formatted("(i4)", {atomy.FFType});
    if (baskeys.MultipoleModel == 0) {
      pos = 0;
      writelabeledrecord(unit, "formtab", kind, pos);
      writetable(unit, &atomy.FFBasic(1, t, p));
      continue;
    }
    pos = 0;
    writelabeledrecord(unit, "fffree", kind, pos);
    writetable(unit, &atomy.FFBasic(1, t, p));
    pos = 0;
    writelabeledrecord(unit, "ffcore", kind + config(&atomy.PopCore(1, t, p)), pos);
    writetable(unit, &atomy.FFCore(1, t, p));
    std::string val = kind + config(&atomy.PopVal(1, t, p));
    // The marker itself is already in the configuration text. With kind -62, n = 4 and zeta = 1.25
    // the numbers read -62 -2 4 1.2500, the order in which the reader takes them.
    if (std::lround(atomy.PopVal(1, t, p)) == -2)
      val += formatted("(i5,f10.4)", {atomy.SlaterValN(t, p), atomy.SlaterValZeta(t, p)});
    pos = 0;
    writelabeledrecord(unit, "ffval", val, pos);
    writetable(unit, &atomy.FFVal(1, t, p));
    int ns[8];
    float zs[8];
    for (int i = 1; i <= 8; ++i) {
      ns[i - 1] = atomy.NSlater(i, t, p);
      zs[i - 1] = atomy.ZSlater(i, t, p);
    }
    pos = 0;
    writelabeledrecord(unit, "nslater", formatted("(8i4)", {recarr(ns, 8)}), pos);
    pos = 0;
    writelabeledrecord(unit, "dzslater", formatted("(8f9.4)", {recarr(zs, 8)}), pos);
  }
}

}  // namespace vorn
