/*
 * Imports a structure from XD files. The dialog supplies three names. The master file, then the
 * parameter file, fill the shared model blocks, completion writes .m40, .m50 and the refine
 * commands, and the reflections come last. One XdImport object goes through all readers with the
 * open unit, the current record and its number for messages. Failure travels as a false return and
 * ends with units.ErrFlag at 1. The files kept before the reset are then restored.
 */
#include <cmath>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/symmetry/ctilatt.h"
#include "crystal/symmetry/ctisym.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/scattering/formula.h"
#include "crystal/model/scal.h"
#include "crystal/metrics/setmet.h"
#include "dist/disorderparts.h"
#include "exchange/importsymmetry.h"
#include "exchange/xdimport.h"
#include "exchange/zshelxe.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/records/structurebackup.h"
#include "files/reflfiles/tubelines.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/files/structurenames.h"
#include "crystal/model/symm.h"
#include "platform/blocks/title.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/files/fequestfile.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

// The names outlive an import, so the next dialog opens with them already filled in.
XdNames xdnames;
void resetxdnames() { xdnames = XdNames{}; }

// The caller's record sets the length the text is fitted to, 256 if it is empty. At the end of the
// file, or on any other status than UnitOk, end becomes 1 and record keeps its old text.
void readxdrecord(int unit, std::string& record, int& end, int* records) {
  end = 0;
  const std::size_t len = record.empty() ? 256 : record.size();
  std::string r;
  for (;;) {
    if (unitreadrecord(unit, r) != UnitOk) {
      end = 1;
      return;
    }
    // Counted before comments and blank records are skipped, so the number in a message is the
    // record's position in the file.
    if (records != nullptr) ++*records;
    r = tofield(r, static_cast<int>(len));
    skrtni09(r);
    if (r[0] == '!' || idel(r) == 0) continue;
    mala(r);
    record = r;
    return;
  }
}

// Numbering restarts with each file. After a failed open, unit is 0, which stands for no open
// file.
bool XdImport::open(const std::string& name) {
  file = name;
  record = 0;
  unit = nextlogicnumber();
  units.ErrFlag = 0;
  openfile(unit, name, "formatted", "old");
  if (units.ErrFlag == 0) return true;
  unit = 0;
  return false;
}

// Gives 1 for a record of the block, 0 at its "end" and -1 when no record follows: a file that
// stops inside a block is an error, while xdmasterfile takes the same stop as its normal end. On
// return k stands behind the first word.
int XdImport::blockrecord(std::string& first, int& k) {
  if (!next()) {
    readerror();
    return -1;
  }
  k = 0;
  kus(line, k, first);
  first = first.substr(0, 7);
  return first == "end" ? 0 : 1;
}

bool XdImport::next() {
  readxdrecord(unit, line, end, &record);
  return end == 0;
}

std::string XdImport::place() const { return "in " + file + " (record " + std::to_string(record) + ")"; }

// The result is always false, so a reader can report and leave in one statement. The unit stays
// open here; zxd closes it.
bool XdImport::error(const std::string& what) {
  fechybne(-1.f, -1.f, what + " " + place(), line.substr(0, 60), 0, 2);
  units.ErrFlag = 1;
  return false;
}

// Unlike error, this sets unit to 0, so zxd has no unit number left to close.
bool XdImport::readerror() {
  fereaderror(unit);
  unit = 0;
  units.ErrFlag = 1;
  return false;
}

namespace {

// Index 0 is the master file, 1 the parameter file and 2 the reflections; askfiles uses the same
// index for names, windows and buttons.
const char* const Filters[3] = {"*.mas", "*.inp", "*.hkl"};
const char* const Labels[3] = {"XD %master file", "XD %parameter file", "XD %HKL file"};

// The loop goes on in edit window w of the dialog.
void focus(int w) {
  // w counts from 1 within the dialog, the absolute number from EdwFr: with EdwFr 11, window 2 is
  // 12.
  event.EventType = kEventEditWindow;
  event.EventNumber = w;
  event.EventNumberAbs = edw.EdwFr + w - 1;
}

// The dialog; false for Esc.
bool askfiles() {
  std::string* names[3] = {&xdnames.Master, &xdnames.Parameters, &xdnames.Reflections};
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 220.f, 0, 3, "Specify XD files", 1, colors.ColorLightGray, 0, 0);
  int window[3], browse[3];
  for (int i = 0; i < 3; ++i) {
    fequestedwmake(id, 5.f, i + 1, 70.f, i + 1, Labels[i], "L", 100.f, defsize.EdwYd, 0);
    window[i] = edw.EdwLastMade;
    fequestbuttonmake(id, 175.f, i + 1, 40.f, defsize.ButYd, "Browse");
    browse[i] = but.ButtonLastMade;
    fequeststringedwopen(window[i], usedpart(*names[i]));
    fequestbuttonopen(browse[i], 1);
  }
  const int ich = fequestloop(id, [&](int type, int number) {
    if (fequestokpressed(type, number)) {
      int missing = -1;
      // Stops at the first required file that is missing. Names that passed before it are already
      // stored in xdnames, even if the dialog is then left with Esc. The reflection file is
      // optional: if not found, its name is emptied and the dialog is accepted.
      for (int i = 0; i < 3 && missing < 0; ++i) {
        const std::string name(usedpart(edwstringquest(window[i])));
        if (existfile(name)) {
          *names[i] = name;
        } else if (i == 2) {
          *names[i] = "";
        } else {
          missing = i;
          fechybne(-1.f, -1.f, missingfile(name), "Please try again", 0, 2);
        }
      }
      if (missing < 0) {
        fequestokaccept(id);
      } else {
        fequestbuttonoff(number);
        focus(window[missing]);
      }
      return;
    }
    int line = -1;
    for (int i = 0; i < 3; ++i)
      if (type == kEventButton && number == browse[i]) line = i;
    if (line >= 0) {
      const bool picked = fequestfilebrowse(window[line], "Browse", Filters[line]);
      fequestbuttonoff(browse[line]);
      if (picked) focus(window[line]);
      else eventdone();
      return;
    }
    nebylosetren();
  });
  fequestremove(id);
  return ich == 0;
}

