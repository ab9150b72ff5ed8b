/*
 * Reads and writes the data-reduction parameters as a keyword list, moving them between unit 94
 * and the shared blocks m94info, zakladd, ormat, plochy, modul and others. Reading sets defaults
 * and then scans the whole file once per keyword, so the order of lines in the file does not
 * matter but the order of the keyword table does. Writing puts out the records in a fixed order,
 * ending with "end", which the reader requires. Both directions finish by recomputing the inverse
 * orientation matrix, the cell quantities and the index counts of the formats.
 */
#include "files/reflfiles/iom94.h"

#include <cmath>
#include <string>

#include "crystal/scattering/atomdata.h"
#include "crystal/basic.h"
#include "crystal/const.h"
#include "files/reflfiles/drsetcell.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/plochy.h"
#include "files/reflfiles/tubelines.h"
#include "files/records/writelabeledrecord.h"
#include "files/reflfiles/zakladd.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

// The order is that of the enum below, which numbers the slots from 1, and it is also the order of
// the passes. "ndim" must stand before the q vectors and "trmat", whose reading depends on the
// dimension.
const char* const M94Keywords[M94NKeys] = {
    "difcode", "corrlp",  "corrabs",  "nref95",   "nref96", "ndim",   "unitsnumb", "lambda",
    "cell1",   "cell2",   "cell3",    "qvec1",    "qvec2",  "qvec3",  "ormat",     "trmat",
    "formula", "mi",      "atabs",    "face",     "pointgr", "centro", "symmetry", "pointmat",
    "twin",    "radius",  "mmax",     "diffsat",  "latvec", "radtype", "spgroup"};

