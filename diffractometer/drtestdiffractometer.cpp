/*
 * Lets the user try out an orientation matrix by converting indices to diffractometer angles and
 * back. The first dialog collects the matrix, the assignment of laboratory axes, the angle senses
 * and the wavelength; each conversion button passes them through drintupdate and drintset into
 * ormat, zakladd and atomy, and then opens the second dialog. The two conversions read only these
 * globals, so drintset has to run before either of them. Failures travel back in units.ErrFlag,
 * which the main loop clears before each update and tests after it.
 */
#include "diffractometer/drtestdiffractometer.h"

#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "datred/cell/cellfromub.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

namespace vorn {

// Carries the last input of the conversion dialog from one opening to the next.
Drtestkeep drtestkeep;

void resetdrtestkeep() { drtestkeep = Drtestkeep{}; }

namespace {

double deg(double x) { return x / kToRad; }

}  // namespace

// given holds the matrix by rows. The cell is computed from it as given; only then is UB replaced
// by L^-1.given, with UBGiven keeping the original. UB and UBI are set together, since
// drhkltoangles uses the one and dranglestohkl the other. A true sense turns into the factor -1.
void drintset(const float* given, const float* L, const bool* senses, float lambda) {
  atomy.LamAve = lambda;
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      ormat.UB(i, j) = given[3 * (i - 1) + (j - 1)];
      ormat.UBGiven(i, j) = ormat.UB(i, j);
    }
  cellfromub();
  float li[9], ub[9], ubi[9], det = 0.f;
  matinv(L, li, det, 3);
  multm(li, ormat.UBGiven.data(), ub, 3, 3, 3);
  matinv(ub, ubi, det, 3);
  for (int k = 0; k < 9; k++) {
    ormat.UB.data()[k] = ub[k];
    ormat.UBI.data()[k] = ubi[k];
  }
  for (int i = 1; i <= 4; i++) zakladd.AngSense(i) = senses[i - 1] ? -1.f : 1.f;
}

