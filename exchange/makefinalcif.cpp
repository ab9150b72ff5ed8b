/*
 * Writes the CIF of the current structure section by section to one output unit. makefinalcif asks
 * for a file name and lets cifbody write the full CIF to temporary copies, which finishcopies
 * renames or removes once endofrun has closed the units. makebasiccif uses the same cifbody for a
 * short version on a CifUnit that must already be open. A CifRun carries mode flags and computed
 * values from one section to later ones, so the order of the sections matters. Errors travel in
 * the shared units.ErrFlag, which is cleared where a failed lookup is tolerable.
 */
#include "exchange/makefinalcif.h"

#include "exchange/cifwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "crystal/atoms/koinc.h"
#include "crystal/atoms/specpos.h"
#include "crystal/metrics/tensors.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/spacegroups/hallsymbol.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/spacegroups/spgroupfile.h"
#include "dist/disorderparts.h"
#include "exchange/nacticifkeys.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/records/updatesummary.h"
#include "main/framestate.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/control.h"
#include "platform/blocks/konst.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace cifout {

void put(std::string_view line) { unitwriterecord(CifUnit, line); }
// Key names come from cifkeys, which cifbody fills through nacticifkeys before the first line is
// written; the two indices choose the entry and must match that table.
std::string name(int i, int j) { return tofield(usedpart(cifkeys.key(i, j)), 40); }
void shortvalue(int i, int j, std::string_view v) { put(name(i, j) + " " + tofield(v, 15)); }
void inlinetext(int i, int j, std::string_view v) { put(name(i, j) + " " + std::string(usedpart(v))); }
void questionitem(int i, int j) { put(name(i, j) + " ?"); }
void questionfield(int i, int j) {
  put(name(i, j));
  // A semicolon in column 1 opens a CIF text field and another one closes it, so neither line may
  // be indented. The question mark is the CIF value for unknown and leaves a place to fill in.
  put("; ?");
  put(";");
}
void nextlinetext(int i, int j, std::string_view v) {
  put(name(i, j));
  put(usedpart(v));
}
// A CIF loop pairs values with keys by position, so the rows put after this header must give their
// values in the order of items.
void loopheader(const std::vector<std::pair<int, int>>& items) {
  put("loop_");
  for (auto [i, j] : items) put(" " + tofield(usedpart(cifkeys.key(i, j)), 60));
}
void loopheader(std::initializer_list<std::pair<int, int>> items) {
  loopheader(std::vector<std::pair<int, int>>(items));
}
std::string withsu(float v, float su, int maxdec, int signcol) {
  std::string s;
  roundesd(s, v, su, maxdec, signcol, 0);
  return s;
}
std::string fixed(float v, int width, int dec) {
  char b[64];
  // A number longer than width is not cut to it, but the buffer ends at 63 characters. With 3
  // decimals -0.0004 first prints as -0.000; strtod reads that as zero and the text is made again
  // as 0.000.
  std::snprintf(b, sizeof b, "%*.*f", width, dec, static_cast<double>(v));
  // A value that rounds to zero is written without its sign.
  if (std::strtod(b, nullptr) == 0.) std::snprintf(b, sizeof b, "%*.*f", width, dec, 0.);
  return b;
}
std::string compressedint(int n) {
  // The integer passes through float, which holds whole numbers exactly up to 16777216; a larger
  // count could change its last digits here.
  std::string s = fixed(static_cast<float>(n), 15, 0);
  zdrcnicisla(s, 1);
  return std::string(usedpart(s));
}
std::string shortreal(float v, int width, int dec) {
  std::string s = fixed(v, width, dec);
  zdrcnicisla(s, 1);
  return std::string(usedpart(s));
}

std::vector<std::string> summarywords(const CifRun& r, std::string_view key, int count) {
  std::vector<std::string> words;
  std::string line(80, ' '), word;
  int k = 0;
  linefromsummary(key, line, k, word, r.summary ? 1 : 0, 1);
  // An unknown key gives an empty list. Otherwise the words after the key are collected up to
  // count, and a "?" ends the list but is kept in it, so callers must check the size before they
  // index the result.
  if (usedpart(word) == "?") return words;
  std::string w;
  for (int n = 0; n < count; ++n) {
    kus(line, k, w, 15);
    words.emplace_back(usedpart(w));
    if (words.back() == "?") break;
  }
  return words;
}

std::string word(const std::vector<std::string>& words, std::size_t n) {
  if (n >= words.size() || words[n].empty()) return "?";
  return words[n];
}

// Occupancy and its s.u. of atom i as a site occupancy (m the order of the site symmetry);
// a modulated atom's occupation waves enter as their basic term or crenel amplitudes.
void siteoccupancy(int i, int m, float& a, float& s) {
  a = cm4.Ai(i);
  s = csm4.sAi(i);
  // With one modulation dimension, or without a crenel, the basic term A0 scales the occupancy.
  // The s.u. is formed before a changes: a = 0.5, A0 = 0.8 and sA0 = 0.02 give s = 0.01 and a =
  // 0.4. When sA0 is zero the s.u. of Ai stays in use.
  if (modul.NDimI > 0 && cm4.NWave(i, 1) > 0) {
    const bool crenel = cm4.ModFun(i, 1) != 0;
    if (modul.NDimI == 1 || !crenel) {
      if (csm4.sA0(i) > 0.f) s = a * csm4.sA0(i);
      a *= cm4.A0(i);
    } else {
      // The widths of a crenel in several dimensions multiply, and this product replaces Ai. Their
      // errors add in quadrature: widths 0.5 and 0.8 with s.u. 0.01 and 0.02 give 0.4 and the
      // terms 0.008 and 0.010, so s is about 0.013. A zero width is left out of the sum because it
      // would be a divisor.
      float product = 1.f, sum = 0.f;
      for (int k = 1; k <= modul.NDimI; ++k) product *= cm4.OccCos(k, i);
      for (int k = 1; k <= modul.NDimI; ++k)
        if (cm4.OccCos(k, i) != 0.f) sum += std::pow(product * csm4.sOccCos(k, i) / cm4.OccCos(k, i), 2.f);
      a = product;
      s = std::sqrt(sum);
    }
  }
  // The factor m turns the stored occupancy into that of the site. Rounding to five decimals
  // removes the remainder of a stored fraction: m = 3 and a = 0.333333 give 0.999999, which
  // becomes 1.
  a = std::round(static_cast<float>(m) * a * 1e5f) / 1e5f;
  s *= static_cast<float>(m);
}

// Every operator of the current phase (centring and implied inversion included); false
// when one is not on the grid of a Hall symbol.
bool structureops(std::vector<HallOp>& ops) {
  const int kp = metrics.KPhase;
  ops.clear();
  for (int c = 1; c <= std::max(symm.NLattVec, 1); ++c)
    for (int h = 1; h <= 3 - symm.ICentro; ++h)
      for (int op = 1; op <= symm.NSymm; ++op) {
        // ICentro 1 makes the middle loop run twice, the second time with the inverted operator;
        // ICentro 2 runs it once. The sign applies to rotation and translation, but the centring
        // vector is added afterwards unchanged. Two vectors, ICentro 1 and NSymm 2 give 2 x 2 x 2
        // = 8 operators.
        const float sign = h == 1 ? 1.f : -1.f;
        float rot[9], trans[3];
        for (int i = 1; i <= 3; ++i) {
          for (int j = 1; j <= 3; ++j) rot[3 * (i - 1) + j - 1] = sign * symm.SymmRot3(i, j, op, 1, kp);
          trans[i - 1] = sign * symm.SymmTrans(i, op, 1, kp) + (symm.NLattVec > 0 ? symm.CentrVec(i, c, 1, kp) : 0.f);
        }
        HallOp o;
        // On failure ops holds just the operators converted so far, so a caller must not use the
        // list after false.
        if (!hallop(rot, trans, o)) return false;
        ops.push_back(o);
      }
  return !ops.empty();
}

}  // namespace cifout

