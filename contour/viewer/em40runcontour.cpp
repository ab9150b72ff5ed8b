/*
 * Shows a general section of the difference map and lets the user turn the hydrogen group on it.
 * The torsion lives in the keep record, and every change goes the same way: set the angle, place
 * the atoms, draw them over a saved picture of the map, refresh the density and angle readouts.
 * Buttons, dragging and the search for the best angle all end in that path. The map must be drawn
 * and its picture saved before the first redraw. The caller's angle changes on Apply alone, though
 * the record keeps the last angle tried.
 */
#include "contour/viewer/em40runcontour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "contour/maps/concalcgeneral.h"
#include "contour/drawing/condrawatoms.h"
#include "contour/sections/conmakegensection.h"
#include "contour/maps/conprelim.h"
#include "contour/contour.h"
#include "contour/sections/extmap.h"
#include "contour/sections/getcoord.h"
#include "contour/drawing/kreslimapu.h"
#include "contour/maps/settr.h"
#include "contour/sections/trpor.h"
#include "crystal/model/cm4.h"
#include "editm40/hydrogens/em40setnewh.h"
#include "platform/blocks/but.h"
#include "platform/blocks/konst.h"
#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/files/createtmpfile.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "refine/commands/refrestraints.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestloop.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/draw/fetwopixlinehoriz.h"
#include "toolkit/draw/fewinf.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

float& torsion() { return keepc.KeepAngle(1); }

// Column buttons, as made.
enum { Escape = 1, Apply, Plus, Minus, Step, Optimal };

// State of one run: the dialog's number, the angle step in degrees and the temporary file with the
// picture of the map without atoms.
struct Map {
  int id = 0;
  float step = 0.1f;
  std::string picture;
};

// Blanks from the fixed width are removed, so 12.34 with one decimal gives "12.3".
std::string fixed(float v, int decimals) {
  char b[32];
  std::snprintf(b, sizeof b, "%8.*f", decimals, static_cast<double>(v));
  std::string s(b);
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

void readouts() {
  fewinfwrite(1, fixed(em40hdensity(), 3));
  fewinfwrite(2, fixed(torsion(), 1));
}

// The map is loaded as an image instead of being contoured again, which keeps turning quick; the
// atoms go on top, so their old positions vanish.
void redraw(const Map& m) {
  fecleargrwin();
  feloadimage(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, m.picture, 2);
  condrawatoms(mapy.XSec.data());
  readouts();
}

void turn(const Map& m, float by) {
  torsion() = em40normangle(torsion() + by);
  em40placegroup();
  redraw(m);
}

// R+ or R-: one step, and more while the button is held 500 ms without another event.
void rotate(const Map& m, float by) {
  turn(m, by);
  const int start = fegetsystemtime();
  for (;;) {
    feevent(1);
    int elapsed = fegetsystemtime() - start;
    // The clock counts milliseconds of the day and restarts at midnight. From 86399900 to 300 the
    // difference is -86399600, and adding a day gives the true 400.
    if (elapsed < 0) elapsed += 86400000;
    // The event that ends the hold came after the time of a repeat.
    if (elapsed >= 500) turn(m, by);
    if (event.EventType != kEventNone || fenomoreevents()) break;
    fewait(0.02f);
  }
}

void stepdialog(Map& m) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 80.f, 0, 1, " ", 0, colors.ColorLightGray, 0, 0);
  const std::string label = "Angle step";
  fequesteudmake(id, 5.f, 1, 5.f + fetxlengthunder(label) + 5.f, 1, label, "L", 25.f, defsize.EdwYd, 0);
  const int w = edw.EdwLastMade;
  fequestrealedwopen(w, m.step, false, false);
  fequesteudopen(w, 0, 0, 0, 0.1f, 180.f, 0.1f);
  int ich = fequestloop(id, [](int, int) { nebylosetren(); });
  if (ich == 0) {
    // Starts from the old step. The typed value is held between 0.1 and 180 degrees, so 0.05
    // becomes 0.1; a cancelled dialog changes nothing.
    float v = m.step;
    fequestrealfromedw(w, v);
    m.step = std::clamp(v, 0.1f, 180.f);
  }
  fequestremove(id);
}

