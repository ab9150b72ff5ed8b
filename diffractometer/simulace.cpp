/*
 * Shows simulated layers of reciprocal space in a window-wide dialog of its own. simulace asks for
 * the axes, loads .m95 or, when that does not exist, .m80, finds the index extents, sets the plot
 * matrix and then serves the buttons. drawlayer calls osnova before sit, because sit scales its
 * spots by the SpotUnit that osnova measures on the grid. The permutation in preces.IndPerm ties
 * the steps together and must be set before anything is drawn. The list is freed on every way out
 * after loading.
 */
#include "diffractometer/simulace.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/const.h"
#include "datred/reflfile/m95progress.h"
#include "datred/reflfile/preces.h"
#include "datred/m95edit/prfshow.h"
#include "diffractometer/latticeviewspots.h"
#include "diffractometer/layerlist.h"
#include "diffractometer/readvalue.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/m50/setbasic.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "platform/maths/numerics.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/draw/fearrow.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestfocus.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/output/fesavepicture.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

constexpr int M80 = 80, M95 = 95;
const char* const Letters[3] = {"h", "k", "l"};

// The values are the button numbers in the order of making, and Labels keeps the same order. The
// event loop compares CheckNumber with them directly, so a new button must be added to both in the
// same place.
enum Button { Quit = 1, Print, Save, Next, Back, Goto };
const char* const Labels[6] = {"%Quit", "%Print", "%Save", "%Next", "%Back", "%Go to"};

// Remembered for the run.
int layeraxis = 3, horizontal = 1;

// Place 1 is the horizontal axis, 2 the other axis in the plane and 3 the layer axis. The result
// is 1 to 3 for h, k, l, so callers subtract 1 to index Letters or ih.
int axis(int k) { return preces.IndPerm(k); }

// The first data-reduction modulation vector j, component i.
float q(int i, int j) { return zakladd.qvec1(i, j); }

// The layer and horizontal axes from the "View definition" dialog; false after Esc.
bool chooseaxes() {
  int id = nextquestid();
  if (id == 0) return false;
  fequestcreate(id, -1.f, -1.f, 190.f, 0, 2, "View definition", 0, colors.ColorLightGray, 0, 0);
  const char* const rows[2] = {"The layer direction", "The horizontal direction"};
  const float xr = 5.f + std::max(fetxlength(rows[0]), fetxlength(rows[1])) + 10.f;
  int first[2] = {0, 0};
  for (int line = 1; line <= 2; ++line) {
    fequestlabelmake(id, 5.f, line, rows[line - 1], "L");
    for (int i = 0; i < 3; ++i) {
      const float xb = xr + 25.f * i;
      fequestcrwmake(id, xb + defsize.CrwXd + 3.f, line, xb, line, Letters[i], "L", defsize.CrwXd, defsize.CrwYd, 1,
                     line);
      if (i == 0) first[line - 1] = cross.CrwLastMade;
    }
  }
  // The dialog works on copies, so Esc leaves the remembered axes as they were.
  int l = layeraxis, h = horizontal;
  for (int i = 1; i <= 3; ++i) {
    fequestcrwopen(first[0] + i - 1, i == l);
    // The horizontal button of the layer axis is not shown.
    if (i != l) fequestcrwopen(first[1] + i - 1, i == h);
  }
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int c = event.CheckNumber;
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    if (event.CheckType == kEventCheckBox && c >= first[0] && c < first[0] + 3) {
      const int nl = c - first[0] + 1;
      if (nl != l) {
        // The horizontal row offers just the two axes that are not the layer axis, which keeps the
        // two choices different. With layer l and horizontal h, choosing h as the layer hides the
        // horizontal h button, shows l again and turns it on.
        fequestcrwclose(first[1] + nl - 1);
        // The old layer axis becomes horizontal when the new one was.
        if (h == nl) h = l;
        fequestcrwopen(first[1] + l - 1, h == l);
        if (h == l) fequestcrwon(first[1] + l - 1);
        l = nl;
      }
    } else if (event.CheckType == kEventCheckBox && c >= first[1] && c < first[1] + 3) {
      h = c - first[1] + 1;
    } else {
      nebylosetren();
    }
  }
  fequestremove(id);
  if (ich != 0) return false;
  layeraxis = l;
  horizontal = h;
  return true;
}

