/*
 * Builds a new structure from a control file of keyword records in fixed columns and an optional
 * reflection file. zkovrex resets the model, matches the first word of a record with the key list
 * and hands the slot number to record(), which checks the columns and stores the values. Ctl
 * carries the line number and the running counts from record to record. Types and atoms are
 * matched by order, not by name, across the records that describe them. Afterwards the types are
 * completed from the atom data, the group symbol is looked up, and kovrexreflections writes the
 * reflection files before the final import step.
 */
#include "exchange/zkovrex.h"

#include <cmath>
#include <string>
#include <vector>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/const.h"
#include "crystal/symmetry/ctilatt.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/metrics/setmet.h"
#include "crystal/model/twin.h"
#include "exchange/finalstepofimport.h"
#include "exchange/importlimits.h"
#include "exchange/importsymmetry.h"
#include "exchange/shelxcompletion.h"
#include "exchange/zshelxe.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/m50/meze.h"
#include "files/reflfiles/tubelines.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "platform/session/usagerecord.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/files/fereadfilename.h"
#include "toolkit/messages/fetxout.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

constexpr int CtlUnit = 44;
// Applied separately to the coordinate records and to the ADP records.
constexpr int MaxKovrexAtoms = 500;

// The slot is the index plus 1, and the switch in record() relies on it. The "xxxx" entries fill
// slots 10 to 30, so that xyz, biso and beta land on 31, 32 and 33.
const char* const KovrexKeys[33] = {"titl", "cell", "latt", "symm", "wave", "axtb", "bxtb", "cxtb", "anom",
                                    "xxxx", "xxxx", "xxxx", "xxxx", "xxxx", "xxxx", "xxxx", "xxxx", "xxxx",
                                    "xxxx", "xxxx", "xxxx", "xxxx", "xxxx", "xxxx", "xxxx", "xxxx", "xxxx",
                                    "xxxx", "xxxx", "xxxx", "xyz",  "biso", "beta"};

struct Ctl {
  std::string file;
  int lineno = 0;
  int nat = 0, nadp = 0;
  // The four tables are counted independently: the second axtb, bxtb, cxtb and anom records all
  // fill type 2, whatever names they carry.
  int ntype[4] = {0, 0, 0, 0};  // axtb, bxtb, cxtb, anom
  bool bad(const std::string& line) const {
    fechybne(-1.f, -1.f, "incorrect input line: " + line.substr(0, 65),
             "in " + file + " (line " + std::to_string(lineno) + ")", 0, 2);
    // The constant false lets a caller report and give up in one statement.
    return false;
  }
};

// The values a record of this slot holds (0 for records without values).
int valuesof(int slot) {
  // These counts must agree with what the switch in record() uses, since the column checks there
  // are built on them.
  switch (slot) {
    case 2:
    case 33: return 6;
    case 6:
    case 7: return 4;
    case 9: return 2;
    case 31: return 5;
    case 5:
    case 8:
    case 32: return 1;
    default: return 0;
  }
}

bool startswithdu(const std::string& name) {
  return name.size() >= 2 && charmal(name[0]) == 'd' && charmal(name[1]) == 'u';
}