// Tries angles 0.1 degree apart over one repeat of the group: 120 degrees for keep type 11, 180
// for the others. From a torsion of 30 with type 11 the range runs from -29.9 to 90.
void optimal(const Map& m) {
  const bool tetrahedral = keepc.KeepType(1) == 11;
  const int n = tetrahedral ? 1200 : 1800;
  const float from = torsion() - (tetrahedral ? 60.f : 90.f);
  float best = -99999.f, at = torsion();
  for (int k = 1; k <= n; ++k) {
    // Computed from the counter, not by adding 0.1 repeatedly, so rounding errors do not pile up.
    torsion() = from + static_cast<float>(k) * 0.1f;
    em40placegroup();
    const float d = em40hdensity();
    // A strict comparison keeps the first of equal maxima.
    if (d > best) {
      best = d;
      at = torsion();
    }
  }
  // The loop leaves the group at the last angle tried, so it has to be placed again at the best
  // one.
  torsion() = em40normangle(at);
  em40placegroup();
  redraw(m);
}

// Direction of the pointer seen from the origin of the section's coordinates, in degrees.
float pointerangle() {
  float xp[3], xs[3], xc[3];
  getcoord(xp, xs, xc);
  return std::atan2(xs[1], xs[0]) * kToDegF;
}

bool ingraph() {
  return event.XPos >= worksp.XMinGrWin && event.XPos <= worksp.XMaxGrWin && event.YPos >= worksp.YMinGrWin &&
         event.YPos <= worksp.YMaxGrWin;
}

void drag(const Map& m) {
  float a0 = pointerangle();
  for (;;) {
    feevent(0);
    if (event.EventType != kEventPointer || event.EventNumber != 5) break;
    const float a1 = pointerangle();
    if (a1 == a0) break;
    // The pointer angle jumps at 180: from 179 to -179 the difference is -358. The normalising in
    // turn makes this harmless, as a torsion of 10 goes to -348 and then to 12, the expected two
    // degrees.
    turn(m, a1 - a0);
    a0 = a1;
  }
}

void groove(float y) {
  fetwopixlinehoriz(worksp.XMaxGrWin + 2.f, worksp.XMaxBasWin - 2.f, y, colors.ColorGray, colors.ColorWhite);
}

// The buttons must be made in the order of the enum, since the event loop compares their numbers
// with it.
void makecolumn(int id) {
  const float h = defsize.ButYd, px = worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f;
  const float pitch = h + 6.f * px;
  // Centres a column 34 wide in the space right of the map. The R+ and R- pair fills the same
  // width: 14.5 + 5 + 14.5.
  const float left = worksp.XMaxGrWin + (worksp.XMaxBasWin - worksp.XMaxGrWin - 34.f) / 2.f;
  float y = worksp.YMaxBasWin - 8.f - h;
  groove(y + h + 3.f * px);
  auto make = [&](float x, float w, const char* label) {
    fequestabsbuttonmake(id, x, y, w, h, label);
    fequestbuttonopen(but.ButtonLastMade, 1);
  };
  make(left, 34.f, "%Escape");
  y -= pitch;
  make(left, 34.f, "%Apply");
  groove(y - 3.f * px);
  y -= pitch;
  make(left, 14.5f, "R%+");
  make(left + 14.5f + 5.f, 14.5f, "R%-");
  y -= pitch;
  make(left, 34.f, "%Step");
  y -= pitch;
  make(left, 34.f, "%Optimal");
  groove(y - 3.f * px);
}

void end(const Map& m) {
  del8();
  femakegrwin(0.f, 0.f, 14.f, 0.f);
  unitclose(mapy.MapUnit);
  unitclose(81);
  fewinfremove(1);
  fewinfremove(2);
  deletefile(m.picture);
  fequestremove(m.id);
  conquest.Dialog = 0;
}

}  // namespace

// Whole turns are removed until the angle fits; 540 gives 180, and -180 also gives 180 because the
// lower limit is excluded.
float em40normangle(float a) {
  while (a > 180.f) a -= 360.f;
  while (a <= -180.f) a += 360.f;
  return a;
}

void em40placegroup() {
  const int n = keepc.NKeep;
  // At least one keep command must be counted while the group is placed; the true count is put
  // back afterwards.
  keepc.NKeep = std::max(n, 1);
  em40setnewh(1);
  keepc.NKeep = n;
}

float em40hdensity() {
  const int n = mapy.Nx(1) * mapy.Nx(2);
  // Without a section, or with fewer stored values than the grid needs, the density is 0 and
  // nothing is read beyond the array.
  if (n < 1 || static_cast<int>(conwork.Section.size()) < n) return 0.f;
  float sum = 0.f;
  for (int i = 1; i <= keepc.KeepNH(1); ++i) {
    const int h = keepc.KeepAt(7 + i, 1);
    // Hydrogens without a slot in the atom list are left out of the sum.
    if (h < 1) continue;
    const float x[3] = {cm4.AtX(1, h), cm4.AtX(2, h), cm4.AtX(3, h)};
    float s[3];
    prevod(0, x, s);
    sum += extmap(s[0], s[1], conwork.Section.data());
  }
  return sum;
}

