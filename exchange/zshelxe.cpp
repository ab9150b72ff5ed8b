#include "exchange/zshelxe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "crystal/metrics/setmet.h"
#include "crystal/atoms/specpos.h"
#include "crystal/metrics/tensors.h"
#include "crystal/model/twin.h"
#include "dist/disorderparts.h"
#include "exchange/finalstepofimport.h"
#include "exchange/importsymmetry.h"
#include "exchange/shelxcompletion.h"
#include "exchange/shelxfields.h"
#include "exchange/shelxriding.h"
#include "files/reflfiles/iom94.h"
#include "files/commands/makekeywordfile.h"
#include "files/m50/setbasic.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/konst.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "platform/files/openfile.h"
#include "crystal/model/symm.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "platform/session/usagerecord.h"
#include "platform/files/wholefiles.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/opencommandsrefine.h"
#include "toolkit/messages/femsgshow.h"
#include "toolkit/files/fereadfilename.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

constexpr int InsUnit = 44;
constexpr int MaxShelxAtoms = 500;

// The instructions of SHELXL (and of SHELXS, whose files come in too); the slot numbers of
// the first 64 are those of record().
const char* const ShelxKeys[] = {
    "titl", "cell", "latt", "symm", "sfac", "unit", "fvar", "end",  "axis", "absc", "face", "hklf",
    "merg", "omit", "eees", "tang", "phix", "l.s.", "afls", "bond", "list", "fmap", "grid", "plan",
    "wght", "ilsf", "zerr", "acta", "rtab", "mpla", "sump", "nic",  "exyz", "eadp", "exti", "conn",
    "mole", "twin", "basf", "rem",  "damp", "dfix", "afix", "part", "simu", "eqiv", "flat", "wpdb",
    "temp", "htab", "conf", "dang", "bind", "disp", "tref", "resi", "delu", "defs", "chiv", "isor",
    "cgls", "bump", "swat", "shel", "size", "more", "anis", "rigu", "sadi", "same", "move", "hfix",
    "free", "frag", "fend", "bloc", "abin", "ansc", "ansr", "laue", "ncsy", "neut", "prig", "spec",
    "stir", "twst", "wigl", "xnpd", "time", "hope", "bede", "lone", "patt", "esel", "egen", "init",
    "phan", "vect", "find", "psmf", "dsul", "texp", "spin", "rtan"};
constexpr int NShelxKeys = static_cast<int>(sizeof(ShelxKeys) / sizeof(ShelxKeys[0]));

// Instructions whose content the structure model has no place for: named in the warning
// at the end of the import whenever they occur.
const char* const NotCarried[] = {"wght", "exti", "swat", "sump", "dfix", "dang", "sadi", "same", "simu",
                                  "delu", "rigu", "isor", "flat", "chiv", "bump", "ncsy", "anis",
                                  "omit", "shel", "neut", "abin", "ansc", "ansr", "bede", "lone"};

// Reference B of riding atoms: kept from one atom to the next, and between imports.
float referenceB = 0.f;

// Atoms named by an EXYZ or EADP record, with the residue suffix then in force.
struct AtomList {
  std::string key;
  std::vector<std::string> names;
  std::string suffix;
};

// A parameter ("ai", "x", "U11", ...) of an atom tied to free variable k: p FV(k), or
// p (1 - FV(k)) when complement.
struct ParameterTie {
  int atom = 0, k = 0;
  float p = 0.f;
  bool complement = false;
  std::string parameter;
};

// Parameters of one atom that the file fixes with +10: x, y, z, then U in the file's order
// (U11 U22 U33 U23 U13 U12, or Uiso).
struct FixedAtom {
  int atom = 0, order = 2;
  bool x[3] = {false, false, false};
  bool u[6] = {false, false, false, false, false, false};
};

// The state of one import.
struct Reader {
  std::string file;  // the instruction file, as named
  std::string line;
  std::string raw;  // the line as written, before lower case
  std::string word = std::string(15, ' ');
  int pos = 0;
  int lineno = 0;
  std::string suffix;  // residue suffix, blank when none
  int nunit = 0, nfvar = 0, nat = 0;
  ShelxDisp disp;
  float hklf[9] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};  // rows as given
  bool stop = false;  // the import ends without writing
  float move[4] = {0.f, 0.f, 0.f, 1.f};  // MOVE dx dy dz sign for the atoms that follow
  bool fragment = false;                 // inside FRAG ... FEND
  bool twinned = false;
  std::vector<float> basf;
  int twinrefined = 0;  // twin fractions whose key BASF sets on
  std::vector<AtomList> lists;  // EXYZ and EADP
  std::vector<ParameterTie> ties;
  std::vector<FixedAtom> fixed;
  int part = 0;                                       // PART in force
  std::vector<std::pair<std::string, int>> parts;     // atoms of non-zero parts
  std::vector<std::string> notcarried;  // upper case, in the order met
  std::vector<AfixGroup> afix;
  bool afixopen = false;  // the last group still takes the hydrogens that follow
  std::vector<RidingU> ridingu;
  std::vector<std::pair<HfixRecord, AtomList>> hfix;  // the records and their atoms' names
  int reference = 0;    // the last atom whose U is not given as -k
  float tempc = 20.f;   // TEMP, degrees Celsius

  void skipped(const std::string& what) {
    std::string w = what;
    for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& n : notcarried)
      if (n == w) return;
    notcarried.push_back(w);
  }
  // The rest of the record, continuation lines included, is passed over.
  void rest() {
    while (!exhausted() && !next(0).empty()) {
    }
  }

  std::string place() const { return file + " (line " + std::to_string(lineno) + ")"; }
  bool exhausted() const { return pos >= static_cast<int>(line.size()); }
  // Next word of the record, following "=" onto continuation lines.
  std::string next(int separate) {
    kus(line, pos, word, 15);
    if (usedpart(word) == "=") dalsishelx(word, line, pos, separate, &lineno);
    return std::string(usedpart(word));
  }
  // A value not finite, or beyond 1e18, has no place in the structure's files.
  bool nextreal(float& v, int separate) {
    return realfromword(next(separate), v) && idel(word) > 0 && std::isfinite(v) && std::fabs(v) < 1e18f;
  }
  bool nextint(int& v, int separate) { return intfromword(next(separate), v) && idel(word) > 0; }

  void misread() {
    infow.NInfo = 2;
    infow.TextInfo(1) = tofield("Please check carefully your SHELX \"ins\" file  and in case that", 75);
    infow.TextInfo(2) = tofield("the relevant line is correct please inform authors of Vorn2000", 75);
    femsgshow(1, -1.f, -1.f, true);
    fechybne(-1.f, -1.f, "the following line from " + place() + " wasn't correctly interpreted",
             line.substr(0, 60), 0, 2);
    femsgclear(1);
    // A model read past a line it did not understand is not written.
    stop = true;
  }
  void limit(const std::string& what) {
    fechybne(-1.f, -1.f, "more than " + what + " in " + place(), line.substr(0, 60), 0, 2);
    stop = true;
  }
};

}  // namespace

