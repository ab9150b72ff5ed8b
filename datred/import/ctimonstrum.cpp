/*
 * Collects the matrix, wave length and standards in a Basic and in zakladd, lets the user edit
 * them and passes them to the import. ctimonstrum picks the source file, readubm or readmat fills
 * the Basic, and Dialog shows it and takes the values back after Ok. writemat then stores the
 * matrix as the instrument gives it, and only after that is it turned into the program's axes in
 * ormat.UB. The turn must stay last, because the dialog puts the unturned matrix into ormat.UB to
 * derive a cell.
 */
#include "datred/import/ctimonstrum.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "crystal/model/atomy.h"
#include "datred/cell/cellfromub.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/tubelines.h"
#include "files/reflfiles/zakladd.h"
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
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int ParUnit = 70;
constexpr int MaxStd = 10;

// False when either time cannot be read and when both are equal, so a .mat as old as the .ubm does
// not displace it.
bool newerfile(const std::string& a, const std::string& b) {
  std::error_code e1, e2;
  const auto ta = std::filesystem::last_write_time(a, e1), tb = std::filesystem::last_write_time(b, e2);
  return !e1 && !e2 && ta > tb;
}

struct Basic {
  float ub[3][3] = {};  // rows
  float lambda = 1.f;
  bool present = false;
};

// A matrix that gives a cell: finite and not singular.
bool usablematrix(const float ub[3][3]) {
  // The products are formed in double, where small elements do not underflow: three factors of
  // 1e-20 give 1e-60, which a float would turn into zero.
  const double det = double(ub[0][0]) * (double(ub[1][1]) * ub[2][2] - double(ub[1][2]) * ub[2][1]) -
                     double(ub[0][1]) * (double(ub[1][0]) * ub[2][2] - double(ub[1][2]) * ub[2][0]) +
                     double(ub[0][2]) * (double(ub[1][0]) * ub[2][1] - double(ub[1][1]) * ub[2][0]);
  return std::isfinite(det) && det != 0.0;
}

bool samebasic(const Basic& a, const Basic& b) {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      if (a.ub[i][j] != b.ub[i][j]) return false;
  return a.lambda == b.lambda;
}

std::string basename() {
  const std::string data(usedpart(zakladd.DataFile));
  // The name is cut at its first dot, not its last: "run.01.dat" gives "run". A name that begins
  // with a dot is kept whole.
  const std::size_t dot = data.find('.');
  return dot == std::string::npos || dot == 0 ? data : data.substr(0, dot);
}