// Reads .m80 (F squared, sigma F squared / 50); false when the simulation must end.
bool readm80() {
  openfile(M80, layerfile(".m80"), "formatted", "old");
  if (units.ErrFlag != 0) return false;
  const int nd = std::clamp(modul.NDimMax, 3, 6);
  // The first two characters of the stored format give way to a bracket and the present number of
  // indices, which the clamp keeps to one digit.
  const std::string f = "(" + std::to_string(nd) + formc.FormatM80.substr(2);
  int n = 0;
  for (;;) {
    int ih[6] = {0, 0, 0, 0, 0, 0}, phase = 0;
    float fv = 0.f, second = 0.f;
    const int rc = unitread(M80, f, {recarrin(ih, nd), phase, fv, second});
    if (rc == RecEnd) break;
    if (rc != RecOk) {
      fereaderror(M80);
      units.ErrFlag = 1;
      return false;
    }
    // A first index above 900 ends the list, whereas readm95 only skips such a reflection.
    if (ih[0] > 900) break;
    // The origin would dominate ValueMax, by which sit scales the radii. Only the first three
    // indices are tested, so satellites of the origin are left out too.
    if (ih[0] == 0 && ih[1] == 0 && ih[2] == 0) continue;
    const float f2 = fv * fv;
    if (f2 <= 0.f) continue;
    LayerRefl r;
    std::copy(ih, ih + nd, r.ih.begin());
    r.value = f2;
    // Calculated values have no uncertainty of their own. A fiftieth of the value always passes
    // the three-sigma test in sit, so these reflections are drawn as scaled spots and not as dots.
    r.sigma = f2 / 50.f;
    if (!layerlistput(n + 1, r)) break;
    ++n;
  }
  unitclose(M80);
  preces.NRefl = n;
  return true;
}

// Reads .m95 (I and sigma with both corrections); false when the simulation must end.
bool readm95() {
  openfile(M95, layerfile(".m95"), "formatted", "old");
  if (units.ErrFlag != 0) return false;
  int ich = 0;
  prvnim95(ich);
  if (ich != 0) {
    unitclose(M95);
    return false;
  }
  const int total = m94info.nref95, nd = std::clamp(modul.NDim, 3, 6);
  feflowchartopen(-1.f, -1.f, std::max(10, nint(0.005f * total)), total, "Reading reflections from M95", "", "");
  int n = 0, count = 0;
  for (;;) {
    const M95Step s = m95progressstep(M95, count);
    if (s == M95Step::End) break;
    if (s != M95Step::Record) {
      unitclose(M95);
      return false;
    }
    // Stricter than readvalue, which does not look at the flag.
    if (m95refl.RefNo95 < 1 || m95refl.Flag95(1) < 0) continue;
    int ih[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < nd; ++i) ih[i] = m95refl.Ih95(i + 1);
    LayerRefl r;
    indtr(ih, m94info.trmat.data(), r.ih.data(), nd);
    if (r.ih[0] > 900) continue;
    const float c = m95refl.CorrLp95 * m95refl.CorrAbs95;
    r.value = m95refl.Ri95 * c;
    r.sigma = m95refl.Rs95 * c;
    // When the list is full the reading ends normally, and the reflections that fitted are shown.
    if (!layerlistput(n + 1, r)) break;
    ++n;
  }
  feflowchartremove();
  unitclose(M95);
  preces.NRefl = n;
  return true;
}

void limits() {
  Preces& p = preces;
  p.ValueMax = 0.f;
  p.HMax.fill(0.f);
  const bool modulated = modul.NDim > 3;
  for (int n = 1; n <= p.NRefl; ++n) {
    const LayerRefl& r = layerlist(n);
    p.ValueMax = std::max(p.ValueMax, r.value);
    const int m = modulated ? r.ih[3] : 0;
    for (int i = 1; i <= 3; ++i)
      p.HMax(i) = std::max(p.HMax(i), static_cast<float>(nint(0.5f + std::fabs(r.ih[std::size_t(i - 1)] + q(i, 1) * m))));
  }
}

