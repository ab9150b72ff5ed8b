// The plots of a curve: the column of the plots, the density and potential views, their limits
// dialogs and the ASCII picture file.
#include "contour/viewer/pcurvesdisplay.h"

#include <algorithm>
#include <string>
#include <utility>

#include "contour/viewer/concurve.h"
#include "contour/viewer/conrightbuttons.h"
#include "fourier/m81file.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/axes.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestloop.h"
#include "toolkit/output/fesavepicture.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// Draws the profiles of a curve through the displayed section and waits on the button column until
// the plots are left. pcurvesdisplay sets up the column, has the profiles computed, fixes the
// limits and draws. Its loop starts with the density view, and ConQuit there goes on to the
// potential view where one exists, or else ends the loop. The same draw serves screen, printer and
// picture file, chosen by commhc.HardCopy, which it puts back to 0. The column stays changed on
// return, and pcurvescolumnrestore brings back the saved button states.
constexpr int PictureUnit = 85;  // the ASCII picture file of the plotting service
constexpr int ErrorMapUnit = 83;

const char* const InitialSlots[5] = {"Change %y limits", "Draw %derivation curve", "Draw %error curve",
                                     "Remove %derivation curve", "Remove %error curve"};
// Slots 1 to 3 are the texts the menu shows; 4 and 5 hold the opposite wording of 2 and 3.
// Switching a curve swaps 2 with 4 or 3 with 5, so the menu offers what the next choice will do.
std::string slots[6];  // 1..5
// Each switch flips its flag and swaps its pair of slots together; a change to one without the
// other makes the menu contradict the plot.
bool deron = false, erron = false;

bool changed = false;     // the column shows the curve group
int saved[20] = {};       // states of column buttons 4..19 before that
constexpr int FirstClosed = ConNewMap;
// saved is indexed directly by button number, so its size has to stay above NColumn.
constexpr int NColumn = 19;

// A groove is two lines one pixel apart; with a width of 0 they would fall on each other, hence
// the fallback of 0.1.
float pix() { return worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f; }

// A groove across the column: White over Gray, or painted over.
void groove(float y, bool on) {
  const float x[2] = {worksp.XMaxGrWin + 2.f, worksp.XMaxBasWin - 2.f};
  const float y1[2] = {y, y}, y2[2] = {y - pix(), y - pix()};
  fepolyline(2, x, y1, on ? colors.ColorGray : colors.ColorLightGray);
  fepolyline(2, x, y2, on ? colors.ColorWhite : colors.ColorLightGray);
}

// Decides whether the derivative and error buttons, the extra groove and the potential view are
// used at all.
bool incontour() { return zaklc.CurveButtons != 0; }

// pcurvescolumnrestore has to run between two calls: a second call in a row would record the
// states of buttons already closed here and lose those the map had.
void columnforplots() {
  fequestbuttonlabelchange(ConQuit, "%Continue");
  for (int k = FirstClosed; k <= NColumn; ++k) {
    // An absent button is recorded as 0, which the restoring loop skips. States outside 1 to 3 are
    // recorded too, but such buttons are neither closed here nor reopened later.
    saved[k] = conquest.Present(k) != 0 ? buttonstatequest(k) : 0;
    if (saved[k] >= 1 && saved[k] <= 3) fequestbuttonclose(k);
  }
  fequestbuttonlabelchange(conquest.CurveButton(2), "%Der ON");
  fequestbuttonlabelchange(conquest.CurveButton(3), "%Err ON");
  fequestbuttonopen(conquest.CurveButton(1), 1);
  if (incontour()) {
    // State 3 shows the buttons but keeps the menu from choosing them; leaving the density view
    // reopens them in state 1.
    fequestbuttonopen(conquest.CurveButton(2), 3);
    fequestbuttonopen(conquest.CurveButton(3), 3);
  }
  const int last = incontour() ? 5 : 4;
  for (int k = 3; k <= last; ++k)
    if (conquest.Separator(k) != 0.f) groove(conquest.Separator(k), false);
  if (incontour()) groove(conquest.CurveSeparator, true);
  changed = true;
}