// One record; false ends the import without writing.
bool record(Ctl& c, const std::string& line, int slot, int pos) {
  const int kp = metrics.KPhase;
  float v[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  std::string name;
  // The cell and the wavelength have their values from column 11. The other records with numbers
  // have a name in columns 11 to 14 and values from column 21.
  if (slot == 2 || slot == 5) {
    if (recread("(10x,6f10.0)", line, {recarrin(v, 6)}) != RecOk) return c.bad(line);
  } else if (slot >= 6 && slot != 10 && slot <= 33 && (slot <= 9 || slot >= 31)) {
    if (recread("(10x,a4,6x,6f10.0)", line, {recstr(name, 4), recarrin(v, 6)}) != RecOk) return c.bad(line);
  }
  // A record cut before its last value would read the missing ones as zeros.
  const int first = slot == 2 || slot == 5 ? 10 : 20;
  // The line must reach into the field of its last value. An xyz record has five values, so it
  // needs more than 20 + 40 = 60 characters.
  if (valuesof(slot) > 0 && idel(line) <= first + 10 * (valuesof(slot) - 1)) return c.bad(line);
  // Two numbers in one field (a value out of its columns) would be read as one.
  for (int f = 0; f < valuesof(slot); ++f) {
    const std::size_t from = static_cast<std::size_t>(first + 10 * f);
    const std::string field = from < line.size() ? std::string(usedpart(line.substr(from, 10))) : "";
    const std::size_t lead = field.find_first_not_of(' ');
    // A blank inside the trimmed field means two numbers, as in "0.1 0.2". A wholly blank field
    // passes.
    if (lead != std::string::npos && field.find(' ', lead) != std::string::npos) return c.bad(line);
  }
  // The values go into fixed fields of the structure files: a value that is not finite or
  // too large for them is refused here.
  for (const float x : v)
    if (!std::isfinite(x) || std::fabs(x) >= 1.e5f) return c.bad(line);
  if (slot >= 6 && slot != 10 && slot <= 33 && (slot <= 9 || slot >= 31)) {
    name = std::string(usedpart(name.substr(name.find_first_not_of(' ') == std::string::npos ? 0 : name.find_first_not_of(' '))));
  }
  switch (slot) {
    case 1: {
      std::string t = pos > 0 && pos < static_cast<int>(line.size()) ? line.substr(pos - 1) : "";
      title.StructureTitle = tofield(t, 80);
      break;
    }
    case 2:
      for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, kp) = v[i - 1];
      setmet(0);
      if (units.ErrFlag != 0) return false;
      break;
    case 3: {
      std::string w;
      kus(line, pos, w);
      // Anything but the full word, a missing one included, counts as 2. Without a second word the
      // lattice stays at the P set by zkovrex.
      symm.ICentro = w == "centrosymmetric" ? 1 : 2;
      kus(line, pos, w);
      if (!w.empty()) {
        symm.LatticeSymbol = tofield(w.substr(0, 4), LatticeSymbolLen);
        velka(symm.LatticeSymbol);
        ctilatt(0);
        if (units.ErrFlag != 0) return c.bad(line);
      }
      break;
    }
    case 4: {
      std::string processed;
      // The min keeps substr within the line when nothing follows the key; substr throws if its
      // start lies beyond the end.
      const SymmResult r = importsymmetry(line.substr(std::min<std::size_t>(pos, line.size())), processed);
      if (r == SymmResult::Bad || r == SymmResult::TooMany) {
        fechybne(-1.f, -1.f, "the symmetry was incorrect in " + c.file + " (line " + std::to_string(c.lineno) + ")",
                 processed.substr(0, 60), 0, 2);
        return false;
      }
      break;
    }
    case 5: setlambda(v[0]); break;
    case 6:
    case 7:
    case 8:
    case 9: {
      const int kind = slot - 6;
      // Dummies are left out before the counter moves, so they take no type number.
      if (eqigcase(name, "dum")) break;
      if (c.ntype[kind] >= MaxAtType) return c.bad(line);
      const int t = ++c.ntype[kind];
      atomy.AtTypeFull(t, kp) = tofield(name, 7);
      // The coefficients are interleaved: the a values go to 2, 4, 6 and 8, the b values to 3, 5,
      // 7 and 9, and c to 10.
      if (kind == 0)
        for (int i = 0; i < 4; ++i) atomy.FFBasic(2 + 2 * i, t, kp) = v[i];
      else if (kind == 1)
        for (int i = 0; i < 4; ++i) atomy.FFBasic(3 + 2 * i, t, kp) = v[i];
      else if (kind == 2)
        atomy.FFBasic(10, t, kp) = v[0];
      else {
        atomy.FFra(t, kp) = v[0];
        atomy.FFia(t, kp) = v[1];
      }
      break;
    }
    case 31: {
      // Skipped before counting, as in the ADP records below, so that both counters stay on the
      // same atom.
      if (startswithdu(name)) break;
      if (c.nat >= MaxKovrexAtoms) return c.bad(line);
      const int i = ++c.nat;
      uprat(name);
      cm4.Atom(i) = tofield(name, 8);
      for (int k = 1; k <= 3; ++k) cm4.AtX(k, i) = v[k - 1];
      cm4.Ai(i) = v[3];
      // The type number stands in a real field, so 2.0 is rounded to type 2.
      cm4.AtType(i) = static_cast<int>(std::lround(v[4]));
      cm4.AtPart(i) = cm4.AtPhase(i) = 1;
      for (int k = 1; k <= MaxModKind; ++k) cm4.ModFun(i, k) = cm4.NWave(i, k) = cm4.NWaveOrtho(i, k) = 0;
      cm4.OrthoSel(i) = cm4.AtMolFlag(i) = cm4.AdpExtra(i) = cm4.MultOrder(i) = 0;
      cm4.AdpType(i) = 1;
      // An atom takes ten parameters, so the third one starts at KeyAtomFirst + 20.
      cm4.AtParFirst(i) = i == 1 ? KeyAtomFirst : cm4.AtParFirst(i - 1) + 10;
      cm4.AtParCount(i) = 10;
      break;
    }
    case 32:
    case 33: {
      if (startswithdu(name)) break;
      // The n-th ADP record belongs to the n-th coordinate record. The name is written again but
      // not compared.
      const int i = ++c.nadp;
      if (i > MaxKovrexAtoms) return c.bad(line);
      uprat(name);
      cm4.Atom(i) = tofield(name, 8);
      for (int k = 1; k <= 6; ++k) {
        // An isotropic record has one value, kept in the first element; the other five are set to
        // 0.
        cm4.Beta(k, i) = slot == 32 && k > 1 ? 0.f : v[k - 1];
        csm4.sBeta(k, i) = 0.f;
      }
      cm4.AdpType(i) = slot == 32 ? 1 : 2;
      break;
    }
    default: break;
  }
  return true;
}