void importresetmodel() {
  setbasicm40(1);
  resetcsm4();  // the s.u. of a structure read before are not the new one's
  setbasicm50();
  const int kp = metrics.KPhase;
  const int nd = modul.NDim;
  symm.NSymm = 1;
  float* r = &symm.SymmRot(1, 1, 1, kp);
  for (int e = 0; e < nd * nd; ++e) r[e] = 0.f;
  for (int i = 1; i <= nd; ++i) {
    r[(i - 1) * nd + i - 1] = 1.f;
    symm.SymmTrans(i, 1, 1, kp) = 0.f;
    for (int j = 1; j <= 3; ++j) symm.SymmRot3(i, j, 1, 1, kp) = i == j ? 1.f : 0.f;
  }
  codesym(r, &symm.SymmTrans(1, 1, 1, kp), &symm.SymmText(1, 1, 1, kp), 0, SymmTextLen);
  atomy.FFType = -9;
  atomy.FFTypePhase(kp) = -9;
  atomy.NRad = 1;
  atomy.RadType(1) = 1;
  atomy.Radiation = 1;
  for (int i = 2; i <= 6; ++i) scal.Scale(i) = 0.f;
  keys.Key.fill(0);
  m94setformats();
}

namespace {

// Atom i of the model: name, type, place, occupancy and ADP order, its ADP zero, in part 1 of
// phase 1 and with no waves.
void newatom(int i, const std::string& name, int type, const float* x, float occ, int order) {
  cm4.Atom(i) = tofield(name, 8);
  cm4.AtType(i) = type;
  cm4.AtPart(i) = 1;
  cm4.AtPhase(i) = 1;
  for (int k = 1; k <= MaxModKind; ++k) cm4.ModFun(i, k) = cm4.NWave(i, k) = cm4.NWaveOrtho(i, k) = 0;
  cm4.OrthoSel(i) = 0;
  cm4.AtMolFlag(i) = 0;
  cm4.AdpExtra(i) = 0;
  cm4.MultOrder(i) = 0;
  cm4.Ai(i) = occ;
  for (int k = 1; k <= 3; ++k) cm4.AtX(k, i) = x[k - 1];
  cm4.AdpType(i) = order;
  for (int k = 1; k <= 6; ++k) {
    cm4.Beta(k, i) = 0.f;
    csm4.sBeta(k, i) = 0.f;
  }
  cm4.AtParFirst(i) = i == 1 ? KeyAtomFirst : cm4.AtParFirst(i - 1) + 10;
  cm4.AtParCount(i) = 10;
  keys.Key(cm4.AtParFirst(i)) = 0;
}

// Atom line: false takes the error path (the atom is dropped).
bool atomline(Reader& r) {
  shelxseparminus(r.line);
  const int i = r.nat + 1;
  r.pos = 0;
  std::string name = r.next(1);
  if (name.find('_') == std::string::npos && !r.suffix.empty()) name = (name + "_" + r.suffix).substr(0, 15);
  name = name.substr(0, 8);
  uprat(name);
  int type = 0;
  float x[3], occ = 0.f;
  std::vector<ParameterTie> ties;  // of this atom
  bool undefined = false;
  auto tiedcode = [&](float code, const char* parameter) {
    ParameterTie t;
    t.k = shelxtie(code, t.p, t.complement);
    t.parameter = parameter;
    if (t.k <= 0 || undefined) return;
    ties.push_back(t);
    // FV(k) is free variable k + 1; FVAR gave it only when it holds more than k + 1 numbers.
    if (t.k < r.nfvar && t.k <= MaxShelxFv) return;
    undefined = true;
    fechybne(-1.f, -1.f,
             "free variable " + std::to_string(t.k + 1) + " of " + parameter + " is not in FVAR: " + r.place(),
             r.raw.substr(0, 60), 0, 2);
    r.stop = true;
  };
  static const char* const xyz[3] = {"x", "y", "z"};
  static const char* const adp[6] = {"U11", "U22", "U33", "U23", "U13", "U12"};
  FixedAtom fix;
  if (!r.nextint(type, 1) || type < 1 || type > atomy.NAtFormula) return false;
  for (int k = 0; k < 3; ++k) {
    float& c = x[k];
    if (!r.nextreal(c, 1)) return false;
    tiedcode(c, xyz[k]);
    fix.x[k] = shelxfixed(c);
    shelxgetpar(c);
    c = r.move[k] + r.move[3] * c;
  }
  if (!r.nextreal(occ, 1)) return false;
  const std::size_t coordinateties = ties.size();
  tiedcode(occ, "ai");
  // Written without +10 and free variable, SHELX refines the occupancy.
  const bool occrefined = ties.size() == coordinateties && !shelxfixed(occ);
  shelxgetpar(occ);
  if (undefined) return true;
  if (i > MaxShelxAtoms) {
    r.limit(std::to_string(MaxShelxAtoms) + " atoms");
    return true;
  }
  float u[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  int order = 2;
  for (int j = 1; j <= 6; ++j) {
    if (!r.nextreal(u[j - 1], 1)) return false;
    tiedcode(u[j - 1], adp[j - 1]);
    fix.u[j - 1] = shelxfixed(u[j - 1]);
    shelxgetpar(u[j - 1]);
    if (j < 6 && r.exhausted()) {
      order = 1;
      break;
    }
  }
  if (undefined) return true;
  // Shifted by MOVE, a coordinate is no longer p times its free variable.
  const bool moved = r.move[0] != 0.f || r.move[1] != 0.f || r.move[2] != 0.f || r.move[3] != 1.f;
  for (std::size_t t = 0; t < ties.size(); ++t) {
    ParameterTie& tie = ties[t];
    if (order == 1 && tie.parameter == "U11") tie.parameter = "Uiso";
    if (t < coordinateties && moved) {
      r.skipped("free variables of moved coordinates");
      continue;
    }
    if (order == 1 && tie.parameter.front() == 'U' && tie.parameter != "Uiso") continue;
    tie.atom = i;
    r.ties.push_back(tie);
  }
  fix.atom = i;
  fix.order = order;
  if (order == 1) std::fill(fix.u + 1, fix.u + 6, false);
  if (std::count(fix.x, fix.x + 3, true) + std::count(fix.u, fix.u + 6, true) > 0) r.fixed.push_back(fix);
  float site[3] = {x[0], x[1], x[2]};
  int n = 1;
  specpos(site, 1, 0.05f, n);
  if (n > 0 && std::fabs(occ - 1.f / static_cast<float>(n)) < 0.00002f) occ = 1.f / static_cast<float>(n);

  r.nat = i;
  newatom(i, name, type, x, occ, order);
  if (order == 2) {
    // SHELX writes U11 U22 U33 U23 U13 U12; the model keeps 11 22 33 12 13 23.
    const float model[6] = {u[0], u[1], u[2], u[5], u[4], u[3]};
    for (int k = 1; k <= 6; ++k) cm4.Beta(k, i) = model[k - 1] * metrics.UToBetaFactor(k, 1, metrics.KPhase);
    float sb[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    float beq = 0.f, sbeq = 0.f;
    boueq(&cm4.Beta(1, i), sb, 1, beq, sbeq, 1);
    referenceB = beq;
    r.reference = i;
  } else if (u[0] > -0.5f) {
    cm4.Beta(1, i) = kEightPiSqF * u[0];  // B = 8 pi^2 U
    referenceB = cm4.Beta(1, i);
    r.reference = i;
  } else {
    // SHELX riding convention: |U| times the Ueq of the atom before, on the B scale.
    cm4.Beta(1, i) = referenceB * std::fabs(u[0]);
    if (r.reference > 0 && u[0] < -0.5f && u[0] > -5.f) r.ridingu.push_back({r.reference, i, -u[0]});
  }
  if (r.afixopen && ishydrogentype(type)) r.afix.back().hydrogens.push_back(i);
  if (r.part != 0) r.parts.emplace_back(name, r.part);
  // The automatic keys keep the key of an occupancy as the structure file gives it.
  keys.Key(cm4.AtParFirst(i)) = occrefined ? 1 : 0;
  return true;
}

// Kelvin from degrees Celsius, to as many decimals as the value was written with.
float celsiustokelvin(float t, const std::string& word) {
  const std::string w(usedpart(word));
  const auto point = w.find('.');
  int decimals = 0;
  if (point != std::string::npos)
    while (point + 1 + decimals < w.size() && std::isdigit(static_cast<unsigned char>(w[point + 1 + decimals])))
      ++decimals;
  const double scale = std::pow(10., decimals);
  return static_cast<float>(std::round((static_cast<double>(t) + 273.15) * scale) / scale);
}

// A new atom type of the element named; its form factor from the atom file.
int addtype(const std::string& element) {
  const int kp = metrics.KPhase;
  const int t = ++atomy.NAtFormula;
  std::string name = element.substr(0, 2);
  uprat(name);
  atomy.AtTypeFull(t, kp) = tofield(name, 7);
  atomy.AtTypeName(t, kp) = tofield(name, 2);
  cabs.FormulaAt(t, kp) = tofield(name, 2);
  atomy.FFBasic(1, t, kp) = -1.f;
  return t;
}

void sfac(Reader& r) {
  bool newtype = true;
  int numbers = 0;
  const int kp = metrics.KPhase;
  for (;;) {
    const std::string w = r.next(0);
    if (w.empty()) return;
    float v = 0.f;
    if (!newtype) {
      ++numbers;
      if (numbers <= 9) {
        if (realfromword(w, v)) {
          atomy.FFBasic(numbers + 1, atomy.NAtFormula, kp) = v;
          continue;
        }
        newtype = true;
      } else {
        if (numbers == 14) {
          atomy.FFBasic(1, atomy.NAtFormula, kp) = 1.f;
          newtype = true;
        }
        continue;
      }
    }
    if (atomy.NAtFormula >= MaxAtType) return r.limit(std::to_string(MaxAtType) + " atom types");
    addtype(w);
    newtype = false;
    numbers = 0;
  }
}

// The domains of TWIN m n (m read as the file gives it): n domains, domain k with the matrix m
// to the power k - 1; a negative n gives |n| domains, the second half the first half inverted.
// An n that is no whole number from -MaxTwin to MaxTwin keeps two domains and is named.
void twindomains(const float* m, float n, Reader& r) {
  const int count = static_cast<int>(std::lround(n));
  const int domains = std::abs(count);
  const bool inverted = count < 0;
  if (std::fabs(n - static_cast<float>(count)) > 1.0e-3f || domains < 2 || domains > MaxTwin ||
      (inverted && domains % 2 != 0)) {
    r.skipped("twin");
    twindomains(m, 2.f, r);
    return;
  }
  twin.NTwin = domains;
  const int powers = inverted ? domains / 2 : domains;
  float p[9] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};  // m to the power k - 1, by columns
  for (int k = 1; k <= powers; ++k) {
    for (int e = 0; e < 9; ++e) {
      twin.RTw(e % 3 + 1, e / 3 + 1, k) = p[e];
      if (inverted) twin.RTw(e % 3 + 1, e / 3 + 1, k + powers) = -p[e];
    }
    float q[9];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        q[j * 3 + i] = p[0 * 3 + i] * m[j * 3 + 0] + p[1 * 3 + i] * m[j * 3 + 1] + p[2 * 3 + i] * m[j * 3 + 2];
    std::copy(q, q + 9, p);
  }
}

// HFIX m n [U [d]] names: the record kept with its names until the atoms are read.
void hfixrecord(Reader& r) {
  HfixRecord h;
  AtomList list;
  list.key = "hfix";
  list.suffix = r.suffix;
  float v = 0.f;
  if (!r.nextreal(v, 0) || !(v >= 0.f && v < 1000.f)) return r.skipped("hfix");
  const long code = std::lround(v);
  h.m = static_cast<int>(code / 10);
  h.n = static_cast<int>(code % 10);
  // U and the distance, when given, come before the names.
  int numbers = 0;
  for (std::string w = r.next(0); !w.empty(); w = r.next(0)) {
    if (list.names.empty() && numbers < 2 && realfromword(w, v)) (numbers++ == 0 ? h.u : h.d) = v;
    else list.names.push_back(w);
  }
  r.hfix.emplace_back(h, list);
}

void record(Reader& r, int slot) {
  const int kp = metrics.KPhase;
  float v = 0.f;
  switch (slot) {
    case 1: {  // titl
      // The title keeps its case.
      std::string t = r.pos > 0 && r.pos <= static_cast<int>(r.raw.size()) ? r.raw.substr(r.pos - 1) : "";
      if (r.exhausted()) t.clear();
      title.StructureTitle = tofield(t, 80);
      break;
    }
    case 2: {  // cell
      if (r.nextreal(v, 0)) atomy.Lambda(1) = atomy.LamAve = v;
      for (int i = 1; i <= 6; ++i)
        if (r.nextreal(v, 0)) metrics.CellDir(i, 1, kp) = v;
      setmet(0);
      units.ErrFlag = 0;
      break;
    }
    case 3: {  // latt
      int n = 0;
      if (r.nextint(n, 0) && !shelxlattice(n)) r.misread();
      break;
    }
    case 4: {  // symm
      std::string processed;
      const SymmResult res = importsymmetry(r.line.substr(std::min<std::size_t>(r.pos, r.line.size())), processed);
      if (res == SymmResult::Bad) {
        fechybne(-1.f, -1.f, "the symmetry was incorrect in " + r.place(), processed.substr(0, 60), 0, 2);
        r.stop = true;
      } else if (res == SymmResult::TooMany) {
        r.limit(std::to_string(MaxSymm) + " symmetry operators");
      }
      break;
    }
    case 5: sfac(r); break;
    case 6:  // unit
      do {
        if (r.nunit >= MaxAtType) return r.limit(std::to_string(MaxAtType) + " UNIT values");
        ++r.nunit;
        if (r.nextreal(v, 0)) cabs.FormulaCount(r.nunit, kp) = v;
      } while (!r.exhausted());
      break;
    case 7:  // fvar
      while (!r.exhausted()) {
        if (!r.nextreal(v, 0)) return r.misread();
        if (r.nfvar == 0) {
          if (v >= 100.f) v -= 100.f;
          scal.Scale(1) = v * ShelxScaleRatio;
        } else if (r.nfvar <= MaxShelxFv) {
          shelxfree.FV[r.nfvar] = v;
        }
        ++r.nfvar;
      }
      break;
    case 12: {  // hklf
      int n = 0;
      // Only intensities with indices come in (HKLF 4); other kinds are named.
      if (r.nextint(n, 0) && n != 4) r.skipped("hklf " + std::to_string(n));
      if (r.exhausted()) break;
      if (!r.nextint(n, 0)) return r.misread();
      for (int e = 0; e < 9 && !r.exhausted(); ++e)
        if (r.nextreal(v, 0)) r.hklf[e] = v;
      break;
    }
    case 38: {  // twin
      r.twinned = true;
      float m[9] = {-1.f, 0.f, 0.f, 0.f, -1.f, 0.f, 0.f, 0.f, -1.f};
      for (int e = 0; e < 9 && !r.exhausted(); ++e)
        if (r.nextreal(v, 0)) m[e] = v;
      float n = 2.f;
      if (!r.exhausted() && r.nextreal(v, 0)) n = v;
      twindomains(m, n, r);
      break;
    }
    case 39:  // basf: twin fractions or batch scales, decided when the file is read
      while (!r.exhausted())
        if (r.nextreal(v, 0)) r.basf.push_back(v);
      break;
    case 27:  // zerr: Z, then the s.u. of the cell
      r.nextreal(v, 0);
      for (int i = 1; i <= 6; ++i)
        if (r.nextreal(v, 0)) metrics.CellEsd(i, kp) = v;
      break;
    case 33:  // exyz
    case 34: {  // eadp
      AtomList list;
      list.key = slot == 33 ? "exyz" : "eadp";
      list.suffix = r.suffix;
      for (std::string w = r.next(0); !w.empty(); w = r.next(0)) list.names.push_back(w);
      r.lists.push_back(list);
      break;
    }
    case 43: {  // afix: hydrogen groups become keep commands, rigid groups are not kept
      r.afixopen = false;
      if (!r.nextreal(v, 0)) break;
      const long code = std::lround(v);
      if (code == 0) break;
      AfixGroup g;
      g.m = static_cast<int>(code / 10);
      g.n = static_cast<int>(code % 10);
      g.parent = r.nat;
      if (!r.exhausted() && r.nextreal(v, 0) && v > 0.f) g.d = v;
      if (afixhydrogencode(g.m) && g.parent > 0) {
        r.afix.push_back(g);
        r.afixopen = true;
        // Its place in the warning, taken by the groups no keep command describes.
        r.skipped("afix");
      } else {
        r.skipped("afix " + std::to_string(code));
      }
      break;
    }
    case 72: hfixrecord(r); break;  // the hydrogens are made when the file's atoms are read
    case 44: {  // part: the disorder group of the atoms that follow; its occupancy is not kept
      int n = 0;
      r.part = r.nextint(n, 0) ? n : 0;
      if (!r.exhausted() && r.nextreal(v, 0)) r.skipped("part occupancy");
      break;
    }
    case 49:  // temp: the temperature of the data collection, given in degrees Celsius
      if (r.nextreal(v, 0)) {
        atomy.DatCollTemp = celsiustokelvin(v, r.word);
        r.tempc = v;
      }
      break;
    case 71:  // move: the coordinates of the atoms that follow
      for (int k = 0; k < 4; ++k) r.move[k] = k < 3 ? 0.f : 1.f;
      for (int k = 0; k < 4 && !r.exhausted(); ++k)
        if (r.nextreal(v, 0)) r.move[k] = v;
      break;
    case 74:  // frag: its atoms, up to FEND, are a fragment's, no atoms of the structure
      r.fragment = true;
      break;
    case 54: {  // disp
      if (r.disp.n >= MaxShelxDisp) return r.limit(std::to_string(MaxShelxDisp) + " DISP records");
      const int d = ++r.disp.n;
      std::string type = r.next(0);
      if (!type.empty() && type[0] == '$') type.erase(0, 1);  // DISP $Fe of later versions
      r.disp.name[d] = tofield(type, 7);
      if (r.nextreal(v, 0)) r.disp.fp[d] = v;
      if (r.nextreal(v, 0)) r.disp.fpp[d] = v;
      break;
    }
    case 56:  // resi
      for (;;) {
        const std::string w = r.next(0);
        if (w.empty()) {
          r.suffix.clear();
          break;
        }
        if (w.find_first_not_of("0123456789.+-") == std::string::npos) {
          r.suffix = w.substr(0, 4);
          break;
        }
      }
      break;
    case 41: r.nextreal(v, 0); break;  // damp
    default:
      for (const char* k : NotCarried)
        if (eqigcase(ShelxKeys[slot - 1], k)) r.skipped(k);
      break;
  }
}

// The records up to END; false when the import ends without writing. A file that ends before
// its END was cut.
bool readrecords(Reader& r) {
  for (;;) {
    std::string rec;
    if (unitreadrecord(InsUnit, rec) != UnitOk) {
      fechybne(-1.f, -1.f, "the file " + r.file + " ends at line " + std::to_string(r.lineno) + " before its END",
               "", 0, 2);
      return false;
    }
    ++r.lineno;
    skrtni09(rec);
    if (rec.size() > 80) rec.resize(80);
    r.raw = std::string(usedpart(rec));
    mala(rec);
    if (idel(rec) == 0) continue;
    r.line = std::string(usedpart(rec));
    r.pos = 0;
    std::string key = r.next(0);
    const std::string four = key.substr(0, 4);
    int slot = 0;
    for (int k = 0; k < NShelxKeys && slot == 0; ++k)
      if (eqigcase(four, ShelxKeys[k])) slot = k + 1;
    if (r.fragment) {
      // Continuation lines of a fragment are passed over with the line they continue.
      if (slot == 75) r.fragment = false;
      if (slot != 40) r.rest();
      continue;
    }
    if (slot == 8) return true;
    if (slot == 0 && !key.empty() && key[0] == 'q') {
      // A residual-density peak of a result file, no atom.
      r.skipped("Q peaks");
      r.rest();
      continue;
    }
    if (slot > 0) {
      record(r, slot);
      // Whatever the record leaves, continuation lines too; a remark and the title take
      // their whole line.
      if (slot != 1 && slot != 40) r.rest();
    } else if (!atomline(r)) {
      r.misread();
    }
    if (r.stop) return false;
  }
}

// BASF value k is the fraction of twin domain k + 1: a plain value from 0 to 1 refined, one
// plus 10 fixed; with no domain for it or another value (a free variable, batch scales) BASF is
// named as not carried over and the domain keeps its fraction.
void twinfractions(Reader& r) {
  const int nf = std::max(twin.NTwin, 1);
  if (r.twinned) scal.MaxSc = std::max(scal.MaxSc, nf);
  if (r.basf.empty()) return;
  bool unkept = !r.twinned || static_cast<int>(r.basf.size()) > nf - 1;
  for (int k = 1; r.twinned && k <= std::min<int>(static_cast<int>(r.basf.size()), nf - 1); ++k) {
    const float v = r.basf[static_cast<std::size_t>(k - 1)];
    const bool fixed = v >= 10.f && v <= 11.f;
    if (!fixed && (v < 0.f || v > 1.f)) {
      unkept = true;
      continue;
    }
    scal.TwVol(k + 1) = fixed ? v - 10.f : v;
    keys.Key(scal.MaxSc - nf + k + 1) = fixed ? 0 : 1;
    if (!fixed) ++r.twinrefined;
  }
  if (r.twinned) {
    scal.TwVol(1) = 1.f;
    for (int k = 2; k <= nf; ++k) scal.TwVol(1) -= scal.TwVol(k);
  }
  if (unkept) r.skipped("basf");
}

// The twin fractions that the refinement takes from the file, refined and fixed.
void twinsummary(const Reader& r) {
  if (!r.twinned) return;
  const int nf = std::max(twin.NTwin, 1);
  infow.NInfo = 1;
  infow.TextInfo(1) = tofield("twin: " + std::to_string(nf) + " domains, " + std::to_string(r.twinrefined) +
                                  " of " + std::to_string(nf - 1) + " twin fractions refined",
                              75);
  feinfoout(-1.f, -1.f, "INFORMATION");
}

// The atom a name of an EXYZ or EADP record stands for, 0 when none: "name_residue" as given,
// a plain name first in the residue in force, then alone.
int atomnamed(const Reader& r, const std::string& name, const std::string& suffix) {
  if (name.empty() || name.find_first_of("*$") != std::string::npos) return 0;
  std::vector<std::string> tries;
  if (name.find('_') == std::string::npos && !suffix.empty()) tries.push_back((name + "_" + suffix).substr(0, 15));
  tries.push_back(name);
  for (std::string t : tries) {
    t = t.substr(0, 8);
    for (int i = 1; i <= r.nat; ++i)
      if (eqigcase(usedpart(cm4.Atom(i)), t)) return i;
  }
  return 0;
}

// The atoms an HFIX record names, in the file's order: names, and "a > b" or "b < a" for the
// atoms other than hydrogen from a to b. A name the file lacks is named in the warning.
std::vector<int> hfixnamed(Reader& r, const HfixRecord& h, const AtomList& list) {
  std::vector<int> atoms;
  const std::string code = "hfix " + std::to_string(10 * h.m + h.n);
  for (std::size_t k = 0; k < list.names.size(); ++k) {
    const std::string& n = list.names[k];
    if ((n == ">" || n == "<") && !atoms.empty() && k + 1 < list.names.size()) {
      const int to = atomnamed(r, list.names[++k], list.suffix), from = atoms.back();
      if (to == 0) {
        r.skipped(code + " on " + list.names[k]);
        continue;
      }
      const int step = to >= from ? 1 : -1;
      for (int i = from + step; i != to + step; i += step)
        if (!ishydrogentype(cm4.AtType(i))) atoms.push_back(i);
      continue;
    }
    const int i = atomnamed(r, n, list.suffix);
    if (i == 0) r.skipped(code + " on " + n);
    else atoms.push_back(i);
  }
  return atoms;
}

// The hydrogens the HFIX records ask for, after the file's atoms: riding groups and U as the
// AFIX ones, occupancy and disorder part of their atom, the element H added to the types when
// SFAC lacks it.
void hfixatoms(Reader& r) {
  if (r.hfix.empty()) return;
  // The neighbours are found among the atoms counted.
  importcounters(r.nat);
  std::vector<HfixRecord> records;
  for (auto& [h, list] : r.hfix) {
    h.atoms = hfixnamed(r, h, list);
    if (list.names.empty()) r.skipped("hfix " + std::to_string(10 * h.m + h.n));
    records.push_back(h);
  }
  std::vector<std::string> unkept;
  const std::vector<NewHydrogen> made = hfixhydrogens(records, r.nat, r.tempc, r.afix, unkept);
  for (const std::string& u : unkept) r.skipped(u);
  if (made.empty()) return;
  int type = 1;
  while (type <= atomy.NAtFormula && !eqigcase(usedpart(atomy.AtTypeName(type, metrics.KPhase)), "H")) ++type;
  if (type > atomy.NAtFormula) {
    if (atomy.NAtFormula >= MaxAtType) return r.limit(std::to_string(MaxAtType) + " atom types");
    type = addtype("H");
    // UNIT has no count for it: the hydrogens made, per formula unit once completed.
    cabs.FormulaCount(type, metrics.KPhase) = static_cast<float>(made.size() * std::max(1, cabs.NUnits));
  }
  for (const NewHydrogen& h : made) {
    if (r.nat >= MaxShelxAtoms) return r.limit(std::to_string(MaxShelxAtoms) + " atoms");
    const int i = ++r.nat;
    // The occupancy of its atom, tied to the same free variable, in the same disorder part.
    newatom(i, h.name, type, h.x, h.share * cm4.Ai(h.parent), 1);
    const std::size_t nties = r.ties.size();
    for (std::size_t t = 0; t < nties; ++t)
      if (r.ties[t].atom == h.parent && r.ties[t].parameter == "ai") {
        ParameterTie tie = r.ties[t];
        tie.atom = i;
        tie.p *= h.share;
        r.ties.push_back(tie);
      }
    for (std::size_t p = 0, np = r.parts.size(); p < np; ++p)
      if (eqigcase(r.parts[p].first, usedpart(cm4.Atom(h.parent)))) r.parts.emplace_back(h.name, r.parts[p].second);
    float b = cm4.Beta(1, h.parent), sb = 0.f;
    if (cm4.AdpType(h.parent) == 2) {
      float su[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
      boueq(&cm4.Beta(1, h.parent), su, 1, b, sb, 1);
    }
    cm4.Beta(1, i) = h.u < 0.f ? -h.u * b : kEightPiSqF * h.u;
    if (h.u < 0.f) r.ridingu.push_back({h.parent, i, -h.u});
  }
}

// A coefficient of an equation: at most six decimals, no trailing zeros.
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
  std::string t = buf;
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t == "-0" ? "0" : t;
}

// The constraints of the file between atoms, by atom index: identical sites and ADP as
// restrictions (type 11: coordinates and ADP, 13: ADP; occupancies free), identical sites
// alone and the parameters of one free variable as equations.
struct Constraints {
  struct Restriction {
    int type = 0;
    std::vector<int> atoms;
  };
  struct Equation {
    std::string dependent, parameter;  // "x", "ai", ...
    int atom = 0, reference = 0;
    float constant = 0.f, factor = 1.f;
  };
  std::vector<Restriction> restrictions;
  std::vector<Equation> equations;
  std::vector<FixedAtom> fixed;
  bool empty() const { return restrictions.empty() && equations.empty() && fixed.empty(); }
};

Constraints constraints(Reader& r) {
  Constraints c;
  c.fixed = r.fixed;
  std::vector<std::vector<int>> exyz, eadp;
  for (const AtomList& l : r.lists) {
    std::vector<int> atoms;
    bool all = true;
    for (const std::string& n : l.names) {
      const int i = atomnamed(r, n, l.suffix);
      if (i == 0) all = false;
      else if (std::find(atoms.begin(), atoms.end(), i) == atoms.end()) atoms.push_back(i);
    }
    if (!all || atoms.size() < 2) {
      r.skipped(l.key);
      continue;
    }
    (l.key == "exyz" ? exyz : eadp).push_back(atoms);
  }
  auto sameset = [](std::vector<int> a, std::vector<int> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
  };
  std::vector<bool> used(eadp.size(), false);
  for (const std::vector<int>& site : exyz) {
    std::size_t e = 0;
    while (e < eadp.size() && (used[e] || !sameset(site, eadp[e]))) ++e;
    if (e < eadp.size()) {
      used[e] = true;
      c.restrictions.push_back({11, site});
      continue;
    }
    // Identical sites with ADP of their own: the three coordinates by equations.
    for (std::size_t k = 1; k < site.size(); ++k)
      for (const char* x : {"x", "y", "z"}) c.equations.push_back({x, x, site[k], site[0], 0.f, 1.f});
  }
  for (std::size_t e = 0; e < eadp.size(); ++e)
    if (!used[e]) c.restrictions.push_back({13, eadp[e]});
  // The parameters of one free variable: each through the first that takes it as it is.
  std::vector<bool> done(r.ties.size(), false);
  for (std::size_t a = 0; a < r.ties.size(); ++a) {
    if (done[a]) continue;
    std::vector<std::size_t> group;
    for (std::size_t b = a; b < r.ties.size(); ++b)
      if (r.ties[b].k == r.ties[a].k) {
        group.push_back(b);
        done[b] = true;
      }
    std::size_t ref = group[0];
    for (std::size_t g : group)
      if (!r.ties[g].complement) {
        ref = g;
        break;
      }
    const ParameterTie& t0 = r.ties[ref];
    // The free variable is refined through its reference parameter; the automatic keys refine
    // coordinates and U, an occupancy keeps the key of the structure file.
    if (t0.parameter == "ai") keys.Key(cm4.AtParFirst(t0.atom)) = 1;
    for (std::size_t g : group) {
      if (g == ref) continue;
      const ParameterTie& t = r.ties[g];
      const float factor = t0.p != 0.f ? t.p / t0.p : 0.f;
      if (t.complement == t0.complement)
        c.equations.push_back({t.parameter, t0.parameter, t.atom, t0.atom, 0.f, factor});
      else
        c.equations.push_back({t.parameter, t0.parameter, t.atom, t0.atom, t.p, -factor});
    }
  }
  return c;
}

// Appends lines to the keyword file of a list command of the refine block.
void addcommands(int slot, std::string_view keyword, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  appendfile(keywordfilename(keyword), lines.data(), static_cast<int>(lines.size()));
  nactic.KeyEnabled(slot) += static_cast<int>(lines.size());
}

// "fixed" lines of the parameters fixed with +10: a whole group by its code word, single
// parameters by their names.
std::vector<std::string> fixedcommands(const std::vector<FixedAtom>& fixed) {
  static const char* const xyz[3] = {"x", "y", "z"};
  static const char* const adp[6] = {"U11", "U22", "U33", "U23", "U13", "U12"};
  std::vector<std::string> lines;
  for (const FixedAtom& f : fixed) {
    const std::string name(usedpart(cm4.Atom(f.atom)));
    const int nu = f.order == 1 ? 1 : 6;
    const bool allx = std::count(f.x, f.x + 3, true) == 3;
    const bool allu = std::count(f.u, f.u + nu, true) == nu;
    std::string single;
    if (allx) lines.push_back("fixed xyz " + name);
    else
      for (int k = 0; k < 3; ++k)
        if (f.x[k]) single += std::string(" ") + xyz[k] + "[" + name + "]";
    if (allu) lines.push_back("fixed u " + name);
    else
      for (int k = 0; k < nu; ++k)
        if (f.u[k]) single += std::string(" ") + (nu == 1 ? "Uiso" : adp[k]) + "[" + name + "]";
    if (!single.empty()) lines.push_back("fixed ind" + single);
  }
  return lines;
}

// The constraints into the refine block of the written structure.
void writeconstraints(const Constraints& c, const std::vector<std::string>& keep) {
  if (c.empty() && keep.empty()) return;
  units.ErrFlag = 0;
  opencommandsrefine();
  if (units.ErrFlag != 0) return;
  auto name = [](int i) { return std::string(usedpart(cm4.Atom(i))); };
  std::vector<std::string> restric, equation;
  for (const Constraints::Restriction& x : c.restrictions) {
    std::string line = "restric " + name(x.atoms[0]) + " " + std::to_string(x.type);
    for (std::size_t k = 1; k < x.atoms.size(); ++k) line += " " + name(x.atoms[k]);
    restric.push_back(line);
  }
  for (const Constraints::Equation& e : c.equations) {
    std::string rhs;
    if (e.constant != 0.f) rhs = number(e.constant);
    const std::string ref = e.parameter + "[" + name(e.reference) + "]";
    if (e.factor == 1.f) rhs += rhs.empty() ? ref : "+" + ref;
    else if (e.factor == -1.f) rhs += "-" + ref;
    else rhs += (e.factor > 0.f && !rhs.empty() ? "+" : "") + number(e.factor) + "*" + ref;
    equation.push_back("equation : " + e.dependent + "[" + name(e.atom) + "]=" + rhs);
  }
  addcommands(RefRestric, "restric", restric);
  addcommands(RefEquation, "equation", equation);
  addcommands(RefFixed, "fixed", fixedcommands(c.fixed));
  addcommands(RefKeep, "keep", keep);
  rewritecommandsrefine(1);
}

// One warning for everything of the file that the structure does not keep.
void notcarriedwarning(const Reader& r) {
  if (r.notcarried.empty()) return;
  std::vector<std::string> lines{"not carried over:"};
  for (std::size_t k = 0; k < r.notcarried.size(); ++k) {
    const std::string item = " " + r.notcarried[k] + (k + 1 < r.notcarried.size() ? "," : "");
    if (lines.back().size() + item.size() > 75) lines.push_back(" ");
    lines.back() += item;
  }
  infow.NInfo = std::min<int>(static_cast<int>(lines.size()), MaxInfo);
  for (int k = 1; k <= infow.NInfo; ++k) infow.TextInfo(k) = tofield(lines[static_cast<std::size_t>(k - 1)], 75);
  feinfoout(-1.f, -1.f, "WARNING");
}

}  // namespace

void zshelxe(int code) {
  const std::string stem0 = structurebase();
  std::string name = existfile(stem0 + ".ins") ? stem0 + ".ins" : stem0 + ".res";
  std::string stem = name;
  units.ErrFlag = 0;
  if (code == 0) {
    if (structureexists(stem0) &&
        !feyesno(-1.f, -1.f, "The structure \"" + stem0 + "\" already exists, rewrite it?", 0))
      return;
    for (;;) {
      std::string chosen = tofield(name, 256);
      int ich = 0;
      fereadfilename(chosen, "Define the input SHELX file", "*.ins", ich);
      if (ich != 0 || idel(chosen) == 0) return;
      name = std::string(usedpart(chosen));
      openfile(InsUnit, name, "formatted", "old");
      if (units.ErrFlag == 0) break;
      units.ErrFlag = 0;
      if (!baskeys.GraphicsOn) return;  // no one to choose another file
    }
    // The stem ends at the first dot of the file's own name: a folder may hold dots.
    const std::size_t slash = name.rfind('/');
    stem = name.substr(0, name.find('.', slash == std::string::npos ? 0 : slash + 1));
  } else {
    openfile(InsUnit, name, "formatted", "old");
    if (units.ErrFlag != 0) return;
  }
  Reader r;
  r.file = name;
  importresetmodel();
  const bool ok = readrecords(r);
  if (!ok) {
    unitclose(InsUnit);
    units.ErrFlag = 1;
    return;
  }
  twinfractions(r);
  hfixatoms(r);
  if (r.stop) {
    unitclose(InsUnit);
    units.ErrFlag = 1;
    return;
  }
  const Constraints tied = constraints(r);
  shelxcompletion(r.nat, r.disp);
  std::vector<std::string> unkept;
  int nriding = 0;
  const std::vector<std::string> keep = shelxkeepcommands(r.afix, r.ridingu, r.nat, r.tempc, unkept, nriding);
  const auto at = std::find(r.notcarried.begin(), r.notcarried.end(), "AFIX");
  if (at != r.notcarried.end()) {
    const auto place = r.notcarried.erase(at) - r.notcarried.begin();
    std::vector<std::string> named;
    for (std::string u : unkept) {
      for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (std::find(named.begin(), named.end(), u) == named.end() &&
          std::find(r.notcarried.begin(), r.notcarried.end(), u) == r.notcarried.end())
        named.push_back(u);
    }
    r.notcarried.insert(r.notcarried.begin() + place, named.begin(), named.end());
  }
  unitclose(InsUnit);
  units.ErrFlag = 0;
  if (!shelxreflections(code, stem, r.hklf) || units.ErrFlag != 0) return;
  writeconstraints(tied, keep);
  units.ErrFlag = 0;
  if (nriding > 0 || !r.ridingu.empty()) {
    infow.NInfo = 1;
    infow.TextInfo(1) = tofield(std::to_string(nriding) + " hydrogens ride on their atoms, " +
                                    std::to_string(r.ridingu.size()) + " with riding ADP (keep commands)",
                                75);
    feinfoout(-1.f, -1.f, "INFORMATION");
  }
  if (!writedisorderparts(stem0, r.parts))
    fechybne(-1.f, -1.f, "the disorder parts of " + stem0 + " could not be written", "", 0, 3);
  twinsummary(r);
  notcarriedwarning(r);
}

}  // namespace vorn
