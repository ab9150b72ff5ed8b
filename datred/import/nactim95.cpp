// The import of a data-collection file into .m95 (or the psi scans into .m96) and .m94.
#include "datred/import/nactim95.h"

#include <cmath>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "datred/import/codaldr.h"
#include "datred/import/cticad.h"
#include "datred/import/ctikumaccd.h"
#include "datred/import/ctikumapd.h"
#include "datred/import/ctim91.h"
#include "datred/import/ctimonstrum.h"
#include "datred/import/ctinoniusccd.h"
#include "datred/import/ctip4.h"
#include "datred/import/ctiref.h"
#include "datred/import/ctixds.h"
#include "datred/import/nastavm95.h"
#include "editm50/em50gencentr.h"
#include "files/reflfiles/drsetcell.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/plochy.h"
#include "files/reflfiles/prfr.h"
#include "files/records/structurebackup.h"
#include "files/reflfiles/tubelines.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/konst.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/messages/fetxout.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// The unit first carries the output itself, opened by nactim95, and from Import::startwork on the
// work file. Records written through it thus reach .m95 or .m96 when commit moves the work file
// there.
constexpr int Out = 95;
constexpr int NSources = 11;

struct Source {
  const char* label;
  int code;
  const char* mask;
};
// The order fixes the row numbers 1 to 11 kept in choice: radio[i] of the form stands for row i +
// 1. Rows and codes differ, for example row 6 has code 11 and row 7 has code 7. The mask serves
// both as the ending of the default file name and as the filter of the file manager.
const Source Sources[NSources] = {
    {"%CAD4", 2, ".dat"},       {"%Siemens P4", 3, ".p4o"},    {"%IPDS Stoe", 4, ".hkl"},
    {"D%9-ILL", 5, ".col"},     {"Hasylab %F1", 6, ".raw"},    {"Hasylab %HUBER", 11, ".hkl"},
    {"%Kuma-CCD", 7, ".hkl"},   {"K%uma-PD", 8, ".dca"},       {"%Nonius-CCD", 9, ".hkl"},
    {"B%ruker-CCD", 10, ".raw"}, {"%XDS", 12, ".hkl"}};

// Kept from one import to the next: the choice (0 before the first) and the value-given
// flags of the three vectors (1-3), the cell (4) and the wave length (5).
int choice = 0;
// A zero makes the form open that field empty, a one makes it open with the stored value. nactim95
// clears the flags while no data file is named and sets them again when .m94 or .m50 supplies the
// values.
int given[8] = {};

// The result is a row from 1, so 0 is free to mean a code outside the table, such as 99; the
// callers then fall back on row 7.
int rowof(int code) {
  for (int i = 1; i <= NSources; i++)
    if (Sources[i - 1].code == code) return i;
  return 0;
}

// For these codes the form asks for the satellite index and the accuracy, provided the dimension
// is above 3.
bool satellitesource(int code) {
  return code == 2 || code == 5 || code == 6 || code == 8 || code == 11 || code == 12;
}

// The three numbers must change together: n = 5 gives NDimQ = 25 and NDimI = 2, the latter being
// the number of modulation vectors the form asks for.
void setdim(int n) {
  modul.NDim = n;
  modul.NDimQ = n * n;
  modul.NDimI = n - 3;
}

// The form of the data-collection file.
struct Form {
  int mode = 0;
  int id = 0;
  int name = 0, browse = 0, radio[NSources] = {}, dim = 0, vec[3] = {}, sat = 0, acc = 0, cell = 0, wave = 0;

  // Turns the absolute number of a control into its number within this form: with first = 10 and
  // last = 12 the control is number 3. cursor and run go the opposite way with first + number - 1.
  static int local(int last, int first) { return last - first + 1; }
  int d() const { return modul.NDim - 3; }
  bool has(int code) const { return m94info.difcode == code; }

  // Leaves an edit-window event for field i in the event block, by which the next pass of the form
  // is pointed at the faulty field. run clears the block before it handles events of other types,
  // so this has to be set after that point.
  void cursor(int i) {
    event.EventType = kEventEditWindow;
    event.EventNumber = i;
    event.EventNumberAbs = edw.EdwFr + i - 1;
  }

  // A name already in DataFile is kept. The default is built while DataFile is empty; for mode 0
  // with row 1 it is the structure name with .dat.
  void showname() {
    if (idel(zakladd.DataFile) == 0) {
      const int c = choice >= 1 && choice <= NSources ? choice : 7;
      zakladd.DataFile = tofield(mode == 2 ? std::string(".psi") : structurebase() + Sources[c - 1].mask, 256);
    }
    fequeststringedwopen(name, usedpart(zakladd.DataFile));
  }