// The error map of the displayed section, when one was computed with the map.
bool errorsection(std::vector<float>& err) {
  // Without a usable error map the caller passes a null pointer for the errors, and the profiles
  // are still made.
  if (covar.MCOn == 0 || covar.ErrShown != 0) return false;
  M81Header h;
  const int flag = units.ErrFlag;
  // The point count in the header must equal that of the displayed section, since err is sized
  // from the displayed one and the two are matched point by point.
  bool done = m81open(ErrorMapUnit, structurebase() + ".l82", h) && h.SectionPoints == mapy.NPointsSection;
  if (done) {
    err.assign(static_cast<std::size_t>(std::max(mapy.NPointsSection, 1)), 0.f);
    done = m81readsection(ErrorMapUnit, mapy.CurSection, err.data(), mapy.NPointsSection);
  }
  unitclose(ErrorMapUnit);
  // A missing or unreadable error map is no failure of the plots, so the flag gets back the value
  // it had before the attempt.
  units.ErrFlag = flag;
  return done;
}

// What draw shows: the choice of profile and the vertical limits. After a change of the limits,
// limits has to run before draw.
struct View {
  bool potential = false;
  float ymin = 0.f, ymax = 1.f;
};

// Sets the transformation from curve length and value to the screen. A corrected ymax is written
// back to v, so the axis labels of draw agree with it: limits of 0.4 and 0.4 become 0.4 and 1.4.
void limits(View& v) {
  float length = curvprof.CurvLength;
  if (!(length > 0.f)) length = 1.f;
  // A flat range would have no scale.
  if (!(v.ymax > v.ymin)) v.ymax = v.ymin + 1.f;
  Arr2<float, 3, 3>& m = worksp.PlotMatrix;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) = i == j ? 1.f : 0.f;
  fesettransxo2x(0.f, length, v.ymin, v.ymax, 0);
}

// The word becomes part of the format string, so it must not contain a quote. The caller pads "end
// " to the five letters of "begin" to keep the records aligned.
void segmentline(const char* what, int i) {
  unitwrite(PictureUnit, std::string("('# ") + what + " of ',i2,a2,' segment')", {i, RecOut(nty(i))});
}

// Expects the transformation from limits and the wanted output in commhc.HardCopy. When the output
// cannot be opened nothing is drawn, and HardCopy is still cleared so that the next drawing goes
// to the screen.
void draw(const View& v) {
  int ich = 0;
  fehardcopy(commhc.HardCopy, "open", ich);
  if (ich != 0) {
    commhc.HardCopy = 0;
    return;
  }
  Curvprof& p = curvprof;
  const int n = concurv.NCurvePoints;
  const bool ascii = commhc.HardCopy == 6;
  if (ascii) conmakecurvelabel(v.potential ? "potential curve" : "density curve", concurv.CurveX, n);
  fecleargrwin();
  femakeacframe();
  // The same fallback as in limits, so that the labels fit the transformation for a curve without
  // length.
  const float length = p.CurvLength > 0.f ? p.CurvLength : 1.f;
  femakeaxislabels(1, 0.f, length, v.ymin, v.ymax, "x");
  femakeaxislabels(2, v.ymin, v.ymax, 0.f, length, v.potential ? "p" : "d");
  if (v.potential) concurvescale(v.ymax);
  for (int i = 1; i <= p.NSeg; ++i) {
    if (ascii && n > 2) segmentline("begin", i);
    fexyplot(p.CurvX.col(i), v.potential ? p.CurvPot.col(i) : p.CurvDen.col(i), CurveSamples, 1, 1, colors.ColorWhite);
    if (v.potential && erron) fexyplot(p.CurvX.col(i), p.CurvPotEsd.col(i), CurveSamples, 2, 1, colors.ColorGreen);
    if (v.potential && deron) fexyplot(p.CurvX.col(i), p.CurvDer.col(i), CurveSamples, 2, 1, colors.ColorLightYellow);
    // A vertical line marks where one segment meets the next, at the last sample of segment i. The
    // last segment gets none, so three segments give two lines. Line type 1 is set again for the
    // curves that follow.
    if (i < p.NSeg) {
      const float x = fexo2x(p.CurvX(CurveSamples, i));
      const float xs[2] = {x, x}, ys[2] = {worksp.YMinAcWin, worksp.YMaxAcWin};
      felinetype(4);
      fepolyline(2, xs, ys, colors.ColorWhite);
      felinetype(1);
    }
    if (ascii && n > 2) segmentline("end  ", i);
  }
  if (ascii) {
    unitwriterecord(PictureUnit, "# end of curve");
    unitwriterecord(PictureUnit, "# end of file");
  }
  fehardcopy(commhc.HardCopy, "close", ich);
  commhc.HardCopy = 0;
}

// Only a button in state 2, the pressed one, is let go; one that was closed or reopened meanwhile
// keeps its state. 0 means that nothing was pressed.
void release(int b) {
  if (b > 0 && buttonstatequest(b) == 2) fequestbuttonoff(b);
}

}  // namespace

