// The two-dimensional displacement map: one real coordinate against x4 with the modulation
// strings of the drawatom atoms, the lattice, the commensurate t cuts and the supercell points.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "contour/drawing/condrawatoms.h"
#include "contour/drawing/condrawatomsedit.h"
#include "contour/contour.h"
#include "contour/sections/nacticontour.h"
#include "contour/maps/settr.h"
#include "crystal/model/atomy.h"
#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/gammaint.h"
#include "crystal/modulation/makeoccmod.h"
#include "crystal/modulation/makeposmod.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/modulation/trortho.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "rivavo/rivavo.h"
#include "toolkit/draw/axes.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/output/fesavepicture.h"
#include "toolkit/draw/fetwopixlinehoriz.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// The values index both button and the labels in makecolumn, so the three must keep one order.
// TCuts and Points stand last because those two buttons are made only for a commensurate phase.
enum Button { Quit = 1, Print, Save, NewMap, Atoms, Length, Tips, Lattice, Reverse, TCuts, Points };

// Lives from one call of graphmapa to the next, so the map comes back with its last settings until
// resetgraphmapa is called.
struct State {
  bool started = false;
  int coordinate = 1;
  bool tips = false, lattice = false, tcuts = false, points = false;
  // Kept over the run: the map limits and axis settings of the picture.
  float xmin[2] = {0.f, 0.f}, xmax[2] = {1.f, 1.f};
  float length = 10.f;
  int flip = 1, subsystem = 1;
} st;

// Toolkit numbers of the buttons, indexed by the Button values; element 0 is unused.
int button[12];
int nbuttons = 9;

bool commensurate() { return commen.ICommen > 0; }

// The component of q along the drawn coordinate, which is the slope of the t cuts in the picture.
float qcomp() {
  const int sub = std::max(1, st.subsystem);
  return modul.QVec(st.coordinate, 1, sub, metrics.KPhase);
}

// Numbers outside 1 to 13 give white, which covers the 0 used in modelpoints for an atom type out
// of range.
int colournumber(int index) { return index >= 1 && index <= 13 ? colors.ColorNumbers(index) : colors.ColorWhite; }

// The x-x4 settings of the picture, put into the contour records before every preparation,
// so that a Contour run in between changes nothing.
void putsettings() {
  // All four axes get the range 0 to 1 first; the two drawn ones are then overwritten with the
  // limits kept in st.
  for (int k = 1; k <= 4; ++k) {
    mapy.XMin(k) = 0.f;
    mapy.XMax(k) = 1.f;
    mapy.Dx(k) = .1f;
    mapy.Nx(k) = 0;
  }
  for (int k = 0; k < 2; ++k) {
    mapy.XMin(k + 1) = st.xmin[k];
    mapy.XMax(k + 1) = st.xmax[k];
  }
  mapy.AxisOrder(2) = 4;
  mapy.AxisLabel(2) = "x4";
  mapy.Axes12Real = 0;
  mapy.TMapOn = 0;
  zaklc.GenSect = 0;
  mapy.AxisLength(1) = st.length;
  mapy.FlipVertical = st.flip;
  mapy.MapSubsystem = st.subsystem;
}

void prepare() {
  putsettings();
  const bool small = st.xmax[0] - st.xmin[0] <= 1.1f && st.xmax[1] - st.xmin[1] <= 1.1f;
  if (small) {
    st.lattice = false;
    fequestbuttonlabelchange(button[Lattice], "La%ttice on");
    fequestbuttondisable(button[Lattice]);
  } else if (buttonstatequest(button[Lattice]) == 3) {
    fequestbuttonoff(button[Lattice]);
  }
  const int c = st.coordinate;
  mapy.AxisOrder(1) = c;
  // The two coordinates that are not drawn become axes 3 and 4 in rising order: for coordinate 2
  // these are x1 and x3.
  int others[2], n = 0;
  for (int k = 1; k <= 3; ++k)
    if (k != c) others[n++] = k;
  mapy.AxisOrder(3) = others[0];
  mapy.AxisOrder(4) = others[1];
  mapy.AxisLabel(1) = "x" + std::to_string(c);
  mapy.AxisLabel(3) = "x" + std::to_string(others[0]);
  mapy.AxisLabel(4) = "x" + std::to_string(others[1]);
  settr();
}