namespace {

using namespace cifout;

const std::string Separator = "#" + std::string(71, '=');
const std::string NewSuffix = "#new";  // the copies renamed when the run succeeds
const char* const ProgramReference = " '(Vorn2000, the Vorn2000 developers, 2007)'";

std::string referencesfilename() {
  const std::string dir(usedpart(worksp.InstallDir));
  if (baskeys.OsCode >= 1) return dir + "source/data/cif_references.dat";
  return dir + "cif" + baskeys.DirSeparator + "cif_references.dat";
}

void globalsections(CifRun& r) {
  writecifheader("# 1. PROCESSING SUMMARY (IUCr Office Use Only)");
  // The numbers are key indices within group 13 of cifkeys, and their order is the order of the
  // items in the output. Apart from the journal name these items stay unknown, as a multi-line
  // field or as a single question mark.
  for (int i : {19, 13, 12, 11, 15, 14, 17, 16, 7, 4, 8, 30, 26, 34, 1, 23, 37, 36, 21, 24, 25, 27, 28}) {
    if (i == 8 || i == 34) questionfield(i, 13);
    else if (i == 23) inlinetext(i, 13, "'Acta Crystallographica Section C'");
    else questionitem(i, 13);
  }
  writeciffooter();
  writecifheader("# 2. SUBMISSION DETAILS");
  for (int i : {5, 2, 3, 4, 6, 13, 11, 7}) {
    if (i == 2 || i == 7) questionfield(i, 14);
    else if (i == 13) inlinetext(i, 14, "'Acta Crystallographica Section C'");
    else questionitem(i, 14);
    if (i == 6 || i == 11) put("");
  }
  writeciffooter();
  writecifheader("# 3. TITLE AND AUTHOR LIST");
  questionfield(14, 14);
  questionfield(15, 14);
  loopheader({{31, 14}, {30, 14}, {29, 14}});
  put(" ?       # name ");
  put("; ?      # footnote");
  put(";");
  put("; ?      # address");
  put(";");
  writeciffooter();
  writecifheader("# 4. TEXT");
  const std::vector<std::string> ext = summarywords(r, "extinction:", 3);
  if (!ext.empty() || r.summary) {
    std::string line(80, ' '), word;
    int k = 0;
    linefromsummary("extinction:", line, k, word, r.summary ? 1 : 0, 1);
    // The codes are stored only when the summary holds the key, so otherwise r.extinction keeps
    // its earlier values. This has to precede the text section below, where a first code of 1 adds
    // the Becker and Coppens citation. A "?" or an absent word becomes 0.
    if (usedpart(word) != "?")
      for (int n = 0; n < 3; ++n) {
        r.extinction[n] = 0;
        if (n < static_cast<int>(ext.size()) && ext[n] != "?") r.extinction[n] = std::atoi(ext[n].c_str());
      }
  }
  for (int i = 16; i <= 28; ++i) {
    if (i != 26) {
      questionfield(i, 14);
      continue;
    }
    put(name(i, 14));
    put(";");
    if (r.extinction[0] == 1) {
      put("Becker, P. J. & Coppens, P. (1974). Acta Cryst. A30, 129-153.");
      put(" ");
    }
    const int unit = nextlogicnumber();
    openfile(unit, referencesfilename(), "formatted", "old");
    // A references file that cannot be opened is no reason to stop: the text field is closed as
    // usual and the error flag is cleared, since cifbody's caller would otherwise discard the
    // whole output.
    if (units.ErrFlag == 0) {
      std::string line;
      bool first = true;
      while (unitreadrecord(unit, line) == UnitOk) {
        std::string low = line;
        mala(low);
        // Only the first record may be taken as a version line, and only if it starts with # and
        // contains the word; it is not copied. A later comment that mentions a version goes into
        // the CIF like any other line.
        if (first && !low.empty() && low[0] == '#' && low.find("version") != std::string::npos) {
          first = false;
          continue;
        }
        first = false;
        put(usedpart(line));
      }
    } else {
      units.ErrFlag = 0;
    }
    closeifopened(unit);
    put(";");
  }
  writeciffooter();
}

// Sums the formula into the mass and absorption and derives the density from the cell. The basic
// CIF prints only the formula here, yet the calculation runs for it too, because celldata later
// writes the volume and its s.u. from r.
void chemicaldata(CifRun& r) {
  if (!r.basic) {
    put(Separator);
    writecifheader("# 5. CHEMICAL DATA");
  }
  const int kp = metrics.KPhase;
  const std::string formula = ciformula();
  float mu = 0.f;
  r.M = 0.f;
  for (int t = 1; t <= cabs.NFormula; ++t) {
    const std::string sym(usedpart(cabs.FormulaAt(t, kp)));
    float cross = 0.f, weight = 0.f;
    int ierr = 0;
    crlreadabscoeff(sym, cross, ierr);
    // A type that the tables do not know adds nothing to the sum, and the error flag is cleared
    // after each lookup so that one such type does not end the export.
    if (ierr == 0) mu += 0.1f * cabs.FormulaCount(t, kp) * cross;
    units.ErrFlag = 0;
    realfromatomfile(sym, "atweight", weight, 0, ierr);
    if (ierr == 0) r.M += cabs.FormulaCount(t, kp) * weight;
    units.ErrFlag = 0;
  }
  r.V = metrics.CellVolume(1, kp);
  r.sV = cifvolumesu();
  const float Z = static_cast<float>(cabs.NUnits);
  // Dx = M Z / (N_A V), 1/N_A = 1.66054 g A^3 / (mol cm^3)
  r.Dx = r.V > 0.f ? 1.66054f * r.M * Z / r.V : 0.f;
  // Only the error of the volume enters. M = 100, Z = 4 and V = 400 give Dx = 1.66054, and sV =
  // 0.4, one part in a thousand, gives sDx = 0.00166. A volume of zero or less gives 0 for both.
  r.sDx = r.V > 0.f ? r.sV * r.Dx / r.V : 0.f;
  m94info.mi = r.V > 0.f ? mu * Z / r.V : 0.f;
  for (int i : {7, 4, 21, 22, 19, 20, 23, 24, 3, 2, 1}) {
    if (r.basic && i != 23) continue;
    if (i == 7) questionfield(i, 6);
    else if (i == 23) {
      if (formula.size() <= 47) inlinetext(i, 6, formula);
      else {
        put(name(i, 6));
        put(" " + formula);
      }
    } else if (i == 24) {
      std::string s = fixed(r.M, 10, 1);
      zdrcnicisla(s, 1);
      shortvalue(i, 6, usedpart(s));
    } else if (i == 1) shortvalue(i, 6, symm.ICentro == 1 ? "." : "?");
    else questionitem(i, 6);
  }
  if (!r.basic) put(Separator);
}

const char* crystalsystem(int code) {
  static const char* names[] = {"triclinic", "monoclinic", "orthorhombic", "tetragonal", "trigonal", "hexagonal", "cubic"};
  // Only the last digit names the system, so codes 2 and 12 are both monoclinic. A code below 1 or
  // a last digit of 0, 8 or 9 gives "?".
  const int d = code % 10;
  if (code < 1 || d < 1 || d > 7) return "?";
  return names[d - 1];
}

// Runs the event loop of dialog id up to its end; every check point gets the default reaction.
void runquest(int id) {
  int ich = 0;
  // flag is 0 for the first call and 1 for each later one, so the loop must keep a single counter
  // for the life of the dialog. It returns only when the dialog reports its end.
  for (int flag = 0;; flag = 1) {
    fequestevent(id, flag, ich);
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
}

std::string choosesymbol(const std::string& full, const std::string& shrt) {
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 150.f, 2, 0, "Select Hermann-Mauguin symbol to be used", 0, colors.ColorLightGray, -1, 0);
  fequestcrwmake(id, 25.f, 1, 5.f, 1, "'" + full + "' - %full symbol", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  // CrwLastMade changes with the next control made, so the number of the first button is kept here
  // to read the choice later. That reading must come before fequestremove takes the dialog away.
  const int first = cross.CrwLastMade;
  fequestcrwopen(first, false);
  fequestcrwmake(id, 25.f, 2, 5.f, 2, "'" + shrt + "' - %short symbol", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  fequestcrwopen(cross.CrwLastMade, true);
  runquest(id);
  const bool takefull = crwlogicquest(first);
  fequestremove(id);
  return takefull ? full : shrt;
}

std::string askhall() {
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 220.f, 2, 0, " ", 0, colors.ColorLightGray, -1, 0);
  const std::string group(usedpart(symm.GroupSymbol.substr(0, 41)));
  fequestlabelmake(id, 5.f, 1, "The Hall's symbol for the space group \"" + group + "\" has not been found", "L");
  const std::string label = "Please complete the symbol:";
  fequestedwmake(id, 5.f, 2, 5.f + fetxlength(label) + 3.f, 2, label, "L", 40.f, defsize.EdwYd, 0);
  const int window = edw.EdwLastMade;
  // The edit field opens with a proposal instead of a blank: the group symbol, preceded by a minus
  // sign when ICentro is 1, so C2/c is offered as -C2/c for the user to complete.
  fequeststringedwopen(window, (symm.ICentro == 1 ? "-" : "") + group);
  runquest(id);
  const std::string typed(usedpart(edwstringquest(window)));
  fequestremove(id);
  return typed;
}

// Symbol, and Hall field when a record of spgroup.dat matched.
void symbolfromtable(std::string& symbol, std::string& hall, bool& matched) {
  matched = false;
  const int unit = spgroupopen();
  // Without the table the symbol stays as it came and matched stays false; the cleared flag lets
  // symmetrydata go on and build the Hall symbol from the operators.
  if (unit < 0) {
    units.ErrFlag = 0;
    return;
  }
  SpGroupRecord rec;
  const std::string wanted(usedpart(symbol));
  for (int n = 1; spgroupnext(unit, rec) == 0; ++n) {
    // Monoclinic records are taken to follow one another by unique axis in a cycle of three:
    // record 1 belongs to axis 2, record 2 to axis 3 and record 3 to axis 1. n counts from the
    // start of the table, so a record inserted ahead of them would shift the axes of all that
    // follow.
    if (symm.CrSystem % 10 == 2 && n % 3 + 1 != symm.CrSystemAxis) continue;
    if (usedpart(rec.symbol) != wanted) continue;
    matched = true;
    hall = std::string(usedpart(rec.generators));
    const std::string full(usedpart(rec.fullsymbol)), shrt(usedpart(rec.shortsymbol));
    // The output for the viewer asks nothing and takes the short symbol.
    symbol = full == shrt || control.ViewerOutput != 0 ? shrt : choosesymbol(full, shrt);
    break;
  }
  closeifopened(unit);
  units.ErrFlag = 0;
}

// True when the inversion through the origin is an operator of the current phase (modulo
// the centring vectors).
bool centreatorigin() {
  if (symm.ICentro == 1) return true;
  const int kp = metrics.KPhase;
  for (int op = 1; op <= symm.NSymm; ++op) {
    bool inversion = true;
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b) inversion = inversion && symm.SymmRot3(a, b, op, 1, kp) == (a == b ? -1.f : 0.f);
    // The translation may differ from zero by a centring vector: 0.5, 0.5, 0 plus the vector 0.5,
    // 0.5, 0 gives 1, 1, 0, and whole numbers count as zero. The tolerance of 0.0001 absorbs the
    // rounding of stored fractions.
    for (int c = 1; inversion && c <= symm.NLattVec; ++c) {
      bool zero = true;
      for (int i = 1; i <= 3; ++i) {
        const float t = symm.SymmTrans(i, op, 1, kp) + symm.CentrVec(i, c, 1, kp);
        zero = zero && std::fabs(t - std::round(t)) < 0.0001f;
      }
      if (zero) return true;
    }
  }
  return false;
}

// Writes the crystal system, the group symbol, in three dimensions also a Hall symbol, and then
// the operators. The Hall symbol has a chain of sources: the table's record if it reproduces the
// operators, one constructed from the operators, and the user's answer in the full CIF; "?"
// remains when none of them yields a value.
void symmetrydata(CifRun& r) {
  if (!r.basic) {
    writecifheader(baskeys.PowderData != 0 ? "# 6. POWDER SPECIMEN AND CRYSTAL DATA" : "# 6. CRYSTAL DATA");
  }
  inlinetext(1, 18, crystalsystem(symm.CrSystem));
  std::string symbol(80, ' ');
  findsmbsgnamed(symbol, 0, 1);
  symbol = std::string(usedpart(symbol));
  std::string hall;
  bool matched = false;
  if (modul.NDim == 4) {
    const auto open = symbol.find('(');
    // The three characters after the bracket describe the modulation vector, and Greek letters
    // need a backslash in CIF: P2(a0g) becomes P2(\a0\g). What follows these three is copied from
    // open + 4, so the closing bracket and any further signs are kept.
    if (open != std::string::npos && open + 3 < symbol.size()) {
      std::string out = symbol.substr(0, open + 1);
      const char greek[3] = {'a', 'b', 'g'};
      for (int p = 0; p < 3; ++p)
        out += symbol[open + 1 + p] == greek[p] ? std::string("\\") + greek[p] : std::string("0");
      symbol = out + symbol.substr(open + 4);
    }
    inlinetext(2, 21, symbol.empty() || symbol == "?" ? "?" : "'" + symbol + "'");
  } else {
    symbolfromtable(symbol, hall, matched);
    inlinetext(4, 18, symbol.empty() || symbol == "?" ? "?" : "'" + symbol + "'");
  }
  if (modul.NDim == 3) {
    std::string value = "?";
    // The table's generators with an origin shift name its setting; a structure with its
    // centre at the origin has the unshifted one (the other origin choice). The symbol is
    // written only when its operators are the structure's; else one is made from them.
    if (const auto shift = hall.find('#'); shift != std::string::npos && hall[0] == '-' && centreatorigin())
      hall = std::string(usedpart(hall.substr(0, shift)));
    std::vector<HallOp> ops, tabled;
    const bool exact = cifout::structureops(ops);
    if (matched && hall != "?" && !hall.empty()) {
      const std::string text = cifhallsymbol(hall);
      // Both operator sets must agree before the table's text is accepted, which excludes a record
      // of the same name in another setting. If the structure's own operators could not be
      // converted, neither this test nor the construction below is tried.
      if (exact && hallsymbolops(text, tabled) && samehallops(tabled, ops)) value = "'" + text + "'";
    }
    if (value == "?" && exact) {
      const std::string made = hallsymbolfromops(ops);
      if (!made.empty()) value = "'" + made + "'";
    }
    // The user is asked only if the table had no record of the group. A matched group that still
    // has no value keeps "?" without a dialog.
    if (value == "?" && !matched && !r.basic) {
      const std::string typed = askhall();
      if (!typed.empty() && typed != "?") value = "'" + typed + "'";
    }
    inlinetext(3, 18, value);
  }
  if (modul.NDim == 3) loopheader({{5, 18}, {6, 18}});
  else loopheader({{7, 21}, {6, 21}});
  // Numbers run through all operators for one centring vector before the next, the direct ones
  // ahead of their inverted counterparts. With NSymm 4 and ICentro 1 the first vector covers 1 to
  // 8, with the inverted ones from 5.
  int n = 0;
  std::string text;
  for (int c = 1; c <= symm.NLattVec; ++c)
    for (int h = 1; h <= 3 - symm.ICentro; ++h)
      for (int op = 1; op <= symm.NSymm; ++op) {
        codesymcif(op, h, c, text);
        put(" " + tofield(std::to_string(++n), 4) + text);
      }
}

// The W matrices of the composite parts: one label row and NDim rows of integers per part.
void compositematrices() {
  const int kp = metrics.KPhase, nd = modul.NDim;
  inlinetext(146, 5, compressedint(comp.NComp));
  put("loop_");
  for (int i : {24, 23}) put(" " + tofield(usedpart(cifkeys.key(i, 5)), 60));
  const std::string w(usedpart(cifkeys.key(25, 5)));
  // The names of the matrix items are built from one key: it is cut after its first W, and _1_1,
  // _1_2 and so on are appended. A key without a W is used whole.
  const std::string stem = w.substr(0, w.find('W') == std::string::npos ? w.size() : w.find('W') + 1);
  for (int i = 1; i <= nd; ++i)
    for (int j = 1; j <= nd; ++j) put(tofield(stem + "_" + std::to_string(i) + "_" + std::to_string(j), 40));
  for (int m = 1; m <= comp.NComp; ++m) {
    put("?" + std::string(14, ' ') + "'" + std::to_string(m) + "-" + nty(m) + " subsystem'");
    // WMat is stored by columns while the header names the elements by rows, so for nd = 4 the
    // first row takes elements 1, 5, 9 and 13. Row and column must keep the loop order of the
    // header, because position alone ties a value to its name.
    for (int i = 1; i <= nd; ++i) {
      std::string row;
      for (int j = 1; j <= nd; ++j)
        row += fixed(std::round(comp.WMat((j - 1) * nd + i, m, kp)) + 0.f, 4, 0);  // + 0 turns -0 into 0
      put(row);
    }
  }
}

void celldata(CifRun& r) {
  const int kp = metrics.KPhase;
  // Each pair joins a CIF item with a zero-based position in the cell parameters: 0 to 2 are the
  // lengths and 3 to 5 the angles, which are printed after them.
  const int order[6][2] = {{5, 0}, {6, 1}, {7, 2}, {1, 3}, {2, 4}, {3, 5}};
  for (auto [item, p] : order)
    shortvalue(item, 5, withsu(metrics.CellDir(p + 1, 1, kp), metrics.CellEsd(p + 1, kp), 4));
  shortvalue(16, 5, withsu(r.V, r.sV, 6));
  if (modul.NDim > 3) {
    shortvalue(21, 5, compressedint(modul.NDimI));
    loopheader({{150, 5}, {147, 5}, {148, 5}, {149, 5}});
    for (int q = 1; q <= modul.NDimI; ++q) {
      std::string row = fixed(static_cast<float>(q), 2, 0);
      for (int x = 1; x <= 3; ++x) row += fixed(modul.QVec(x, q, 1, kp), 10, 5);
      put(row);
    }
  }
  if (comp.NComp > 1) compositematrices();
  inlinetext(4, 5, compressedint(cabs.NUnits));
  // The basic CIF ends its cell section here. Everything below belongs to the full one and draws
  // partly on the summary file.
  if (r.basic) return;
  if (baskeys.PowderData == 0) {
    put("");
    questionitem(10, 5);
    questionitem(13, 5);
    questionitem(12, 5);
  }
  questionitem(11, 5);
  if (baskeys.PowderData != 0) questionfield(47, 20);
  questionfield(15, 5);
  put("");
  std::string dx = withsu(r.Dx, r.sDx, 4);
  // The s.u. serves only to choose the number of decimals and is then cut off: a density formatted
  // as 1.661(2) is written as 1.661.
  if (auto p = dx.find('('); p != std::string::npos) dx.resize(p);
  shortvalue(9, 11, dx);
  questionitem(10, 11);
  questionitem(12, 11);
  const std::vector<std::string> f000 = summarywords(r, "F(000):", 1);
  std::string f = f000.empty() ? "?" : f000[0];
  if (f != "?") zdrcnicisla(f, 1);
  shortvalue(14, 11, usedpart(f));
  put("");
  if (baskeys.PowderData != 0) {
    for (int i : {54, 55, 56, 50, 49, 53, 175, 174, 169, 170, 171}) {
      if (i == 49) questionfield(i, 20);
      else questionitem(i, 20);
    }
    put("");
  }
  std::string method = "?";
  float tmin = 1.f, tmax = 1.f;
  if (baskeys.PowderData == 0) {
    // The first word is the code of the correction, the next three are the absorption coefficient
    // and two transmission values. A missing or unknown word leaves the default alone, so the
    // coefficient from chemicaldata and transmissions of 1 stay in force. Codes other than 1, 2
    // and 3, or no entry at all, count as no correction.
    const std::vector<std::string> w = summarywords(r, "absorption:", 4);
    const std::string m = w.empty() ? "" : w[0];
    method = m == "1" ? "sphere" : m == "2" ? "cylinder" : m == "3" ? "gaussian" : "none";
    auto number = [&](std::size_t i, float& v) {
      if (i < w.size() && w[i] != "?") v = static_cast<float>(std::atof(w[i].c_str()));
    };
    number(1, m94info.mi);
    number(2, tmin);
    number(3, tmax);
  }
  if (m94info.mi > 0.f) {
    std::string s = fixed(m94info.mi, 10, 3);
    zdrcnicisla(s, 1);
    shortvalue(1, 11, usedpart(s));
  } else {
    shortvalue(1, 11, "?");
  }
  if (baskeys.PowderData == 0)
    for (int i : {13, 17, 18, 19, 20, 8}) questionitem(i, 11);
  // For powder data method is still "?", which also keeps the program reference out and leaves
  // both transmission values unknown.
  inlinetext(4, 11, method);
  if (method == "none" || method == "?") questionitem(5, 11);
  else {
    put(name(5, 11));
    put(ProgramReference);
  }
  for (auto [item, v] : {std::pair{3, tmin}, std::pair{2, tmax}}) {
    std::string s = baskeys.PowderData == 0 ? fixed(v, 8, 3) : "?";
    zhusti(s);
    shortvalue(item, 11, s);
  }
  put(Separator);
}

// The loop of atom types with their scattering data.
void atomtypes() {
  const int kp = metrics.KPhase, rad = atomy.Radiation, kind = atomy.FFType;
  put("");
  put("loop_");
  // The columns depend on the radiation and on the kind of form factor, and the rows below branch
  // on the same two values. A column added here needs its value in the matching branch, or the
  // loop loses its alignment.
  std::vector<std::pair<int, int>> cols = {{21, 3}};
  if (rad == 1) cols.insert(cols.end(), {{17, 3}, {16, 3}});
  if (rad == 2) cols.push_back({18, 3});
  cols.push_back({19, 3});
  if (rad == 1 && kind > 0) cols.push_back({20, 3});
  if (rad == 1 && kind == -9)
    for (int i : {7, 11, 8, 12, 9, 13, 10, 14, 15}) cols.push_back({i, 3});
  for (auto [i, j] : cols) put(" " + tofield(usedpart(cifkeys.key(i, j)), 60));
  for (int t = 1; t <= atomy.NAtFormula; ++t) {
    const std::string sym = tofield(usedpart(atomy.AtTypeName(t, kp)), 2);
    if (rad == 1) {
      put(" " + sym + fixed(atomy.FFra(t, kp), 8, 3) + fixed(atomy.FFia(t, kp), 8, 3));
      if (kind == -9) {
        put(" 'International Tables Vol C Tables  4.2.6.8 and 6.1.1.4'");
        std::string line;
        // Elements 2 to 10 are the nine values promised by the nine extra keys. They are wrapped
        // before a line would pass 80 characters, counting the blank between two words; line
        // breaks mean nothing inside a CIF loop.
        for (int c = 2; c <= 10; ++c) {
          std::string v = fixed(atomy.FFBasic(c, t, kp), 15, 6);
          zdrcnicisla(v, 1);
          const std::string w(usedpart(v));
          if (!line.empty() && line.size() + 1 + w.size() > 80) {
            put(line);
            line.clear();
          }
          line += (line.empty() ? "" : " ") + w;
        }
        put(line);
        continue;
      }
      put(" 'International Tables Vol C Tables  4.2.6.8 and 6.1.1.1'");
      if (kind > 0) {
        put(";");
        std::string stol = " stol ", f = "  f   ";
        // A positive kind is the number of tabulated points, at steps of 0.05, so n = 3 stands for
        // 0.10. Each line starts with 6 characters and takes nine values of 8, which makes 78; a
        // tenth would pass 80, so both lines are written and started anew. They are flushed as a
        // pair to keep each value under its abscissa.
        for (int n = 1; n <= kind; ++n) {
          if (stol.size() + 8 > 80) {
            put(stol);
            put(f);
            stol = " stol ";
            f = "  f   ";
          }
          stol += fixed(0.05f * static_cast<float>(n - 1), 8, 2);
          f += fixed(atomy.FFBasic(n, t, kp), 8, 3);
        }
        put(stol);
        put(f);
        put(";");
      }
    } else if (rad == 2) {
      put(" " + sym + fixed(atomy.FFn(t, kp), 8, 3) + " International_Tables_Vol_C");
    }
  }
  put("");
}

// The items that name the programs of the data reduction, refinement and publication.
void programreference() {
  questionitem(2, 8);
  questionitem(1, 8);
  if (baskeys.PowderData == 0) {
    const int d = m94info.difcode;
    if (d == 2 || d == 3 || d == 8) nextlinetext(3, 8, ProgramReference);
    else questionitem(3, 8);
  }
  questionitem(7, 8);
  nextlinetext(6, 8, ProgramReference);
  questionitem(4, 8);
  nextlinetext(5, 8, ProgramReference);
}

std::string signedvalue(float v, float su, int dec) {
  std::string t;
  roundesd(t, v, su, dec, 1, 0);
  return std::string(usedpart(t));
}

// The disorder parts of the structure's atoms, read when the atom loop begins.
DisorderParts disorder;

// The atom-site row of slot i with the occupancy occ; aniso is set for an anisotropic atom.
std::string siterow(int i, float occ, bool& aniso) {
  const int kp = metrics.KPhase;
  const int g = (3 - symm.ICentro) * symm.NLattVec * symm.NSymm;
  // A part number below 1 is read as part 1, since it serves as an index in the calls below.
  const int part = std::max(1, cm4.AtPart(i));
  std::string row = "  " + cifword(usedpart(cm4.Atom(i))) + " " +
                    cifword(usedpart(atomy.AtTypeName(std::max(1, cm4.AtType(i)), kp)));
  for (int x = 1; x <= 3; ++x) row += " " + signedvalue(cm4.AtX(x, i), csm4.sAtX(x, i), 6);
  float u = 0.f, su = 0.f;
  if (cm4.AdpType(i) <= 1) {
    // An isotropic atom stores B = 8 pi^2 U in its first displacement parameter, so B = 2.0 is
    // written as U = 0.0253. Anisotropic atoms go through boueq, which fills the equivalent value
    // and its s.u. instead.
    u = cm4.Beta(1, i) / kEightPiSqF;
    su = csm4.sBeta(1, i) / kEightPiSqF;
    row += " Uiso";
  } else {
    boueq(&cm4.Beta(1, i), &csm4.sBeta(1, i), 0, u, su, part);
    row += " Uani";
    // The flag is set here but not cleared for isotropic atoms, so after a whole loop it tells the
    // caller whether the second loop is needed at all.
    aniso = true;
  }
  row += " " + signedvalue(u, su, 4);
  float x[6] = {cm4.AtX(1, i), cm4.AtX(2, i), cm4.AtX(3, i), 0.f, 0.f, 0.f};
  int m = 1;
  specpos(x, part, 0.1f, m);
  m = std::max(1, m);
  // g counts the operators with centring and inversion, m those that leave the site in place;
  // their quotient is the multiplicity. ICentro 1, two centring vectors and NSymm 4 give g = 16,
  // and a site of order 2 is written with 8.
  row += " " + std::to_string(g / m);
  float o = 0.f, so = 0.f;
  // siteoccupancy reads the occupancy from the shared block, so the merged value is placed there
  // for one call. The old value must be back before the function returns, as the model would
  // otherwise keep the sum.
  const float keep = cm4.Ai(i);
  cm4.Ai(i) = occ;  // the merged sum, for the row only
  siteoccupancy(i, m, o, so);
  cm4.Ai(i) = keep;
  std::string t;
  roundesd(t, o, so, 4, 0, 0);
  // Group 0 means that the atom belongs to no disorder part and is written as a point. The list
  // has to be read before the first row, which both atom loops do just ahead of their header.
  const int group = disorderpart(disorder, std::string(usedpart(cm4.Atom(i))));
  row += " " + std::string(usedpart(t)) + " d . . " + (group != 0 ? std::to_string(group) : std::string("."));
  fedeltwospaces(row);
  return row;
}

// The row of the anisotropic displacement parameters of slot i as U.
std::string anisorow(int i) {
  const int kp = metrics.KPhase, part = std::max(1, cm4.AtPart(i));
  std::string row = " " + cifword(usedpart(cm4.Atom(i))) + " " +
                    cifword(usedpart(atomy.AtTypeName(std::max(1, cm4.AtType(i)), kp)));
  for (int k = 1; k <= 6; ++k) {
    // The stored coefficients are beta values; dividing each one and its s.u. by the factor of its
    // component and composite part gives U.
    const float f = metrics.UToBetaFactor(k, part, kp);
    row += " " + signedvalue(cm4.Beta(k, i) / f, csm4.sBeta(k, i) / f, 6);
  }
  fedeltwospaces(row);
  return row;
}

// These thirteen keys stand in the order in which siterow appends its values, from the label to
// the disorder group. A change to either one needs the same change in the other.
void siteheader() {
  loopheader({{33, 1}, {46, 1}, {30, 1}, {31, 1}, {32, 1}, {1, 1}, {48, 1}, {44, 1}, {41, 1}, {21, 1}, {42, 1}, {28, 1}, {29, 1}});
}
// Eight keys for the eight values of anisorow: label, type and six components.
void anisoheader() {
  put("");
  loopheader({{8, 1}, {10, 1}, {11, 1}, {14, 1}, {16, 1}, {12, 1}, {13, 1}, {15, 1}});
}

}  // namespace

