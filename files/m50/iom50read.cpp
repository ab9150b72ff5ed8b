// Reading .m50: one pass per main keyword, so that every record is handled after the records
// it depends on whatever the order of the lines; then the derived data of every phase.
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "crystal/basic.h"
#include "crystal/const.h"
#include "crystal/spacegroups/correctforstandardsetting.h"
#include "crystal/metrics/crsystem.h"
#include "crystal/symmetry/ctilatt.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/symmetry/finsym.h"
#include "crystal/scattering/formula.h"
#include "crystal/scattering/inform50.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/atoms/scode.h"
#include "crystal/metrics/setmet.h"
#include "files/m50/iom50.h"
#include "files/m50/m50reader.h"
#include "files/m50/meze.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/tubelines.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/fileunits.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/title.h"

namespace vorn {

// The position of a word carries meaning. Slots 1 to 33 are also the numbers of the passes and the
// cases of record(), and slots 61 to 67 are the subwords of lambda. Moving an entry changes the
// order in which records are read; ndim (3) has to stay ahead of qi (5), symmetry (12) and lattvec
// (14), which use the dimension.
const char* const M50Keywords[M50NKeys] = {
    "title",     "cell",      "ndim",      "ncomp",     "qi",        "qr",
    "wmatrix",   "commen",    "tzero",     "lambda",    "centro",    "symmetry",
    "lattice",   "lattvec",   "spgroup",   "unitsnumb", "sgshift",   "noofref",
    "esdcell",   "densities", "atom",      "slimits",   "flimits",   "twin",
    "refofanom", "powder",    "chemform",  "allowcvf",  "wavefile",  "phase",
    "phasetwin", "timeofflight", "datcolltemp", "#r34",  "#r35",      "#r36",
    "#r37",      "#r38",      "#r39",      "#r40",      "atweight",  "atradius",
    "formula",   "f'",        "f\"",       "fneutron",  "fneutronim", "formtab",
    "fffree",    "ffcore",    "ffval",     "nslater",   "dzslater",  "dmax",
    "color",     "#r56",      "#r57",      "#r58",      "#r59",      "#r60",
    "radtype",   "lpfactor",  "nalpha",    "monangle",  "kalpha1",   "kalpha2",
    "kalphar",   "#r68",      "#r69",      "#r70"};

int m50keyword(std::string_view word) {
  // The keywords are lower case without blanks: only one of the same length can match.
  static const struct Keys {
    // The views point into the string literals of the table, so they stay valid for the whole run,
    // and their lengths are measured once, on the first call.
    std::string_view k[M50NKeys];
    Keys() {
      for (int i = 0; i < M50NKeys; ++i) k[i] = M50Keywords[i];
    }
  } keys;
  // A blank word has to leave here, because the next step looks at its first character.
  word = usedpart(word);
  if (word.empty()) return 0;
  const char first = charmal(word[0]);
  // Length and first character are compared before the full comparison without regard to case,
  // since this runs for each word of the file.
  for (int i = 1; i <= M50NKeys; ++i) {
    const std::string_view k = keys.k[i - 1];
    if (k.size() == word.size() && k[0] == first && eqigcase(word, k)) return i;
  }
  return 0;
}

void m50read(int unit, int listing, const std::string& sidebase);

namespace {

using Step = M50Reader::Step;
constexpr Step Go = M50Reader::Go;
constexpr Step EndPass = M50Reader::EndPass;
constexpr Step Fail = M50Reader::Fail;

// Records that may occur once per phase.
bool onceonly(int slot) {
  // The slots listed here may repeat. The others are guarded by r.first in record(), which keeps
  // the first occurrence and reports the later ones. Of the repeatable ones, qi, qr, wmatrix and
  // lattvec are numbered through r.count, lambda by NRad and symmetry by NSymm, while a later
  // wavefile replaces an earlier one.
  switch (slot) {
    case 5: case 6: case 7: case 10: case 12: case 14: case 21: case 29: case 30:
      return false;
    default:
      return true;
  }
}

Step reals(M50Reader& r, float* x, int n) {
  // A count of zero is legal and reads nothing, as for tzero in a phase with three dimensions.
  if (n <= 0) return Go;
  int ich = 0;
  sttoreal(r.line, r.k, x, n, false, ich);
  if (ich != 0) return r.readerror();
  // Infinities, NaN and magnitudes from 1e18 up are refused as read errors; below that bound the
  // product of two values still fits in a float.
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i]) || std::fabs(x[i]) >= 1e18f) return r.readerror();
  return Go;
}