// The D9 orientation file; false when its matrix cannot be read (a damaged matrix is
// reported with its record).
bool readubm(const std::string& name, Basic& b) {
  units.ErrFlag = 0;
  openfile(ParUnit, name, "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  std::string line;
  // The first line with the word settles the wave length. Two words are stepped over before the
  // number, and one that cannot be read leaves lambda at its default of 1.
  while (unitreadrecord(ParUnit, line) == UnitOk) {
    mala(line);
    if (line.find("wavelength") == std::string::npos) continue;
    int k = 0;
    std::string w;
    kus(line, k, w);
    kus(line, k, w);
    float x = 0.f;
    int ich = 0;
    sttoreal(line, k, &x, 1, false, ich);
    if (ich == 0) b.lambda = x;
    break;
  }
  // The matrix is sought from the top again, so it may stand before or after the wave length.
  unitrewind(ParUnit);
  bool ok = false;
  while (unitreadrecord(ParUnit, line) == UnitOk) {
    mala(line);
    if (line.find("final orientation [ub] matrix") == std::string::npos) continue;
    // One record between the heading and the three rows is passed over.
    ok = unitreadrecord(ParUnit, line) == UnitOk;
    for (int i = 0; i < 3 && ok; i++) {
      ok = unitreadrecord(ParUnit, line) == UnitOk;
      int k = 0, ich = 0;
      if (ok) sttoreal(line, k, b.ub[i], 3, false, ich);
      // The sum of a row is not finite as soon as one element is not. The determinant is tested
      // only at the third row, since the earlier passes still have zeros in the rows to come.
      ok = ok && ich == 0 && std::isfinite(b.ub[i][0] + b.ub[i][1] + b.ub[i][2]) && (i < 2 || usablematrix(b.ub));
      if (!ok) fereaderror(ParUnit);
    }
    break;
  }
  closeifopened(ParUnit);
  return ok;
}

// The parameter file; its numbers missing or unreadable leave the data missing. False when
// the file is there but damaged (reported with its record).
bool readmat(const std::string& name, Basic& b) {
  Zakladd& z = zakladd;
  units.ErrFlag = 0;
  openfile(ParUnit, name, "formatted", "old");
  bool ok = units.ErrFlag == 0;
  // A failed opening is remembered in opened; the flag is cleared because the dialog can still
  // supply the values.
  units.ErrFlag = 0;
  std::string line;
  const bool opened = ok;
  for (int i = 0; i < 3 && ok; i++) {
    int k = 0, ich = 0;
    ok = unitreadrecord(ParUnit, line) == UnitOk;
    if (ok) sttoreal(line, k, b.ub[i], 3, false, ich);
    ok = ok && ich == 0 && std::isfinite(b.ub[i][0] + b.ub[i][1] + b.ub[i][2]) && (i < 2 || usablematrix(b.ub));
  }
  if (ok) {
    int k = 0, ich = 0;
    ok = unitreadrecord(ParUnit, line) == UnitOk;
    if (ok) sttoreal(line, k, &b.lambda, 1, false, ich);
    ok = ok && ich == 0 && std::isfinite(b.lambda) && b.lambda > 0.f;
    // A missing integer only ends this line.
    int n = 0;
    if (ok) sttoint(line, k, &n, 1, false, ich);
    if (ok && ich == 0) {
      z.KappaData = n;
      sttoint(line, k, &n, 1, false, ich);
      if (ich == 0) z.NSkipAfter = n;
    }
    // Code 1 alone rejects the file here. A line that merely ends early keeps the zero that
    // ctimonstrum gave to the integers not reached.
    ok = ok && ich != 1;
  }
  // The list ends at "end", at the end of the file or after ten standards. The end of the file has
  // to do, as writemat writes no "end" line.
  while (ok && z.NStd < MaxStd && unitreadrecord(ParUnit, line) == UnitOk) {
    if (eqigcase(line.substr(0, 3), "end")) break;
    int k = 0, ich = 0, ih[3];
    sttoint(line, k, ih, 3, false, ich);
    ok = ich == 0;
    if (!ok) break;
    z.NStd++;
    for (int i = 1; i <= 3; i++) z.StdInd(i, z.NStd) = ih[i - 1];
  }
  // The record that stopped the reading is named (a file cut short by its last one).
  if (opened && !ok) fereaderror(ParUnit);
  closeifopened(ParUnit);
  b.present = ok;
  if (ok) return true;
  // Nothing half read may reach the dialog, so the matrix, the wave length and the values already
  // put into zakladd all go back to their defaults.
  b = Basic{};
  z.NSkipAfter = z.KappaData = z.NStd = 0;
  for (int s = 1; s <= MaxStd; s++)
    for (int i = 1; i <= 6; i++) z.StdInd(i, s) = 0;
  return !opened && !existfile(name);
}

// The .mat file written to a copy that replaces the old one.
bool writemat(const std::string& name, const Basic& b) {
  const Zakladd& z = zakladd;
  // A failure while writing removes only the copy, and the old file keeps its contents until the
  // move.
  const std::string work = name + ".tmp";
  openfile(ParUnit, work, "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  bool ok = true;
  std::string line;
  for (int i = 0; i < 3 && ok; i++)
    ok = recwrite("(3f10.6)", {recarr(b.ub[i], 3)}, line) == RecOk && unitwriterecord(ParUnit, line) == UnitOk;
  // The order is the one readmat expects, kappa switch before skip number: 0.71073, 1 and 0 are
  // written as "  0.71073 1 0".
  ok = ok && recwrite("(f9.5,2i2)", {b.lambda, z.KappaData, z.NSkipAfter}, line) == RecOk &&
       unitwriterecord(ParUnit, line) == UnitOk;
  for (int s = 1; s <= z.NStd && ok; s++)
    ok = recwrite("(3i4)", {z.StdInd(1, s), z.StdInd(2, s), z.StdInd(3, s)}, line) == RecOk &&
         unitwriterecord(ParUnit, line) == UnitOk;
  unitclose(ParUnit);
  if (!ok) {
    deletefile(work);
    return false;
  }
  movefile(work, name, 0);
  return units.ErrFlag == 0;
}

// Holds the window numbers of one dialog and the count of standards now shown. hasylab must be set
// before make, which creates the kappa box only then, and run follows make. The edited standards
// stay in the windows until take copies them, so Esc leaves those in zakladd as they were read.
struct Dialog {
  int id = 0, rows[3] = {}, wave = 0, kappa = 0, nstd = 0, std[MaxStd] = {};
  int count = 0;
  bool hasylab = false;

  void make(const Basic& b) {
    Zakladd& z = zakladd;
    constexpr float Width = 210.f;
    id = nextquestid();
    fequestcreate(id, -1.f, -1.f, Width, 0, 9, "Define basic data for the data collection", 1,
                  colors.ColorLightGray, 0, 0);
    for (int i = 0; i < 3; i++) {
      fequestedwmake(id, 5.f, i + 1, 100.f, i + 1, "Orientation matrix: %" + std::to_string(i + 1) + nty(i + 1) + " row",
                     "L", 100.f, defsize.EdwYd, 0);
      // EdwLastMade names the latest window only, so it is saved before the next one is made.
      rows[i] = edw.EdwLastMade;
      fequestrealaedwopen(rows[i], b.ub[i], 3, !b.present, false);
    }
    fequestedwmake(id, 5.f, 4, 100.f, 4, "%Wave length:", "L", 50.f, defsize.EdwYd, 0);
    wave = edw.EdwLastMade;
    fequestrealedwopen(wave, b.lambda, !b.present, false);
    if (hasylab) {
      fequestcrwmake(id, 5.f, 5, 80.f, 5, "%Kappa geometry used", "L", defsize.CrwXd, defsize.CrwYd, 0, 0);
      kappa = cross.CrwLastMade;
      fequestcrwopen(kappa, z.KappaData != 0);
    }
    fequesteudmake(id, 95.f, 5, 180.f, 5, "%Number of standard reflections", "L", 15.f, defsize.EdwYd, 1);
    nstd = edw.EdwLastMade;
    count = z.NStd;
    fequestintedwopen(nstd, count, false);
    fequesteudopen(nstd, 0, MaxStd, 1, 0.f, 0.f, 0.f);
    for (int s = 0; s < MaxStd; s++) {
      const float x = 5.f + Width / 3.f * static_cast<float>(s % 3);
      fequestedwmake(id, x, 6 + s / 3, x + 15.f, 6 + s / 3, "#" + std::to_string(s + 1), "L", 50.f, defsize.EdwYd, 0);
      std[s] = edw.EdwLastMade;
    }
    showstandards();
  }

  void showstandards() {
    const Zakladd& z = zakladd;
    for (int s = 0; s < MaxStd; s++) {
      if (s >= count) {
        fequestedwclose(std[s]);
        continue;
      }
      // A window already open is left alone, or indices just typed would be replaced by the stored
      // ones. One that was closed by lowering the count shows the stored indices when it opens
      // again.
      if (edwstatequest(std[s]) == 1) continue;
      const int ih[3] = {z.StdInd(1, s + 1), z.StdInd(2, s + 1), z.StdInd(3, s + 1)};
      fequestintaedwopen(std[s], ih, 3, ih[0] == 0 && ih[1] == 0 && ih[2] == 0);
    }
  }

  // The cell of the matrix shown with the question; true to take the dialog.
  bool cellaccepted(Basic& b) {
    for (int i = 0; i < 3; i++) fequestrealafromedw(rows[i], b.ub[i]);
    if (!usablematrix(b.ub)) {
      fechybne(-1.f, -1.f, "the orientation matrix is singular, try again", "", 0, 2);
      return false;
    }
    // The matrix goes in without the turn of axes. Exchanging or reversing the Cartesian axes does
    // not alter the lengths and angles of a cell, so the user sees the right values, and
    // ctimonstrum overwrites UB later.
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) ormat.UB(i, j) = b.ub[i - 1][j - 1];
    cellfromub();
    std::string line;
    const Arr1<float, 6>& c = zakladd.cell1;
    recwrite("(3f9.3,3f8.2)", {c(1), c(2), c(3), c(4), c(5), c(6)}, line);
    infow.TextInfo(1) = tofield("Cell parameters derived the from orientation matrix", 75);
    infow.TextInfo(2) = tofield(line, 75);
    infow.NInfo = 2;
    return feyesnoheader(-1.f, -1.f, "Do you want to continue?", 1);
  }

  // Called after cellaccepted, which has already put the matrix rows into b. Standards above the
  // count are zeroed, so none from an earlier reading remain, and without the kappa box KappaData
  // stays as read.
  void take(Basic& b) {
    Zakladd& z = zakladd;
    fequestrealfromedw(wave, b.lambda);
    if (hasylab) z.KappaData = crwlogicquest(kappa) ? 1 : 0;
    z.NStd = count;
    for (int s = 0; s < MaxStd; s++) {
      int ih[3] = {0, 0, 0};
      if (s < count) fequestintafromedw(std[s], ih);
      for (int i = 1; i <= 6; i++) z.StdInd(i, s + 1) = i <= 3 ? ih[i - 1] : 0;
    }
  }

  // 0 after Ok, 1 after Esc.
  int run(Basic& b) {
    int ich = 0;
    for (int flag = 0;; flag = 1) {
      fequestevent(id, flag, ich);
      if (event.CheckType == kCheckEnded) break;
      const int type = event.CheckType, number = event.CheckNumber;
      // The event gives a number within the dialog; ButtonFr turns it into the overall number that
      // OkButton holds.
      if (type == kEventButton && but.ButtonFr + number - 1 == quest.OkButton) {
        if (cellaccepted(b)) {
          take(b);
          // This does not leave the loop by itself: the next fequestevent has to report
          // kCheckEnded, and ich comes from that call.
          quest.QuestCheck(id) = 0;
        } else {
          fequestbuttonoff(number);
          // Back to the first row of the matrix.
          event.EventType = kEventEditWindow;
          event.EventNumber = rows[0];
          event.EventNumberAbs = edw.EdwFr + rows[0] - 1;
        }
        continue;
      }
      if (type == kEventEditWindow && number == nstd) {
        fequestintfromedw(nstd, count);
        // A typed number can lie outside the range, and count indexes the std array and the
        // columns of StdInd.
        if (count < 0) count = 0;
        if (count > MaxStd) count = MaxStd;
        showstandards();
        continue;
      }
      nebylosetren();
    }
    fequestremove(id);
    return ich;
  }
};

}  // namespace