void closeunits() {
  for (int u : {90, 91, 95}) unitclose(u);
}

}  // namespace

bool kovrexreflections(const std::string& name) {
  units.ErrFlag = 0;
  // The output goes straight to the final names, so a failure has to bring back the former files.
  // The caller must have run keepimportfiles before.
  openfile(91, structurebase() + ".m91", "formatted", "unknown");
  if (units.ErrFlag == 0) openfile(95, structurebase() + ".m95", "formatted", "unknown");
  if (units.ErrFlag == 0) openfile(90, name, "formatted", "old");
  if (units.ErrFlag != 0) {
    restoreimportfiles();
    return false;
  }
  importm95constants();
  fetxout(-1.f, -1.f, importprogress(0));
  StrongReflections strong;
  int n = 0, line = 0, ih[3];
  float ri = 0.f, rs = 0.f;
  while (readshelxreflection(90, name, line, ih, ri, rs, true)) {
    ++n;
    if (n % 50 == 0) fetxoutcont(importprogress(n));
    // Value and sigma get the same factor, which leaves their ratio unchanged.
    ri *= 10.f;
    rs *= 10.f;
    strong.add(ih, ri, rs);
    putimportedreflection(n, ih, ri, rs);
  }
  // The loop ends at the end of the data and on a read error alike; the flag tells them apart.
  if (units.ErrFlag != 0) {
    fetxoutend();
    restoreimportfiles();
    return false;
  }
  endimportedreflections(n);
  closeunits();
  strong.limits();
  return true;
}