// The file on M40Unit at its first atom record: rewound and its first five lines passed over.
void firstfileatom() {
  unitrewind(units.M40Unit);
  std::string line;
  for (int n = 0; n < 5; ++n) unitreadrecord(units.M40Unit, line);
}

// The next atom of the file on M40Unit into the scratch slot s, without s.u.; false at the end
// of the file or at a record that cannot be read.
bool readfileatom(int s) {
  std::string name;
  int type = 0, order = 0;
  float a = 0.f, x[3] = {0.f, 0.f, 0.f}, adp[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  // Both records are read into local variables, and the slot is filled only after everything has
  // been read. A failed read thus leaves the previous atom in the slot, and callers must stop at
  // false instead of using it again.
  if (unitread(units.M40Unit, "(a8,2i3,4x,4f9.6)", {recstr(name, 8), type, order, a, x[0], x[1], x[2]}) != RecOk) return false;
  if (unitread(units.M40Unit, "(6f9.6)", {recarrin(adp, 6)}) != RecOk) return false;
  // Anharmonic tensors of orders 3 to 6 (10, 15, 21, 28 coefficients, six a record) are passed over.
  std::string skip;
  // The count of records per order is the number of coefficients divided by six and rounded up:
  // order 3 has 10 coefficients in 2 records, order 4 has 15 in 3, order 5 has 21 in 4 and order 6
  // has 28 in 5. Without this skip the next atom would be read from the middle of a tensor.
  for (int k = 3; k <= order && k <= 6; ++k)
    for (int rec = 0; rec < ((k + 1) * (k + 2) / 2 + 5) / 6; ++rec)
      if (unitreadrecord(units.M40Unit, skip) != UnitOk) return false;
  cm4.Atom(s) = tofield(name, 8);
  cm4.AtType(s) = type;
  cm4.AdpType(s) = order;
  cm4.Ai(s) = a;
  cm4.AtPart(s) = 1;
  cm4.AtPhase(s) = metrics.KPhase;
  // Leftover wave counts or crenel flags of the slot would make siteoccupancy apply a modulation
  // that the atom does not have, so they are reset for each atom.
  for (int kind = 1; kind <= MaxModKind; ++kind) cm4.NWave(s, kind) = cm4.ModFun(s, kind) = 0;
  csm4.sAi(s) = 0.f;
  for (int k = 1; k <= 3; ++k) {
    cm4.AtX(k, s) = x[k - 1];
    csm4.sAtX(k, s) = 0.f;
  }
  for (int k = 1; k <= 6; ++k) {
    cm4.Beta(k, s) = adp[k - 1];
    csm4.sBeta(k, s) = 0.f;
  }
  return true;
}

namespace {

// The atom loops of the basic CIF read from the structure-parameter file that the caller
// keeps open: no s.u., no merging; the loops end at the end of the file.
void fileatomsites() {
  // All atoms pass through one scratch slot, so nothing but the names is kept and the file is read
  // again for each purpose: names for the disorder parts, then the site rows, then the anisotropic
  // rows. NAtInd bounds every pass, because other records may follow the atoms. M40Unit must
  // already be open.
  const int s = MaxAtom;
  bool aniso = false;
  std::vector<std::string> names;
  firstfileatom();
  for (int n = 1; n <= cm4.NAtInd && readfileatom(s); ++n) names.emplace_back(usedpart(cm4.Atom(s)));
  disorder = readdisorderparts(std::string(usedpart(file.StructureName)), &names);
  siteheader();
  firstfileatom();
  for (int n = 1; n <= cm4.NAtInd && readfileatom(s); ++n) put(siterow(s, cm4.Ai(s), aniso));
  if (!aniso) return;
  anisoheader();
  firstfileatom();
  for (int n = 1; n <= cm4.NAtInd && readfileatom(s); ++n)
    if (cm4.AdpType(s) >= 2) put(anisorow(s));
}

// The atom-site loop and the loop of anisotropic displacement parameters; the use flags and
// the name width stay in r for the modulation loops.
void atomsites(CifRun& r) {
  if (r.mode1) {
    fileatomsites();
    return;
  }
  const int kp = metrics.KPhase;
  std::vector<int> atoms;
  // An atom that the refinement disabled (its occupancy set to 0) is no site, and no atom on
  // its site takes its name or its displacement parameters through the merging below.
  for (int i = 1; i <= cm4.NAtInd; ++i)
    if ((cm4.AtPhase(i) == kp || cm4.AtPhase(i) == 0) && cm4.Ai(i) > 0.f) atoms.push_back(i);
  // Merging sums on local copies; the model keeps its occupancies.
  std::vector<float> occ(atoms.size());
  std::vector<bool> used(atoms.size(), true);
  for (std::size_t a = 0; a < atoms.size(); ++a) occ[a] = cm4.Ai(atoms[a]);
  // The first atom of a site collects the occupancies of all later ones identical to it within
  // 0.001: atoms with 0.3 and 0.2 give one row with 0.5 under the first name. A merged atom is
  // marked unused and skipped when its own turn comes.
  for (std::size_t a = 0; a < atoms.size(); ++a) {
    if (!used[a]) continue;
    for (std::size_t b = a + 1; b < atoms.size(); ++b)
      if (used[b] && identicalatoms(atoms[a], atoms[b], 0.001f)) {
        occ[a] += occ[b];
        used[b] = false;
      }
    units.ErrFlag = 0;
    if (occ[a] <= 0.f) used[a] = false;
  }
  // used counts positions in atoms, while r.used is indexed by the atom number itself, from 1. The
  // extra element lets NAtInd be a valid index and leaves element 0 unused.
  r.used.assign(static_cast<std::size_t>(cm4.NAtInd + 1), false);
  r.namewidth = 0;
  for (std::size_t a = 0; a < atoms.size(); ++a)
    if (used[a]) {
      r.used[static_cast<std::size_t>(atoms[a])] = true;
      r.namewidth = std::max(r.namewidth, idel(cm4.Atom(atoms[a])) + 4);
    }
  std::vector<std::string> names;
  // The names cover every atom up to NAtInd, also those of other phases and disabled ones, not
  // just the rows that will be written.
  for (int i = 1; i <= cm4.NAtInd; ++i) names.emplace_back(usedpart(cm4.Atom(i)));
  disorder = readdisorderparts(std::string(usedpart(file.StructureName)), &names);
  siteheader();
  bool aniso = false;
  for (std::size_t a = 0; a < atoms.size(); ++a)
    if (used[a]) put(siterow(atoms[a], occ[a], aniso));
  if (!aniso) return;
  anisoheader();
  for (std::size_t a = 0; a < atoms.size(); ++a)
    if (used[a] && cm4.AdpType(atoms[a]) >= 2) put(anisorow(atoms[a]));
}

// True when the structure's last refinement listing says that the run ended in an Error: its
// model was left as it was before the run.
bool refinementfailed(const std::string& structure) {
  // Both phrases must stand on the same line of the listing. Without a listing the stream yields
  // no line and the answer is false, so a structure that was not refined raises no question.
  std::ifstream in(structure + ".ref");
  for (std::string l; std::getline(in, l);)
    if (l.rfind("The refinement ended in ", 0) == 0 && l.find(" with an Error") != std::string::npos) return true;
  return false;
}

// Checks, files and the whole CIF; false when nothing was to be kept.
bool cifbody(CifRun& r, const std::string& output) {
  // The key names come first because every item written later looks its name up in them. From here
  // on each early return leaves the units as they are; both callers run endofrun afterwards to
  // close them.
  nacticifkeys(cifkeys.names(), cifkeys.flags(), 0, CifKeyLen);
  if (units.ErrFlag != 0) return false;
  const std::string smr = std::string(usedpart(file.StructureName)) + ".smr";
  r.summary = existfile(smr);
  if (r.summary) {
    openfile(SummaryUnit, smr, "formatted", "old");
    if (units.ErrFlag != 0) return false;
  }
  const bool powder = baskeys.PowderData != 0;
  std::string missing;
  if (!r.basic) missing = cifmissingcomponents(r.summary ? SummaryUnit : 0, powder);
  if (!missing.empty()) {
    velka(missing);
    const int col = std::max(1, (33 - static_cast<int>(missing.size())) / 2 + 1);
    infow.NInfo = 4;
    infow.TextInfo(1) = "             WARNING";
    infow.TextInfo(2) = "Information from the program(s) :";
    infow.TextInfo(3) = std::string(static_cast<std::size_t>(col - 1), ' ') + missing;
    infow.TextInfo(4) = "  is not present or complete!!!";
    if (!feyesnoheader(-1.f, -1.f, "Do you want to continue anyhow?", 0)) return false;
  }
  if (!r.basic && refinementfailed(std::string(usedpart(file.StructureName)))) {
    infow.NInfo = 3;
    infow.TextInfo(1) = "             WARNING";
    infow.TextInfo(2) = "The last refinement (" + std::string(usedpart(file.StructureName)) + ".ref) ended in an Error:";
    infow.TextInfo(3) = "the model was not refined, its R factors are not known";
    if (!feyesnoheader(-1.f, -1.f, "Do you want to export the unrefined model anyhow?", 0)) return false;
  }
  if (cm4.NAtAll < 1) {
    infow.NInfo = 2;
    infow.TextInfo(1) = "         WARNING";
    infow.TextInfo(2) = "There are no atoms preset";
    if (!feyesnoheader(-1.f, -1.f, "Do you want to continue anyhow?", 0)) return false;
  }
  if (!r.basic) {
    openfile(CifUnit, output + NewSuffix, "formatted", "unknown");
    if (units.ErrFlag != 0) return false;
    // The reflection companion is opened only if the structure has an .m83 file. The code below
    // therefore asks whether the unit is open before it writes a data block name there.
    if (existfile(std::string(usedpart(file.StructureName)) + ".m83")) {
      openfile(FoFcUnit, fofcname(output) + NewSuffix, "formatted", "unknown");
      if (units.ErrFlag != 0) return false;
    }
    writeciffooter();
    put("data_global");
    put(Separator);
    put("");
    std::string prog = "'Vorn2000 " + std::string(usedpart(framestate.VersionText)) + "'";
    fedeltwospaces(prog);
    inlinetext(3, 4, prog);
    put("");
    globalsections(r);
  }
  put("data_(I)");
  if (!r.basic && unitopened(FoFcUnit)) unitwriterecord(FoFcUnit, "data_(I)");
  // These three keep their order: chemicaldata computes volume, density and their s.u., and
  // celldata prints them.
  chemicaldata(r);
  symmetrydata(r);
  celldata(r);
  if (r.basic) {
    atomtypes();
    if (cm4.NAtInd > 0) atomsites(r);
    return true;
  }
  experimentaldata(r);
  refinementdata(r);
  atomtypes();
  programreference();
  if (cm4.NAtInd > 0) {
    put(Separator);
    writecifheader("# 9. ATOMIC COORDINATES AND DISPLACEMENT PARAMETERS");
    atomsites(r);
    // Has to follow atomsites, which leaves in r the flags of the atoms that got a row.
    modulationdata(r);
    moleculargeometry(r);
  }
  structurefactors(r);
  return true;
}

// Commits or drops the copies of the output and its companion.
void finishcopies(const std::string& output, bool ok) {
  // Must run after endofrun, when the units are closed and the copies complete. The companion may
  // not exist, and a missing copy is passed over, so an older companion file then stays as it was.
  for (const std::string& f : {output, fofcname(output)}) {
    const std::string copy = f + NewSuffix;
    if (!existfile(copy)) continue;
    if (ok) std::rename(copy.c_str(), f.c_str());
    else std::remove(copy.c_str());
  }
}

void endofrun() {
  // Units that were not opened need no check of their own here. For the basic CIF this also closes
  // the CifUnit that makebasiccif found open.
  for (int u : {CifUnit, FoFcUnit, SummaryUnit}) closeifopened(u);
}

}  // namespace

void writeciffooter() {
  put("");
  put(Separator);
}

void writecifheader(const std::string& text) {
  put("");
  put(usedpart(text));
  put("");
}

std::string cifword(std::string_view text) {
  const std::string t(text);
  // A value may stand bare only if it is a single word whose first character has no meaning in
  // CIF. The texts "?" and "." are quoted because they would otherwise be read as unknown and not
  // applicable; C1' is fine, since its quote is not in front.
  const bool plain = !t.empty() && t != "?" && t != "." && t.find_first_of(" \t") == std::string::npos &&
                     std::string_view("_#$'\";[]").find(t[0]) == std::string_view::npos;
  if (plain) return t;
  // A quote may stand inside a quoted value unless a blank follows it.
  if (t.find("' ") == std::string::npos && (t.empty() || t.back() != '\'')) return "'" + t + "'";
  // Reached when single quotes would end the value too early, as with a text such as O 1' that
  // ends in one. An empty text has already returned as '', so back() has a character to look at.
  if (t.find("\" ") == std::string::npos && t.back() != '"') return "\"" + t + "\"";
  // A text that defeats both kinds of quotes becomes a text field. The leading line break puts the
  // semicolon in column 1, where CIF needs it.
  return "\n;" + t + "\n;";
}

std::string cifhallsymbol(const std::string& field) {
  const std::size_t hash = field.find('#');
  const std::string base(usedpart(field.substr(0, hash)));
  // The lattice part is one letter, or two characters with the minus sign of a centrosymmetric
  // group. It is set apart by a blank and the semicolons between generators become blanks:
  // -P2ab;2a turns into -P 2ab 2a.
  const std::size_t lat = !base.empty() && base[0] == '-' ? 2 : 1;
  std::string rest = base.size() > lat ? base.substr(lat) : "";
  std::replace(rest.begin(), rest.end(), ';', ' ');
  std::string hall = base.substr(0, lat) + " " + std::string(usedpart(rest));
  if (hash == std::string::npos) return hall;
  // The origin shift p of the generators is the change of basis (x-p, y-p, z-p), in
  // twelfths when each component is a whole number of them (1/8 is not).
  int n24[3] = {0, 0, 0};
  std::string shift = field.substr(hash + 1);
  std::replace(shift.begin(), shift.end(), ',', ' ');
  std::istringstream in(shift);
  // Components are kept in 24ths with the sign reversed: a shift of 0.25,0.25,0 gives -6, -6, 0,
  // all even, and ends as (-3 -3 0) in twelfths. A component that cannot be read counts as 0.
  for (int& v : n24) {
    double p = 0.;
    in >> p;
    v = -static_cast<int>(std::lround(24. * p));
  }
  if (n24[0] % 2 == 0 && n24[1] % 2 == 0 && n24[2] % 2 == 0)
    return hall + " (" + std::to_string(n24[0] / 2) + " " + std::to_string(n24[1] / 2) + " " + std::to_string(n24[2] / 2) + ")";
  std::string basis;
  for (int i = 0; i < 3; ++i) {
    basis += (i ? "," : "") + std::string(1, "xyz"[i]);
    if (n24[i] == 0) continue;
    // Fractions are reduced by the common divisor: a shift of 0.125 gives -3, the divisor of 3 and
    // 24 is 3, and the text is x-1/8.
    const int g = std::gcd(std::abs(n24[i]), 24);
    basis += (n24[i] > 0 ? "+" : "-") + std::to_string(std::abs(n24[i]) / g) + "/" + std::to_string(24 / g);
  }
  return hall + " (" + basis + ")";
}

std::string fofcname(const std::string& output) {
  const auto dot = output.rfind('.');
  const auto slash = output.find_last_of("/\\");
  // A dot counts as the start of an extension only after the last path separator: a.cif gives
  // a-FoFc.cif, but run.1/a gives run.1/a-FoFc.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return output + "-FoFc";
  return output.substr(0, dot) + "-FoFc" + output.substr(dot);
}

std::string cifmissingcomponents(int unit, bool powder) {
  const std::vector<std::string> all = powder ? std::vector<std::string>{"refine", "dist"}
                                              : std::vector<std::string>{"datred", "makem91", "refine", "fourier", "dist"};
  std::string missing;
  for (const std::string& c : all) {
    bool present = false;
    if (unit > 0) {
      // Each component is looked for from the top, so the order of the sections in the summary
      // does not matter.
      unitrewind(unit);
      // The name is searched with its padding to 8 characters, so dist has to be followed by
      // blanks and a longer word that begins with it does not match. The line is padded as well,
      // so that a name at its end can still be found.
      const std::string word = tofield(c, 8);
      std::string line;
      bool found = false;
      while (unitreadrecord(unit, line) == UnitOk) {
        std::string low = tofield(line, 80);
        mala(low);
        if (low.find(word) != std::string::npos) {
          found = true;
          break;
        }
      }
      // A section that runs into the end of the file before "end" stays missing.
      bool any = false, closed = false;
      // A section counts as present if it is closed and has at least one line without a question
      // mark; one in which every line holds a "?" is reported as missing. When no unit is given,
      // all components are.
      while (found && unitreadrecord(unit, line) == UnitOk) {
        std::string low(usedpart(line));
        mala(low);
        if (low == "end") {
          closed = true;
          break;
        }
        if (low.find('?') == std::string::npos) any = true;
      }
      present = closed && any;
    }
    if (!present) missing += (missing.empty() ? "" : " ") + c;
  }
  // Leaves the summary at its start for whatever reads it next.
  if (unit > 0) unitrewind(unit);
  return missing;
}

std::string ciformula() {
  const int kp = metrics.KPhase;
  std::vector<int> order;
  bool carbon = false;
  for (int t = 1; t <= cabs.NFormula; ++t) {
    order.push_back(t);
    if (usedpart(cabs.FormulaAt(t, kp)) == "C") carbon = true;
  }
  // Hill order: C, H, then the rest alphabetically; without carbon all alphabetically.
  auto key = [&](int t) {
    const std::string s(usedpart(cabs.FormulaAt(t, kp)));
    // The # sorts before all letters, which puts carbon first and hydrogen second: C, Cl, H, O
    // come out as C, H, Cl, O. Without carbon hydrogen takes its alphabetical place.
    if (carbon && s == "C") return std::string("#1");
    if (carbon && s == "H") return std::string("#2");
    return s;
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
  std::string formula;
  for (int t : order) {
    std::string count;
    roundesd(count, cabs.FormulaCount(t, kp), 0.f, 6, 0, 1);
    formula += (formula.empty() ? "'" : " ") + std::string(usedpart(cabs.FormulaAt(t, kp))) + std::string(usedpart(count));
  }
  return formula + "'";
}

float cifvolumesu() {
  const int kp = metrics.KPhase;
  const float a = metrics.CellDir(1, 1, kp), b = metrics.CellDir(2, 1, kp), c = metrics.CellDir(3, 1, kp);
  const float V = metrics.CellVolume(1, kp);
  // Lengths and volume are divisors below, so a cell that is not set gives an s.u. of 0.
  if (a <= 0.f || b <= 0.f || c <= 0.f || V <= 0.f) return 0.f;
  // The squared ratio equals the expression under the root in the volume formula, so it need not
  // be computed again from the cosines. rel then collects squared relative errors, treating the
  // six parameters as independent: edges of 10 with s.u. 0.001 and right angles give 1000 x
  // sqrt(3e-8), about 0.17.
  const double F = std::pow(V / (a * b * c), 2.0);
  double rel = 0.;
  for (int i = 0; i < 3; ++i) rel += std::pow(metrics.CellEsd(i + 1, kp) / metrics.CellDir(i + 1, 1, kp), 2.0);
  // d(V^2)/d(phi) of V = abc sqrt(1 - cos^2 a - cos^2 b - cos^2 g + 2 cos a cos b cos g)
  for (int i = 0; i < 3; ++i) {
    const double phi = metrics.CellDir(4 + i, 1, kp) * kToRad;
    const double p1 = metrics.CellDir(4 + (i + 1) % 3, 1, kp) * kToRad, p2 = metrics.CellDir(4 + (i + 2) % 3, 1, kp) * kToRad;
    // This is the relative change of V for one angle, with its s.u. turned from degrees into
    // radians. The sign is lost in the square. At three right angles the bracket is zero, so the
    // errors of the angles then add nothing.
    rel += std::pow(kToRad * metrics.CellEsd(4 + i, kp) * std::sin(phi) * (std::cos(p1) * std::cos(p2) - std::cos(phi)) / F, 2.0);
  }
  return static_cast<float>(V * std::sqrt(rel));
}

void codesymcif(int Op, int Half, int Cent, std::string& Text) {
  const int kp = metrics.KPhase, nd = modul.NDim;
  // The arrays hold up to six dimensions, 36 = 6 x 6 matrix elements, so NDim must not exceed 6.
  float rot[36], t[6], y[6];
  for (int e = 0; e < nd * nd; ++e) rot[e] = (Half == 2 ? -1.f : 1.f) * symm.SymmRot(e + 1, Op, 1, kp);
  for (int i = 0; i < nd; ++i) t[i] = symm.SymmTrans(i + 1, Op, 1, kp) + symm.CentrVec(i + 1, Cent, 1, kp);
  od0do1(t, y, nd);
  std::string comps[6];
  codesym(rot, y, comps, 0, 15);
  Text.clear();
  for (int i = 0; i < nd; ++i) {
    std::string s = comps[i];
    // Blanks are removed from each component and commas put between them, which leaves the
    // operator as one unbroken word that needs no quotes in the loop.
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    Text += (i ? "," : "") + s;
  }
}

void makefinalcif() {
  if (units.ExistM(6) != 0) {
    iom94(0);
    iom50(0, 0);
  }
  std::string out = tofield(std::string(usedpart(file.StructureName)) + ".cif", 256);
  int ich = 0;
  fefilemanager("Select the CIF file", out, "*.cif", 0, 1, ich);
  const std::string chosen(usedpart(out));
  // A cancelled dialog or an empty name ends the command before anything is written, and so does a
  // refusal to overwrite.
  if (ich != 0 || chosen.empty()) return;
  if (existfile(chosen) && !feyesno(-1.f, -1.f, "The file \"" + chosen + "\" already exists, rewrite it?", 0)) return;
  // The CIF goes to copies that replace the old files only when the run succeeds.
  CifRun r;
  const bool ok = cifbody(r, chosen);
  endofrun();
  // Success needs both a completed cifbody and a clear error flag, because an error in one of the
  // later sections does not change the return value. Otherwise the copies are removed and the old
  // files remain.
  finishcopies(chosen, ok && units.ErrFlag == 0);
}

// Needs CifUnit open on entry, and for Mode 1 also the parameter file on M40Unit. The result of
// cifbody is not passed on, so a caller can learn of an error only from units.ErrFlag; no copies
// are made and nothing is renamed.
void makebasiccif(int Mode) {
  CifRun r;
  r.basic = true;
  r.mode1 = Mode == 1;
  cifbody(r, "");
  endofrun();
}

}  // namespace vorn