Step ints(M50Reader& r, int* v, int n) {
  if (n <= 0) return Go;
  int ich = 0;
  sttoint(r.line, r.k, v, n, false, ich);
  return ich == 0 ? Go : r.readerror();
}

Step intword(M50Reader& r, int& v) {
  std::string w;
  return r.word(w) && m50int(w, v) ? Go : r.readerror();
}

// An integer that must lie in [lo, hi] (its written field holds nothing else).
Step intword(M50Reader& r, int& v, int lo, int hi) {
  // The target is written after the last check, so a missing word, a word that is no integer or
  // one out of range leaves the old value in place.
  std::string w;
  int x = 0;
  if (!r.word(w) || !m50int(w, x) || x < lo || x > hi) return r.readerror();
  v = x;
  return Go;
}

Step realword(M50Reader& r, float& v) {
  std::string w;
  return r.word(w) && m50real(w, v) ? Go : r.readerror();
}

// Takes the text from the cursor on without its leading blanks and moves the cursor to the end of
// the line, so that words inside a title or formula are not read as keywords afterwards. A line
// with nothing left gives an empty string.
std::string restofline(M50Reader& r) {
  std::string rest = r.k < static_cast<int>(r.line.size()) ? r.line.substr(static_cast<std::size_t>(r.k)) : "";
  r.k = static_cast<int>(r.line.size());
  const std::size_t first = rest.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : rest.substr(first);
}

// Rows of a matrix on the lines after its record.
Step matrixrows(M50Reader& r, float* rows, int nrow, int ncol) {
  // Each row starts on a value line of its own and is stored row by row: element (i, j), counted
  // from 0, is rows[i * ncol + j]. Callers turn this round for the column-wise arrays.
  for (int i = 0; i < nrow; ++i) {
    const M50Reader::Line l = r.valueline();
    if (l == M50Reader::Eof) return r.unexpectedend();
    if (l == M50Reader::Bad) return r.readerror();
    if (reals(r, rows + i * ncol, ncol) == Fail) return Fail;
  }
  // Whatever follows the last row on its line is dropped, so the caller goes on with a fresh line.
  r.k = static_cast<int>(r.line.size());
  return Go;
}

void finishradiation(int n) {
  // Index 0 stands for a wavelength that matches no tube; otherwise it is the first tube whose
  // average wavelength lies within 0.0001.
  atomy.TubeIndex(n) = 0;
  for (int i = 1; i <= NTubes; ++i)
    if (std::fabs(atomy.Lambda(n) - TubeLamAve[i - 1]) <= 0.0001f) {
      atomy.TubeIndex(n) = i;
      break;
    }
  // Without a positive kalpha1 the radiation counts as a single line: both components take the
  // wavelength, the ratio becomes 0 and a value given by nalpha is replaced by 1.
  if (atomy.KAlpha1Rad(n) <= 0.f) {
    atomy.KAlpha1Rad(n) = atomy.Lambda(n);
    atomy.KAlpha2Rad(n) = atomy.Lambda(n);
    atomy.KAlphaR(n) = 0.f;
    atomy.NAlpha(n) = 1;
  }
}