  // Vector k lies in column k of qvec1, three values from element 3 * (k - 1): vector 2 starts at
  // element 3, counted from 0.
  void openvector(int k, bool empty, bool fract) {
    fequestrealaedwopen(vec[k - 1], zakladd.qvec1.data() + 3 * (k - 1), 3, empty, fract);
  }

  void opencell() {
    fequestrealaedwopen(cell, zakladd.cell1.data(), 6, given[4] == 0, false);
    // The default wave length is set while none was given; raising the flag makes a later opening
    // show LamAve as it then stands.
    if (given[5] == 0) {
      setlambda(0.71073f);
      given[5] = 1;
    }
    fequestrealedwopen(wave, atomy.LamAve, false, false);
  }

  // The number of each control is taken from the last-made counter right after the control is
  // made, so no other control of the same kind may be made in between. Modes 1 and 2 get just the
  // name and the browse button; the other numbers stay 0, which is why the later methods ask for
  // mode 0 before they touch those fields.
  void make(const std::string& title) {
    id = nextquestid();
    fequestcreate(id, -1.f, -1.f, 220.f, 0, mode == 1 ? 1 : 14, title, 1, colors.ColorLightGray, 0, 0);
    fequestedwmake(id, 5.f, 1, 45.f, 1, "Fi%le name", "L", 130.f, defsize.EdwYd, 0);
    name = local(edw.EdwLastMade, edw.EdwFr);
    fequestbuttonmake(id, 180.f, 1, 35.f, defsize.ButYd, "%Browse");
    browse = local(but.ButtonLastMade, but.ButtonFr);
    if (mode == 0) {
      for (int i = 0; i < NSources; i++) {
        fequestcrwmake(id, 150.f, 2 + i, 207.f, 2 + i, Sources[i].label, "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
        radio[i] = local(cross.CrwLastMade, cross.CrwFr);
      }
      fequesteudmake(id, 5.f, 2, 85.f, 2, "Target %dimension", "L", 15.f, defsize.EdwYd, 1);
      dim = local(edw.EdwLastMade, edw.EdwFr);
      for (int k = 1; k <= 3; k++) {
        fequestedwmake(id, 5.f, 2 + k, 85.f, 2 + k, std::to_string(k) + nty(k) + " modulation vector", "L", 60.f,
                       defsize.EdwYd, 0);
        vec[k - 1] = local(edw.EdwLastMade, edw.EdwFr);
      }
      fequesteudmake(id, 5.f, 6, 85.f, 6, "%Maximum satellite index", "L", 20.f, defsize.EdwYd, 0);
      sat = local(edw.EdwLastMade, edw.EdwFr);
      fequestedwmake(id, 5.f, 7, 85.f, 7, "Accurac%y", "L", 60.f, defsize.EdwYd, 0);
      acc = local(edw.EdwLastMade, edw.EdwFr);
      fequestedwmake(id, 5.f, 13, 65.f, 13, "Cell %parameters", "L", 150.f, defsize.EdwYd, 1);
      cell = local(edw.EdwLastMade, edw.EdwFr);
      fequestedwmake(id, 5.f, 14, 65.f, 14, "%Wave length", "L", 50.f, defsize.EdwYd, 0);
      wave = local(edw.EdwLastMade, edw.EdwFr);
    }
    // The row of the source is the choice, before the default name is made from it.
    int row = rowof(m94info.difcode);
    // A code without a row, possible when .m94 brings one, is shown as row 7.
    if (row == 0) row = 7;
    if (mode == 0) choice = row;
    showname();
    fequestbuttonopen(browse, 1);
    if (mode != 0) return;
    for (int i = 0; i < NSources; i++) fequestcrwopen(radio[i], i + 1 == row);
    // Source 10 gets no dimension field, and sources 7 and 10 get no vector fields. validate, take
    // and vectorsbysource make the same exceptions, so a change here has to be made there too.
    if (!has(10)) {
      fequestintedwopen(dim, modul.NDim, false);
      fequesteudopen(dim, 3, 6, 1, 0.f, 0.f, 0.f);
    }
    for (int k = 1; k <= 3; k++)
      if (k <= d() && !has(7) && !has(10)) openvector(k, given[k] == 0, false);
    if (d() > 0 && satellitesource(m94info.difcode)) opensatellites();
    if (has(4) || has(9)) opencell();
  }

  void opensatellites() {
    fequestintedwopen(sat, zakladd.mmax, false);
    fequesteudopen(sat, 0, 111, 1, 0.f, 0.f, 0.f);
    fequestrealaedwopen(acc, zakladd.diffsat.data(), 3, false, false);
  }

  // Called before each event, so the two fields follow a change of the dimension as well as one of
  // the source. The test of the state keeps an open field from being refilled, which would lose
  // what was typed.
  void adjustsatellites() {
    if (mode != 0) return;
    if (modul.NDim > 3 && satellitesource(m94info.difcode)) {
      if (edwstatequest(sat) != 1) opensatellites();
    } else {
      fequestedwclose(sat);
      fequestedwclose(acc);
    }
  }

  // Fields already open keep their text; newly needed ones open empty. With dimension 5 and a
  // source that takes vectors, fields 1 and 2 are open and field 3 is closed.
  void vectorsbysource() {
    for (int k = 1; k <= 3; k++) {
      if (has(7) || has(10) || k > d()) fequestedwclose(vec[k - 1]);
      else if (edwstatequest(vec[k - 1]) != 1) openvector(k, true, true);
    }
  }

  // The first fault of the form, shown; true when there is none.
  bool validate() {
    std::string text, second = "Please complete the form";
    // Stays 0 until a fault is found. The later checks run while it is 0, so the message shown and
    // the field pointed at belong to the same first fault.
    int field = 0;
    if (mode == 0 && !has(7) && !has(10))
      for (int k = 1; k <= 3 && field == 0; k++)
        if (k <= d()) {
          if (usedpart(edwstringquest(vec[k - 1])).empty()) {
            given[k] = 0;
            text = std::to_string(k) + nty(k) + " modulation vector wasn't defined";
            field = vec[k - 1];
          } else {
            given[k] = 1;
          }
        }
    if (field == 0 && mode == 0 && (has(4) || has(9))) {
      const int w[2] = {cell, wave};
      const char* msg[2] = {"cell parameters weren't defined", "wave length wasn't defined"};
      // The flags 4 and 5 map to elements 0 and 1 of w and msg: cell first, then wave length.
      for (int k = 4; k <= 5 && field == 0; k++) {
        if (usedpart(edwstringquest(w[k - 4])).empty()) {
          given[k] = 0;
          text = msg[k - 4];
          field = w[k - 4];
        } else {
          given[k] = 1;
        }
      }
    }
    if (field == 0) {
      zakladd.DataFile = tofield(usedpart(edwstringquest(name)), 256);
      if (!existfile(usedpart(zakladd.DataFile))) {
        // A missing file is a fault of the form to be corrected by the user, so no error flag may
        // be left over to end the import.
        units.ErrFlag = 0;
        text = "the file \"" + std::string(usedpart(zakladd.DataFile)) + "\" does not exist, try again";
        if (text.size() > 80) text.resize(80);
        second.clear();
        field = name;
      }
    }
    if (field == 0) return true;
    fechybne(-1.f, -1.f, text, second, 0, 2);
    cursor(field);
    return false;
  }

  void dimensionchanged() {
    int n = modul.NDim;
    fequestintfromedw(dim, n);
    setdim(n);
    if (n < 3 || n > 6) {
    fechybne(-1.f, -1.f, "dimension out of interval <3,6>", "", 0, 2);
      cursor(dim);
      return;
    }
    // Source 7 has no vector fields to open. Source 10 needs no test, since its dimension field is
    // closed.
    if (!has(7))
      for (int k = 1; k <= 3; k++) {
        if (k > d()) fequestedwclose(vec[k - 1]);
        else if (edwstatequest(vec[k - 1]) != 1) openvector(k, true, true);
      }
  }

  // An empty field is let pass here, as the user may still be filling in the form; validate
  // refuses it at Ok.
  void cellchanged() {
    if (usedpart(edwstringquest(cell)).empty()) return;
    float c[6] = {};
    fequestrealafromedw(cell, c);
    const double ca = std::cos(c[3] * kToRad), cb = std::cos(c[4] * kToRad), cg = std::cos(c[5] * kToRad);
    // This is the squared volume of a cell with unit edges. Three angles of 90 degrees give 1;
    // three of 120 degrees give 1 - 0.75 - 0.25 = 0, up to rounding, as the axes then lie in one
    // plane.
    const double dd = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
    const char* msg = nullptr;
    // Written as a negated comparison so that a value that is no number is refused as well.
    if (!(dd > 0.0)) msg = "basic vectors are coplanar, try again";
    else if (!(c[0] > 0.f && c[1] > 0.f && c[2] > 0.f)) msg = "non-positive, try again";
    if (msg == nullptr) return;
    fechybne(-1.f, -1.f, msg, "", 0, 2);
    cursor(cell);
  }

  void sourcechanged(int row) {
    // The old row has to be read before choice is overwritten, because the default name of the old
    // source is needed for the comparison below.
    const int old = choice >= 1 && choice <= NSources ? choice : 7;
    const std::string previous = structurebase() + Sources[old - 1].mask;
    choice = row;
    m94info.difcode = Sources[row - 1].code;
    // The name follows the source while it is still the old default, case ignored: going from row
    // 7 to row 1 turns the structure name with .hkl into the one with .dat. A name the user typed
    // or picked stays.
    if (eqigcase(usedpart(edwstringquest(name)), previous))
      fequeststringedwopen(name, structurebase() + Sources[row - 1].mask);
    if (has(10)) {
      fequestedwclose(dim);
    } else if (edwstatequest(dim) != 1) {
      fequestintedwopen(dim, modul.NDim, false);
      fequesteudopen(dim, 3, 6, 1, 0.f, 0.f, 0.f);
    }
    vectorsbysource();
    if (has(4) || has(9)) {
      if (edwstatequest(cell) != 1) {
        // Fields opened by a change of source start from the default wave length even when
        // given[5] is already set, unlike those opened by make.
        setlambda(0.71073f);
        opencell();
      }
    } else {
      fequestedwclose(cell);
      fequestedwclose(wave);
    }
  }

  void pick() {
    const int c = choice >= 1 && choice <= NSources ? choice : 7;
    std::string picked = tofield(edwstringquest(name), 256);
    const std::string filter = mode == 2 ? std::string("*.psi") : std::string("*") + Sources[c - 1].mask;
    int fich = 0;
    fefilemanager(mode == 2 ? "Select psi-scans file" : "Select data collection file", picked, filter, 0, 1, fich);
    if (fich == 0) zakladd.DataFile = tofield(usedpart(picked), 256);
    fequestbuttonoff(browse);
    showname();
  }

  // Runs the form; 0 after Ok, non-zero after Esc.
  int run() {
    int ich = 0, flag = 0;
    for (;;) {
      // Has to come before the wait for the next event, so that the change handled in the previous
      // pass is visible when the user goes on.
      adjustsatellites();
      fequestevent(id, flag, ich);
      flag = 1;
      if (event.CheckType == kCheckEnded) break;
      const int type = event.CheckType, number = event.CheckNumber;
      // CheckNumber counts within the form and OkButton over all buttons, hence the conversion.
      if (type == kEventButton && but.ButtonFr + number - 1 == quest.OkButton) {
        // Clearing QuestCheck does not leave the loop: the form ends when a later fequestevent
        // reports kCheckEnded. After a fault the button is released and the form stays open.
        if (validate()) quest.QuestCheck(id) = 0;
        else fequestbuttonoff(number);
        continue;
      }
      if (type != kEventEditWindow) event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      if (type == kEventEditWindow && mode == 0 && number == dim) {
        dimensionchanged();
        continue;
      }
      if (type == kEventEditWindow && mode == 0 && number == cell) {
        cellchanged();
        continue;
      }
      if (type == kEventCheckBox && mode == 0) {
        int b = 0;
        while (b < NSources && radio[b] != number) b++;
        if (b < NSources) {
          sourcechanged(b + 1);
          flag = 0;
          continue;
        }
      }
      if (type == kEventButton && number == browse) {
        pick();
        flag = 0;
        continue;
      }
      // Reached by events that none of the branches above has taken.
      nebylosetren();
    }
    return ich;
  }

  // The values of the form after Ok (mode 0).
  void take() {
    if (mode != 0) return;
    if (!has(7) && !has(10))
      for (int k = 1; k <= d(); k++) fequestrealafromedw(vec[k - 1], zakladd.qvec1.data() + 3 * (k - 1));
    if (has(4) || has(9)) {
      fequestrealafromedw(cell, zakladd.cell1.data());
      float l = atomy.LamAve;
      fequestrealfromedw(wave, l);
      setlambda(l);
      drsetcell();
      const int kp = metrics.KPhase;
      // The product of the diagonal is the determinant, and so the volume, for a triangular
      // matrix. It is taken after drsetcell, once the new cell has been handed over.
      metrics.CellVolume(1, kp) =
          metrics.OrthoMat(1, 1, 1, kp) * metrics.OrthoMat(2, 2, 1, kp) * metrics.OrthoMat(3, 3, 1, kp);
    }
    // With the fields closed, mmax and diffsat keep their earlier values.
    if (edwstatequest(sat) == 1) {
      fequestintfromedw(sat, zakladd.mmax);
      fequestrealafromedw(acc, zakladd.diffsat.data());
    }
  }
};

// The CAD4 pre-scan: Cad4Blank from the fourth character of the first data line; false when
// the file ends before it.
bool cad4prescan() {
  for (;;) {
    std::string line;
    if (unitreadrecord(DataUnit, line) != UnitOk) return false;
    line = tofield(line, 80);
    bool skip = false;
    for (;;) {
      if (idel(line) < 4) {
        skip = true;
        break;
      }
      // Leading control characters are dropped one at a time, so a form feed before ABCD leaves D
      // as the fourth character. The length is tested again after each one, because the line may
      // become too short.
      if (static_cast<unsigned char>(line[0]) >= 32) break;
      line = tofield(line.substr(1), 80);
    }
    if (skip || line.compare(0, 4, "    ") == 0) continue;
    // Padding to 80 characters guarantees a fourth character. A line starting with AB, two blanks
    // and more text gives 1, one starting with ABCD gives 0.
    zakladd.Cad4Blank = line[3] == ' ' ? 1 : 0;
    // The line read here is still needed by cticad, which starts from the top.
    unitrewind(DataUnit);
    return true;
  }
}

// The header of the data file by difcode; ErrFlag 1 when it failed.
void readheader() {
  // Codes 5, 6 and 11 share one reader. Code 99 has no row in Sources and so cannot be picked in
  // the form. A code without a case reads nothing and leaves ErrFlag as it was.
  switch (m94info.difcode) {
    case 2:
      if (!cad4prescan()) {
        fereaderror(DataUnit);
        units.ErrFlag = 1;
        return;
      }
      cticad();
      // The records are sought from the top of the file.
      if (units.ErrFlag == 0) unitrewind(DataUnit);
      return;
    case 3: ctip4(); return;
    case 4: ctiipstoe(); return;
    case 5:
    case 6:
    case 11: ctimonstrum(); return;
    case 7: ctikumaccd(); return;
    case 8: ctikumapd(); return;
    case 9: ctinoniusccd(); return;
    case 10: ctibrukerccd(); return;
    case 12: ctixds(); return;
    case 99: ctim91(); return;
    default: return;
  }
}

// The values of the record just read that go into .m95: finite numbers.
bool recordfinite() {
  const M95refl& r = m95refl;
  bool ok = std::isfinite(r.Ri95) && std::isfinite(r.Rs95) && std::isfinite(r.Time95);
  for (int i = 1; i <= 4; i++) ok = ok && std::isfinite(r.Ang95(i));
  for (int j = 1; j <= 2; j++)
    for (int i = 1; i <= 3; i++) ok = ok && std::isfinite(r.DirCos95(i, j));
  return ok;
}

// Right-aligned in six places, so 50 gets four blanks in front and overwrites exactly the first
// six characters of the progress line. A longer number is returned whole.
std::string rightcount(int n) {
  std::string s = std::to_string(n);
  return s.size() < 6 ? std::string(6 - s.size(), ' ') + s : s;
}

// The record loop and the counts box; false after a read error or a value too wide for its
// field (reported), broke after a break asked for at a message.
bool readrecords(bool& broke) {
  broke = false;
  std::string progress = "     0 reflections already read";
  fetxout(-1.f, -1.f, progress);
  Zakladd& z = zakladd;
  // Appending carries on from the last time; it is reset when the output has no records yet.
  if (z.NRefOut < 1) z.TimeLast = 0.f;
  z.TimeShift = 0.f;
  z.TimeZero = -1.f;
  z.RefNumber = 0;
  M95refl& r = m95refl;
  r.IntFromPrf95 = m94info.difcode == 3 || m94info.difcode == 8 ? 1 : 0;
  // Changed for the reading of the records; Import::leave puts the old number back on success and
  // on failure alike.
  symm.NSymm = 1;
  int n = 0;
  // Records already in the output when appending; the counts at the end concern the new ones.
  const int start = z.NRefOut;
  r.CorrLp95 = r.CorrAbs95 = 1.f;
  r.Flag95(1) = r.Flag95(2) = 1;
  r.TBar95 = 1.f;
  prfr.NPrfRows = prfr.NPrf = 0;
  // The outcomes as used below: 0 a record, 1 a record that is also the last, 2 the end without a
  // record, 3 a read error, 4 a break asked for, 5 a record to be skipped.
  int outcome = 0;
  bool last = false;
  int nosigma = 0;  // records passed over for a sigma that is not positive
  for (;;) {
    n++;
    // Repeats under the same n while the sigma is not positive, so those records are missing from
    // n and are counted in nosigma.
    for (;;) {
      ctiref(n, outcome);
      if (prfr.NPrfRows == 1)
        for (int i = 1; i <= prfr.NPrf; i++) prfr.PrfCountsEd(i) = prfr.PrfCounts(i);
      if (outcome == 0 || outcome == 1) last = outcome == 1;
      if (outcome > 1) break;
      // A value that is no number is a damaged record, never a reflection.
      if (outcome == 0 && !recordfinite()) outcome = 3;
      if (outcome > 1) break;
      if (r.Rs95 > 0.f) break;
      ++nosigma;
    }
    if (outcome == 2) break;
    if (outcome == 3) {
      fetxoutend();
      fereaderror(DataUnit);
      return false;
    }
    if (outcome == 4) {
      fetxoutend();
      // A break is not an error: the function still returns true, the records written so far are
      // committed, and nactim95 raises ErrFlag at its very end.
      broke = true;
      break;
    }
    // The record has been counted in n but NRefOut is not raised; the difference is reported as
    // skipped.
    if (outcome == 5) continue;
    // Cleared so that the test after the write answers for this record alone.
    units.ErrFlag = 0;
    drputreflectiontom95(Out);
    if (units.ErrFlag != 0) {
      // A value too wide for its field: reported with the record it came from.
      fetxoutend();
      fereaderror(DataUnit);
      return false;
    }
    z.NRefOut++;
    if (n % 50 == 0) {
      progress.replace(0, 6, rightcount(n));
      fetxoutcont(progress);
    }
    if (last) break;
  }
  if (!broke) {
    // The pass that met the end had already raised n: after 120 records n is 121 and goes back to
    // 120. With outcome 1 the last pass did bring a record, so n stands.
    if (outcome == 2) n--;
    progress.replace(0, 6, rightcount(n));
    fetxoutcont(progress);
    fetxoutend();
    const int handled = z.NRefOut - start;
    if (start + n == z.NRefOut && nosigma == 0) {
      infow.TextInfo(1) = tofield("All " + std::to_string(n) + " measured reflections were properly handled", 75);
      infow.NInfo = 1;
    } else {
      // When 100 records were there before, n = 20 and NRefOut = 118, the box reports 20 read, 18
      // handled and 2 skipped. Records without a positive sigma are added to the number read and
      // get a line of their own.
      infow.TextInfo(1) = tofield("From " + rightcount(n + nosigma) + " measured reflections read", 75);
      infow.TextInfo(2) = tofield("     " + rightcount(handled) + " sucessefully handled", 75);
      infow.TextInfo(3) = tofield("     " + rightcount(n - handled) + " skipped", 75);
      infow.NInfo = 3;
      if (nosigma > 0) infow.TextInfo(++infow.NInfo) = tofield("     " + rightcount(nosigma) + " passed over, their sigma is not positive", 75);
    }
    feinfoout(-1.f, -1.f, "INFORMATION");
    // An import without a single new reflection counts as failed, so the caller puts the old files
    // back.
    if (handled == 0) {
      fechybne(-1.f, -1.f, "no reflection of \"" + std::string(usedpart(zakladd.DataFile)) + "\" could be used", "", 0, 2);
      return false;
    }
    if (handled < n + nosigma)
      fechybne(-1.f, -1.f, std::to_string(n + nosigma - handled) + " records of \"" + std::string(usedpart(zakladd.DataFile)) + "\" were not taken", "", 0, 3);
  }
  return true;
}

// The import's state and its ways out.
struct Import {
  int mode;
  // Like exist, lack and hadm95, taken when the object is made. It must therefore be constructed
  // before the import changes the symmetry, the flags or the files.
  int nsymm = symm.NSymm;
  std::string out, work;
  StructureBackup backup;
  Arr1<int, 9> exist = units.ExistM;
  int lack = units.M50Lack;
  bool hadm95 = units.ExistM(7) != 0;