void em40runcontour(float& angle, int& ich) {
  ich = 0;
  angle = torsion();
  Map m;
  m.id = nextquestid();
  conquest.Dialog = m.id;
  // Saved here and restored on both ways out, as mouse reports are needed only while the map is
  // shown.
  const bool mouse = event.EventReportMouse;
  femakegrwin(0.f, 40.f, 14.f, 14.f);
  fequestabscreate(m.id, 0.f, 0.f, worksp.XMaxBasWin - worksp.XMinBasWin, worksp.YMaxBasWin - worksp.YMinBasWin, " ", 0,
                   0, -1, -1);
  event.EventReportMouse = true;
  femakeacwin(20.f, 10.f, 10.f, 10.f);
  makecolumn(m.id);
  zaklc.MapKind = 1;
  zaklc.GenSect = 1;
  zaklc.ModelMap = 0;
  mapy.SumOn = mapy.TMapOn = mapy.SumAxes = 0;
  mapy.AtomsShown = 0;
  conquest.MouseMode = 1;
  // No section steps here: a press during the drawing interrupts nothing.
  for (int k = 1; k <= 7; ++k) conquest.MainButton(k) = 0;
  conquest.InterruptButton = 0;
  units.ErrFlag = 0;
  nactim81();
  // Each step needs the one before: the map is opened, the section defined, then its values
  // calculated. The first failure skips the rest.
  if (units.ErrFlag == 0 && !conmakegensection()) units.ErrFlag = 1;
  if (units.ErrFlag == 0) concalcgeneral();
  if (units.ErrFlag != 0) {
    // The readout windows and the picture do not exist yet, so this path undoes less than end
    // does. The error flag is cleared and the failure is passed on as ich 1.
    unitclose(81);
    del8();
    fequestremove(m.id);
    conquest.Dialog = 0;
    event.EventReportMouse = mouse;
    femakegrwin(0.f, 0.f, 14.f, 0.f);
    units.ErrFlag = 0;
    ich = 1;
    return;
  }
  for (int k = 1; k <= 4; ++k) mapy.SecIndex(k) = 1;
  mapy.CurSection = mapy.DrawnSection = -1;
  if (mapy.Axes12Real != 0) trpor();
  settr();
  kreslimapu(0);
  const float yf = worksp.YMinGrWin - 10.f, x1 = worksp.XMinGrWin + 5.f;
  fewinfmake(1, m.id, x1, yf, 40.f, 7.f);
  fequestabslabelmake(m.id, x1 + 45.f, yf + 1.f, "Density", "L");
  const float x2 = x1 + 200.f;
  fequestabslabelmake(m.id, x2 - 5.f, yf + 1.f, "Torsion angle", "R");
  fewinfmake(2, m.id, x2, yf, 40.f, 7.f);
  femakeacwin(30.f, 10.f, 10.f, 10.f);
  m.step = 0.1f;
  readouts();
  m.picture = "vcnt";
  int len = 0;
  createtmpfile(m.picture, len, 1);
  m.picture = std::string(usedpart(m.picture));
  // Saved before any atom is drawn, since redraw relies on a picture with the map alone.
  fesaveimage(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, m.picture);
  redraw(m);
  int resume = 0;
  for (;;) {
    int id = m.id, r = 0;
    fequestevent(id, resume, r);
    // The first wait starts the dialog afresh; later ones resume it.
    resume = 1;
    const int type = event.CheckType, number = event.CheckNumber;
    // A handled button or press leaves no event for the resumed wait.
    if (type == kEventButton) event.EventType = event.EventNumber = 0;
    if (type == kCheckEnded || (type == kEventButton && number == Escape) || (type == kEventKey && number == 13)) {
      ich = 1;
      break;
    }
    if (type == kEventButton && number == Apply) {
      angle = torsion();
      break;
    }
    if (type == kEventButton && (number == Plus || number == Minus)) {
      rotate(m, number == Plus ? m.step : -m.step);
      // The button is released after the action, so it stays pressed for as long as the turning
      // lasts.
      fequestbuttonoff(number);
      continue;
    }
    if (type == kEventButton && number == Step) {
      stepdialog(m);
      fequestbuttonoff(number);
      continue;
    }
    if (type == kEventButton && number == Optimal) {
      optimal(m);
      fequestbuttonoff(number);
      continue;
    }
    if (type == kEventPointer) {
      const bool left = event.CheckNumber == 1;
      event.EventType = event.EventNumber = 0;
      if (left && ingraph()) drag(m);
      else pointerangle();
      continue;
    }
    nebylosetren();
  }
  end(m);
  event.EventReportMouse = mouse;
}

}  // namespace vorn