// Reads one radiation together with its subwords, which may run over several lines. The subwords
// are taken here, not by passes(), which ignores slots above 33 other than through this call.
Step lambdarecord(M50Reader& r) {
  if (atomy.NRad >= MaxRad) return r.limit("more than 500 radiations");
  float lambda = 0.f;
  if (realword(r, lambda) == Fail) return Fail;
  const int n = ++atomy.NRad;
  units.M50Lack -= 100;
  atomy.Lambda(n) = std::fabs(lambda);
  atomy.RadType(n) = lambda < 0.f ? 2 : 1;  // a negative wavelength means neutrons
  atomy.LpFactorRad(n) = 1;
  atomy.NAlpha(n) = 1;
  atomy.MonAngleRad(n) = 0.f;
  atomy.KAlpha1Rad(n) = 0.f;
  atomy.KAlpha2Rad(n) = 0.f;
  atomy.KAlphaR(n) = 0.f;
  // Indexed by slot minus 60, so entries 1 to 7 are used and entry 0 stays idle.
  bool seen[8] = {};
  for (;;) {
    const int before = r.k;
    std::string w;
    if (!r.word(w)) {
      const M50Reader::Line l = r.nextline();
      if (l == M50Reader::Eof) return r.unexpectedend();
      if (l == M50Reader::Bad) return r.readerror();
      // The end line has now been consumed. EndPass tells passes() to stop this pass; with Go it
      // would try to read past the end of the block.
      if (l == M50Reader::EndLine) {
        finishradiation(n);
        return EndPass;
      }
      continue;
    }
    const int slot = m50keyword(w);
    // Unknown words are passed over, which also disposes of the value that follows a duplicate
    // subword.
    if (slot == 0 || slot > 67) continue;
    // Another keyword closes the radiation. The cursor goes back in front of it so that passes()
    // meets it again: a second lambda is then read in the same pass, and a phase keyword still
    // switches the phase.
    if (slot <= 60) {
      r.k = before;
      finishradiation(n);
      return Go;
    }
    const int j = slot - 60;
    if (seen[j]) {
      r.duplicate(M50Keywords[slot - 1], "remember that the first occurrence will be accepted");
      continue;
    }
    seen[j] = true;
    Step st = Go;
    // The defaults set above stand for subwords that are absent. An explicit radtype replaces the
    // type derived from the sign of the wavelength.
    switch (slot) {
      case 61: st = intword(r, atomy.RadType(n), 1, 3); break;
      case 62: st = intword(r, atomy.LpFactorRad(n), 0, 9); break;
      case 63: st = intword(r, atomy.NAlpha(n)); break;
      case 64: st = realword(r, atomy.MonAngleRad(n)); break;
      case 65: st = realword(r, atomy.KAlpha1Rad(n)); break;
      case 66: st = realword(r, atomy.KAlpha2Rad(n)); break;
      default: st = realword(r, atomy.KAlphaR(n)); break;
    }
    if (st == Fail) return Fail;
  }
}

Step phaserecord(M50Reader& r) {
  const int next = r.phase + 1;
  if (next > MaxPhase) return r.limit("more than 5 phases");
  // The working blocks hold one phase at a time, so the phase being left is saved before the next
  // one is loaded. Phase 1 needs neither, because passes() has already restored it.
  if (next > 1) {
    savephase();
    restorephase(next);
  }
  r.phase = next;
  // The once-only flags and counters start afresh, so each phase may have its own cell, ndim and
  // so on. The 34 entries are indexed by slot, 0 to 33.
  for (int i = 0; i < 34; ++i) {
    r.first[i] = true;
    r.count[i] = 0;
  }
  // The name is taken in every pass, so that a name such as "cell" never reads as a keyword.
  const int before = r.k;
  // A following word that is itself a keyword is not accepted as a name: the cursor returns to it
  // and passes() reads it as a keyword. The second phase would then be called Phase#2.
  std::string name;
  const bool named = r.word(name) && m50keyword(name) == 0;
  if (!named) r.k = before;
  if (r.pass == 2) {
    metrics.PhaseName(next) = named ? tofield(name, 8) : tofield("Phase#" + std::to_string(next), 8);
    metrics.NPhase = next;
  }
  // M50Lack counts what is still missing. Each further phase adds its share in the pass that reads
  // the matching record: 10000 in the cell pass, taken off by cellrecord(), and 1000 in the
  // symmetry pass, taken off by the first operator.
  if (next > 1) {
    if (r.pass == 2) units.M50Lack += 10000;
    if (r.pass == 12) units.M50Lack += 1000;
    if (r.pass == 21) units.M50Lack += 10;
  }
  return Go;
}

// These records hold free text or are followed by matrix rows, so the rest of the line is dropped
// lest its words be read as keywords. Plain numbers left by other duplicates need no such care, as
// they match no keyword.
void skipduplicate(M50Reader& r, int slot) {
  if (slot == 1 || slot == 7 || slot == 12 || slot == 24 || slot == 27) r.k = static_cast<int>(r.line.size());
}