// The first word of the record cut to n characters, and the position behind it.
std::string keyword(const std::string& line, int& k, int n) {
  // The whole word is compared later, not its beginning: a record starting with "cellsd" gives
  // "cellsd" and is not taken for "cell".
  k = 0;
  std::string w;
  kus(line, k, w);
  return w.substr(0, static_cast<std::size_t>(n));
}

// The next word when it begins within the first 80 columns; empty otherwise.
std::string wordbefore80(const std::string& line, int& k) {
  // The last accepted start is index 79. When the result is empty, k has not moved.
  const std::size_t at = line.find_first_not_of(' ', static_cast<std::size_t>(k));
  if (at == std::string::npos || at >= 80) return "";
  std::string w;
  kus(line, k, w);
  return w;
}

// The operators of a "symm" record after position k; false when the table is full or an
// operator does not read (ctisym has shown it then).
bool symmetryrecord(const std::string& line, int k) {
  const std::string rest = line.substr(static_cast<std::size_t>(k));
  // A letter x, y or z anywhere behind the keyword selects the symbolic form; otherwise the record
  // is read as twelve numbers.
  if (rest.find_first_of("xyz") == std::string::npos) {
    // t1, row 1, t2, row 2, t3, row 3; numbers missing at the end stay 0.
    float v[12];
    int pos = 0, ich = 0;
    sttoreal(rest, pos, v, 12, false, ich);
    float rows[9], trans[3];
    for (int i = 0; i < 3; ++i) {
      // Each row takes four numbers, translation first: for i = 1, v[4] is the translation and
      // v[5] to v[7] are the row.
      trans[i] = v[4 * i];
      for (int j = 0; j < 3; ++j) rows[3 * i + j] = v[4 * i + j + 1];
    }
    return importoperator(rows, trans);
  }
  // Symbolic operators separated by ";"; each is read from right after its ";".
  const int nd = modul.NDim;
  std::size_t from = 0;
  for (;;) {
    const std::size_t semi = rest.find(';', from);
    std::string op = rest.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
    for (char& c : op)
      if (c == ',') c = ' ';
    fedeltwospaces(op);
    const std::size_t first = op.find_first_not_of(' ');
    std::string text(first == std::string::npos ? std::string() : std::string(usedpart(op.substr(first))));
    // The model already starts with the identity, so it is not added again. Empty pieces are
    // passed over too, so a ";" at the end adds nothing.
    if (!text.empty() && text != "x y z") {
      float rot[36], trans[6], rows[9];
      std::string texts[6];
      // ctisym reports failure through ErrFlag, so an older value must not be left in it.
      units.ErrFlag = 0;
      ctisym(text, rot, trans, texts, 0);
      if (units.ErrFlag != 0) return false;
      // rot is stored by columns with nd elements each, rows by rows: with nd = 3, rows[1] comes
      // from rot[3]. Only the leading 3 x 3 block is taken.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rows[3 * i + j] = rot[j * nd + i];
      if (!importoperator(rows, trans)) return false;
    }
    if (semi == std::string::npos) return true;
    from = semi + 1;
  }
}

// .m40, .m50 and the refine commands of the imported structure.
bool completion() {
  // The group symbol, the formula and NUnits must be in place before iom50 is called.
  units.ErrFlag = 0;
  iom40(1, 0);
  if (units.ErrFlag != 0) return false;
  writedisorderparts(std::string(usedpart(file.StructureName)), {});  // none of an earlier model
  ctilatt(0);
  if (units.ErrFlag != 0) return false;
  std::string group(GroupSymbolLen, ' ');
  findsmbsgnamed(group, 0, 1);
  symm.GroupSymbol = tofield(group, GroupSymbolLen);
  // Drops a flag left by the symbol search, so that alone does not end the import.
  units.ErrFlag = 0;
  setformula();
  // ICentro 1 means an implied inversion and doubles the count: 4 operators and 2 lattice vectors
  // give 16 with it, 8 without.
  cabs.NUnits = symm.NSymm * symm.NLattVec * (symm.ICentro == 1 ? 2 : 1);
  iom50(1, 0);
  if (units.ErrFlag != 0) return false;
  units.ExistM(1) = units.ExistM(3) = 1;
  zxdsetcommands();
  return units.ErrFlag == 0;
}

}  // namespace