bool drintreadmatrix(const char* name, float* given) {
  const int unit = nextlogicnumber();
  openfile(unit, name, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  UnitSource src(unit);
  // The nine numbers are expected by rows, the order in which drintset takes them.
  if (recreadlist(src, {recarrin(given, 9)}) != RecOk) {
    fereaderror(unit);
    units.ErrFlag = 1;
    return false;
  }
  unitclose(unit);
  return true;
}

// Mode 0 takes the matrix from the three row fields, any other mode from the named file. The row
// fields and the sense boxes are addressed by their first number plus an offset, so they must have
// been made one after the other. When the matrix cannot be obtained, ErrFlag is set and drintset
// is not reached.
void drintupdate(int mode, const float* L, int filefield, int rowfield, int sensebox, int lambdafield) {
  float lambda = 0.f, given[9] = {};
  fequestrealfromedw(lambdafield, lambda);
  if (mode == 0) {
    for (int r = 0; r < 3; r++) fequestrealafromedw(rowfield + r, given + 3 * r);
  } else {
    const std::string name(usedpart(edwstringquest(filefield)));
    // Set ahead of the file checks, so a new wavelength stays in force even if the matrix then
    // fails to load.
    atomy.LamAve = lambda;
    if (name.empty()) {
      fechybne(-1.f, -1.f, "the file with the orientation matrix has not been specified", "", 0, 2);
      units.ErrFlag = 1;
      return;
    }
    if (!drintreadmatrix(name.c_str(), given)) return;
  }
  bool senses[4];
  for (int i = 0; i < 4; i++) senses[i] = crwlogicquest(sensebox + i);
  drintset(given, L, senses, lambda);
}

// Rotates h into laboratory axes with UB and gives the setting with omega equal to theta. With all
// senses positive, v = (0, -0.5, 0) and a wavelength of 0.71073 the sine is 0.178, which gives phi
// 0, chi 0 and omega = theta = 10.2 degrees.
void drhkltoangles(const float* h, float* angles) {
  const Zakladd& z = zakladd;
  double v[3];
  for (int i = 1; i <= 3; i++)
    v[i - 1] = double(ormat.UB(i, 1)) * h[0] + double(ormat.UB(i, 2)) * h[1] + double(ormat.UB(i, 3)) * h[2];
  const double r = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  double chi = z.AngSense(2) * deg(std::atan2(v[2], r));
  // Along the z axis phi is undefined and is set to 0.
  double phi = v[0] == 0. && v[1] == 0. ? 0. : z.AngSense(1) * deg(std::atan2(-v[0], -v[1]));
  double sn = 0.5 * atomy.LamAve * std::sqrt(r * r + v[2] * v[2]);
  // A reflection beyond the reach of this wavelength is shown at theta = 90 instead of failing in
  // asin.
  sn = sn > 1. ? 1. : sn;
  double omega = z.AngSense(3) * deg(std::asin(sn));
  // A negative omega sense is replaced by the equivalent setting with positive omega: phi turned
  // by 180 and chi reversed. Phi 30, chi 20, omega -10 become -150, -20 and 10.
  if (omega < 0.) {
    phi = phi > 0. ? phi - 180. : phi + 180.;
    chi = -chi;
    omega = -omega;
  }
  angles[0] = static_cast<float>(phi);
  angles[1] = static_cast<float>(chi);
  angles[2] = static_cast<float>(omega);
  angles[3] = static_cast<float>(omega);
}

// f is the signed length 2.sin(theta)/lambda, so the wavelength must not be zero. t3 is the
// deviation of omega from theta; when both angles and both senses agree it vanishes, and the
// formulas reduce to the inverse of drhkltoangles.
void drhkltocoor(const float* angles, float* v) {
  const Zakladd& z = zakladd;
  const double t1 = z.AngSense(1) * angles[0] * kToRad, t2 = z.AngSense(2) * angles[1] * kToRad;
  const double t3 = (z.AngSense(3) * angles[2] - z.AngSense(4) * angles[3]) * kToRad;
  const double t4 = z.AngSense(4) * angles[3] * kToRad;
  const double f = 2. * std::sin(t4) / atomy.LamAve;
  v[0] = static_cast<float>(-f * (std::cos(t3) * std::cos(t2) * std::sin(t1) + std::sin(t3) * std::cos(t1)));
  v[1] = static_cast<float>(-f * (std::cos(t3) * std::cos(t2) * std::cos(t1) - std::sin(t3) * std::sin(t1)));
  v[2] = static_cast<float>(f * std::cos(t3) * std::sin(t2));
}

// UBI must be the inverse of the UB in laboratory axes, as drintset leaves it.
void dranglestohkl(const float* angles, float* h) {
  float v[3];
  drhkltocoor(angles, v);
  multm(ormat.UBI.data(), v, h, 3, 3, 1);
}

namespace {

// The conversion dialog of one kind: indices (true) or angles.
void convert(const std::string& title, bool indices) {
  Drtestkeep& k = drtestkeep;
  const int n = indices ? 3 : 4;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 180.f, 0, 10, title, 0, colors.ColorLightGray, 0, -1);
  const float xc = 90.f;
  fequestlabelmake(id, xc, 1, "Orientation matrix", "C");
  for (int i = 1; i <= 3; i++) {
    std::string row;
    recwrite("(3f10.6)", {ormat.UB(i, 1), ormat.UB(i, 2), ormat.UB(i, 3)}, row);
    fequestlabelmake(id, xc, i + 1, row, "C");
  }
  fequestlabelmake(id, xc, 5, "Cell parameters", "C");
  std::string cell;
  recwrite("(3f9.3,3f9.2)", {recarr(zakladd.cell1.data(), 6)}, cell);
  fequestlabelmake(id, xc, 6, cell, "C");
  const std::string label = indices ? "%Indices" : "%Angles";
  const float xe = 5.f + fetxlengthunder(label) + 5.f;
  fequestedwmake(id, 5.f, 7, xe, 7, label, "L", 170.f - xe, defsize.EdwYd, 0);
  const int field = edw.EdwLastMade;
  fequestbuttonmake(id, xc - 4.f, 8, 8.f, defsize.ButYd, "#");
  const int hash = but.ButtonLastMade;
  fequestbuttonopen(hash, 1);
  std::string names;
  if (indices) recwrite("(4a10)", {"Phi", "Chi", "Omega", "Theta"}, names);
  else recwrite("(3a10)", {"h", "k", "l"}, names);
  fequestlabelmake(id, 5.f, 9, names, "L");
  float sum = 0.f;
  for (int i = 0; i < n; i++) sum += std::fabs(k.LastInput[i]);
  // The fourth stored value tells which kind of input was kept last: it is set to 0 for indices,
  // and is theta for angles. So 1, 0, 2, 0 is offered again for indices but not for angles, and an
  // all-zero input is not offered at all.
  const bool same = indices ? std::fabs(k.LastInput[3]) <= 0.001f : std::fabs(k.LastInput[3]) > 0.001f;
  fequestrealaedwopen(field, k.LastInput, n, !(same && sum >= 0.001f), false);
  std::string shown;
  const bool keys = event.EventReportKeys;
  event.EventReportKeys = true;  // Enter in the field computes: the dialog has no Ok
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int type = event.CheckType, number = event.CheckNumber;
    eventdone();
    if (type == kEventKey && number == 13) break;
    // Key 3 does the same as the "#" button; other events just go round the loop.
    if (!((type == kEventButton && number == hash) || (type == kEventKey && number == 3))) continue;
    float x[4] = {};
    fequestrealafromedw(field, x);
    // The previous result has to be removed with its old text before the new one is drawn.
    if (!shown.empty()) fequestlabelremove(id, 5.f, 10, shown, "L");
    float out[4] = {};
    if (indices) {
      for (int i = 0; i < 3; i++) k.LastInput[i] = x[i];
      k.LastInput[3] = 0.f;
      drhkltoangles(x, out);
    } else {
      for (int i = 0; i < 4; i++) k.LastInput[i] = x[i];
      dranglestohkl(x, out);
    }
    shown.clear();
    recwrite(indices ? "(4f10.3)" : "(3f10.3)", {recarr(out, indices ? 4 : 3)}, shown);
    fequestlabelmake(id, 5.f, 10, shown, "L");
    if (type == kEventButton) fequestbuttonoff(hash);
  }
  event.EventReportKeys = keys;
  fequestremove(id);
}