// "cell": the direct cell of part 1.
Step cellrecord(M50Reader& r, int p) {
  float c[6];
  if (reals(r, c, 6) == Fail) return Fail;
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, p) = c[i - 1];
  // A first cell length of 0.1 or less is stored, but the 10000 stays in M50Lack, as if the cell
  // were missing.
  if (c[0] > 0.1f) units.M50Lack -= 10000;
  return Go;
}

// "ndim": the dimension of the superspace.
Step dimensionrecord(M50Reader& r, int p) {
  int n = 0;
  if (intword(r, n) == Fail) return Fail;
  if (n < 3 || n > 6) return r.limit("the dimension must be 3 to 6");
  // For n = 4 this gives one modulation dimension and 16 matrix elements. NDim belongs to the
  // current phase, while NDimMax keeps the largest over all phases for the file formats.
  modul.NDim = n;
  modul.NDimI = n - 3;
  modul.NDimQ = n * n;
  modul.NDimPhase(p) = n;
  if (n > modul.NDimMax) modul.NDimMax = n;
  return Go;
}

// "ncomp": the number of composite parts.
Step compositerecord(M50Reader& r, int p) {
  int n = 0;
  if (intword(r, n) == Fail) return Fail;
  if (n < 1 || n > MaxComp) return r.limit("the number of composite parts must be 1 to 3");
  comp.NComp = n;
  comp.NCompPhase(p) = n;
  return Go;
}

// "qi" (slot 5) or "qr" (slot 6): the free or rational part of the next modulation vector.
Step qvectorrecord(M50Reader& r, int slot, int p, const std::string& keyword, const char* again) {
  const int kq = r.count[slot] + 1;
  // A phase takes as many vectors as it has additional dimensions; more are reported and ignored.
  // With three dimensions this applies to the first one already.
  if (kq > modul.NDimI) {
    r.duplicate(keyword, again);
    return Go;
  }
  r.count[slot] = kq;
  float q[3];
  if (reals(r, q, 3) == Fail) return Fail;
  for (int i = 1; i <= 3; ++i) {
    if (slot == 5) modul.QFree(i, kq, p) = q[i - 1];
    else modul.QRational(i, kq, p) = q[i - 1];
    // The qi pass comes before the qr pass, so the vector is first the free part alone and then
    // the sum: 0.25 from qi and 0.5 from qr give 0.75.
    modul.QVec(i, kq, 1, p) = modul.QFree(i, kq, p) + (slot == 6 ? modul.QRational(i, kq, p) : 0.f);
  }
  return Go;
}

// "wmatrix": the W matrix of the next composite part.
Step wmatrixrecord(M50Reader& r, int slot, int p, const std::string& keyword, const char* again) {
  // The first matrix in the file belongs to part 2, so a structure of three parts takes two
  // matrices. This relies on ncomp having been read in an earlier pass.
  const int kw = r.count[7] + 1;
  if (kw + 1 > comp.NComp) {
    r.duplicate(keyword, again);
    skipduplicate(r, slot);
    return Go;
  }
  r.count[7] = kw;
  const int nd = modul.NDim;
  float rows[36];
  if (matrixrows(r, rows, nd, nd) == Fail) return Fail;
  // The file gives rows, WMat is stored by columns. With nd = 4 the second number of the first
  // row, rows[1], goes to element 5.
  for (int i = 1; i <= nd; ++i)
    for (int j = 1; j <= nd; ++j) comp.WMat(i + (j - 1) * nd, kw + 1, p) = rows[(i - 1) * nd + j - 1];
  return Go;
}

// "commen": the supercell of a commensurate structure.
Step commenrecord(M50Reader& r, int p) {
  int m[3];
  if (ints(r, m, 3) == Fail) return Fail;
  for (int i = 1; i <= 3; ++i) commen.NCommen(i, 1, p) = m[i - 1];
  // The number of basic cells in the supercell: 2 1 3 gives 6. ICommen is cleared again in
  // m50read() for a phase without modulation dimensions.
  commen.NCommenTotal(1, p) = m[0] * m[1] * m[2];
  commen.ICommen = 1;
  return Go;
}