namespace {

constexpr int Unit = 94;

enum : int {
  KDifcode = 1, KCorrlp, KCorrabs, KNref95, KNref96, KNdim, KUnitsnumb, KLambda, KCell1, KCell2,
  KCell3, KQvec1, KQvec2, KQvec3, KOrmat, KTrmat, KFormula, KMi, KAtabs, KFace, KPointgr,
  KCentro, KSymmetry, KPointmat, KTwin, KRadius, KMmax, KDiffsat, KLatvec, KRadtype, KSpgroup
};

// Keywords that may occur more than once without the duplicate warning. The q vectors are left out
// because pass tests for them by their slot range.
bool repeated(int slot) {
  return slot == KAtabs || slot == KFace || slot == KPointgr || slot == KCentro || slot == KSymmetry ||
         slot == KPointmat || slot == KTwin || slot == KLatvec;
}

Arr1<float, 6>& cellset(int i) { return i == 1 ? zakladd.cell1 : i == 2 ? zakladd.cell2 : zakladd.cell3; }
Arr2<float, 3, 3>& qset(int i) { return i == 1 ? zakladd.qvec1 : i == 2 ? zakladd.qvec2 : zakladd.qvec3; }

// Readers of values for pass. They return false on bad input and leave the report to fail, so one
// failed value gives one message.
struct Reader {
  bool failed = false;
  void fail() {
    fereaderror(Unit);
    units.ErrFlag = 1;
    failed = true;
  }
  // The next word as an integer or a real of 15 columns.
  bool intvalue(const std::string& line, int& k, int& v) {
    std::string w;
    kus(line, k, w);
    // The field has 15 columns, so a longer word is refused here instead of being cut to a
    // different number.
    if (w.empty() || w.size() > 15) return false;
    std::string f = tofield(w, 15);
    posun(f, 0);
    return recread("(i15)", f, {v}) == RecOk;
  }
  bool realvalue(const std::string& line, int& k, float& v) {
    std::string w;
    kus(line, k, w);
    if (w.empty() || w.size() > 15) return false;
    std::string f = tofield(w, 15);
    posun(f, 1);
    return recread("(f15.0)", f, {v}) == RecOk;
  }
  bool reals(const std::string& line, int& k, float* v, int n) {
    int ich = 0;
    sttoreal(line, k, v, n, false, ich);
    return ich == 0;
  }
  // A following line of n reals.
  bool row(float* v, int n) {
    std::string rec;
    if (unitreadrecord(Unit, rec) != UnitOk) return false;
    int k = 0;
    return reals(rec, k, v, n);
  }
  // Passes over matrix lines that are not stored, so that their numbers are not scanned for
  // keywords.
  bool skiplines(int n) {
    std::string rec;
    for (int i = 0; i < n; i++)
      if (unitreadrecord(Unit, rec) != UnitOk) return false;
    return true;
  }
};

// One pass for one slot; false when the reading must end.
bool pass(Reader& r, int slot) {
  // Each pass starts at the top, since its keyword may stand before the one found by the previous
  // pass.
  unitrewind(Unit);
  const char* kw = M94Keywords[slot - 1];
  int count = 0;
  // Faces are counted afresh from the file, so a file without "face" lines leaves none.
  if (slot == KFace) plochy.NFaces = 0;
  int natabs = 0;
  for (;;) {
    std::string rec;
    const int rc = unitreadrecord(Unit, rec);
    if (rc == UnitEnd) {
      fechybne(-1.f, -1.f, "wrong data on M94 file", "Unexpected end of file", 0, 2);
      units.ErrFlag = 1;
      return false;
    }
    if (rc != UnitOk) {
      r.fail();
      return false;
    }
    // The line is set to 80 columns: text beyond them is not read, and line[0] exists even for an
    // empty record.
    std::string line = tofield(rec, 80);
    if (line[0] == '*' || line[0] == '#' || idel(line) == 0) continue;
    vykric(line);
    // "end" is the one successful way out; running out of records before it is an error, even when
    // the keyword was already found.
    if (eqigcase(usedpart(line), "end")) return true;
    int k = 0;
    const int len = idel(line);
    while (k < len) {
      std::string word;
      kus(line, k, word);
      if (word.empty()) break;
      // The word after "pointgr" is a symbol, not a keyword; it is consumed so that it cannot be
      // matched against the keyword of this pass.
      if (eqigcase(word, "pointgr") && slot != KPointgr) {
        kus(line, k, word);
        continue;
      }
      // Other words, values included, are stepped over one by one. This lets one record hold
      // several keywords: in "difcode 1 corrlp 2" the pass for corrlp skips two words and then
      // reads 2.
      if (!eqigcase(word, kw)) continue;
      const bool qslot = slot >= KQvec1 && slot <= KQvec3;
      if (!repeated(slot) && !qslot && count > 0) {
        // The first occurrence holds; the pass goes on without this one.
        fechybne(-1.f, -1.f, std::string("duplicate occurrence of \"") + kw + "\"",
                 "remember that the first occurrence will be accepted", 0, 3);
        // A duplicate is a warning, so ErrFlag is cleared and the reading continues.
        units.ErrFlag = 0;
        k = len;
        continue;
      }
      count++;
      bool ok = true;
      int iv = 0;
      float v = 0.f;
      switch (slot) {
        case KDifcode: ok = r.intvalue(line, k, m94info.difcode); break;
        case KCorrlp: ok = r.intvalue(line, k, m94info.corrlp); break;
        case KCorrabs: ok = r.intvalue(line, k, m94info.corrabs); break;
        case KNref95: ok = r.intvalue(line, k, m94info.nref95); break;
        case KNref96: ok = r.intvalue(line, k, m94info.nref96); break;
        case KNdim:
          ok = r.intvalue(line, k, iv);
          // Three space dimensions and up to three modulation dimensions: ndim 5 gives NDimI 2 and
          // NDimQ 25.
          if (ok && (iv < 3 || iv > 6)) ok = false;
          if (ok) {
            modul.NDim = iv;
            modul.NDimI = iv - 3;
            modul.NDimQ = iv * iv;
          }
          break;
        case KUnitsnumb: ok = r.intvalue(line, k, cabs.NUnits); break;
        case KLambda:
          ok = r.realvalue(line, k, v);
          if (ok) setlambda(v);
          break;
        case KCell1:
        case KCell2:
        case KCell3: ok = r.reals(line, k, cellset(slot - KCell1 + 1).data(), 6); break;
        case KQvec1:
        case KQvec2:
        case KQvec3:
          // The n-th occurrence fills the n-th vector of its set. One beyond NDimI is not stored,
          // and its numbers are stepped over as ordinary words.
          if (count <= modul.NDimI) ok = r.reals(line, k, qset(slot - KQvec1 + 1).col(count), 3);
          break;
        case KOrmat:
          for (int i = 1; ok && i <= 3; i++) {
            float row[3];
            // The rows stand in the records after the keyword, so reading them moves the unit on,
            // past what the outer loop would read next.
            ok = r.row(row, 3);
            for (int j = 1; ok && j <= 3; j++) ormat.UB(i, j) = row[j - 1];
          }
          break;
        case KTrmat:
          for (int i = 1; ok && i <= modul.NDim; i++) {
            float row[6];
            ok = r.row(row, modul.NDim);
            // A row of the file goes into a matrix stored by columns with the actual dimension as
            // its stride: for NDim 4, row 2 column 3 is element 2 * 4 + 2 = 10. Changing NDim
            // afterwards would make the stored elements mean other positions.
            for (int j = 1; ok && j <= modul.NDim; j++) m94info.trmat((j - 1) * modul.NDim + i) = row[j - 1];
          }
          break;
        case KFormula:
          cabs.Formula = tofield(k < len ? line.substr(static_cast<std::size_t>(k)) : std::string(), 80);
          skrtniprvnimezery(cabs.Formula);
          // The formula takes the rest of the line, blanks included, so nothing after it is
          // scanned in this pass.
          k = len;
          break;
        case KMi: ok = r.realvalue(line, k, m94info.mi); break;
        case KAtabs:
          // natabs lives as long as the pass, so a further "atabs" line continues the numbering of
          // the previous one. Values beyond MaxAtType are dropped.
          while (ok && k < len && natabs < MaxAtType) {
            float a = 0.f;
            ok = r.realvalue(line, k, a);
            if (!ok) break;
            m94info.AtAbs(++natabs) = a;
            if (a > 0.0001f) m94info.AtAbsGiven = 1;
            while (k < len && line[static_cast<std::size_t>(k)] == ' ') k++;
          }
          k = len;
          break;
        case KFace:
          if (plochy.NFaces < MaxFaces) {
            plochy.NFaces++;
            ok = r.reals(line, k, &plochy.FaceRec(1, plochy.NFaces), 4);
          }
          break;
        case KPointgr: kus(line, k, word); break;
        case KPointmat: ok = r.skiplines(3); break;
        case KTwin:
          // A twin of n domains is followed by n - 1 matrices of three lines: "twin 3" skips 6
          // lines, "twin 1" none.
          ok = r.intvalue(line, k, iv) && r.skiplines(3 * (iv > 1 ? iv - 1 : 0));
          break;
        case KRadius: ok = r.realvalue(line, k, m94info.radius); break;
        case KMmax: ok = r.intvalue(line, k, zakladd.mmax); break;
        case KDiffsat: ok = r.reals(line, k, zakladd.diffsat.data(), 3); break;
        case KRadtype: ok = r.intvalue(line, k, atomy.RadType(1)); break;
        case KSpgroup: {
          std::string g;
          kus(line, k, g);
          symm.GroupSymbol = tofield(g, GroupSymbolLen);
          break;
        }
        default: break;
      }
      if (!ok) {
        r.fail();
        return false;
      }
    }
  }
}

// Brings the quantities derived from UB, the cells and NDim up to date; it runs only after a
// complete read or write.
void afterwork() {
  float det = 0.f;
  matinv(ormat.UB.data(), ormat.UBI.data(), det, 3);
  drsetcell();
  m94setformats();
}

// The defaults come first because a keyword absent from the file leaves its field untouched. The
// cells, UB and trmat get no default here and keep their previous contents when the file lacks
// them.
void readm94() {
  modul.NDim = 3;
  modul.NDimQ = 9;
  modul.NDimI = 0;
  if (units.ExistM(3) == 0) {
    commen.ICommen = 0;
    comp.NComp = 1;
  }
  m94info.nref95 = m94info.nref96 = m94info.corrabs = m94info.corrlp = 0;
  m94info.radius = 0.f;
  zakladd.mmax = 4;
  atomy.RadType(1) = 1;
  zakladd.diffsat.fill(0.001f);
  m94info.AtAbs.fill(0.f);
  m94info.AtAbsGiven = 0;
  Reader r;
  for (int slot = 1; slot <= M94NKeys; slot++) {
    // NDim is already known here, as the pass for "ndim" comes earlier; without modulation there
    // is nothing to store.
    if (slot >= KQvec1 && slot <= KQvec3 && modul.NDim <= 3) continue;
    if (!pass(r, slot)) return;
  }
  afterwork();
}

// Writes a label with its formatted values in compact form; an empty format gives the label alone.
// It returns false when ErrFlag is set, so the caller can stop at once.
bool line(std::string_view label, std::string_view format, std::initializer_list<RecOut> items) {
  std::string text;
  if (!format.empty() && recwrite(format, items, text) != RecOk) {
    units.ErrFlag = 1;
    return false;
  }
  int pos = 0;
  writelabeledrecord(Unit, label, text, pos);
  return units.ErrFlag == 0;
}

// Matrix rows keep their fixed columns and carry no label, because the reader takes them as the
// records that follow the keyword.
bool raw(std::string_view format, const float* v, int n) {
  if (unitwrite(Unit, format, {recarr(v, n)}) != RecOk) {
    units.ErrFlag = 1;
    return false;
  }
  return true;
}

// A value of "atabs": 5 - e decimals, 0 to 13, in free form.
std::string atabstext(float v) {
  // The decimals follow the magnitude to keep small coefficients significant: an exponent of 2
  // gives 3 decimals, one of -10 would ask for 15 and is held at 13.
  int d = 5 - exponent10(v);
  d = d < 0 ? 0 : (d > 13 ? 13 : d);
  std::string s;
  recwrite("(f30." + std::to_string(d) + ")", {v}, s);
  zdrcnicisla(s, 1);
  return std::string(usedpart(s.substr(s.find_first_not_of(' ') == std::string::npos ? 0 : s.find_first_not_of(' '))));
}

// Writes the records up to the first failure and returns with ErrFlag set. The caller must have
// cleared ErrFlag, since line tests it after every record.
void writem94() {
  const int nd = modul.NDim;
  // The further keywords travel as words of the text, so the blanks between the columns collapse
  // and the reader finds each of them in the same record.
  if (!line("difcode", "(i10,10(1x,a9,1x,i10))", {m94info.difcode, "corrlp", m94info.corrlp, "corrabs", m94info.corrabs}) ||
      !line("nref95", "(i10,10(1x,a9,1x,i10))", {m94info.nref95, "nref96", m94info.nref96}) ||
      !line("ndim", "(i10,10(1x,a9,1x,i10))", {nd, "unitsnumb", cabs.NUnits}))
    return;
  if (modul.NDimI > 0 &&
      !line("diffsat", "(3f10.4,1x,a9,1x,i10)", {recarr(zakladd.diffsat.data(), 3), "mmax", zakladd.mmax}))
    return;
  setlambda(atomy.LamAve);
  if (!line("radtype", "(i5,1x,a6,f10.6)", {atomy.RadType(1), "lambda", atomy.LamAve})) return;
  for (int i = 1; i <= 3; i++)
    if (!line("cell" + std::to_string(i), "(3f10.4,3f10.3)", {recarr(cellset(i).data(), 6)})) return;
  // One record per vector with the same label; the reader numbers them by their order, so q must
  // run upwards.
  for (int i = 1; i <= 3; i++)
    for (int q = 1; q <= modul.NDimI; q++)
      if (!line("qvec" + std::to_string(i), "(8f10.6)", {recarr(qset(i).col(q), 3)})) return;
  if (!line("ormat", "", {})) return;
  for (int i = 1; i <= 3; i++) {
    const float row[3] = {ormat.UB(i, 1), ormat.UB(i, 2), ormat.UB(i, 3)};
    if (!raw("(6f12.6)", row, 3)) return;
  }
  if (!line("trmat", "", {})) return;
  for (int i = 1; i <= nd; i++) {
    float row[6];
    for (int j = 1; j <= nd; j++) row[j - 1] = m94info.trmat((j - 1) * nd + i);
    if (!raw("(6f12.3)", row, nd)) return;
  }
  {
    int pos = 0;
    writelabeledrecord(Unit, "formula", usedpart(cabs.Formula), pos);
    if (units.ErrFlag != 0) return;
  }
  if (m94info.AtAbsGiven != 0) {
    // The flag is decided again: the values count as given only if one of them differs from the
    // tabulated coefficient by more than 1 part in 100000. Against a table value of 100, 100.0005
    // does not count and 100.01 does. A zero on either side is not compared.
    m94info.AtAbsGiven = 0;
    for (int i = 1; i <= cabs.NFormula && i <= MaxAtType; i++) {
      float mu = 0.f;
      int ierr = 0;
      const std::string type(usedpart(cabs.FormulaAt(i, metrics.KPhase > 0 ? metrics.KPhase : 1)));
      crlreadabscoeff(type, mu, ierr);
      if (ierr != 0) {
        const std::string own = structurebase();
        fechybne(-1.f, -1.f, "the absorption coefficient of \"" + type + "\" was not found",
                 "the \"atabs\" values of \"" + own + ".m94\" cannot be written", 0, 2);
        units.ErrFlag = 1;
        return;
      }
      const float given = m94info.AtAbs(i);
      if (given != 0.f && mu != 0.f && std::fabs(given - mu) > 0.00001f * std::fabs(mu)) m94info.AtAbsGiven = 1;
    }
  }
  if (m94info.AtAbsGiven != 0) {
    std::string text = "atabs";
    // All values are written even if one alone differs, because the reader assigns them to the
    // atom types by position.
    for (int i = 1; i <= cabs.NFormula && i <= MaxAtType; i++) {
      const std::string v = atabstext(m94info.AtAbs(i));
      // A record is closed before it would pass 80 columns, where the reader cuts the line; the
      // next one starts with the keyword again and continues the list.
      if (text.size() + 1 + v.size() > 80) {
        if (unitwriterecord(Unit, text) != UnitOk) {
          units.ErrFlag = 1;
          return;
        }
        text = "atabs";
      }
      text += " " + v;
    }
    if (unitwriterecord(Unit, text) != UnitOk) {
      units.ErrFlag = 1;
      return;
    }
  }
  if (m94info.radius > 0.f && !line("radius", "(8f10.4)", {m94info.radius})) return;
  for (int f = 1; f <= plochy.NFaces; f++)
    if (!line("face", "(8f10.4)", {recarr(&plochy.FaceRec(1, f), 4)})) return;
  if (idel(symm.GroupSymbol) > 0) {
    int pos = 0;
    writelabeledrecord(Unit, "spgroup", usedpart(symm.GroupSymbol), pos);
    if (units.ErrFlag != 0) return;
  }
  if (unitwriterecord(Unit, "end") != UnitOk) {
    units.ErrFlag = 1;
    return;
  }
  afterwork();
}

}  // namespace