// The first dialog's items, dialog-local numbers.
struct Bench {
  int id = 0;
  int modefile = 0, modeexplicit = 0;
  int filefield = 0, browse = 0, rowfield = 0;
  int minus[4] = {}, radio[4][4] = {};  // [direction][axis], 1-based
  int sense = 0, lambda = 0, tohkl = 0, toeuler = 0;
  // L has a single entry of 1 or -1 in each row and each column: row d is the direction, column a
  // the axis. The searches in drtestdiffractometer rely on this, so changes have to keep it.
  float L[9] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};
  int mode = 1;
  float& l(int d, int a) { return L[(d - 1) + 3 * (a - 1)]; }
};

// Rows in the order of the dialog: beam, perpendicular, complementary.
constexpr int RowDirection[3] = {1, 3, 2};

void showmode(Bench& b) {
  if (b.mode == 1) {
    for (int r = 0; r < 3; r++) fequestedwclose(b.rowfield + r);
    // The file field opens empty each time this mode is entered.
    fequeststringedwopen(b.filefield, "");
    fequestbuttonopen(b.browse, 1);
  } else {
    fequestedwclose(b.filefield);
    fequestbuttonclose(b.browse);
    for (int r = 0; r < 3; r++) {
      const float row[3] = {ormat.UB(r + 1, 1), ormat.UB(r + 1, 2), ormat.UB(r + 1, 3)};
      fequestrealaedwopen(b.rowfield + r, row, 3, false, false);
    }
  }
}

// Going down the dialog rows, an axis is offered as far as the row that holds it and closed below.
// With the unit matrix the beam row offers x, y and z, the perpendicular row y and z, and the
// complementary row only y, so picks are made from top to bottom.
void showgrid(Bench& b) {
  for (int a = 1; a <= 3; a++) {
    bool below = false;
    for (int r = 0; r < 3; r++) {
      const int d = RowDirection[r];
      if (below) {
        fequestcrwclose(b.radio[d][a]);
        continue;
      }
      const bool on = std::fabs(b.l(d, a)) > 0.01f;
      fequestcrwopen(b.radio[d][a], on);
      below = on;
    }
  }
  for (int d = 1; d <= 3; d++) {
    bool negative = false;
    for (int a = 1; a <= 3; a++) negative = negative || b.l(d, a) < -0.01f;
    fequestcrwopen(b.minus[d], negative);
  }
}