// "tzero": the section of a commensurate structure.
Step tzerorecord(M50Reader& r, int p) {
  float t[3] = {};
  if (reals(r, t, modul.NDimI) == Fail) return Fail;
  for (int i = 1; i <= modul.NDimI; ++i) commen.TZero(i, 1, p) = t[i - 1];
  return Go;
}

// "symmetry": the next symmetry operator.
Step symmetryrecord(M50Reader& r, int p) {
  if (symm.NSymm >= MaxSymm) return r.limit("more than 1920 symmetry operators in a phase");
  const int n = symm.NSymm + 1;
  std::string text = restofline(r);
  float rot[36] = {}, trans[6] = {};
  std::string texts[6];
  ctisym(text, rot, trans, texts, r.listing);
  if (units.ErrFlag != 0) return Fail;
  const int nd = modul.NDim;
  // The rotation is stored by columns with nd elements each. The 3x3 copy below therefore steps by
  // nd, not by 3: for nd = 4 its element (1,2) is rot[4].
  for (int i = 1; i <= nd * nd; ++i) symm.SymmRot(i, n, 1, p) = rot[i - 1];
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) symm.SymmRot3(i, j, n, 1, p) = rot[(j - 1) * nd + i - 1];
  // Components beyond the dimension are set to zero and blank, so nothing of an earlier content
  // remains in them.
  for (int i = 1; i <= 6; ++i) {
    symm.SymmTrans(i, n, 1, p) = i <= nd ? trans[i - 1] : 0.f;
    symm.SymmText(i, n, 1, p) = i <= nd ? tofield(texts[i - 1], SymmTextLen) : std::string(SymmTextLen, ' ');
  }
  // The count grows after the operator is complete; a text that ctisym() rejects leaves NSymm as
  // it was.
  symm.NSymm = n;
  if (n == 1) units.M50Lack -= 1000;
  return Go;
}

// "lattvec": the next centring vector.
Step centringrecord(M50Reader& r, int p) {
  const int kv = r.count[14] + 1;
  if (kv > MaxLattVec) return r.limit("more than 32 centring vectors in a phase");
  r.count[14] = kv;
  // Components beyond the dimension stay zero, and all six are stored.
  float v[6] = {};
  if (reals(r, v, modul.NDim) == Fail) return Fail;
  for (int i = 1; i <= 6; ++i) symm.CentrVec(i, kv, 1, p) = v[i - 1];
  symm.NLattVec = kv;
  r.k = static_cast<int>(r.line.size());
  return Go;
}

// "spgroup": the symbol and number of the group, and the crystal system when it follows.
Step spacegrouprecord(M50Reader& r) {
  std::string w;
  if (!r.word(w)) return r.readerror();
  uprat(w);
  symm.GroupSymbol = tofield(w, GroupSymbolLen);
  if (intword(r, symm.SpaceGroupNumber) == Fail) return Fail;
  // The crystal system is optional. If the next word is a keyword the cursor goes back to it;
  // anything else must be an integer, or the record fails.
  const int before = r.k;
  if (r.word(w)) {
    int code = 0;
    if (m50keyword(w) != 0) {
      r.k = before;
    } else {
      if (!m50int(w, code)) return r.readerror();
      symm.CrSystem = code;
      // The tens of the code hold the axis: 32 gives axis 3, while a code below 10 gives 0.
      symm.CrSystemAxis = code / 10;
    }
  }
  return Go;
}

// "origin": the shift of the origin.
Step originrecord(M50Reader& r, int p) {
  float s[6] = {};
  if (reals(r, s, modul.NDim) == Fail) return Fail;
  float sum = 0.f;
  for (int i = 1; i <= 6; ++i) {
    symm.OriginShift(i, p) = s[i - 1];
    sum += std::fabs(s[i - 1]);
  }
  // The flag is 1 when the absolute components add up to at most 0.001, and also when the shift is
  // exactly zero.
  symm.ZeroShift(p) = sum <= 0.001f ? 1 : 0;
  return Go;
}