void ctimonstrum() {
  Zakladd& z = zakladd;
  const int code = m94info.difcode;
  // What an earlier import left is cleared first, because the file readers set only what they
  // find.
  z.NStd = 0;
  for (int s = 1; s <= MaxStd; s++)
    for (int i = 1; i <= 6; i++) z.StdInd(i, s) = 0;
  z.KappaData = 0;
  Basic b;
  const std::string base = basename(), ubm = base + ".ubm", mat = base + ".mat";
  // The instrument's .ubm stays; an edited .mat counts once it is newer.
  bool fromubm = false;
  if (code == 5 && existfile(ubm) && !(existfile(mat) && newerfile(mat, ubm))) {
    fromubm = readubm(ubm, b);
    // A .ubm that could not be read may have filled some rows; they are dropped, and the .mat is
    // tried next if there is one.
    if (!fromubm) b = Basic{};
    b.present = fromubm;
  }
  // A damaged .mat is the user's: the values of the dialog are never written over it.
  bool matintact = true;
  if (!fromubm && existfile(mat)) matintact = readmat(mat, b);
  // The dialog changes b in place, so the values as read are kept for the comparison after it.
  const Basic read = b;
  units.ErrFlag = 0;
  Dialog d;
  d.hasylab = code == 6;
  d.make(b);
  if (d.run(b) != 0) {
    units.ErrFlag = 1;
    return;
  }
  // A matrix and wave length taken from the .mat and left as they were do not rewrite the file,
  // which also keeps its time. Values from the .ubm, or typed where nothing was read, do get
  // written.
  const bool unchanged = !fromubm && b.present && samebasic(read, b);
  if (matintact && !unchanged && !writemat(mat, b)) {
    units.ErrFlag = 1;
    return;
  }
  setlambda(b.lambda);
  z.DirCosOn = 1;
  z.PsiGeometry = 0;
  z.AngSense(1) = -1.f;
  z.AngSense(2) = 1.f;
  z.AngSense(3) = z.AngSense(4) = -1.f;
  // The diffractometer's axes into the program's.
  const float s = code == 5 ? -1.f : 1.f;
  // Rows one and two change places and the third is reversed: a file column (1, 2, 3) becomes (2,
  // 1, -3), and (-2, 1, -3) for code 5.
  for (int j = 1; j <= 3; j++) {
    ormat.UB(1, j) = s * b.ub[1][j - 1];
    ormat.UB(2, j) = b.ub[0][j - 1];
    ormat.UB(3, j) = -b.ub[2][j - 1];
  }
  if (z.KappaData != 0) {
    // The kappa axis is taken at 60 degrees: sine 0.8660 with square 0.75, cosine 0.5 with square
    // 0.25.
    const double a = kPi / 3.0;
    z.SinAlpha = static_cast<float>(std::sin(a));
    z.SinAlpha2 = z.SinAlpha * z.SinAlpha;
    z.CosAlpha = static_cast<float>(std::cos(a));
    z.CosAlpha2 = z.CosAlpha * z.CosAlpha;
  }
}

}  // namespace vorn