void makebench(Bench& b) {
  b.id = nextquestid();
  const int id = b.id;
  fequestcreate(id, -1.f, -1.f, 260.f, 0, 11, "Interactive import", 1, colors.ColorLightGray, -1, 0);
  const std::string lfile = "Orientation matrix : from a %file", lexpl = "%explicitely";
  float x = 5.f + fetxlengthunder(lfile) + 3.f;
  fequestcrwmake(id, 5.f, 1, x, 1, lfile, "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  b.modefile = cross.CrwLastMade;
  fequestcrwmake(id, 5.f, 2, 5.f + fetxlengthunder(lexpl) + 3.f, 2, lexpl, "L", defsize.CrwXd, defsize.CrwYd, 1,
                 1);
  b.modeexplicit = cross.CrwLastMade;
  x += defsize.CrwXd + 4.f;
  fequestlabelmake(id, x, 1, "=>", "L");
  x += fetxlengthunder("=>") + 3.f;
  const float bw = fetxlengthunder("%Browse") + 10.f;
  fequestedwmake(id, x, 1, x, 1, "", "L", 255.f - bw - 5.f - x, defsize.EdwYd, 0);
  b.filefield = edw.EdwLastMade;
  fequestbuttonmake(id, 255.f - bw, 1, bw, defsize.ButYd, "%Browse");
  b.browse = but.ButtonLastMade;
  for (int r = 1; r <= 3; r++) {
    const std::string rl = std::string(r == 1 ? "=> %" : "   %") + std::to_string(r) + nty(r) + " row";
    fequestedwmake(id, 110.f, r + 1, 150.f, r + 1, rl, "L", 105.f, defsize.EdwYd, 0);
    // Only the first of the three row fields is remembered; the others are reached as rowfield + 1
    // and + 2, so nothing may be made between them. The sense boxes below work the same way.
    if (r == 1) b.rowfield = edw.EdwLastMade;
  }
  const float xcol[4] = {170.f, 190.f, 210.f, 230.f};
  const char* const heads[4] = {"-", "x", "y", "z"};
  for (int c = 0; c < 4; c++) fequestlabelmake(id, xcol[c], 5, heads[c], "C");
  const char* const rows[3] = {"Direction towards primary beam", "Direction perpendicular to diffraction plane",
                               "Coplementary direction"};
  for (int r = 0; r < 3; r++) {
    const int d = RowDirection[r], line = 6 + r;
    fequestlabelmake(id, 5.f, line, rows[r], "L");
    fequestcrwmake(id, xcol[0], line, xcol[0] - defsize.CheckXd / 2.f, line, "", "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 0);
    b.minus[d] = cross.CrwLastMade;
    for (int a = 1; a <= 3; a++) {
      fequestcrwmake(id, xcol[a], line, xcol[a] - defsize.CrwXd / 2.f, line, "", "L", defsize.CrwXd, defsize.CrwYd,
                     1, 1 + a);
      b.radio[d][a] = cross.CrwLastMade;
    }
  }
  const std::string lsense = "Indicate angles having opposite sense :";
  fequestlabelmake(id, 5.f, 9, lsense, "L");
  x = 5.f + fetxlengthunder(lsense) + 8.f;
  const char* const angles[4] = {"Phi", "Chi", "Omega", "Theta"};
  for (int i = 0; i < 4; i++) {
    const float xb = x + fetxlengthunder(angles[i]) + 3.f;
    fequestcrwmake(id, x, 9, xb, 9, angles[i], "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
    if (i == 0) b.sense = cross.CrwLastMade;
    fequestcrwopen(cross.CrwLastMade, false);
    x = xb + defsize.CheckXd + 8.f;
  }
  const std::string llam = "%Wave length";
  fequestedwmake(id, 5.f, 10, 5.f + fetxlengthunder(llam) + 5.f, 10, llam, "L", 50.f, defsize.EdwYd, 0);
  b.lambda = edw.EdwLastMade;
  fequestrealedwopen(b.lambda, atomy.LamAve, false, false);
  fequestbuttonmake(id, 60.f, 11, 60.f, defsize.ButYd, "(hkl)->Euler");
  b.toeuler = but.ButtonLastMade;
  fequestbuttonmake(id, 140.f, 11, 60.f, defsize.ButYd, "Euler->(hkl)");
  b.tohkl = but.ButtonLastMade;
  fequestbuttonopen(b.toeuler, 1);
  fequestbuttonopen(b.tohkl, 1);
  // These two states have to agree with the starting value of b.mode, which showmode uses.
  fequestcrwopen(b.modefile, true);
  fequestcrwopen(b.modeexplicit, false);
  showmode(b);
  showgrid(b);
}

}  // namespace

void drtestdiffractometer() {
  Bench b;
  units.ErrFlag = 0;
  makebench(b);
  int ich = 0, flag = 0;
  const bool keys = event.EventReportKeys;
  for (;;) {
    fequestevent(b.id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int type = event.CheckType, number = event.CheckNumber;
    eventdone();
    // The event number counts within the dialog, OkButton over all buttons: with ButtonFr = 5,
    // number 2 is button 6.
    const bool okpress = type == kEventButton && but.ButtonFr + number - 1 == quest.OkButton;
    if (okpress || (type == kEventKey && number == 13)) {
      if (feyesno(-1.f, -1.f, "Do you really want to close the testing", 0)) break;
      if (okpress) fequestbuttonoff(number);
      continue;
    }
    if (type == kEventCheckBox && (number == b.modefile || number == b.modeexplicit)) {
      const int mode = number == b.modefile ? 1 : 0;
      // Clicking the mode already in use must not call showmode, which would empty the file field.
      if (mode != b.mode) {
        b.mode = mode;
        showmode(b);
      }
      continue;
    }
    // The sense boxes arrive here too; they match no number below, and drintupdate reads them when
    // a conversion is asked for.
    if (type == kEventCheckBox) {
      for (int d = 1; d <= 3; d++) {
        if (number == b.minus[d]) {
          // Only one entry of the row is nonzero, so this reverses just the axis assigned to
          // direction d.
          for (int a = 1; a <= 3; a++) b.l(d, a) = -b.l(d, a);
        }
        for (int a = 1; a <= 3; a++) {
          if (number != b.radio[d][a]) continue;
          // Axis a goes to direction d, the axis that was there takes a's old direction.
          int k = 1, m = 1;
          while (k < 3 && std::fabs(b.l(k, a)) <= 0.01f) ++k;
          while (m < 3 && std::fabs(b.l(d, m)) <= 0.01f) ++m;
          // k is the old direction of axis a, m the old axis of direction d. From the unit matrix,
          // y for the beam (d = 1, a = 2) finds k = 2, m = 1 and exchanges x and y. If a is
          // already at d, then k = d and m = a, and the order of the four writes still leaves 1
          // there. Moved axes become positive, which clears their minus signs.
          b.l(k, a) = 0.f;
          b.l(d, a) = 1.f;
          b.l(d, m) = 0.f;
          b.l(k, m) = 1.f;
        }
      }
      showgrid(b);
      continue;
    }
    if (type == kEventButton && number == b.browse) {
      std::string name = tofield(edwstringquest(b.filefield), 256);
      int fich = 0;
      fefilemanager("Select file with orientation matrix", name, "*.*", 0, 1, fich);
      // Leaving the file selection keeps the name already in the field.
      if (fich == 0) fequeststringedwopen(b.filefield, usedpart(name));
      fequestbuttonoff(b.browse);
      continue;
    }
    if (type == kEventButton && (number == b.toeuler || number == b.tohkl)) {
      units.ErrFlag = 0;
      // The matrix is fetched again for each conversion, so changes to the axes, senses or
      // wavelength take effect at once.
      drintupdate(b.mode, b.L, b.filefield, b.rowfield, b.sense, b.lambda);
      // An error only skips the conversion; the flag is cleared so that testing can go on.
      if (units.ErrFlag != 0) units.ErrFlag = 0;
      else convert(number == b.toeuler ? "(hkl)->Euler" : "Euler->(hkl)", number == b.toeuler);
      fequestbuttonoff(number);
      continue;
    }
    if (type < kEventKey) nebylosetren();  // keys come here after a question box asked for them
  }
  event.EventReportKeys = keys;
  fequestremove(b.id);
  const std::string copy(usedpart(units.M50CopyName));
  if (!copy.empty()) deletefile(copy);
}

}  // namespace vorn