// "twin": the number of domains and the twinning matrix of each domain after the first.
Step twinrecord(M50Reader& r) {
  int n = 0;
  if (intword(r, n) == Fail) return Fail;
  if (n < 1 || n > MaxTwin) return r.limit("the number of twin domains must be 1 to 500");
  r.k = static_cast<int>(r.line.size());
  twin.NTwin = n;
  // Domain 1 is the reference and has no matrix in the file, so n domains need n - 1 blocks of
  // three lines; with n = 1 nothing more is read.
  for (int d = 2; d <= n; ++d) {
    float rows[9];
    if (matrixrows(r, rows, 3, 3) == Fail) return Fail;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) twin.RTw(i, j, d) = rows[(i - 1) * 3 + j - 1];
    float det = 0.f;
    matinv(&twin.RTw(1, 1, d), &twin.RTwInv(1, 1, d), det, 3);
    // The inverse is needed for each domain, so a singular matrix stops the whole reading with a
    // message naming the domain.
    if (det == 0.f) {
      fechybne(-1.f, -1.f, std::to_string(d) + nty(d) + " twinning matrix is singular", "", r.listing, 2);
      units.ErrFlag = 1;
      return Fail;
    }
  }
  return Go;
}

Step record(M50Reader& r, int slot) {
  const int p = r.ph();
  const std::string keyword = M50Keywords[slot - 1];
  const char* const again = "remember that the first occurrence will be accepted";
  if (onceonly(slot)) {
    if (!r.first[slot]) {
      r.duplicate(keyword, again);
      skipduplicate(r, slot);
      return Go;
    }
    // The flag falls before the record is read, and a record that fails ends the reading anyway.
    r.first[slot] = false;
  }
  switch (slot) {
    case 1:
      title.StructureTitle = tofield(restofline(r), 80);
      return Go;
    case 2:
      return cellrecord(r, p);
    case 3:
      return dimensionrecord(r, p);
    case 4:
      return compositerecord(r, p);
    case 5:
    case 6:
      return qvectorrecord(r, slot, p, keyword, again);
    case 7:
      return wmatrixrecord(r, slot, p, keyword, again);
    case 8:
      return commenrecord(r, p);
    case 9:
      return tzerorecord(r, p);
    case 10:
      return lambdarecord(r);
    case 11:
      symm.ICentro = 1;
      return Go;
    case 12:
      return symmetryrecord(r, p);
    case 13: {
      std::string w;
      if (!r.word(w)) return r.readerror();
      velka(w);
      symm.LatticeSymbol = tofield(w, LatticeSymbolLen);
      return Go;
    }
    case 14:
      return centringrecord(r, p);
    case 15:
      return spacegrouprecord(r);
    case 16:
      return intword(r, cabs.NUnits);
    case 17:
      return originrecord(r, p);
    case 18:
      return intword(r, meze.NoOfRef);
    case 19: {
      float e[6];
      if (reals(r, e, 6) == Fail) return Fail;
      for (int i = 1; i <= 6; ++i) metrics.CellEsd(i, p) = e[i - 1];
      return Go;
    }
    case 20:
      baskeys.MultipoleModel = 1;
      return Go;
    case 21:
      return m50readatomtype(r);
    case 22:
      return reals(r, meze.SLimits.data(), 8);
    case 23:
      return reals(r, meze.FLimits.data(), 8);
    case 24:
      return twinrecord(r);
    case 25:
      atomy.RefOfAnom = 1;
      atomy.RefOfAnomPhase(p) = 1;
      return Go;
    case 26:
      baskeys.PowderData = 1;
      return Go;
    case 27:
      cabs.Formula = tofield(restofline(r), 80);
      return Go;
    case 28:
      baskeys.AllowCvf = 1;
      return Go;
    case 29: {
      std::string w;
      if (!r.word(w)) return r.readerror();
      baskeys.WaveFile = tofield(w, 256);
      return Go;
    }
    case 31:
      // One phase number per domain. The count comes from the twin record, whose pass, 24, is
      // earlier than this one, 31.
      return ints(r, twin.KPhaseTwin.data(), twin.NTwin);
    case 32:
      baskeys.TimeOfFlight = 1;
      return Go;
    case 33:
      return realword(r, atomy.DatCollTemp);
    default:
      return Go;
  }
}

