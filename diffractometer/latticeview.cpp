/*
 * Runs the interactive view of one reciprocal layer, from the view definition to the removal of
 * its window. The settings, the scale and the layer geometry live in the shared preces block,
 * which the grid and spot drawing read, so a control changes a value there and then redraws. Grid
 * must come before spots, because drawing the grid clears the area and sets the origin and steps
 * by which spots are placed. The read-out inverts that same placement to turn a pointer position
 * into indices. The reflection list is freed on each way out of the viewer.
 */
#include "diffractometer/latticeview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "datred/reflfile/preces.h"
#include "diffractometer/latticeviewgrid.h"
#include "diffractometer/latticeviewspots.h"
#include "diffractometer/layerlist.h"
#include "diffractometer/questint.h"
#include "diffractometer/readviewdefinition.h"
#include "diffractometer/veclen.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/dll/pointer.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

const char* const ValueNames[5] = {"I", "Fo", "Fc", "(Fo-Fc)/sig(Fo)", "100*(Fo-Fc)/Fc"};

// Numbers of the controls as the toolkit gave them. sat stays 0 when the crystal has no more than
// three dimensions and no check box is made, so the event loop tests for it.
struct Controls {
  int minus = 0, plus = 0, deflt = 0, fit = 0, down = 0, up = 0, change = 0, intens = 0, exit = 0;
  int level = 0, readout = 0, sat = 0;
};

void redraw() {
  drawlattice();
  latticeviewspots();
}

void clearevent() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }

void levelrefused() { fechybne(-1.f, -1.f, "Level specification too large", "", 0, 2); }

// Half away from zero.
int halfaway(float t) { return static_cast<int>(t + 0.5f * sgn(t)); }

// The largest reciprocal length of the loaded reflections projected onto the layer plane.
float outermost() {
  const Preces& p = preces;
  const int nd = std::clamp(modul.NDim, 3, 6);
  float longest = 0.f;
  for (int n = 1; n <= p.NRefl; ++n) {
    const LayerRefl& r = layerlist(n);
    float h[3], hp[3];
    for (int i = 0; i < 3; ++i) {
      // A satellite counts at its true position: index 2 with satellite index 1 and a vector
      // component of 0.3 gives 2.3.
      h[i] = static_cast<float>(r.ih[std::size_t(i)]);
      for (int j = 0; j < nd - 3; ++j) h[i] += r.ih[std::size_t(3 + j)] * modul.QVec(i + 1, j + 1, 1, metrics.KPhase);
    }
    prumet(h, p.ViewDir.data(), hp);
    longest = std::max(longest, veclen(hp, 1));
  }
  return longest;
}

}  // namespace

std::string bottominfotext() {
  const Preces& p = preces;
  std::string s;
  for (int i = 1; i <= 3; ++i) s += (i > 1 ? " " : "") + std::to_string(p.ViewDir(i));
  s += "  level:" + std::to_string(p.Level);
  const int kind = static_cast<int>(p.ValueKind);
  s += "  value:";
  // A kind outside 1 to 5, such as the 0 set when the viewer starts, leaves the text after
  // "value:" empty.
  if (kind >= 1 && kind <= 5) s += ValueNames[kind - 1];
  return s.substr(0, 53);
}

void makebottominfo() { febottominfo("plane: " + bottominfotext()); }