void line(float x1, float y1, float x2, float y2, int colour) {
  const float a[3] = {x1, y1, 0.f}, b[3] = {x2, y2, 0.f};
  float p[3], q[3];
  fexf2x(a, p);
  fexf2x(b, q);
  const float xs[2] = {p[0], q[0]}, ys[2] = {p[1], q[1]};
  fepolyline(2, xs, ys, colour);
}

void point(float x, float y, float& px, float& py) {
  const float a[3] = {x, y, 0.f};
  float p[3];
  fexf2x(a, p);
  px = p[0];
  py = p[1];
}

// Computes the points from the model: for each atom to be drawn and each section k1 to k2 it finds
// the occupancy and the displacement at that t, and draws a circle at the displaced coordinate
// against x4.
void modelpoints(int k1, int k2, float t0, float dt) {
  const int kp = metrics.KPhase, ndi = std::max(std::min(modul.NDimI, 3), 1);
  const int c = st.coordinate;
  for (int cmd = 1; cmd <= drawatc.NDrawAtom; ++cmd) {
    int ia = 0, isym = 1, ierr = 0;
    float x[3], dx4[3], tz[3];
    // A text that gives no atom is passed over, so one bad entry does not stop the others.
    if (atsymi(std::string(usedpart(drawatc.DrawAtomText(cmd))), ia, x, dx4, tz, isym, ierr) || ia < 1) continue;
    const int t = cm4.AtType(ia);
    // The colour set for the drawn atom wins; only a 0 there falls back to the colour of the atom
    // type.
    const int colour = drawatc.DrawAtomColour(cmd) != 0
                           ? colournumber(drawatc.DrawAtomColour(cmd))
                           : colournumber(t >= 1 && t <= MaxAtType ? colororder(usedpart(atomy.AtColor(t, kp))) : 0);
    const int part = std::max(1, cm4.AtPart(ia));
    const float* rot = &symm.SymmRot3(1, 1, std::abs(isym), part, kp);
    // A negative isym stands for the operation combined with inversion. The matrix is looked up by
    // the magnitude, and the sign is applied to the rotated wave amplitudes.
    const float sign = isym < 0 ? -1.f : 1.f;
    const int kmod = std::min(cm4.NWave(ia, 2), MaxWave), kf = cm4.ModFun(ia, 2);
    // Room for at least one wave is kept, so the arrays are not empty for an atom without a
    // position wave.
    std::vector<float> sn(3 * static_cast<std::size_t>(std::max(kmod, 1)), 0.f), cs(sn.size(), 0.f);
    for (int k = 1; k <= kmod; ++k) {
      multm(rot, &cm4.PosSin(1, k, ia), &sn[3 * (k - 1)], 3, 3, 1);
      for (int j = 0; j < 3; ++j) sn[3 * (k - 1) + j] *= sign;
      // With kf set, the cosine part of the last wave holds parameters that go to
      // makeoccmodsawtooth one by one, not a vector. Rotating them or changing their sign would
      // spoil them, so they are copied as they stand.
      if (kf != 0 && k == kmod) {
        for (int j = 0; j < 3; ++j) cs[3 * (k - 1) + j] = cm4.PosCos(j + 1, k, ia);
        continue;
      }
      multm(rot, &cm4.PosCos(1, k, ia), &cs[3 * (k - 1)], 3, 3, 1);
      for (int j = 0; j < 3; ++j) cs[3 * (k - 1) + j] *= sign;
    }
    float g[9];
    getgammaintinv(isym, part, kp, g);
    for (int k = k1; k <= k2; ++k) {
      const float tk = t0 + static_cast<float>(k) * dt;
      // The other internal coordinates of the point are 0.
      float arg[3] = {0.f, 0.f, 0.f}, t0v[3] = {0.f, 0.f, 0.f}, x40[3] = {0.f, 0.f, 0.f}, dtv[3] = {0.f, 0.f, 0.f};
      int nt[3] = {1, 1, 1};
      const float xp[3] = {cm4.AtX(1, ia), cm4.AtX(2, ia), cm4.AtX(3, ia)};
      // The phase starts from the position of the atom as stored, not from the
      // symmetry-transformed x; the symmetry enters through g and tz.
      qbyx(xp, x40, part);
      // The section t is added to the first internal coordinate only. The product with g below
      // then takes the sum back to the stored atom.
      for (int i = 0; i < ndi; ++i) arg[i] = tz[i] + (i == 0 ? tk : 0.f);
      for (int i = 0; i < ndi; ++i)
        for (int j = 0; j < ndi; ++j) t0v[i] += g[j * ndi + i] * arg[j];
      float occ = 1.f, u[3] = {0.f, 0.f, 0.f};
      makeoccmod(&occ, x40, t0v, nt, dtv, cm4.A0(ia), &cm4.OccSin(1, ia), &cm4.OccCos(1, ia), cm4.NWave(ia, 1),
                 cm4.ModFun(ia, 1), g);
      if (kf != 0 && kmod > 0)
        makeoccmodsawtooth(&occ, x40, t0v, nt, dtv, cs[3 * (kmod - 1)], cs[3 * (kmod - 1) + 1], kf, g);
      if (kmod > 0) makeposmod(u, x40, t0v, nt, dtv, sn.data(), cs.data(), kmod, kf, g);
      // Below a tenth of full occupancy the atom counts as absent at this t and gets no point.
      if (occ < .1f) continue;
      float p[3] = {x[0] + u[0], x[1] + u[1], x[2] + u[2]}, qp[3] = {0.f, 0.f, 0.f};
      qbyx(p, qp, std::max(1, st.subsystem));
      // x4 is taken at the displaced position: with q.p = 0.3 and t = 0.5 the point lies at 0.8.
      // It is not brought back into 0 to 1, so points beyond the limits are dropped next.
      const float h = p[c - 1], v = qp[0] + tk;
      if (h < st.xmin[0] || h > st.xmax[0] || v < st.xmin[1] || v > st.xmax[1]) continue;
      float px, py;
      point(h, v, px, py);
      fecircle(px, py, 1.f, colour);
    }
  }
}