// The main slots (1..33) of the keywords among the words of a line, one bit each. A pass takes
// the words of a line in turn, passing over some, so a line none of whose words is a keyword
// of the pass or "phase" gives that pass nothing.
std::uint64_t lineslots(const std::string& line) {
  M50Reader t;
  t.line = line;
  std::uint64_t mask = 0;
  std::string w;
  while (t.word(w)) {
    const int slot = m50keyword(w);
    // The slot itself is the bit number, which is why 64 bits are needed for slot 33. A line with
    // cell and spgroup sets bits 2 and 15, so passes 2 and 15 look at it.
    if (slot >= 1 && slot <= 33) mask |= std::uint64_t{1} << slot;
  }
  return mask;
}

// The thirty-three passes; false after a failure (already reported).
bool passes(M50Reader& r) {
  // The slots of every line text met, by the text itself.
  std::unordered_map<std::string, std::uint64_t> slots;
  for (int pass = 1; pass <= 33; ++pass) {
    unitrewind(r.unit);
    r.pass = pass;
    // Each pass begins again with the block of phase 1 loaded, so records ahead of the first phase
    // keyword go to that phase.
    r.phase = 0;
    for (int i = 0; i < 34; ++i) {
      r.first[i] = true;
      r.count[i] = 0;
    }
    restorephase(1);
    bool done = false;
    while (!done) {
      const M50Reader::Line l = r.nextline();
      if (l == M50Reader::Eof) {
        r.unexpectedend();
        return false;
      }
      if (l == M50Reader::Bad) {
        r.readerror();
        return false;
      }
      if (l == M50Reader::EndLine) break;
      // The same lines come back in up to 33 passes; keeping the mask by line text means that
      // their words are compared with the keyword table once for this test.
      auto known = slots.find(r.line);
      if (known == slots.end()) known = slots.emplace(r.line, lineslots(r.line)).first;
      // Bit 30 is the phase keyword. It has to be followed in each pass, or the records after it
      // would be stored in the wrong phase.
      if ((known->second & ((std::uint64_t{1} << pass) | (std::uint64_t{1} << 30))) == 0) continue;
      std::string w;
      while (r.word(w)) {
        const int slot = m50keyword(w);
        if (slot == 0) continue;
        Step st = Go;
        if (slot == 30) {
          st = phaserecord(r);
        } else if (slot > 33) {
          continue;
        } else if (slot != pass) {
          // Words that other passes must not take for keywords.
          if (slot == 1) r.k = static_cast<int>(r.line.size());
          else if (slot == 13) r.word(w);
          continue;
        } else {
          st = record(r, slot);
        }
        if (st == Fail) return false;
        if (st == EndPass) {
          done = true;
          break;
        }
      }
    }
    // phaserecord() saves a phase when the next one begins, so the last phase of the pass is saved
    // here, before the next pass restores phase 1.
    savephase();
  }
  return true;
}

// Overwrites a single character, at a position counted from 0, with the digit n. A string too
// short or a number outside 1 to 9 leaves the format alone.
void setindexcount(std::string& format, std::size_t at, int n) {
  if (format.size() > at && n >= 1 && n <= 9) format[at] = static_cast<char>('0' + n);
}

}  // namespace

