/*
 * Writes the current structure as a text file for another crystallographic program. trm4050
 * settles the format and the target name, opens unit Out on a ".tmp" copy, builds an Atoms list
 * and passes it to the writer of that format; the copy takes the target's name only if no error
 * was flagged. The writers share the unit Out, the crystal blocks (cm4, symm, metrics, cabs) and
 * units.ErrFlag, where a failed write is remembered until the end. Atoms hides whether atoms come
 * from the model or are reread from M40Unit into slot 1, so a writer must use up an atom's data
 * inside its callback. Format 6 writes nothing here and moves two finished files instead.
 */
#include "exchange/trm4050.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/model/scal.h"
#include "crystal/atoms/specpos.h"
#include "crystal/metrics/tensors.h"
#include "editm40/records/testatomnames.h"
#include "exchange/makefinalcif.h"
#include "exchange/shelxfields.h"
#include "files/records/writelabeledrecord.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/konst.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/messages/messages.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/session/usagerecord.h"
#include "platform/files/wholefiles.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/questions/feyesno.h"

namespace vorn::exchange {

namespace {

constexpr int Out = 55;  // the unit of the CIF writer as well

// Keeps the last base name set for all later calls; the format 6 branch takes its ".m40" and
// ".m50" files from it.
std::string TmpStructure = "#tmp#";

// Indexed by the format number 1..8, so slot 0 is a filler. Slot 6 is empty because a structure
// copy is a pair of files, each with its own extension.
const char* const Extension[] = {"", ".xti", ".zt", ".cm", ".m", ".ins", "", ".cif", ".cel"};

// A failed write only raises units.ErrFlag, and the writers carry on. trm4050 clears the flag at
// its start and tests it after the writer returns, so a single lost line is enough to discard the
// copy.
void put(std::string_view line) {
  if (unitwriterecord(Out, usedpart(line)) != UnitOk) units.ErrFlag = 1;
}

std::string fmt(std::string_view format, std::initializer_list<RecOut> items) {
  std::string s;
  recwrite(format, items, s);
  return s;
}

std::string name8(int i) { return tofield(cm4.Atom(i), 8); }
// A type number below 1 is raised to 1, so an atom without a type gets the first type's name
// instead of indexing before the table.
std::string element(int i) { return tofield(atomy.AtTypeName(std::max(cm4.AtType(i), 1), metrics.KPhase), 2); }
// A blank lattice symbol counts as primitive.
char lattice() {
  const std::string l(usedpart(symm.LatticeSymbol));
  return l.empty() ? 'P' : l[0];
}
// Points at six consecutive values of the current phase, three lengths and then three angles;
// callers read c[0] to c[5].
const float* cell() { return &metrics.CellDir(1, 1, metrics.KPhase); }

void cellrecord(std::string_view label) {
  const float* c = cell();
  int pos = 0;
  writelabeledrecord(Out, label, fmt("(3f10.4,3f10.2)", {recarr(c, 6)}), pos);
}

// Operator k as "x,-y,z+1/2"; minus: with -R.
std::string operatortext(int k, bool minus) {
  // The arrays hold at most six dimensions (36 = 6 x 6). The whole nd x nd operator is passed to
  // codesym, but only its first three rows reach the text.
  const int nd = modul.NDim, kp = metrics.KPhase;
  float r[36], s[6];
  for (int i = 0; i < nd * nd; ++i) r[i] = (minus ? -1.f : 1.f) * symm.SymmRot(i + 1, k, 1, kp);
  for (int i = 0; i < nd; ++i) s[i] = symm.SymmTrans(i + 1, k, 1, kp);
  std::string texts[6];
  codesym(r, s, texts, 0, 15);
  std::string line;
  for (int i = 0; i < 3; ++i) {
    std::string t = texts[i];
    zhusti(t);
    line += (i > 0 ? "," : "") + std::string(usedpart(t));
  }
  return line;
}

// Lines of at most width characters of the base name, each after label.
void titlelines(std::string_view label, std::size_t width) {
  // A 45-character name with width 20 gives pieces of 20, 20 and 5. An empty name would skip the
  // loop, so the bare label is written for it.
  const std::string name = structurebase();
  if (name.empty()) put(label);
  for (std::size_t k = 0; k < name.size(); k += width) put(std::string(label) + name.substr(k, width));
}

// The matrix is stored by columns with nd, not 3, as the stride: row 2, column 3 is r[7] when nd
// is 3 and r[9] when nd is 4.
float element3(const float* r, int row, int col, int nd) { return r[(col - 1) * nd + row - 1]; }

// The atoms written: the model's independent atoms of the current phase, or those of the
// temporary structure on M40Unit read one by one into slot 1.
class Atoms {
 public:
  explicit Atoms(bool fromfile) : file_(fromfile) {
    if (!file_) {
      // Atoms of other phases are listed too, although next() skips them later. This keeps list
      // place j equal to model slot j.
      for (int i = 1; i <= cm4.NAtInd; ++i) {
        names.push_back(std::string(usedpart(cm4.Atom(i))));
        types.push_back(cm4.AtType(i));
      }
      return;
    }
    // The atom count is taken from the first record and the scale from the second; three more
    // records are passed over to reach the atoms.
    unitrewind(units.M40Unit);
    std::string line;
    unitreadrecord(units.M40Unit, line);
    int k = 0, n = 0, ich = 0;
    sttoint(line, k, &n, 1, false, ich);
    unitreadrecord(units.M40Unit, line);
    float scale = 1.f;
    // Goes into the shared scale block, where shelx() picks it up for FVAR. If the field can't be
    // read, the scale already there stays.
    if (recread("(f9.6)", line, {scale}) == RecOk) scal.Scale(1) = scale;
    for (int j = 0; j < 3; ++j) unitreadrecord(units.M40Unit, line);
    int counted = 0;
    // The count is tested before the read, so nothing is consumed beyond atom n. Each read
    // overwrites slot 1, hence the name and type are copied out at once. A file that ends early
    // leaves the smaller count in cm4.NAtInd.
    while (counted < n && readfileatom(1)) {
      ++counted;
      names.push_back(std::string(usedpart(cm4.Atom(1))));
      types.push_back(cm4.AtType(1));
    }
    cm4.NAtInd = counted;
  }
  int count() const { return static_cast<int>(names.size()); }
  // Back to the first atom.
  void rewind() {
    if (file_) firstfileatom();
  }
  // The slot of atom j (1-based, in order), 0 when it is not written.
  int next(int j) {
    // With a file, j is ignored and the next atom in sequence is read, so calls must run 1, 2,
    // 3... after rewind(). With the model, j itself is the slot.
    if (file_) return readfileatom(1) ? 1 : 0;
    return cm4.AtPhase(j) == metrics.KPhase ? j : 0;
  }
  bool fromfile() const { return file_; }
  // f(j, i) for every atom written: its number j in the list and its slot i.
  template <class F>
  void each(F f) {
    // Rewinding first lets several passes be made over the same atoms. Skipped atoms keep their
    // number: if atom 3 of 5 belongs to another phase, f sees j = 1, 2, 4, 5.
    rewind();
    for (int j = 1; j <= count(); ++j)
      if (const int i = next(j); i != 0) f(j, i);
  }
  // Both lists are indexed by j - 1 and stay equally long.
  std::vector<std::string> names;
  std::vector<int> types;