// Overwrites one character of each format, the digit of the index count: position 1 in "(3i4",
// position 4 in "(i6,3i4". The count must therefore be a single digit, and a format too short to
// have that position is left alone.
void m94setformats() {
  const int n = modul.NDim;
  if (n < 1 || n > 9) return;
  const char c = static_cast<char>('0' + n);
  std::string* f[5] = {&formc.FormatM80, &formc.FormatRefl, &formc.FormatM95, &formc.FormatM95Import,
                       &formc.FormatShelx};
  const std::size_t at[5] = {1, 1, 4, 4, 1};
  for (int i = 0; i < 5; i++)
    if (f[i]->size() > at[i]) (*f[i])[at[i]] = c;
}

// ErrFlag is cleared first, so on return it tells about this call alone.
void iom94(int k) {
  units.ErrFlag = 0;
  const std::string own =
      file.StructureName.substr(0, static_cast<std::size_t>(file.StructureNameLen)) + ".m94";
  std::string name, form;
  // Asked before anything is opened, because opening the structure's file would take the unit away
  // from the caller's file.
  const bool other = unitinquire(Unit, name, form) && std::string(usedpart(name)) != own;
  if (other) {
    if (k == 0)
      readm94();
    else
      writem94();
    if (units.ErrFlag != 0) units.ErrFlag = 1;
    return;
  }
  if (k == 0) {
    openfile(Unit, own, "formatted", "old");
    if (units.ErrFlag != 0) {
      units.ErrFlag = 1;
      return;
    }
    readm94();
    if (units.ErrFlag != 0) units.ErrFlag = 1;
    unitclose(Unit);
    return;
  }
  // Written to a copy that replaces the file only when complete.
  const std::string tmp = own + ".tmp";
  openfile(Unit, tmp, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 1;
    return;
  }
  writem94();
  const bool ok = units.ErrFlag == 0;
  // After a failure the incomplete copy is discarded on closing, and the previous file stays as it
  // was.
  unitclose(Unit, !ok);
  if (ok) {
    movefile(tmp, own, 0);
  } else {
    units.ErrFlag = 1;
  }
}

}  // namespace vorn