void zkovrex() {
  const std::string stem = structurebase();
  units.ErrFlag = 0;
  if (structureexists(stem) &&
      !feyesno(-1.f, -1.f, "The structure \"" + stem + "\" already exists, rewrite it?", 0))
    return;
  std::string name = tofield(stem + ".ctl", 256);
  for (;;) {
    int ich = 0;
    fereadfilename(name, "Define the input SHELX file", "*.ins", ich);
    if (ich != 0 || idel(name) == 0) return;
    openfile(CtlUnit, usedpart(name), "formatted", "old");
    if (units.ErrFlag == 0) break;
    units.ErrFlag = 0;
    // Without this return a run without graphics would try to open the same file forever.
    if (!baskeys.GraphicsOn) return;  // no one to choose another file
  }
  Ctl c;
  c.file = std::string(usedpart(name));
  // The old model is dropped only now that a file is open, so a cancelled dialog leaves it
  // untouched. The defaults that follow hold unless a record replaces them.
  importresetmodel();
  const int kp = metrics.KPhase;
  cm4.AdpInB = 1;
  twin.NTwin = 1;
  symm.LatticeSymbol = tofield("P", LatticeSymbolLen);
  symm.GroupSymbol = tofield("P1", GroupSymbolLen);
  setlambda(0.71073f);
  atomy.LpFactor = atomy.LpFactorRad(1) = 1;
  atomy.MonAngle = atomy.MonAngleRad(1) = 0.f;
  for (int t = 1; t <= MaxAtType; ++t)
    for (int i = 1; i <= FFPoints; ++i) atomy.FFBasic(i, t, kp) = 0.f;
  // Records split at CR too: a file with CR-only line ends reads as one record otherwise.
  std::vector<std::string> recs;
  std::string whole;
  while (unitreadrecord(CtlUnit, whole) == UnitOk) {
    std::size_t from = 0;
    for (std::size_t cr; (cr = whole.find('\r', from)) != std::string::npos; from = cr + 1)
      recs.push_back(whole.substr(from, cr - from));
    // The rest behind the last CR, or the whole record when it has none.
    recs.push_back(whole.substr(from));
  }
  for (std::string rec : recs) {
    // Blank and unknown records count too, so that messages give the position in the file.
    ++c.lineno;
    skrtni09(rec);
    if (rec.size() > 80) rec.resize(80);
    mala(rec);
    if (idel(rec) == 0) continue;
    const std::string line(usedpart(rec));
    int pos = 0;
    std::string key;
    kus(line, pos, key);
    // A value may follow its key without a blank: for "symmx,y,z" reading goes on at "x,y,z".
    if (key.size() > 4) pos = 4;
    int slot = 0;
    for (int k = 0; k < 33 && slot == 0; ++k)
      if (key.substr(0, 4) == KovrexKeys[k]) slot = k + 1;
    // Unknown keys are ignored without a message.
    if (slot == 0 || (slot >= 10 && slot <= 30)) continue;
    if (!record(c, line, slot, pos)) {
      unitclose(CtlUnit);
      units.ErrFlag = 1;
      return;
    }
  }
  unitclose(CtlUnit);
  // The axtb records alone decide the number of types.
  atomy.NAtFormula = c.ntype[0];
  for (int t = 1; t <= atomy.NAtFormula; ++t) {
    std::string type(usedpart(atomy.AtTypeFull(t, kp)));
    uprat(type);
    atomy.AtTypeFull(t, kp) = tofield(type, 7);
    atomy.AtTypeName(t, kp) = tofield(type, 2);
    cabs.FormulaAt(t, kp) = tofield(type, 2);
    int ierr = 0;
    float value = 0.f;
    realfromatomfile(type, "atweight", value, 0, ierr);
    // A value the atom data lacks is no error; the field is then not written.
    if (ierr == 0) atomy.AtWeight(t, kp) = value;
    realfromatomfile(type, "atradius", value, 0, ierr);
    if (ierr == 0) atomy.AtRadius(t, kp) = value;
    std::string color(15, ' ');
    stringfromatomfile(type, "color", color, 0, ierr);
    if (ierr == 0) atomy.AtColor(t, kp) = color;
  }
  std::string group(GroupSymbolLen, ' ');
  // Looked up after the loop, when all lattice and symmetry records have been taken in.
  findsmbsgnamed(group, 1, 1);
  symm.GroupSymbol = tofield(group, GroupSymbolLen);
  importcounters(c.nat);
  meze.NoOfRef = 0;
  meze.SLimits.fill(0.f);
  meze.FLimits.fill(0.f);
  std::string hkl(256, ' ');
  int ich = 0;
  fefilemanager("Select reflection file", hkl, "sh.*", 0, 1, ich);
  keepimportfiles();
  // A cancelled dialog or a blank name skips the reflections and still finishes the structure; a
  // failed reflection file ends the import.
  if (ich == 0 && idel(hkl) > 0 && !kovrexreflections(std::string(usedpart(hkl)))) return;
  closeunits();
  units.ErrFlag = 0;
  finalstepofimport(0, "KOVREX");
  closeunits();
}

}  // namespace vorn