void pcurvesflagsreset() {
  deron = erron = false;
  pcurvesmenureset();
}

// Leaves deron and erron alone, so it belongs where both are false; pcurvesflagsreset clears them
// first.
void pcurvesmenureset() {
  for (int k = 1; k <= 5; ++k) slots[k] = InitialSlots[k - 1];
}

std::vector<std::string> pcurvesmenutexts() {
  // The texts start out empty, so a first call without a reset fills them here.
  if (slots[1].empty()) pcurvesmenureset();
  return {slots[1], slots[2], slots[3]};
}

void pcurvescolumnrestore() {
  // Without this test a second call would reopen buttons from outdated states.
  if (!changed) return;
  for (int k = 1; k <= 3; ++k) fequestbuttonclose(conquest.CurveButton(k));
  fequestbuttonlabelchange(conquest.CurveButton(2), "%Der ON");
  fequestbuttonlabelchange(conquest.CurveButton(3), "%Err ON");
  for (int k = FirstClosed; k <= NColumn; ++k)
    if (saved[k] >= 1 && saved[k] <= 3) fequestbuttonopen(k, saved[k]);
  if (incontour()) groove(conquest.CurveSeparator, false);
  for (int k = 3; k <= 5; ++k)
    if (conquest.Separator(k) != 0.f) groove(conquest.Separator(k), true);
  changed = false;
}

void pcurvesdisplay() {
  columnforplots();
  std::vector<float> err;
  const bool witherr = errorsection(err);
  // The profile code needs a section buffer; zeros of the section's size serve when none is held,
  // with at least one element.
  if (conwork.Section.empty()) conwork.Section.assign(static_cast<std::size_t>(std::max(mapy.NPointsSection, 1)), 0.f);
  concurveprofile(conwork.Section.data(), witherr ? err.data() : nullptr);
  View v;
  v.ymin = mapy.MapMin + zaklc.ValueOffset;
  v.ymax = mapy.MapMax + zaklc.ValueOffset;
  limits(v);
  commhc.HardCopy = 0;
  draw(v);
  const int yscale = conquest.CurveButton(1), der = conquest.CurveButton(2), errb = conquest.CurveButton(3);
  int pressed = 0, flag = 0;
  for (;;) {
    // Releasing at the top of the loop covers every path, so the branches below may simply
    // continue.
    release(pressed);
    pressed = 0;
    int id = conquest.Dialog, ich = 0;
    // The first wait starts afresh: the press that opened the plots is not theirs.
    fequestevent(id, flag, ich);
    flag = 1;
    int type = event.CheckType, number = event.CheckNumber;
    if (type == kCheckEnded) break;
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    if (v.potential && type == kEventPointer && number == 3) {
      const std::vector<std::string> items = pcurvesmenutexts();
      const int c = femenu(-1.f, -1.f, items, 1, 3, 0, 0, 25);
      // A menu choice is turned into a press of the matching button, so both go through the same
      // branches. With MapKind 1 the error button is still in state 3, and choosing its item does
      // nothing.
      const int b = c == 1 ? yscale : c == 2 ? der : c == 3 ? errb : 0;
      if (b == 0 || buttonstatequest(b) == 3 || buttonstatequest(b) == 4) continue;
      type = kEventButton;
      number = b;
    }
    if (type != kEventButton) continue;
    pressed = number;
    if (number == ConPrint) {
      commhc.HardCopy = -worksp.PrintStyle;
      draw(v);
    } else if (number == ConSave) {
      fesavepicture("picture", 6);
      // HardCopy is above 0 only when a picture is to be written; any other value is cleared, or
      // it would redirect the next drawing.
      if (commhc.HardCopy > 0)
        draw(v);
      else
        commhc.HardCopy = 0;
    } else if (number == yscale) {
      // The dialog works on copies, so after a cancel the view keeps its limits and no redrawing
      // is needed.
      float ymin = v.ymin, ymax = v.ymax, t = pdf.Temperature;
      if (v.potential)
        readpotlimits(ymin, ymax, t, ich);
      else
        readdenlimits(ymin, ymax, ich);
      if (ich != 0) continue;
      if (v.potential) concurvetemperature(t);
      v.ymin = ymin;
      v.ymax = ymax;
      limits(v);
      draw(v);
    } else if (number == ConQuit && !v.potential) {
      // The button stays in the column under a new label, so it is released at once, and pressed
      // is cleared to keep the loop from doing it again.
      release(ConQuit);
      pressed = 0;
      if (incontour()) {
        fequestbuttonopen(der, 1);
        if (zaklc.MapKind > 1) fequestbuttonopen(errb, 1);
      }
      fequestbuttonlabelchange(ConQuit, "%Return");
      // Maps of both signs have no potential; the modulation graphs show none.
      if (zaklc.DensityKind == 2 || !incontour()) break;
      v.potential = true;
      v.ymin = 0.f;
      // The upper limit is capped: a PotMax of 250 starts the view at 100, one of 60 at 60. A
      // PotMax of 0 is widened to 1 by limits.
      v.ymax = std::min(curvprof.PotMax, 100.f);
      commhc.HardCopy = 0;
      fecleargrwin();
      concurvederivative();
      limits(v);
      draw(v);
    } else if (number == ConQuit) {
      release(ConQuit);
      pressed = 0;
      fequestbuttonlabelchange(ConQuit, "%Quit");
      break;
    } else if (v.potential && number == der) {
      std::swap(slots[2], slots[4]);
      deron = !deron;
      fequestbuttonlabelchange(der, deron ? "%Der OFF" : "%Der ON");
      draw(v);
    } else if (v.potential && number == errb) {
      // Errors are computed only when the curve is being switched on and no Monte Carlo map
      // supplied them. If that fails or is cancelled, flag, label and menu stay as they were.
      if (!erron && covar.MCOn == 0 && concurveerrors() != 0) continue;
      std::swap(slots[3], slots[5]);
      erron = !erron;
      fequestbuttonlabelchange(errb, erron ? "%Err OFF" : "%Err ON");
      draw(v);
    }
  }
  release(pressed);
  // Undoes an odd number of swaps, so the next call starts with the "Draw" texts.
  if (deron) std::swap(slots[2], slots[4]);
  if (erron) std::swap(slots[3], slots[5]);
  deron = erron = false;
}