std::string actindicestext(float x, float y) {
  const Preces& p = preces;
  const Worksp& w = worksp;
  if (x < w.XMinGrWin || x > w.XMaxGrWin || y < w.YMinGrWin || y > w.YMaxGrWin) return "";
  const float g = p.GridAngle(1);
  const float sg = std::sin(g);
  // These three are the divisors below, so a layer without usable steps or angle gives an empty
  // text.
  if (p.StepA == 0.f || p.StepB == 0.f || sg == 0.f) return "";
  // Solves the spot placement x = OriginX + StepA u + StepB v cos g, y = OriginY + StepB v sin g
  // for u and v. y gives v alone, and then the slant of VecB is taken out of x.
  const float v = (y - p.OriginY) / (p.StepB * sg);
  const float u = (x - p.OriginX) / p.StepA - (y - p.OriginY) * std::cos(g) / (p.StepA * sg);
  // The nearest node is taken, on either side of zero: 1.6 becomes 2 and -1.6 becomes -2.
  const int iu = halfaway(u), iv = halfaway(v);
  int h[3];
  // With VecA 1 0 0, VecB 0 1 0, LayerPoint 0 0 2, iu = 3 and iv = -1 the indices are 3 -1 2.
  for (int i = 1; i <= 3; ++i) h[i - 1] = static_cast<int>(iu * p.VecA(i) + iv * p.VecB(i) + p.LayerPoint(i));
  const int last = p.ShowEquivalents != 0 ? p.NReflEq : p.NRefl;
  const bool modulated = modul.NDim > 3;
  float value = 0.f;
  for (int n = 1; n <= last; ++n) {
    const LayerRefl& r = layerlist(n);
    if (r.ih[0] != h[0] || r.ih[1] != h[1] || r.ih[2] != h[2] || (modulated && r.ih[3] != 0)) continue;
    value = r.value;
    break;
  }
  char b[64];
  std::snprintf(b, sizeof b, "%4d%4d%4d / ", h[0], h[1], h[2]);
  std::string s = b;
  // Zero also stands for "nothing found", so a listed value of exactly zero shows the same dashes.
  if (value == 0.f) {
    s += "-------";
  } else {
    if (static_cast<int>(p.ValueKind) == 1) std::snprintf(b, sizeof b, "%7.0f", value);
    else std::snprintf(b, sizeof b, "%7.3f", value);
    s += b;
  }
  return s;
}

void showactindices(int item) { fequeststringedwopen(item, actindicestext(event.XPos, event.YPos)); }