// The empty structure an import fills: one X-ray radiation, the identity alone with the
// inversion implied, tables of 40 points and the charge-density model on.
void xdresetstructure() {
  // Has to come first: the lines below replace some of its settings, such as the form factor type.
  importresetmodel();
  symm.ICentro = 1;
  atomy.NAtFormula = 0;
  cabs.NFormula = 0;
  atomy.FFType = 40;
  atomy.FFTypePhase(metrics.KPhase) = 40;
  baskeys.MultipoleModel = 1;
  for (int i = 1; i <= 6; ++i) scal.Scale(i) = 0.f;
  cm4.NAtInd = cm4.NAtAll = cm4.NAtIndLen = 0;
}

namespace {

// Values not finite or beyond 1e18 have no place in the structure's files.
bool usable(const float* v, int n) {
  // The finite test is needed beside the limit, as a NaN compares false with 1e18 and would pass.
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i]) || std::fabs(v[i]) >= 1e18f) return false;
  return true;
}

}  // namespace

// The master file up to its end; false when the import ends.
bool xdmasterfile(XdImport& x) {
  // Records act in file order and unknown keywords are skipped. The scat, atom and key readers get
  // x itself and so share its unit and record count.
  if (!x.open(xdnames.Master)) return false;
  const int kp = metrics.KPhase;
  while (x.next()) {
    int k = 0;
    const std::string key = keyword(x.line, k, 8);
    if (key == "titl") {
      std::string w;
      // A copy is advanced, so k still marks the end of the keyword when the title is cut out; w
      // only tells whether there is any text.
      int after = k;
      kus(x.line, after, w);
      title.StructureTitle = tofield(w.empty() ? std::string() : x.line.substr(static_cast<std::size_t>(k) - 1), 80);
    } else if (key == "cell") {
      float v[6];
      int ich = 0;
      sttoreal(x.line, k, v, 6, false, ich);
      // All six values must read and be usable before the first one is stored.
      if (ich != 0 || !usable(v, 6)) return x.error("the cell cannot be read");
      for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, kp) = v[i - 1];
      setmet(0);
      if (units.ErrFlag != 0) return false;
    } else if (key == "wave") {
      float lambda = 0.f;
      int ich = 0;
      sttoreal(x.line, k, &lambda, 1, false, ich);
      if (ich != 0 || !usable(&lambda, 1)) return x.error("the wavelength cannot be read");
      setlambda(lambda);
    } else if (key == "latt") {
      std::string w = wordbefore80(x.line, k);
      if (!w.empty()) {
        // Only "a" turns the implied inversion off. "latt c p" gives ICentro 1 and symbol "p";
        // without any word the values from the reset stay.
        symm.ICentro = w == "a" ? 2 : 1;
        w = wordbefore80(x.line, k);
        if (!w.empty()) symm.LatticeSymbol = tofield(w.substr(0, 4), LatticeSymbolLen);
      }
    } else if (key == "symm") {
      if (!symmetryrecord(x.line, k)) return x.error("the symmetry operator cannot be read");
    } else if (key == "scat") {
      if (!xdscattering(x)) return false;
    } else if (key == "atom") {
      // An atom table is read only while the model has no atoms; with atoms present the record is
      // passed over.
      if (cm4.NAtInd == 0 && !xdatomtable(x)) return false;
    } else if (key == "key") {
      if (!xdkeytable(x)) return false;
    }
  }
  unitclose(x.unit);
  x.unit = 0;
  return true;
}

void zxd() {
  // Esc must leave the caller's flag as it was.
  const int errflag = units.ErrFlag;
  if (!askfiles()) {
    units.ErrFlag = errflag;
    return;
  }
  XdImport x;
  x.cvf = structurebase() + ".cvf";
  StructureBackup kept;
  // The backup must precede the reset and every write. The .cvf file is added to it by name.
  kept.keep(structurebase());
  kept.add(x.cvf);
  xdresetstructure();
  units.ErrFlag = 0;
  // The chain stops at the first failure, so nothing is written by completion unless both files
  // were read.
  bool ok = xdmasterfile(x) && xdparameterfile(x, xdnames.Parameters) && completion();
  if (ok && existfile(xdnames.Reflections)) ok = xdreflections(x, xdnames.Reflections);
  if (ok) {
    deletefile(usedpart(units.M40CopyName));
    deletefile(usedpart(units.M50CopyName));
  } else {
    kept.restore();
    units.ErrFlag = 1;
  }
  // A reader that failed can leave its unit open, so both are closed on success and failure alike.
  closeifopened(x.unit);
  closeifopened(x.cvfunit);
}

}  // namespace vorn
