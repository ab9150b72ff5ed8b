// The driver of .m50: the file choice, and the writer.
#include "files/m50/iom50.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "crystal/basic.h"
#include "crystal/scattering/generref.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/setmet.h"
#include "files/m50/m50reader.h"
#include "files/m50/meze.h"
#include "files/m50/setbasic.h"
#include "files/records/valuetoowide.h"
#include "files/records/writelabeledrecord.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fetmpfiles.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/files/writefailure.h"
#include "platform/files/structurenames.h"
#include "platform/blocks/title.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn {

// Declared ahead of the unnamed namespace; inside it the same line would declare a different
// function, local to this source.
void m50read(int unit, int listing, const std::string& sidebase);

namespace {

constexpr int M50Unit = 50;

std::string formatted(std::string_view format, std::initializer_list<RecOut> items) {
  std::string s;
  recwrite(format, items, s);
  return s;
}

// Records of one write; the first failure is remembered.
struct Out {
  int unit = M50Unit;
  bool ok = true;
  void put(std::string_view rec) {
    // Once ok is false nothing more is written, so the writers below can call on without testing
    // each record.
    if (ok && unitwriterecord(unit, rec) != UnitOk) ok = false;
  }
  void labeled(std::string_view label, std::string_view text) {
    if (!ok) return;
    int pos = 0;
    // writelabeledrecord reports through ErrFlag. The flag is cleared first so that an earlier
    // error is not taken for a failure of this record, and is put back afterwards; the failure
    // itself lives on in ok.
    const int before = units.ErrFlag;
    units.ErrFlag = 0;
    writelabeledrecord(unit, label, text, pos);
    if (units.ErrFlag != 0) ok = false;
    units.ErrFlag = before;
  }
  void values(std::string_view format, std::initializer_list<RecOut> items) {
    if (ok && unitwrite(unit, format, items) != RecOk) ok = false;
  }
  // The first value too wide for its field ends the write; names[i] or name and i + 1 name it.
  bool toowide = false;
  int phase = 0;  // the phase being written, 0 outside the phases
  std::string owner, parameter, field;
  float value = 0.f;
  // Belongs before the record that holds the values, as it stops that record by clearing ok. The
  // index i counts from 1: the second of three "qi" values is named "qi 2", a single value just
  // "lambda", and the fourth cell value "alpha" through names.
  void check(std::string_view name, std::string_view f, const float* v, int n, const char* const* names = nullptr) {
    if (!ok) return;
    const int i = valuesoverflow(f, v, n);
    if (i == 0) return;
    ok = false;
    toowide = true;
    owner = metrics.NPhase > 1 && phase >= 1 ? "phase " + std::string(usedpart(metrics.PhaseName(phase))) : "";
    parameter = names != nullptr ? std::string(names[i - 1])
                                 : n > 1 ? std::string(name) + " " + std::to_string(i) : std::string(name);
    field = f;
    value = v[i - 1];
  }
};

const char* const CellNames[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
const char* const EsdNames[6] = {"s.u. of a", "s.u. of b", "s.u. of c", "s.u. of alpha", "s.u. of beta", "s.u. of gamma"};

// Six cell values in fields of the layout's width, each with the fewest decimals from the
// layout's up to six that read back as the value held (5.43096 keeps its fifth decimal).
std::string cellvalues(const float* v, int width, int decimals) {
  std::string text;
  for (int i = 0; i < 6; ++i) {
    int d = decimals;
    char b[32];
    for (;; ++d) {
      std::snprintf(b, sizeof b, "%*.*f", width, d, static_cast<double>(v[i]));
      // strtof gives a float, so the comparison is at the precision of the value held: 90 stops at
      // the decimals of the layout, and six decimals end the search in any case.
      if (d >= 6 || std::strtof(b, nullptr) == v[i]) break;
    }
    // No negative zero: a value that rounds to zero is written as zero.
    if (std::strtod(b, nullptr) == 0.) std::snprintf(b, sizeof b, "%*.*f", width, d, 0.);
    text += b;
  }
  return text;
}

// Brings KPhaseBasic into 1..NPhase before use, since the number of phases may have changed under
// it.
void restorebasic() {
  int p = metrics.KPhaseBasic;
  if (p < 1) p = 1;
  if (p > metrics.NPhase) p = metrics.NPhase;
  restorephase(p);
}

// The first operator of every phase must be the identity, x y z or x1 .. xn.
bool firstoperatorsidentity() {
  for (int p = 1; p <= metrics.NPhase; ++p) {
    // A phase without operators has nothing to compare and passes.
    if (symm.NSymmPhase(p) < 1) continue;
    const int nd = modul.NDimPhase(p);
    for (int i = 1; i <= nd; ++i) {
      // In three dimensions the texts are x, y, z; in four they are x1 to x4.
      const std::string want = nd == 3 ? std::string(1, "xyz"[i - 1]) : "x" + std::to_string(i);
      if (!eqigcase(symm.SymmText(i, 1, 1, p), want)) return false;
    }
  }
  return true;
}

// Loads phase p into the shared blocks and writes from there. Some values are tidied on the way,
// so the phase is saved again at the end; without that the next restorephase would bring the old
// ones back.
void writephase(Out& o, int p) {
  restorephase(p);
  o.phase = p;
  const bool powder = baskeys.PowderData != 0;
  if (metrics.NPhase > 1) {
    o.put(std::string(60, '-'));
    o.put("phase " + std::string(usedpart(metrics.PhaseName(p))));
  }
  // A first cell length of 0.1 or less stands for a phase without a cell, and its cell lines are
  // left out.
  if (metrics.CellDir(1, 1, p) > 0.1f) {
    // Width and decimals have to agree with the field text below, because check judges by that
    // text while cellvalues writes by the numbers.
    const int width = powder ? 12 : 11, decimals = powder ? 6 : 4;
    const char* field = powder ? "f12.6" : "f11.4";
    o.check("cell", field, &metrics.CellDir(1, 1, p), 6, CellNames);
    o.check("cell", field, &metrics.CellEsd(1, p), 6, EsdNames);
    o.labeled("cell", cellvalues(&metrics.CellDir(1, 1, p), width, decimals));
    o.labeled("esdcell", cellvalues(&metrics.CellEsd(1, p), width, decimals));
  }
  const int nd = modul.NDim;
  if (nd > 3) {
    o.labeled("ndim", formatted("(i1,' ncomp ',i1)", {nd, comp.NComp}));
    for (int k = 1; k <= modul.NDimI; ++k) {
      float qi[3];
      for (int i = 1; i <= 3; ++i) {
        // A rational part without a vector component is a leftover of an edit.
        if (std::fabs(modul.QRational(i, k, p)) > 0.0001f && std::fabs(modul.QVec(i, k, 1, p)) < 0.0001f)
          modul.QRational(i, k, p) = 0.f;
        // On file the vector is split in two: a component 0.5 with rational part 0.5 gives qi 0
        // and qr 0.5. The leftover has to be cleared before this subtraction, or it would turn up
        // in qi with its sign reversed.
        qi[i - 1] = modul.QVec(i, k, 1, p) - modul.QRational(i, k, p);
      }
      o.check("qi", "f11.6", qi, 3);
      o.check("qr", "f11.6", &modul.QRational(1, k, p), 3);
      o.labeled("qi", formatted("(3f11.6)", {recarr(qi, 3)}));
      o.labeled("qr", formatted("(3f11.6)", {recarr(&modul.QRational(1, k, p), 3)}));
    }
    for (int part = 2; part <= comp.NComp; ++part) {
      o.put("wmatrix");
      for (int i = 1; i <= nd; ++i) {
        int row[6];
        // WMat is stored by columns with nd as the stride: for nd 4, row 2 of column 3 is element
        // 2 + 2 * 4 = 10. The elements are rounded to whole numbers for the i4 fields.
        for (int j = 1; j <= nd; ++j) row[j - 1] = static_cast<int>(std::lround(comp.WMat(i + (j - 1) * nd, part, p)));
        o.values("(18i4)", {recarr(row, nd)});
      }
    }
  }
  if (symm.NSymm > 0) {
    std::string symbol(usedpart(symm.GroupSymbol));
    // The placeholder keeps three words on the line, so that the number and the crystal system do
    // not move up into the place of the symbol.
    if (symbol.empty()) symbol = "???";
    o.labeled("spgroup", symbol + " " + std::to_string(symm.SpaceGroupNumber) + " " + std::to_string(symm.CrSystem));
    if (symm.ZeroShift(p) == 0) o.labeled("sgshift", formatted("(6f10.6)", {recarr(&symm.OriginShift(1, p), nd)}));
    if (symm.ICentro == 1) o.put("centro");
    o.labeled("lattice", usedpart(symm.LatticeSymbol));
    // For the symbol X the centring vectors are listed one by one; for other symbols the lattice
    // line stands alone.
    if (eqigcase(symm.LatticeSymbol, "X"))
      for (int v = 1; v <= symm.NLattVec; ++v)
        o.labeled("lattvec", formatted("(6f10.6)", {recarr(&symm.CentrVec(1, v, 1, p), nd)}));
    for (int n = 1; n <= symm.NSymm; ++n) {
      std::string text;
      for (int i = 1; i <= nd; ++i) {
        if (i > 1) text += ' ';
        text += usedpart(symm.SymmText(i, n, 1, p));
      }
      o.labeled("symmetry", text);
    }
  }
  o.labeled("unitsnumb", formatted("(i5)", {cabs.NUnits}));
  if (idel(cabs.Formula) > 0) o.labeled("chemform", cabs.Formula);
  // This routine gets the bare unit and knows nothing of ok, so the test has to be made here.
  if (o.ok) m50writeatomtypes(o.unit);
  if (commen.ICommen > 0 && modul.NDimI >= 1) {
    o.labeled("commen", formatted("(18i4)", {recarr(&commen.NCommen(1, 1, p), 3)}));
    o.labeled("tzero", formatted("(3f10.6)", {recarr(&commen.TZero(1, 1, p), modul.NDimI)}));
  } else {
    // A phase that is not written as commensurate is also cleared in memory, and savephase below
    // keeps that.
    commen.ICommen = 0;
    for (int i = 1; i <= 3; ++i) commen.TZero(i, 1, p) = 0.f;
  }
  // Back to 0, so that a value refused later is not blamed on this phase.
  o.phase = 0;
  savephase();
}

// Five decimals, or six when the fifth would cut a digit of the wavelength (Cu Ka1 1.540562).
std::string lambdalayout(float lambda) {
  const double v = lambda;
  // For 1.540562 five decimals give 1.54056, off by 0.000002, so six are used. For 0.71073 only
  // float rounding is left, far below the bound, and five are enough.
  return std::fabs(std::round(v * 1.e5) / 1.e5 - v) > 5.e-7 ? "f11.6" : "f11.5";
}

void writerecords(Out& o) {
  // With the six characters of "title " a title of 74 fills 80 columns.
  o.put("title " + std::string(usedpart(title.StructureTitle.substr(0, 74))));
  for (int i = 1; i <= atomy.NRad; ++i) {
    o.check("lambda", lambdalayout(atomy.Lambda(i)), &atomy.Lambda(i), 1);
    std::string text = formatted("(" + lambdalayout(atomy.Lambda(i)) + ",' radtype ',i1,' lpfactor ',i1)",
                                 {atomy.Lambda(i), atomy.RadType(i), atomy.LpFactorRad(i)});
    if (atomy.RadType(i) == 1) text += formatted("(' monangle',f10.3)", {atomy.MonAngleRad(i)});
    o.labeled("lambda", text);
  }
  const int last = atomy.NRad;
  if (last >= 1 && atomy.NAlpha(last) > 1)
    o.labeled("nalpha", formatted("(i1,' kalpha1',f10.6,' kalpha2',f10.6,' kalphar',f10.6)",
                                  {atomy.NAlpha(last), atomy.KAlpha1Rad(last), atomy.KAlpha2Rad(last),
                                   atomy.KAlphaR(last)}));
  if (atomy.NRad > 0) o.check("datcolltemp", "f11.4", &atomy.DatCollTemp, 1);
  if (atomy.NRad > 0) o.labeled("datcolltemp", formatted("(f11.4)", {atomy.DatCollTemp}));
  if (atomy.RefOfAnom != 0) o.put("refofanom");
  for (int p = 1; p <= metrics.NPhase; ++p) writephase(o, p);
  if (metrics.NPhase > 1) o.put(std::string(40, '-'));
  // Reflection count and limits are written for data other than powder only.
  if (meze.NoOfRef > 0 && baskeys.PowderData == 0) {
    o.labeled("noofref", formatted("(i7)", {meze.NoOfRef}));
    o.labeled("slimits", formatted("(8f9.6)", {recarr(meze.SLimits.data(), 8)}));
    o.labeled("flimits", formatted("(8f10.1)", {recarr(meze.FLimits.data(), 8)}));
  }
  if (twin.NTwin > 1) {
    o.labeled("twin", std::to_string(twin.NTwin));
    // The list starts at the second domain, so the matrix of the first is not on file. Each record
    // is one row of the matrix.
    for (int d = 2; d <= twin.NTwin; ++d)
      for (int i = 1; i <= 3; ++i)
        o.values("(6f11.4)", {twin.RTw(i, 1, d), twin.RTw(i, 2, d), twin.RTw(i, 3, d)});
    if (metrics.NPhase > 1) {
      std::string text;
      // Unlike the matrices, the phase numbers include the first domain.
      for (int d = 1; d <= twin.NTwin; ++d) text += formatted("(i4)", {twin.KPhaseTwin(d)});
      o.labeled("phasetwin", text);
    }
  }
  if (baskeys.PowderData != 0) o.put(baskeys.TimeOfFlight != 0 ? "powder timeofflight" : "powder");
  if (baskeys.MultipoleModel != 0) {
    o.put("densities");
    if (baskeys.AllowCvf != 0) o.put("allowcvf");
    o.labeled("wavefile", usedpart(baskeys.WaveFile));
  }
  o.put("end");
  o.put(std::string(79, '*'));
}

// Writes the structure's own file as a copy beside it and renames the copy at the end, so a
// failure on the way leaves the previous .m50 as it was. When the caller has unit 50 open on
// another file, the records go straight into that unit, which is neither closed nor renamed here.
void m50write(bool opened, const std::string& own, const std::string& sidebase) {
  // The current phase may hold changes that are only in the shared blocks; the restorephase calls
  // of the writer would overwrite them.
  savephase();
  if (!firstoperatorsidentity()) {
    fechybne(-1.f, -1.f, "The first space group operator is not identity.", "Please contact authors.", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  const std::string copy = own + ".tmp";
  if (!opened) {
    openfile(M50Unit, copy, "formatted", "unknown");
    if (units.ErrFlag != 0) return;
    fetmpfilesadd(copy);
  }
  Out o;
  writerecords(o);
  if (o.ok) {
    l51tom50(M50Unit, sidebase);
    if (units.ErrFlag != 0) o.ok = false;
  }
  if (!opened) {
    // Closing can still fail while the last buffered records go out, so its result is tested
    // before the copy may replace the old file.
    if (unitclose(M50Unit) != UnitOk) o.ok = false;
    if (o.ok && std::rename(copy.c_str(), own.c_str()) != 0) o.ok = false;
    if (!o.ok) std::remove(copy.c_str());
    fetmpfilesclear(copy);
  }
  if (!o.ok) {
    // The message names the file the user knows: the structure's own, or the one on the open unit.
    // The reason is asked for the file actually written, which is the copy in the first case.
    std::string name = own, form;
    if (opened) unitinquire(M50Unit, name, form);
    if (o.toowide)
      valuetoowide("M50", o.owner, o.parameter, o.value, o.field, 0);
    else
      fechybne(-1.f, -1.f, "the file \"" + std::string(usedpart(name)) + "\" could not be written",
               writefailurereason(opened ? std::string(usedpart(name)) : copy), 0, 2);
    units.ErrFlag = 1;
    return;
  }
  for (int p = 1; p <= metrics.NPhase; ++p) {
    // The same test as in writephase: setmet runs only for phases that have a cell. The loop
    // leaves the last of them current, which iom50 puts right afterwards.
    if (metrics.CellDir(1, 1, p) <= 0.1f) continue;
    restorephase(p);
    setmet(0);
  }
  // From now on a reading call of iom50 goes on to open the file instead of returning early.
  units.ExistM(3) = 1;
}

// The side file's base: the open file's name up to the first "." of its last part.
std::string basename(const std::string& name) {
  // The search for the dot starts after the last slash, so a dot in a directory name does not
  // count: "run.1/abc.new.m50" gives "run.1/abc".
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The reflection generator re-reads the basic data after its supercell change.
const bool generrefHooked = (generrefhooks.iom50 = iom50, true);

}  // namespace

// k 0 reads, any other value writes, and on every way out the basic phase is made current again.
// The unit is closed after reading only when it was opened here.
void iom50(int k, int listing) {
  const std::string base = structurebase();
  const std::string own = base + ".m50";
  units.ErrFlag = 0;  // the result of this call
  bool opened = false;
  std::string sidebase = base;
  // Unit 50 open on the structure's own file does not count as opened by the caller; only another
  // file does, and then the side file takes its base from that name.
  if (unitopened(M50Unit) && unitofname(own) != M50Unit) {
    std::string name, form;
    unitinquire(M50Unit, name, form);
    opened = true;
    sidebase = basename(std::string(usedpart(name)));
  }
  if (k != 0) {
    m50write(opened, own, sidebase);
    restorebasic();
    return;
  }
  // Comes before the look for the file, so it takes effect even when there is no .m50 to read.
  setbasicm50();
  if (!opened) {
    if (units.ExistM(3) == 0) {
      restorebasic();
      return;
    }
    openfile(M50Unit, own, "formatted", "old");
    if (units.ErrFlag != 0) {
      restorebasic();
      return;
    }
  } else {
    // The caller may have left the unit at any record, while the reading has to begin at the
    // first.
    unitrewind(M50Unit);
  }
  m50read(M50Unit, listing, sidebase);
  if (!opened) closeifopened(M50Unit);
  restorebasic();
}

}  // namespace vorn