// Canvas position of the user point (x, y).
void topixel(float x, float y, float& px, float& py) {
  const float xf[3] = {x, y, 0.f};
  float v[3];
  fexf2x(xf, v);
  px = v[0];
  py = v[1];
}

// Draws one layer between the opening and closing of a hard copy. Print and Save only set HardCopy
// in the event loop, and the redraw that follows makes the output. HardCopy is cleared on both
// ways out, so the next redraw does not repeat it. If the opening fails, nothing is drawn.
void drawlayer(int level, int ich) {
  const Worksp& w = worksp;
  fehardcopy(commhc.HardCopy, "open", ich);
  if (ich != 0) {
    commhc.HardCopy = 0;
    return;
  }
  fecleargrwin();
  const std::string title = std::string(Letters[axis(3) - 1]) + "=" + std::to_string(level);
  // At the left of the picture's top: the centre is where the vertical axis has its letter.
  feoutst(0, w.XMinAcWin, 0.5f * (w.YMaxGrWin + w.YMaxAcWin), title, "L", colors.ColorWhite);
  osnova(0);
  sit(level, preces.NRefl);
  fehardcopy(commhc.HardCopy, "close", ich);
  commhc.HardCopy = 0;
}

// Releasing a button also makes a disabled one usable again.
void setbutton(int i, bool enabled) {
  if (enabled) fequestbuttonoff(i);
  else fequestbuttondisable(i);
}

}  // namespace

// The starting choice is l as the layer direction and h as the horizontal one.
void resetsimulace() {
  layeraxis = 3;
  horizontal = 1;
}

void gotol(int& level, int lower, int upper, int& ich) {
  gotonumber("Next section to be drawn", level, lower, upper, ich);
}

// Draws the grid and the axes and leaves half the smaller line spacing in SpotUnit. This is the
// largest radius sit uses, so two of the strongest spots next to each other along an axis at most
// touch.
void osnova(int) {
  Preces& p = preces;
  // The extents have the same lower bound of 1 as in simulace, so the grid fits the plotted range
  // and keeps a width even when an index is zero throughout.
  const float hh = std::max(p.HMax(axis(1)), 1.f), ht = std::max(p.HMax(axis(2)), 1.f);
  float x1, y1, x2, y2;
  // Leaves the ends of a grid line in x1, y1, x2, y2, where the code after it and axisline pick
  // them up; the call must therefore come directly before their use.
  auto line = [&](bool row, int k) {
    if (row) {
      topixel(-hh, static_cast<float>(k), x1, y1);
      topixel(hh, static_cast<float>(k), x2, y2);
    } else {
      topixel(static_cast<float>(k), -ht, x1, y1);
      topixel(static_cast<float>(k), ht, x2, y2);
    }
  };
  auto axisline = [&](const char* letter) {
    fearrow(x1, y1, x2, y2, colors.ColorWhite, 2);
    const float dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    // The letter stands 5 units beyond the tip in the arrow's own direction; the test prevents a
    // division by zero.
    if (len > 0.f) feoutst(0, x2 + 5.f * dx / len, y2 + 5.f * dy / len, letter, "C", colors.ColorWhite);
  };
  for (int t = -nint(ht); t <= nint(ht); ++t) {
    if (t == 0) continue;
    line(true, t);
    const float xs[2] = {x1, x2}, ys[2] = {y1, y2};
    fepolyline(2, xs, ys, colors.ColorGray);
  }
  for (int h = -nint(hh); h <= nint(hh); ++h) {
    if (h == 0) continue;
    line(false, h);
    const float xs[2] = {x1, x2}, ys[2] = {y1, y2};
    fepolyline(2, xs, ys, colors.ColorGray);
  }
  // The axes last, so that the grid does not cross them.
  line(true, 0);
  axisline(Letters[axis(1) - 1]);
  line(false, 0);
  axisline(Letters[axis(2) - 1]);
  float ax, ay, bx, by;
  // The spacing is measured on the canvas between neighbouring grid points, so it includes the
  // scale and the angle of the axes.
  topixel(-hh, 0.f, ax, ay);
  topixel(-hh, 1.f, bx, by);
  const float rows = std::hypot(bx - ax, by - ay);
  topixel(0.f, -ht, ax, ay);
  topixel(1.f, -ht, bx, by);
  const float columns = std::hypot(bx - ax, by - ay);
  p.SpotUnit = 0.5f * std::min(rows, columns);
}