void m50read(int unit, int listing, const std::string& sidebase) {
  M50Reader r;
  r.unit = unit;
  r.listing = listing;
  if (!passes(r)) return;
  if (metrics.NPhase < 1) metrics.NPhase = 1;
  // The larger of the two counts: 2 domains and 3 phases give 3. It is taken before powder data
  // reset NTwin to 1 below, so it keeps the number of domains read.
  twin.NFractions = twin.NTwin > metrics.NPhase ? twin.NTwin : metrics.NPhase;
  m50tol51(unit, sidebase);

  // The first radiation also fills the single-valued fields.
  if (atomy.NRad >= 1) {
    atomy.LamAve = atomy.Lambda(1);
    atomy.Radiation = atomy.RadType(1);
    atomy.LamType = atomy.TubeIndex(1);
    atomy.KAlpha1 = atomy.KAlpha1Rad(1);
    atomy.KAlpha2 = atomy.KAlpha2Rad(1);
    atomy.KAlphaRatio = atomy.KAlphaR(1);
    atomy.LpFactor = atomy.LpFactorRad(1);
    atomy.MonAngle = atomy.MonAngleRad(1);
  }

  // A remainder of 10000 or more skips the derived data of all phases. From 1000 to 9999 the
  // metrics and the formula are still set up, but the symmetry steps are left out.
  if (units.M50Lack < 10000) {
    for (int p = 1; p <= metrics.NPhase; ++p) {
      restorephase(p);
      setmet(listing);
      if (units.ErrFlag != 0) return;
      if (units.M50Lack < 1000) {
        // A lattice symbol longer than one character is replaced by X, and the group symbol is
        // searched for again. This comes before the next test, so that X also bypasses ctilatt().
        if (idel(symm.LatticeSymbol) > 1) {
          symm.LatticeSymbol = tofield("X", LatticeSymbolLen);
          findsmbsg(symm.GroupSymbol, 1, 1);
        }
        if (!eqigcase(symm.LatticeSymbol, "X")) {
          ctilatt(listing);
          if (units.ErrFlag != 0) return;
        }
        correctforstandardsetting();
        finsym(listing);
        if (units.ErrFlag != 0) return;
        setscode();
      }
      // Without a chemical formula the atom types of the phase serve as its list of elements;
      // otherwise pitfor() works on the given text before setformula().
      if (idel(cabs.Formula) == 0) {
        cabs.NFormula = atomy.NAtFormula;
        for (int i = 1; i <= atomy.NAtFormula; ++i) cabs.FormulaAt(i, p) = atomy.AtTypeName(i, p);
        setformula();
      } else {
        int ich = 0;
        pitfor(ich);
        setformula();
      }
      if (atomy.FFType > FFPoints) atomy.FFType = FFPoints;
      // A system given in the spgroup record has priority; it is derived from the cell when none
      // was read. The axis is stored for codes above 10 that end in 2, such as 22, and not for a
      // code such as 13.
      if (symm.CrSystem < 1) {
        int axis = 0, system = 0;
        checksystem(&metrics.CellDir(1, 1, p), axis, system);
        symm.CrSystem = system;
        if (system > 10 && system % 10 == 2) symm.CrSystemAxis = axis;
      }
      savephase();
    }
  }

  // This loop runs whatever is missing, and after the one above, so the atom types are completed
  // with the formula and the first radiation already in place.
  for (int p = 1; p <= metrics.NPhase; ++p) {
    restorephase(p);
    // A phase without modulation has no commensurate section, so values read by commen and tzero
    // are withdrawn for it.
    if (modul.NDimI < 1) {
      commen.ICommen = 0;
      for (int k = 1; k <= MaxComp; ++k)
        for (int i = 1; i <= 3; ++i) commen.TZero(i, k, p) = 0.f;
    }
    m50finishatomtypes();
    if (units.ErrFlag != 0) return;
    if (listing == 1) inform50();
    savephase();
  }

  // The largest dimension is used, so one format has room for the indices of all phases: phases
  // with 3 and 4 dimensions give the digit 4.
  setindexcount(formc.FormatM80, 1, modul.NDimMax);
  setindexcount(formc.FormatRefl, 1, modul.NDimMax);
  setindexcount(formc.FormatM95, 4, modul.NDimMax);
  setindexcount(pwdc.FormatPwd, 1, modul.NDimMax);

  // More than one radiation switches RefOfAnom on even when the file has no such keyword; the flag
  // per phase is set for the current phase.
  if (atomy.NRad > 1) {
    atomy.RefOfAnom = 1;
    if (metrics.KPhase >= 1) atomy.RefOfAnomPhase(metrics.KPhase) = 1;
  }
  if (baskeys.PowderData != 0) twin.NTwin = 1;
  // Polarisation of a monochromator at glancing angle theta_M: cos^2(2 theta_M)
  // (International Tables Vol. C, 6.2.2).
  const float c2 = std::cos(2.f * atomy.MonAngleRad(1) * kToRadF);
  // CosMon holds the cosine and CosMon2 its square, both for the first radiation. An angle of 0
  // gives 1 for both.
  atomy.CosMon = c2;
  atomy.CosMon2 = c2 * c2;
}

}  // namespace vorn