void latticeview(int mode) {
  Preces& p = preces;
  p.UseDiameters = p.UseColours = p.ShowSat = 1;
  p.EquivalentsMade = p.ShowEquivalents = 0;
  p.ValueKind = 0.f;
  p.ViewDir.fill(1);
  p.ViewAxis = 3;
  p.ColourBase(1) = 63;
  p.ColourBase(2) = 95;
  p.Scale = 100.f;
  layerlistfree();
  p.NRefl = p.NReflEq = 0;
  // Nothing has been created on screen yet, so a refused view definition needs only the list
  // freed.
  int ich = 0;
  readviewdefinition(mode, ich);
  if (ich != 0) {
    layerlistfree();
    return;
  }
  int id = nextquestid();
  if (id == 0) {
    layerlistfree();
    return;
  }
  Worksp& w = worksp;
  fequestabscreate(id, 0.f, 0.f, w.XMaxBasWin - w.XMinBasWin, w.YMaxBasWin - w.YMinBasWin, " ", 0,
                   colors.ColorLightGray, -1, -1);
  // The viewer needs pointer reports for the read-out; the former setting is put back at the end.
  const bool savedreport = event.EventReportMouse;
  event.EventReportMouse = true;
  femakegrwin(2.f, 50.f, 14.f, 2.f);
  fefillrectangle(w.XMaxGrWin, w.XMaxBasWin, w.YMinBasWin, w.YMaxBasWin, 1, 0, 0, colors.ColorLightGray);
  makebottominfo();
  Controls c;
  const float x0 = w.XMaxGrWin + 2.f, width = w.XMaxBasWin - w.XMaxGrWin - 4.f;
  const float half = 0.5f * (width - 2.f), bh = defsize.ButYd;
  float y = w.YMaxGrWin - 8.f;
  fequestabslabelmake(id, x0 + 0.5f * width, y, "scale", "C");
  y -= 10.f;
  // y is captured by reference, so each button lands at the height reached when it is called and
  // the layout runs downwards by lowering y.
  auto button = [&](float x, float bw, const char* label) {
    fequestabsbuttonmake(id, x, y, bw, bh, label);
    fequestbuttonopen(but.ButtonLastMade, 1);
    return but.ButtonLastMade;
  };
  c.minus = button(x0, half, "-");
  c.plus = button(x0 + half + 2.f, half, "+");
  y -= 10.f;
  c.deflt = button(x0, width, "%Default");
  y -= 10.f;
  c.fit = button(x0, width, "%Fit all");
  y -= 8.f;
  fequestabslabelmake(id, x0 + 0.5f * width, y, "level", "C");
  y -= 10.f;
  const float small = 10.f;
  c.down = button(x0, small, "-");
  c.up = button(x0 + width - small, small, "+");
  fequestabsedwmake(id, x0, y, x0 + small + 1.f, y, " ", "L", width - 2.f * small - 2.f, defsize.EdwYd, 1);
  c.level = edw.EdwLastMade;
  fequestintedwopen(c.level, p.Level, false);
  y -= 14.f;
  c.change = button(x0, width, "%Change view");
  y -= 10.f;
  c.intens = button(x0, width, "%Intensities");
  y -= 10.f;
  c.exit = button(x0, width, "%Exit");
  if (modul.NDim > 3) {
    y -= 12.f;
    fequestabscrwmake(id, x0 + defsize.CheckXd + 3.f, y + 0.5f * defsize.CheckYd, x0, y, "Satelites", "L",
                      defsize.CheckXd, defsize.CheckYd, 1, 0);
    c.sat = cross.CrwLastMade;
    fequestcrwopen(c.sat, p.ShowSat != 0);
  } else {
    // Keeps the spot drawing from looking for satellites when there is no check box to turn them
    // off.
    p.ShowSat = 0;
  }
  fequestabslabelmake(id, x0 + 0.5f * width, w.YMinGrWin + LegendHeight + 5.f, "base vectors", "C");
  const float rw = 120.f;
  fequestabsedwmake(id, w.XMaxGrWin - rw, w.YMinGrWin - 12.f, w.XMaxGrWin - rw, w.YMinGrWin - 12.f, " ", "L", rw,
                    defsize.EdwYd, 0);
  c.readout = edw.EdwLastMade;
  fequeststringedwopen(c.readout, "");
  // The full grid call is needed first, since it derives the layer vectors and angle that the
  // spots and the read-out use.
  latticeviewgrid();
  latticeviewspots();
  showactindices(c.readout);
  femouseshape(0);
  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    const int type = event.CheckType, n = event.CheckNumber;
    if (type == kCheckEnded) break;
    if (type == kEventPointer) {
      if (n == 5) showactindices(c.readout);
      clearevent();
      continue;
    }
    if (type == kEventCheckBox && n == c.sat && c.sat > 0) {
      clearevent();
      p.ShowSat = crwlogicquest(c.sat) ? 1 : 0;
      redraw();
      continue;
    }
    if (type == kEventEditWindow && n == c.level) {
      // A press that made the window check itself goes on after it; any other event would
      // only move on and check a window again.
      if (event.EventType != kEventButton) clearevent();
      int level = p.Level;
      fequestintfromedw(c.level, level);
      // An edit window check without a new number costs no redraw.
      if (level == p.Level) continue;
      p.Level = level;
      if (std::abs(level) > 99) {
        levelrefused();
        continue;
      }
      makebottominfo();
      redraw();
      continue;
    }
    if (type != kEventButton) {
      nebylosetren();
      continue;
    }
    clearevent();
    if (n == c.exit) break;
    bool draw = true;
    if (n == c.minus) {
      // The two factors are not inverse: from 100, one step down gives 95 and one step up then
      // gives 99.75.
      p.Scale *= 0.95f;
    } else if (n == c.plus) {
      p.Scale *= 1.05f;
    } else if (n == c.deflt) {
      p.Scale = 100.f;
    } else if (n == c.fit) {
      const float longest = outermost();
      // Half the window height less a margin of 3 is shared out over the longest projected vector.
      // A half height of 153 and a length of 1.5 give a scale of 100. With no length to fit, the
      // scale stays.
      if (longest > 0.f) p.Scale = (w.YMaxGrWin - w.YCenGrWin - 3.f) / longest;
    } else if (n == c.down || n == c.up) {
      // The new level is tested before it is stored, so a step from 99 to 100 leaves level, edit
      // window and drawing as they were.
      const int level = p.Level + (n == c.up ? 1 : -1);
      if (std::abs(level) > 99) {
        levelrefused();
        draw = false;
      } else {
        p.Level = level;
        makebottominfo();
        fequestintedwopen(c.level, p.Level, false);
      }
    } else if (n == c.change) {
      int again = 0;
      // A new definition may change the plane, so the layer vectors are derived again through
      // latticeviewgrid; redraw alone would keep the old ones. The drawing is then complete, hence
      // draw is false.
      readviewdefinition(mode, again);
      if (again == 0) {
        makebottominfo();
        fequestintedwopen(c.level, p.Level, false);
        latticeviewgrid();
        latticeviewspots();
      }
      draw = false;
    } else if (n == c.intens) {
      questint();
      draw = false;
    } else {
      draw = false;
    }
    if (draw) redraw();
    fequestbuttonoff(n);
  }
  fequestremove(id);
  // Undoes the setup after the window is gone: mouse reports, the graph window margins and last
  // the reflection list.
  event.EventReportMouse = savedreport;
  femakegrwin(0.f, 0.f, 14.f, 0.f);
  layerlistfree();
}

}  // namespace vorn