  explicit Import(int m) : mode(m) {
    out = structurebase() + (mode == 2 ? ".m96" : ".m95");
    work = structurebase() + ".l95";
    // These include the files nactim95 deletes after a confirmed rewrite, so a cancel after that
    // point can still bring them back.
    backup.keep(structurebase(), {".m50", ".m91", ".m94", ".m95", ".m96"});
  }
  void leave() {
    closeifopened(DataUnit);
    closeifopened(Out);
    symm.NSymm = nsymm;
  }
  // Everything as before the import; the work file deleted.
  void cancel() {
    // The units are closed before the work file is deleted and the kept files are put back over
    // the ones in use.
    leave();
    deletefile(work);
    backup.restore();
    units.ExistM = exist;
    units.M50Lack = lack;
    // Set last, to tell the caller that nothing was imported. nactim95 clears it again in one
    // case, a refused change of dimension.
    units.ErrFlag = 1;
  }
  // The output with its new records put in place.
  bool commit() {
    // Both files are closed before the move, so that what was written is complete on disk. The
    // result rests on ErrFlag, which the caller has to clear beforehand.
    closeifopened(DataUnit);
    closeifopened(Out);
    movefile(work, out, 0);
    return units.ErrFlag == 0;
  }
  // The work file begins with the records kept of the output (all of them on Append).
  bool startwork(int kept) {
    closeifopened(Out);
    if (kept > 0 ? !copyfile(out, work) : false) return false;
    if (kept <= 0) {
      // A work file left from an earlier run would otherwise put its records in front of the new
      // ones.
      deletefile(work);
    }
    openfile(Out, work, "formatted", "unknown");
    if (units.ErrFlag != 0) return false;
    std::string line;
    // Reads up to the end so that the first new record lands behind the last one kept.
    while (unitreadrecord(Out, line) == UnitOk) {
    }
    return true;
  }
};

// The import left at its form: as before, and a first import's new .m94 deleted.
void giveup(Import& im) {
  // The deletion has to follow cancel, which may put an old .m94 back and resets ExistM.
  const bool firstimport = !im.hadm95;
  im.cancel();
  if (firstimport) deletefile(structurebase() + ".m94");
  if (firstimport) units.ExistM(6) = 0;
}

}  // namespace