// Draws the reflections of layer level together with those of layer -level, which are inverted
// through the origin: with l as the layer axis, (1, 2, -2) appears on layer 2 at (-1, -2). The
// level must not be negative, since it is compared with a magnitude. osnova and limits must have
// run before, for SpotUnit and ValueMax.
void sit(int level, int nrefl) {
  const Preces& p = preces;
  const int hax = axis(1), tax = axis(2), lax = axis(3);
  const int ni = std::clamp(modul.NDim, 3, 6) - 3;
  for (int n = 1; n <= nrefl; ++n) {
    const LayerRefl& r = layerlist(n);
    const int hl = r.ih[std::size_t(lax - 1)];
    if (std::abs(hl) != level) continue;
    float x = static_cast<float>(r.ih[std::size_t(hax - 1)]), y = static_cast<float>(r.ih[std::size_t(tax - 1)]);
    float s = 1.f;
    if (hl == -level && level != 0) {
      x = -x;
      y = -y;
      s = -1.f;
    }
    float radius = p.SpotUnit / 16.f;
    int colour = colors.ColorWhite;
    // Reflections up to three sigmas keep the small white dot, so weak ones stay visible without
    // looking measured.
    if (r.value > 3.f * r.sigma && p.ValueMax > 0.f) {
      // The square root makes the area of the spot follow the value: a quarter of ValueMax gives
      // half the full radius.
      radius = p.SpotUnit * std::sqrt(r.value / p.ValueMax);
      colour = colors.ColorYellow;
    }
    for (int j = 1; j <= ni; ++j) {
      // The satellite indices follow the three main ones, so j = 1 reads the fourth place. The
      // shift takes the sign s, because the whole position is inverted and not just its main part.
      const float m = static_cast<float>(r.ih[std::size_t(2 + j)]);
      x += s * m * q(hax, j);
      y += s * m * q(tax, j);
    }
    float px, py;
    topixel(x, y, px, py);
    spotdisc(px, py, radius, colour);
    // Layer 0 contains its own inversion, so both positions are drawn from the one reflection.
    if (level == 0) {
      topixel(-x, -y, px, py);
      spotdisc(px, py, radius, colour);
    }
  }
}