// Draws the whole picture to the window or, with HardCopy set, to the output being made. k1 to k2,
// t0 and dt come from graphmapasections; an empty range draws no cuts and no model points.
void draw(int k1, int k2, float t0, float dt) {
  int ich = 0;
  fehardcopy(commhc.HardCopy, "open", ich);
  // Without an output nothing is drawn, and HardCopy is cleared so that the next picture does not
  // try again.
  if (ich != 0) {
    commhc.HardCopy = 0;
    return;
  }
  fecleargrwin();
  femakeacframe();
  if (st.tips) {
    femakeaxislabels(1, st.xmin[0], st.xmax[0], st.xmin[1], st.xmax[1], usedpart(mapy.AxisLabel(1)));
    femakeaxislabels(2, st.xmin[1], st.xmax[1], st.xmin[0], st.xmax[0], usedpart(mapy.AxisLabel(2)));
  }
  if (st.lattice) {
    // Lines are drawn at the integers strictly inside the limits, since the frame already marks
    // the edges: for -0.5 to 2 these are 0 and 1.
    for (int i = static_cast<int>(st.xmin[0]); i <= static_cast<int>(st.xmax[0]); ++i)
      if (st.xmin[0] < i && i < st.xmax[0]) line(float(i), st.xmin[1], float(i), st.xmax[1], colors.ColorWhite);
    for (int j = static_cast<int>(st.xmin[1]); j <= static_cast<int>(st.xmax[1]); ++j)
      if (st.xmin[1] < j && j < st.xmax[1]) line(st.xmin[0], float(j), st.xmax[0], float(j), colors.ColorWhite);
  }
  if (commensurate() && st.tcuts) {
    const float q = qcomp();
    // The first pass draws the cuts at t0 + k * dt, the second, in another line type, those
    // halfway between them.
    for (int pass = 0; pass < 2; ++pass) {
      felinetype(pass == 0 ? 2 : 4);
      for (int k = k1; k <= k2; ++k) {
        const float t = t0 + (static_cast<float>(k) + (pass == 0 ? 0.f : .5f)) * dt;
        // A cut is the line x4 = t + q * x. One that leaves through the top or enters through the
        // bottom is shortened: for limits 0 to 1, q = 0.5 and t = 0.8 the right end would be at
        // 1.3 and is moved to x = 0.4, x4 = 1. The tests on q keep the divisions from dividing by
        // zero.
        float lx = st.xmin[0], ly = t + q * st.xmin[0], rx = st.xmax[0], ry = t + q * st.xmax[0];
        if (ry > st.xmax[1] && q != 0.f) {
          rx = (st.xmax[1] - t) / q;
          ry = st.xmax[1];
        }
        if (ly < st.xmin[1] && q != 0.f) {
          lx = (st.xmin[1] - t) / q;
          ly = st.xmin[1];
        }
        line(lx, ly, rx, ry, colors.ColorWhite);
      }
    }
    // Back to the first line type, or what follows would be drawn with that of the last pass.
    felinetype(1);
    for (int a = 0; a <= 2; ++a)
      for (int b = 0; b <= 6; ++b) {
        float px, py;
        point(.5f * a, .5f * b, px, py);
        fecircle(px, py, 2.f, colors.ColorWhite);
        fecircle(px, py, 1.5f, colors.ColorBlack);
      }
  }
  const float xsec[4] = {0.f, 0.f, 0.f, 0.f};
  condrawatoms(xsec);
  if (commensurate() && st.points) {
    // Points from the file take precedence; the model is used only when the file yields none.
    std::vector<GraphMapaPoint> file = graphmapafilepoints();
    if (!file.empty()) {
      for (const GraphMapaPoint& p : file) {
        float px, py;
        point(p.x, p.y, px, py);
        femarker(px, py, p.size, p.shape, p.colour);
      }
    } else {
      modelpoints(k1, k2, t0, dt);
    }
  }
  mapy.MapShown = 1;
  fehardcopy(commhc.HardCopy, "close", ich);
  commhc.HardCopy = 0;
}