// Mode 1 appends to .m95, mode 2 reads psi scans into .m96, and mode 0 is a full import with the
// whole form. New records go to the work file, and the output is replaced once all of them are
// read. The sequence is: choose what to keep, run the form until the data file opens, read its
// header, write .m94, read the records, commit, and enter the counts in .m94. A failure before the
// commit goes through cancel or giveup, which restore the earlier files.
void nactim95(int mode) {
  units.ErrFlag = 0;
  Import im(mode);
  const std::string title = mode == 2 ? "Psi-scan file" : "Data reduction file";
  openfile(Out, im.out, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    im.leave();
    units.ErrFlag = 1;
    return;
  }
  int ich = 0;
  nastavm95(title, zakladd.NRefOut, ich);
  if (units.ErrFlag != 0 || ich != 0) {
    im.cancel();
    return;
  }
  // NRefOut as left by nastavm95 is the number of records to keep: above 0 the output is copied
  // into the work file, otherwise the work file starts empty.
  if (!im.startwork(zakladd.NRefOut)) {
    im.cancel();
    return;
  }
  if (idel(zakladd.DataFile) == 0)
    for (int& g : given) g = 0;
  if (zakladd.NRefOut < 1) {
    zakladd.NRefOut = 0;
    if (mode != 2 && units.ExistM(7) != 0) {
      infow.TextInfo(1) = tofield("You have asked to rewrite reflection data file m95. The", 75);
      infow.TextInfo(2) = tofield("procedure will also rewrite basic crystal data file m94", 75);
      infow.TextInfo(3) = tofield("and delete basic file m50 and refinement reflection file m91.", 75);
      infow.NInfo = 3;
      if (!feyesnoheader(-1.f, -1.f, "Do you really want to continue?", 0)) {
        im.cancel();
        return;
      }
      closeifopened(Out);
      for (const char* e : {".m50", ".m91", ".m94", ".m95"}) deletefile(structurebase() + e);
      // The entries stand for the files just deleted, in the same order: 3 for .m50, 4 for .m91, 6
      // for .m94 and 7 for .m95.
      units.ExistM(3) = units.ExistM(4) = units.ExistM(6) = units.ExistM(7) = 0;
      units.M50Lack = 11100;
      // With the old data gone there is nothing to append to, and the full form is needed to ask
      // for the source, cell and vectors.
      if (mode == 1) mode = 0;
      openfile(Out, im.work, "formatted", "unknown");
      if (units.ErrFlag != 0) {
        im.cancel();
        return;
      }
      m94info.nref95 = 0;
    }
  }
  // The form, until the data file is accepted and opens.
  for (;;) {
    // The starting choice for a structure without .m94; where that file exists, the call of iom94
    // below comes after this line so that the stored code can replace it.
    m94info.difcode = 7;
    const int kp = metrics.KPhase;
    if (units.ExistM(6) == 0 && units.ExistM(3) == 0) {
      setdim(3);
    } else {
      // Without .m94 the cell and the vectors come from the crystal model, and all three copies
      // start out equal.
      if (units.ExistM(6) == 0) {
        for (int k = 1; k <= modul.NDimI && k <= 3; k++)
          for (int c = 1; c <= 3; c++)
            zakladd.qvec1(c, k) = zakladd.qvec2(c, k) = zakladd.qvec3(c, k) = modul.QVec(c, k, 1, kp);
        for (int i = 1; i <= 6; i++)
          zakladd.cell1(i) = zakladd.cell2(i) = zakladd.cell3(i) = metrics.CellDir(i, 1, kp);
      } else {
        iom94(0);
        if (units.ErrFlag != 0) {
          im.cancel();
          return;
        }
      }
      for (int k = 1; k <= modul.NDimI && k <= 3; k++) given[k] = 1;
      given[4] = given[5] = 1;
    }
    std::string formtitle = mode == 2 ? "Specify psi-scan file" : "Specify data collection file";
    // Remembered before the form runs, because the form changes modul.NDim directly.
    const int ndimold = modul.NDim;
    if (mode == 1) {
      formtitle += " to appended";
      // The form of mode 1 has no source buttons, so the row for the default name and the filter
      // is derived from the code.
      choice = rowof(m94info.difcode);
      if (choice == 0) choice = 7;
    }
    Form f;
    f.mode = mode;
    f.make(formtitle);
    const int fich = f.run();
    // The values are read from the fields, so this has to happen before the form is removed.
    if (fich == 0) f.take();
    fequestremove(f.id);
    if (fich != 0) {
      giveup(im);
      return;
    }
    if (modul.NDim != ndimold && units.ExistM(7) != 0) {
      infow.TextInfo(1) = tofield("You have changed the dimension from " + std::to_string(ndimold).substr(0, 1) + " to " +
                                      std::to_string(modul.NDim).substr(0, 1) + " and",
                                  75);
      infow.TextInfo(2) = tofield("therefore old files M94, M95 and M96 will be deleted", 75);
      infow.NInfo = 2;
      if (!feyesnoheader(-1.f, -1.f, "Do you really want to continue?", 0)) {
        im.cancel();
        // Declining is a decision of the user and not an error, so the flag set by cancel is taken
        // back.
        units.ErrFlag = 0;
        return;
      }
      // The output is made anew with the dimension and the source chosen.
      closeifopened(Out);
      for (const char* e : {".m94", ".m95", ".m96"}) deletefile(structurebase() + e);
      units.ExistM(6) = units.ExistM(7) = 0;
      if (mode == 1) mode = 0;
      zakladd.NRefOut = 0;
      deletefile(im.work);
      openfile(Out, im.work, "formatted", "unknown");
      if (units.ErrFlag != 0) {
        im.cancel();
        return;
      }
    }
    units.ErrFlag = 0;
    openfile(DataUnit, usedpart(zakladd.DataFile), "formatted", "old");
    // A file that does not open brings the form up again, unless a command file is running.
    if (units.ErrFlag == 0) break;
    // A command file has no other name to give: the refused file ends the import.
    if (baskeys.BatchMode) {
      giveup(im);
      return;
    }
    units.ErrFlag = 0;
  }
  zakladd.ProfPresent = 0;
  atomy.RadType(1) = 1;
  readheader();
  if (units.ErrFlag != 0) {
    giveup(im);
    return;
  }
  if (mode == 2) zakladd.ProfPresent = 0;
  {
    float det = 0.f;
    // Placed after the header has been read, so that the inverse belongs to the UB the records
    // will be used with.
    matinv(ormat.UB.data(), ormat.UBI.data(), det, 3);
  }
  const int kp = metrics.KPhase;
  const int d = modul.NDimI;
  // These starting values belong to a new import; appending and psi scans go on with what .m94
  // holds.
  if (mode == 0 && m94info.difcode != 99) {
    const int c = m94info.difcode;
    if (modul.NDim > 3 && (c == 2 || c == 3 || c == 5 || c == 6 || c == 8 || c == 11)) {
      // Repeated until the centring is accepted with cich 0; after each refusal codaldr runs, and
      // its error ends the import.
      for (;;) {
        int cich = 0;
        em50readcellcentr(cich);
        if (cich == 0) break;
        codaldr();
        if (units.ErrFlag != 0) {
          im.cancel();
          return;
        }
      }
      iom94(1);
    }
    cabs.Formula = std::string(80, ' ');
    plochy.NFaces = 0;
    m94info.radius = 0.f;
    zakladd.cell2 = zakladd.cell1;
    zakladd.cell3 = zakladd.cell1;
    if (modul.NDim > 3)
      for (int k = 1; k <= d && k <= 3; k++)
        for (int i = 1; i <= 3; i++)
          zakladd.qvec2(i, k) = zakladd.qvec3(i, k) = modul.QVec(i, k, 1, kp) = zakladd.qvec1(i, k);
    const int n = modul.NDim;
    for (int i = 1; i <= n; i++)
      for (int j = 1; j <= n; j++) m94info.trmat((j - 1) * n + i) = i == j ? 1.f : 0.f;
  }
  iom94(1);
  // Reading .m94 back at once shows a file that cannot be used before any record is read.
  if (units.ErrFlag == 0) iom94(0);
  if (units.ErrFlag != 0) {
    im.cancel();
    return;
  }
  for (int k = 1; k <= d && k <= 3; k++)
    for (int i = 1; i <= 3; i++) modul.QVec(i, k, 1, kp) = zakladd.qvec1(i, k);
  bool broke = false;
  if (!readrecords(broke)) {
    im.cancel();
    return;
  }
  m94info.corrabs = 0;
  m94info.corrlp = m94info.difcode == 2 || m94info.difcode == 3 || m94info.difcode == 8 ? 0 : 1;
  // commit judges by ErrFlag, so an older value must not reach it.
  units.ErrFlag = 0;
  if (!im.commit()) {
    im.cancel();
    return;
  }
  Zakladd& z = zakladd;
  if (mode != 2) {
    // The count is entered after the commit, so .m94 does not announce records that are not yet in
    // place.
    m94info.nref95 = z.NRefOut;
    iom94(1);
    units.ExistM(6) = units.ExistM(7) = 1;
    iom94(0);
  } else {
    // .m94 is read first so that the write below changes the number of psi records and keeps the
    // rest as stored.
    iom94(0);
    m94info.nref96 = z.NRefOut;
    iom94(1);
    units.ExistM(6) = 1;
    z.PsiExists = 1;
  }
  im.leave();
  // After a break the records read so far stay in the output, yet the caller learns that the
  // import was not completed.
  if (broke) units.ErrFlag = 1;
}

}  // namespace vorn