void simulace() {
  Preces& p = preces;
  if (!chooseaxes()) return;
  const bool m95 = existfile(layerfile(".m95"));
  if (!m95) setbasicm94();
  p.IndPerm(1) = horizontal;
  // The three axis numbers add up to 6, so this is the one left over: layer 3 and horizontal 1
  // give 2. It holds only for two different axes, which chooseaxes ensures.
  p.IndPerm(2) = 6 - horizontal - layeraxis;
  p.IndPerm(3) = layeraxis;
  const int kp = metrics.KPhase;
  const float a = metrics.CellRec(horizontal, 1, kp), b = metrics.CellRec(p.IndPerm(2), 1, kp);
  // The angle numbered like the layer axis lies between the other two axes, the ones in the plane.
  // The matrix below uses this element as its cosine.
  const float c = metrics.CellRec(3 + layeraxis, 1, kp);
  // Without .m94 the modulation vectors are taken from the structure model, at most three of them,
  // because q reads them from zakladd in either case. This must precede limits.
  if (!existfile(layerfile(".m94")))
    for (int j = 1; j <= std::min(modul.NDimI, 3); ++j)
      for (int i = 1; i <= 3; ++i) zakladd.qvec1(i, j) = modul.QVec(i, j, 1, 1);
  layerlistfree();
  p.NRefl = p.NReflEq = 0;
  const bool read = m95 ? readm95() : readm80();
  if (!read) {
    layerlistfree();
    return;
  }
  p.NReflEq = p.NRefl;
  limits();
  int id = nextquestid();
  if (id == 0) {
    layerlistfree();
    return;
  }
  Worksp& w = worksp;
  fequestabscreate(id, 0.f, 0.f, w.XMaxBasWin - w.XMinBasWin, w.YMaxBasWin - w.YMinBasWin, " ", 0,
                   colors.ColorLightGray, -1, -1);
  femakegrwin(0.f, 40.f, 14.f, 0.f);
  femakeacwin(15.f, 2.f, 15.f, 15.f);
  // The plot matrix is shared, so the caller's one is kept here and put back at the end.
  const Arr2<float, 3, 3> savedmatrix = w.PlotMatrix;
  w.PlotMatrix.fill(0.f);
  w.PlotMatrix(1, 1) = a;
  // The columns are the two axes of the plane in Cartesian form, the first along x and the second
  // at the angle with cosine c. Unit lengths and c = 0.5 put the second at (0.5, 0.866). The max
  // keeps rounding from giving a negative root.
  w.PlotMatrix(1, 2) = b * c;
  w.PlotMatrix(2, 2) = b * std::sqrt(std::max(0.f, 1.f - c * c));
  w.PlotMatrix(3, 3) = 1.f;
  const float hh = std::max(p.HMax(p.IndPerm(1)), 1.f), ht = std::max(p.HMax(p.IndPerm(2)), 1.f);
  fesettransxo2x(-hh, hh, -ht, ht, 1);
  const float x = w.XMaxGrWin + 4.f, width = w.XMaxBasWin - w.XMaxGrWin - 8.f;
  float y = w.YMaxGrWin - 30.f;
  for (int i = 1; i <= 6; ++i) {
    fequestabsbuttonmake(id, x, y, width, defsize.ButYd, Labels[i - 1]);
    fequestbuttonopen(but.ButtonLastMade, 1);
    // The wider gap after Save sets the layer buttons apart from the first three.
    y -= i == Save ? 15.f : 10.f;
  }
  // PageUp and PageDown step the layers as Back and Next do.
  fequestpagebuttons(id, Back, Next);
  int level = 0;
  const int maxlevel = nint(p.HMax(p.IndPerm(3)));
  bool draw = true;
  commhc.HardCopy = 0;
  for (;;) {
    if (draw) {
      // Next and Back change the level without a check, so this clamp keeps it in range.
      level = std::clamp(level, 0, maxlevel);
      setbutton(Back, level > 0);
      setbutton(Next, level < maxlevel);
      drawlayer(level, 0);
    }
    // A redraw is the rule, and the branches that change nothing switch it off for the next turn.
    draw = true;
    int flag = 0, ich = 0;
    fequestevent(id, flag, ich);
    const int type = event.CheckType, n = event.CheckNumber;
    if (type == kCheckEnded) break;
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    if (type != kEventButton) {
      nebylosetren();
      draw = false;
      continue;
    }
    if (n == Quit) break;
    if (n == Next) {
      ++level;
    } else if (n == Back) {
      --level;
    } else if (n == Goto) {
      int jump = 0;
      gotol(level, 0, maxlevel, jump);
      // A jump that was not confirmed leaves the picture as it is.
      draw = jump == 0;
    } else if (n == Print) {
      commhc.HardCopy = -w.PrintStyle;
    } else if (n == Save) {
      fesavepicture("layer", 5);
      // A value outside 1 to 5 after fesavepicture means there is nothing to write, so the layer
      // is not redrawn.
      if (commhc.HardCopy < 1 || commhc.HardCopy > 5) {
        commhc.HardCopy = 0;
        draw = false;
      }
    } else {
      draw = false;
    }
    if (buttonstatequest(n) != 3) fequestbuttonoff(n);
  }
  fequestremove(id);
  commhc.HardCopy = 0;
  w.PlotMatrix = savedmatrix;
  femakegrwin(0.f, 0.f, 14.f, 0.f);
  layerlistfree();
}

}  // namespace vorn