// The New map dialog; false when cancelled or refused.
bool newmap() {
  const int id = nextquestid();
  if (id == 0) return false;
  const float w = 20.f * fetxlength("X") + 65.f;
  const bool composite = comp.NComp > 1;
  fequestcreate(id, -1.f, -1.f, w, 0, composite ? 5 : 4, " ", 0, colors.ColorLightGray, 0, 0);
  fequestlabelmake(id, w * .5f, 1, "Coordinate to draw", "C");
  int radio[4] = {};
  for (int k = 1; k <= 3; ++k) {
    const float x = w * .25f * static_cast<float>(k);
    const std::string label = std::string("%") + "xyz"[k - 1];
    fequestcrwmake(id, x - 5.f, 2, x, 2, label, "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    radio[k] = cross.CrwLastMade;
    fequestcrwopen(radio[k], k == st.coordinate);
  }
  auto rangelabel = [](int c) {
    const std::string n = std::to_string(c);
    return "x%" + n + "min,x" + n + "max";
  };
  fequestedwmake(id, 5.f, 3, w - 55.f, 3, rangelabel(st.coordinate), "L", 50.f, defsize.EdwYd, 0);
  const int r1 = edw.EdwLastMade;
  {
    const float v[2] = {st.xmin[0], st.xmax[0]};
    fequestrealaedwopen(r1, v, 2, false, false);
  }
  fequestedwmake(id, 5.f, 4, w - 55.f, 4, "x%4min,x4max", "L", 50.f, defsize.EdwYd, 0);
  const int r2 = edw.EdwLastMade;
  {
    const float v[2] = {st.xmin[1], st.xmax[1]};
    fequestrealaedwopen(r2, v, 2, false, false);
  }
  // Stays 0 when there is no subsystem field, and is tested before the field is read.
  int sub = 0;
  if (composite) {
    fequestedwmake(id, 5.f, 5, w - 30.f, 5, "%Subsystem number", "L", 25.f, defsize.EdwYd, 0);
    sub = edw.EdwLastMade;
    fequestintedwopen(sub, st.subsystem, false);
  }
  // The choice is collected in a copy, so a cancelled or refused dialog leaves st as it was.
  int coordinate = st.coordinate, ich = 0, flag = 0;
  for (;;) {
    int slot = id;
    fequestevent(slot, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      if (ich != 0) break;
      float a[2], b[2];
      fequestrealafromedw(r1, a);
      fequestrealafromedw(r2, b);
      // A range whose minimum is not below its maximum gives no picture.
      if (!(a[0] < a[1]) || !(b[0] < b[1])) {
        fechybne(-1.f, -1.f, "the minimum must be lower than the maximum, try again", "", 0, 2);
        ich = 1;
        break;
      }
      st.coordinate = coordinate;
      st.xmin[0] = a[0];
      st.xmax[0] = a[1];
      st.xmin[1] = b[0];
      st.xmax[1] = b[1];
      if (sub > 0) fequestintfromedw(sub, st.subsystem);
      break;
    }
    if (event.CheckType == kEventCheckBox) {
      for (int k = 1; k <= 3; ++k)
        if (event.CheckNumber == radio[k] && k != coordinate) {
          // The range field now belongs to another coordinate: its label is changed, and the event
          // is set to that field so that the dialog goes on there.
          coordinate = k;
          fequestedwlabelchange(id, r1, rangelabel(k));
          event.EventType = kEventEditWindow;
          event.EventNumber = r1;
          event.EventNumberAbs = r1 + edw.EdwFr - 1;
        }
      continue;
    }
    nebylosetren();
  }
  fequestremove(id);
  return ich == 0;
}

void lengthdialog() {
  const int id = nextquestid();
  if (id == 0) return;
  const float w = 20.f * fetxlength("X") + 65.f;
  fequestcreate(id, -1.f, -1.f, w, 0, 1, " ", 0, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, w - 30.f, 1, "%Length of 4th vector", "L", 25.f, defsize.EdwYd, 0);
  const int e = edw.EdwLastMade;
  fequestrealedwopen(e, st.length, false, false);
  int ich = 0, flag = 0;
  for (;;) {
    int slot = id;
    fequestevent(slot, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  if (ich == 0) {
    float v = st.length;
    fequestrealfromedw(e, v);
    // Zero or a negative length is ignored and the old one stays.
    if (v > 0.f) st.length = v;
  }
  fequestremove(id);
}

// Needs the graph window in place, because the column is centred between the right edge of that
// window and the right edge of the base window.
void makecolumn(int id) {
  const float w = 39.f, h = defsize.ButYd;
  const float left = (worksp.XMaxBasWin + worksp.XMaxGrWin - w) * .5f;
  float y = worksp.YMaxBasWin - 24.f;
  fetwopixlinehoriz(worksp.XMaxGrWin, worksp.XMaxBasWin, worksp.YMaxGrWin, colors.ColorGray, colors.ColorWhite);
  static const char* const labels[12] = {"",      "%Quit",   "%Print",        "%Save",        "New %map",     "%Atoms",
                                         "x4-%length", "T%ips on", "La%ttice on", "Reverse x%4", "t-c%uts on", "P%oints on"};
  nbuttons = commensurate() ? 11 : 9;
  for (int b = 1; b <= nbuttons; ++b) {
    std::string label = labels[b];
    // The flags may still be set from an earlier call, so the labels have to follow them from the
    // start.
    if (b == Tips && st.tips) label = "T%ips off";
    if (b == Lattice && st.lattice) label = "La%ttice off";
    if (b == TCuts && st.tcuts) label = "t-c%uts off";
    if (b == Points && st.points) label = "P%oints off";
    fequestabsbuttonmake(id, left, y, w, h, label);
    button[b] = but.ButtonLastMade;
    fequestbuttonopen(button[b], 1);
    y -= 10.f;
    if (b == Save || b == Atoms || b == nbuttons) {
      y -= 4.f;
      // y is already the place of the next button, 14 below the last one, so this is the middle of
      // the gap between the two.
      fetwopixlinehoriz(worksp.XMaxGrWin, worksp.XMaxBasWin, y + (h + 14.f) * .5f, colors.ColorGray, colors.ColorWhite);
    }
  }
  for (int b = 1; b <= 4; ++b) conquest.MainButton(b) = button[b];
}

// The label names what the next press will do, so it reads "off" while the flag is on.
void toggle(bool& flag, int b, const char* on, const char* off) {
  flag = !flag;
  fequestbuttonlabelchange(button[b], flag ? off : on);
}

}  // namespace

void resetgraphmapa() { st = State{}; }

// Finds the sections t0 + k * dt whose cuts can cross the window. On a cut t = x4 - q * x, so the
// extremes of t lie at corners of the window: for limits 0 to 1 on both axes and q = 0.5, t runs
// from -0.5 to 1.
void graphmapasections(int& k1, int& k2, float& t0, float& dt) {
  const int kp = metrics.KPhase, sub = std::max(1, st.subsystem);
  t0 = commen.TZero(1, sub, kp);
  int n = 1;
  // The number of cells in the supercell gives the number of sections per period: 2 by 1 by 3
  // cells make dt = 1/6.
  for (int k = 1; k <= 3; ++k) n *= std::max(commen.NCommen(k, sub, kp), 1);
  dt = 1.f / static_cast<float>(n);
  const float q = qcomp();
  const float tmin = st.xmin[1] - std::max(q * st.xmin[0], q * st.xmax[0]);
  const float tmax = st.xmax[1] - std::min(q * st.xmin[0], q * st.xmax[0]);
  const float a = (tmin - t0) / dt, b = (tmax - t0) / dt;
  // The cast cuts towards zero, so the correction depends on the sign. Fractional bounds are
  // rounded inwards: a = 1.2 gives 2 and a = -1.7 gives -1, b = 2.7 gives 2 and b = -1.2 gives -2.
  k1 = static_cast<int>(std::trunc(a)) + (a > 0.f ? 1 : 0);
  k2 = static_cast<int>(std::trunc(b)) - (b < 0.f ? 1 : 0);
}

// Reads the supercell points from the .xyz file of the structure and repeats each under all
// symmetry operations and centring vectors. The result is empty when the file cannot be opened,
// which is not treated as an error.
std::vector<GraphMapaPoint> graphmapafilepoints() {
  std::vector<GraphMapaPoint> out;
  const std::string name = structurebase() + ".xyz";
  const int u = nextlogicnumber();
  if (u <= 0 || unitopen(u, name, UnitForm::Formatted, "old") != UnitOk) {
    units.ErrFlag = 0;
    return out;
  }
  const int kp = metrics.KPhase, nd = modul.NDim;
  int n[3];
  for (int k = 1; k <= 3; ++k) n[k - 1] = std::max(commen.NCommen(k, 1, kp), 1);
  // Declared outside the loop because a line without a colour takes that of the line before.
  int colour = colors.ColorWhite;
  std::string rec;
  while (unitreadrecord(u, rec) == UnitOk) {
    rec = tofield(rec, 80);
    // A blank line ends the list, as does one without a label and three numbers; the points read
    // so far are kept.
    if (rec.find_first_not_of(' ') == std::string::npos) break;
    std::istringstream in(rec);
    std::string label;
    float x[3];
    if (!(in >> label >> x[0] >> x[1] >> x[2])) break;
    float size = 1.f;
    std::string cname;
    if (in >> size) {
      if (in >> cname) {
        const int c = colororder(cname);
        // A name not in the table keeps the colour of the line before.
        if (c > 0) colour = colors.ColorNumbers(c);
      }
    } else {
      // A failed read may have overwritten size, so the default is put back.
      size = 1.f;
    }
    // The file holds fractions of the supercell: x = 0.25 with 4 cells along the axis becomes 1 in
    // units of the basic cell. The internal coordinates then follow from q and the t origin.
    float X[6] = {n[0] * x[0], n[1] * x[1], n[2] * x[2], 0.f, 0.f, 0.f};
    qbyx(X, X + 3, 1);
    for (int i = 3; i < nd; ++i) X[i] += commen.TZero(i - 2, 1, kp);
    // With a centre of symmetry each operation is used twice, the second time with the rotated
    // vector negated and the translations unchanged.
    const int signs = symm.ICentro == 1 ? 2 : 1;
    for (int s = 1; s <= symm.NSymm; ++s) {
      const float* r = &symm.SymmRot(1, s, 1, kp);
      for (int e = 0; e < signs; ++e) {
        const float sign = e == 0 ? 1.f : -1.f;
        for (int c = 1; c <= symm.NLattVec; ++c) {
          float W[6], RX[6];
          multm(r, X, RX, nd, nd, 1);
          for (int i = 0; i < nd; ++i) W[i] = symm.CentrVec(i + 1, c, 1, kp) + symm.SymmTrans(i + 1, s, 1, kp) + sign * RX[i];
          float Wr[6];
          od0do1(W, Wr, nd);
          // The marker shape shows the second coordinate to the nearest sixth: 1/3 and 5/6 give
          // shape 2, 1/6 and 2/3 shape 3, the rest shape 1.
          const int m = static_cast<int>(std::lround(6.f * Wr[1]));
          int shape = 1;
          if (m == 2 || m == 5) shape = 2;
          if (m == 1 || m == 4) shape = 3;
          // Element 3 is x4, so the phase must have more than three dimensions. A size of 1.2 or
          // more is passed on with a negative shape.
          out.push_back({Wr[st.coordinate - 1], Wr[3], size, size >= 1.2f ? -shape : shape, colour});
        }
      }
    }
  }
  unitclose(u);
  return out;
}

// Sets up the window and the button column, then repeats two steps until Quit: carry out button b,
// redrawing if needed, and wait for the next button. Phases without modulation return at once.
void graphmapa() {
  const bool withndim = modul.NDim > 3;
  if (!withndim) return;
  trortho(0);
  if (!st.started) {
    st = State{};
    st.started = true;
  }
  defaultcontour();
  conreadkeys();
  units.ErrFlag = 0;
  mapy.MapShown = 0;
  const int id = nextquestid();
  if (id == 0) return;
  conquest.Dialog = id;
  fequestabscreate(id, 0.f, 0.f, worksp.XMaxBasWin - worksp.XMinBasWin, worksp.YMaxBasWin - worksp.YMinBasWin, " ", 0,
                   0, -1, -1);
  femakegrwin(0.f, 45.f, 14.f, 14.f);
  femakeacwin(20.f, 2.f, 10.f, 10.f);
  makecolumn(id);
  // Starts as if New map had been pressed, so the limits are asked for before the first picture;
  // after a cancel the window waits without one.
  int b = NewMap, resume = 0;
  for (;;) {
    bool redraw = false, prep = true;
    switch (b) {
      case Quit: break;
      case Print:
        commhc.HardCopy = -worksp.PrintStyle;
        redraw = commhc.HardCopy != 0;
        // Output repeats the picture on show, so prepare with its changes to the Lattice button is
        // left out and only the settings are renewed.
        prep = false;
        break;
      case Save:
        fesavepicture("graph", 5);
        redraw = commhc.HardCopy != 0;
        prep = false;
        break;
      case NewMap: redraw = newmap(); break;
      case Atoms:
        condrawatomsedit();
        redraw = true;
        break;
      case Length:
        lengthdialog();
        redraw = true;
        break;
      case Tips: toggle(st.tips, Tips, "T%ips on", "T%ips off"); redraw = true; break;
      case Lattice: toggle(st.lattice, Lattice, "La%ttice on", "La%ttice off"); redraw = true; break;
      case Reverse: st.flip = st.flip == 1 ? 0 : 1; redraw = true; break;
      case TCuts: toggle(st.tcuts, TCuts, "t-c%uts on", "t-c%uts off"); redraw = true; break;
      case Points: toggle(st.points, Points, "P%oints on", "P%oints off"); redraw = true; break;
    }
    if (b == Quit) break;
    if (redraw) {
      if (prep) prepare();
      else putsettings(), settr();
      // This range is empty, so the loops over sections do nothing for an incommensurate phase.
      int k1 = 0, k2 = -1;
      float t0 = 0.f, dt = 1.f;
      if (commensurate()) graphmapasections(k1, k2, t0, dt);
      draw(k1, k2, t0, dt);
    }
    commhc.HardCopy = 0;
    // Releases the button that was marked as pressed at the end of the previous round.
    if (b >= 1 && b <= nbuttons && buttonstatequest(button[b]) == 2) fequestbuttonoff(button[b]);
    b = 0;
    while (b == 0) {
      int ich = 0, slot = id;
      fequestevent(slot, resume, ich);
      resume = 1;
      if (event.CheckType == kCheckEnded) {
        b = Quit;
        break;
      }
      if (event.CheckType == kEventButton)
        for (int k = 1; k <= nbuttons; ++k)
          if (event.CheckNumber == button[k]) b = k;
      if (b == 0) nebylosetren();
    }
    // The event just handled is wiped so that the next wait does not meet it again.
    resume = 0;
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    if (b != Quit) fequestbuttonon(button[b]);
  }
  fequestremove(id);
  conquest.Dialog = 0;
  // Answers the trortho(0) made on entry.
  if (modul.NDim > 3) trortho(1);
  femakegrwin(0.f, 0.f, 14.f, 0.f);
}

}  // namespace vorn