void readdenlimits(float& ymin, float& ymax, int& ich) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 110.f, 0, 2, "Limits for the density curve", 0, colors.ColorLightGray, 0, 0);
  const char* labels[2] = {"D(m%in)", "D(m%ax)"};
  const float values[2] = {ymin, ymax};
  int field[2];
  for (int k = 0; k < 2; ++k) {
    fequestedwmake(id, 5.f, k + 1, 45.f, k + 1, labels[k], "L", 60.f, defsize.EdwYd, 0);
    field[k] = edw.EdwLastMade;
    fequestrealedwopen(field[k], values[k], false, false);
  }
  ich = fequestloop(id, [](int, int) { nebylosetren(); });
  // The fields are read before fequestremove takes the dialog away.
  if (ich == 0) {
    fequestrealfromedw(field[0], ymin);
    fequestrealfromedw(field[1], ymax);
  }
  fequestremove(id);
}

void readpotlimits(float& ymin, float& ymax, float& t, int& ich) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 120.f, 0, 2, "Limits for potential curve", 0, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, 75.f, 1, "%Min and Max in [meV]", "L", 40.f, defsize.EdwYd, 0);
  const int range = edw.EdwLastMade;
  const float y[2] = {ymin, ymax};
  fequestrealaedwopen(range, y, 2, false, false);
  fequestedwmake(id, 5.f, 2, 75.f, 2, "%Temperature", "L", 40.f, defsize.EdwYd, 0);
  const int temperature = edw.EdwLastMade;
  fequestrealedwopen(temperature, t, false, false);
  ich = fequestloop(id, [](int, int) { nebylosetren(); });
  if (ich == 0) {
    // One field holds both limits; r starts with the present values.
    float r[2] = {ymin, ymax};
    fequestrealafromedw(range, r);
    ymin = r[0];
    ymax = r[1];
    fequestrealfromedw(temperature, t);
  }
  fequestremove(id);
}

void conmakecurvelabel(const std::string& text, const Arr2<float, 3, ConMaxCurvePoints>& x, int n) {
  unitwrite(PictureUnit, "('# ',a80)", {RecOut(tofield(text, 80))});
  // n points make n - 1 segments: three points give 1 to 2 and 2 to 3. Below two points only the
  // title is written.
  for (int i = 1; i < n; ++i) {
    if (n > 2) unitwrite(PictureUnit, "('# ',i2,a2,' segment')", {i, RecOut(nty(i))});
    unitwrite(PictureUnit, "('# from : ',3f10.6)", {x(1, i), x(2, i), x(3, i)});
    unitwrite(PictureUnit, "('# to   : ',3f10.6)", {x(1, i + 1), x(2, i + 1), x(3, i + 1)});
  }
}

}  // namespace vorn