 private:
  bool file_;
};

// Atoms read from the file are written with zero uncertainties; the csm4 values are used only for
// model atoms.
float su(bool fromfile, float value) { return fromfile ? 0.f : value; }

void xtal(Atoms& at) {
  const int kp = metrics.KPhase;
  put("master yes");
  put("startx");
  cellrecord("cell");
  put(std::string("latice   ") + (symm.ICentro == 1 ? 'c' : 'n') + "   " + lattice());
  for (int k = 1; k <= symm.NSymm; ++k) put("symtry " + operatortext(k, false));
  // Z and the atoms in the cell.
  put(fmt("('celmol ',i2)", {cabs.NUnits}));
  // Cell contents are formula units times the formula count, rounded: 4 units with 12 atoms each
  // give 48.
  for (int t = 1; t <= cabs.NFormula; ++t)
    put(fmt("('celcon ',a2,i6)", {tofield(cabs.FormulaAt(t, kp), 2),
                                  static_cast<int>(std::lround(cabs.NUnits * cabs.FormulaCount(t, kp)))}));
  put("addatm");
  // Turns B into U, as B = 8 pi^2 U: B = 2.0 is written as about 0.0253.
  const float b2u = konst.EightPiSq;
  at.each([&](int, int i) {
    const bool f = at.fromfile();
    // A copy goes to specpos, so the model's coordinates can't be altered by it. The m it returns
    // scales the occupancy and its uncertainty: Ai = 0.5 with m = 2 is written as 1.000.
    float x[3] = {cm4.AtX(1, i), cm4.AtX(2, i), cm4.AtX(3, i)};
    int m = 1;
    specpos(x, 1, 0.2f, m);
    const float sx[3] = {su(f, csm4.sAtX(1, i)), su(f, csm4.sAtX(2, i)), su(f, csm4.sAtX(3, i))};
    put(fmt("('atom ',a5,3f9.5,' $1',f6.3,3f9.5,' $1',f6.3)",
            {cm4.Atom(i).substr(0, 5), recarr(x, 3), cm4.Ai(i) * static_cast<float>(m), recarr(sx, 3),
             su(f, csm4.sAi(i)) * static_cast<float>(m)}));
    if (cm4.AdpType(i) <= 1) {
      put(fmt("('u     ',a8,2f10.6)", {name8(i), cm4.Beta(1, i) / b2u, su(f, csm4.sBeta(1, i)) / b2u}));
    } else {
      float u[6], s[6];
      for (int k = 1; k <= 6; ++k) {
        // Each tensor component has its own factor from the cell, and the uncertainty must be
        // divided by the same one.
        const float c = metrics.UToBetaFactor(k, 1, kp);
        u[k - 1] = cm4.Beta(k, i) / c;
        s[k - 1] = su(f, csm4.sBeta(k, i)) / c;
      }
      put(fmt("('uij   ',a8,6f10.6)", {name8(i), recarr(u, 6)}));
      put(fmt("('suij  ',a8,6f10.6)", {name8(i), recarr(s, 6)}));
    }
  });
  put("atable");
  put("finish");
}

// Finds the crystal system from the last space group number of each of the seven systems: 62 is
// above 15 but not above 74, so it gives '3'. Numbers above 230 give '?'.
char systemdigit(int number) {
  static const int last[] = {2, 15, 74, 142, 167, 194, 230};
  for (int k = 0; k < 7; ++k)
    if (number <= last[k]) return static_cast<char>('1' + k);
  return '?';
}

void cvis(Atoms& at) {
  const int kp = metrics.KPhase, nd = modul.NDim;
  put("BEGIN");
  put("TITLE " + structurebase().substr(0, 80));
  cellrecord("cell");
  const int number = symm.SpaceGroupNumber;
  const std::string symbol = number == 0 ? std::string("NonStandard") : symm.GroupSymbol.substr(0, 11);
  put(fmt("('SGROUP ',a11,i5,' ? ',a1,1x,a1,1x,a1)",
          {tofield(symbol, 11), number, std::string(1, symm.ICentro == 1 ? 'c' : 'n'),
           std::string(1, number >= 1 ? systemdigit(number) : '?'), std::string(1, lattice())}));
  put("SMAT  {");
  for (int k = 1; k <= symm.NSymm; ++k) {
    const float* r = &symm.SymmRot(1, k, 1, kp);
    // For a centrosymmetric group each operator is written twice, with R and then with -R, both
    // with the same translation. Otherwise the loop stops before the second pass.
    for (const float sign : {1.f, -1.f}) {
      if (sign < 0.f && symm.ICentro != 1) break;
      std::string line;
      for (int row = 1; row <= 3; ++row) {
        int e[3];
        // The elements are stored as floats but written in integer fields, so they are rounded;
        // plain truncation could turn 0.9999 into 0.
        for (int col = 1; col <= 3; ++col) e[col - 1] = static_cast<int>(std::lround(sign * element3(r, row, col, nd)));
        line += fmt("(3i3,f10.6)", {recarr(e, 3), symm.SymmTrans(row, k, 1, kp)});
      }
      put(line);
    }
  }
  put("}");
  put("ATOMS {");
  at.each([&](int, int i) {
    put(fmt("(a2,' ''',a8,'''',3f10.6,' 1.000 2.000')", {element(i), name8(i), recarr(&cm4.AtX(1, i), 3)}));
  });
  put("}");
  put("END");
}

void crystalmaker(Atoms& at) {
  titlelines("TITLE ", 20);
  cellrecord("cell");
  for (int k = 1; k <= symm.NSymm; ++k) {
    // Cut to 75 characters so that the record, with its five-character label, stays within 80.
    put("SYMM " + operatortext(k, false).substr(0, 75));
    if (symm.ICentro == 1) put("SYMM " + operatortext(k, true).substr(0, 75));
  }
  put(std::string("LATC ") + lattice());
  put("VIEW 0 0 1");
  put("XYZR 0.0 1.0 0.0 1.0 0.0 1.0");
  put("END");
  at.each([&](int, int i) {
    put(fmt("(a2,3x,a8,3x,3f10.5)", {element(i), name8(i), recarr(&cm4.AtX(1, i), 3)}));
  });
}

void molview(Atoms& at) {
  cellrecord("Cell");
  put("Localize");
  put("Showcell");
  put("Nobond");
  for (int t = 1; t <= atomy.NAtFormula; ++t)
    put("Define  " + tofield(atomy.AtTypeName(t, metrics.KPhase), 2) + "  1.5  0.0  Red");
  // j is the atom's place in the whole list, so the numbers written have gaps where atoms of other
  // phases were passed over.
  at.each([&](int j, int i) {
    put(fmt("('Atom  ',i4,3x,a8,3f10.5)", {j, name8(i), recarr(&cm4.AtX(1, i), 3)}));
  });
  put(fmt("('Spacegroup ',i3,'   = ',a11)", {symm.SpaceGroupNumber, tofield(symm.GroupSymbol, 11)}));
  put("=Duplicate 2 2 2");
  put("=Translate -1 -1 -1");
}

int lattnumber() {
  const int k = static_cast<int>(std::string_view("PABCIRFX").find(lattice())) + 1;
  const int n = k == 1 ? 1 : (k >= 2 && k <= 4 ? k + 3 : k - 3);
  return symm.ICentro == 2 ? -n : n;
}

// false: the user cancelled the name check (the file is then deleted).
bool shelx(Atoms& at) {
  const int kp = metrics.KPhase;
  titlelines("TITL ", 20);
  int pos = 0;
  writelabeledrecord(Out, "CELL", fmt("(f9.6,3f10.4,3f10.2)", {atomy.LamAve, recarr(cell(), 6)}), pos);
  pos = 0;
  writelabeledrecord(Out, "LATT", fmt("(i2)", {lattnumber()}), pos);
  // Starts at 2 because SHELX implies the identity; the inverted operators are implied by the sign
  // of LATT.
  for (int k = 2; k <= symm.NSymm; ++k) put("SYMM " + operatortext(k, false));
  std::string sfac = "SFAC ";
  // The order must stay that of the atom types, because the atom records below refer to an element
  // by its 1-based place in SFAC. At least one entry is written.
  for (int t = 1; t <= std::max(atomy.NAtFormula, 1); ++t) {
    const std::string e(usedpart(atomy.AtTypeName(t, kp)));
    if (t > 1 && sfac.size() + 1 + e.size() > 80) break;
    sfac += " " + e;
  }
  put(sfac);
  // UNIT: fifteen counts a line, continued after " =".
  std::vector<int> counts;
  for (int t = 1; t <= cabs.NFormula; ++t)
    counts.push_back(static_cast<int>(std::lround(cabs.NUnits * cabs.FormulaCount(t, kp))));
  // Twenty counts give a line of 15 ending in " =" and a line of 5. The k == 0 clause forces one
  // pass when there are no counts, which yields a bare UNIT.
  for (std::size_t k = 0; k < counts.size() || k == 0; k += 15) {
    const int n = static_cast<int>(std::min<std::size_t>(15, counts.size() - std::min(k, counts.size())));
    const std::string text = n > 0 ? fmt("(15i5)", {recarr(counts.data() + k, n)}) : std::string();
    pos = 0;
    std::string rec = labeledrecord(k == 0 ? "UNIT" : " ", text, pos);
    if (k == 0 && counts.empty()) rec = "UNIT";
    if (k + 15 < counts.size()) rec += " =";
    put(rec);
  }
  pos = 0;
  // On the intensity scale of the SHELX file, as the import reads it back.
  writelabeledrecord(Out, "FVAR", fmt("(f9.6)", {scal.Scale(1) / ShelxScaleRatio}), pos);
  const int n = at.count();
  std::vector<std::string> newnames(static_cast<std::size_t>(n));
  int result = 0;
  if (n > 0) testatomnames(at.names.data(), newnames.data(), at.types.data(), n, result);
  if (result < 0) return false;
  // A blank answer means the name was kept. SHELX atom names have at most four characters, so
  // longer ones are cut.
  for (int j = 0; j < n; ++j) {
    std::string nn(usedpart(newnames[static_cast<std::size_t>(j)]));
    if (nn.empty()) nn = at.names[static_cast<std::size_t>(j)];
    newnames[static_cast<std::size_t>(j)] = nn.substr(0, 4);
  }
  if (result > 0) {
    put("REM ***************************************");
    put("REM **   VORN98 vers. SHELX atom names   **");
    put("REM ***************************************");
    for (int line = 0; line <= (n - 1) / 4; ++line) {
      std::string rec = "REM";
      for (int j = line * 4; j < std::min(n, line * 4 + 4); ++j) {
        rec.resize(static_cast<std::size_t>(4 + 16 * (j - line * 4)), ' ');
        rec += at.names[static_cast<std::size_t>(j)] + "=" + newnames[static_cast<std::size_t>(j)];
      }
      put(rec);
    }
  }
  const float b2u = konst.EightPiSq;
  at.each([&](int j, int i) {
    const std::string nm = tofield(newnames[static_cast<std::size_t>(j - 1)], 4);
    // In SHELX adding 10 holds a parameter fixed, so 10.5 means an occupancy fixed at 0.5. Ai goes
    // out without the site factor that xtal() applies.
    const float occ = 10.f + cm4.Ai(i);
    if (cm4.AdpType(i) <= 1) {
      put(fmt("(a4,i4,5f10.5)", {nm, cm4.AtType(i), recarr(&cm4.AtX(1, i), 3), occ, cm4.Beta(1, i) / b2u}));
      return;
    }
    float u[6];
    for (int k = 1; k <= 6; ++k) u[k - 1] = cm4.Beta(k, i) / metrics.UToBetaFactor(k, 1, kp);
    put(fmt("(a4,i4,6f10.5,' =')", {nm, cm4.AtType(i), recarr(&cm4.AtX(1, i), 3), occ, u[0], u[1]}));
    // SHELX wants U23, U13, U12 after U33, while the model stores 12, 13, 23; hence the reversed
    // last three.
    put(fmt("(f14.5,3f10.5)", {u[2], u[5], u[4], u[3]}));
  });
  put("END");
  return true;
}

void hrtem(Atoms& at, std::string_view title) {
  const float* c = cell();
  // Puts the longer of a and b first: a = 5, b = 8 gives i1 = 2. The first two angles and the x
  // and y of every atom must follow the same swap; the third angle is unaffected. Lengths are
  // scaled from angstroms to nanometres, 8 becoming 0.8.
  const int i1 = c[1] < c[0] ? 1 : 2, i2 = 3 - i1;
  put(usedpart(title));
  put(fmt("(1x,i2,6f8.4)", {10, 0.1f * c[i1 - 1], 0.1f * c[i2 - 1], 0.1f * c[2], c[i1 + 2], c[i2 + 2], c[5]}));
  const float b2u = konst.EightPiSq;
  at.each([&](int, int i) {
    float u = cm4.Beta(1, i) / b2u;
    // The record has room for one displacement value, so an anisotropic atom is reduced to its
    // equivalent B and then converted to U like the others.
    if (cm4.AdpType(i) >= 2) {
      float beq = 0.f, sbeq = 0.f;
      boueq(&cm4.Beta(1, i), &csm4.sBeta(1, i), 1, beq, sbeq, std::max(cm4.AtPart(i), 1));
      u = beq / b2u;
    }
    put(fmt("(1x,a2,8f8.4)", {element(i), cm4.AtX(i1, i), cm4.AtX(i2, i), cm4.AtX(3, i), cm4.Ai(i), u}));
  });
}

}  // namespace

void trm4050tmpstructure(std::string_view base) { TmpStructure = std::string(base); }

void trm4050(int Format, std::string& Name, std::string_view Title, int& Ich) {
  Ich = 0;
  units.ErrFlag = 0;
  // An open M40Unit is the caller's signal that the atoms come from that file. done() closes it,
  // so the caller must not expect to go on reading it.
  const bool fromfile = unitopened(units.M40Unit);
  auto done = [&] {
    if (fromfile) unitclose(units.M40Unit);
    unitclose(Out);
  };
  int format = std::abs(Format);
  if (Format == 0) {
    static const std::vector<std::string> items = {"%XTAL format", "C%Vis format", "%CrystalMaker", "%MOLVIEW",
                                                   "%SHELX",       "%Vorn",        "C%IF",          "%HRTEM"};
    format = femenu(-1.f, -1.f, items, 1, 8, 0, 0, 13);
  }
  // Also catches a menu left without a choice; Ich stays 0 then.
  if (format < 1 || format > 8) return done();
  std::string target;
  if (idel(Name) == 0) {
    std::string chosen(256, ' ');
    if (format != 6 && !structurebase().empty()) chosen = tofield(structurebase() + Extension[format], 256);
    const std::string filter = format == 6 ? std::string() : std::string("*") + Extension[format];
    int ich = 0;
    fefilemanager("Select the output file name", chosen, filter, format == 6 ? 1 : 0, 1, ich);
    if (ich != 0) {
      Ich = ich;
      return done();
    }
    target = std::string(usedpart(chosen));
    if (target.empty()) return done();
    // Only a dot after the last slash starts an extension: "dir/abc.ins" gives "dir/abc", but
    // "dir.v2/abc" is kept whole. The file itself keeps the name as chosen; just the returned Name
    // loses its extension.
    const auto dot = target.find_last_of('.');
    const auto slash = target.find_last_of('/');
    const std::string stem =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? target : target.substr(0, dot);
    Name = tofield(stem, static_cast<int>(std::max<std::size_t>(Name.size(), stem.size())));
  } else {
    target = std::string(usedpart(Name.substr(0, 80))) + Extension[format];
  }
  if (format == 6) {
    // The question is put only with graphics on; otherwise the moves go ahead unasked.
    if (baskeys.GraphicsOn && structureexists(target) &&
        !feyesno(-1.f, -1.f, "The structure \"" + target + "\" already exists, overwrite it?", 0)) {
      Ich = 1;
      return done();
    }
    movefile(TmpStructure + ".m40", target + ".m40", 0);
    movefile(TmpStructure + ".m50", target + ".m50", 0);
    return;
  }
  // A file there is replaced only when the question allows it; in a batch run the user's own
  // file (not written by the run) stays unless a record names the question.
  if (existfile(target) &&
      !feyesno(-1.f, -1.f, "The file \"" + target + "\" already exists, rewrite it?", baskeys.GraphicsOn ? 0 : 1)) {
    fechybne(-1.f, -1.f, "the file \"" + target + "\" was kept, nothing was exported", "", 0, 3);
    Ich = 1;
    return done();
  }
  // Written to a copy that replaces the file only when it is complete.
  const std::string part = target + ".tmp";
  openfile(Out, part, "formatted", "unknown");
  if (units.ErrFlag != 0) return done();
  if (format == 7) {
    makebasiccif(fromfile ? 1 : 0);
  } else {
    Atoms at(fromfile);
    bool ok = true;
    switch (format) {
      case 1: xtal(at); break;
      case 2: cvis(at); break;
      case 3: crystalmaker(at); break;
      case 4: molview(at); break;
      case 5: ok = shelx(at); break;
      default: hrtem(at, Title); break;
    }
    // The name check was cancelled: the unfinished copy is deleted on closing, an existing target
    // is untouched and Ich stays 0.
    if (!ok) {
      unitclose(Out, true);
      done();
      return;
    }
  }
  // After a write error the old target survives and Ich is still 0, so a caller can tell this from
  // success only by units.ErrFlag.
  const bool failed = units.ErrFlag != 0;
  done();
  if (failed) {
    deletefile(part);
    return;
  }
  // Must come after done(), which closes the unit and so completes the copy on disk.
  movefile(part, target, 0);
}

}  // namespace vorn::exchange
