// Curve pictures of the modulation graphs with their text listing, the graph title, and the
// maps drawn through the contour component.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/drawing/vrstvy.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "rivavo/rivavo.h"
#include "toolkit/draw/axes.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/output/fesavepicture.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// Indices 0 to 2 are the space coordinates and 3 to 5 the internal ones, so modulation axis j is
// read as Letters[3 + j - 1]; axis 1 gives "t".
const char* const Letters = "xyztuv";

// Both conditions are needed: HardCopy also has other values for other outputs, and writing needs
// an open unit. list() goes through this test, so callers need no check of their own.
bool listing() { return commhc.HardCopy == 6 && unitopened(GrtListUnit); }

void list(const std::string& line) {
  if (listing()) unitwriterecord(GrtListUnit, line);
}

// The tens of the type code give the kind and the units the component: 23 is kind 2, component 3,
// hence "z", and 31 gives "dx". A component of 0 counts as 1, and one too large is cut to 3 or,
// for kind 4, to 4. Other kinds give an empty string.
std::string quantity(int type) {
  const int kind = type / 10, comp = std::max(type % 10, 1);
  switch (kind) {
    case 1: return "occ";
    case 2: return std::string(1, Letters[std::min(comp, 3) - 1]);
    case 3: return std::string("d") + Letters[std::min(comp, 3) - 1];
    case 4: {
      std::string s(usedpart(grtcommon.AdpLabel(std::min(comp, 4))));
      const auto a = s.find_first_not_of(' ');
      return a == std::string::npos ? s : s.substr(a);
    }
    case 5: return "Tors";
    case 6: return "Dist";
    case 7: return "Val";
    case 8: return "Ang";
  }
  return "";
}

// The sign of the colour index only tells whether the curve includes modulation, so it is dropped
// here: -3 and 3 both give ColorNumbers(3). Index 0 and indices above 13 fall back to white.
int colourvalue(int index) {
  const int i = std::abs(index);
  return i >= 1 && i <= 13 ? colors.ColorNumbers(i) : colors.ColorWhite;
}

// Pads on the left to width w, so 7 in width 5 is four blanks and the digit. A number wider than w
// is kept whole, not cut.
std::string intfield(int v, int w) {
  std::string s = std::to_string(v);
  return s.size() >= static_cast<std::size_t>(w) ? s : std::string(w - s.size(), ' ') + s;
}

// The commensurate t sections as dashed vertical lines.
void commensuratelines() {
  const Grtcommon& g = grtcommon;
  if (g.MarkCommensurate == 0 || commen.ICommen <= 0) return;
  const int kp = metrics.KPhase;
  int n = 1;
  for (int k = 1; k <= 3; ++k) n *= std::max(commen.NCommen(k, 1, kp), 1);
  const float xmin = g.CurveBox(1), xmax = g.CurveBox(2);
  // The start t0 and the t0 of every further section: Gamma t0 + its translation - q.s.
  std::vector<float> starts = {commen.TZero(1, 1, kp)};
  const int nd = modul.NDim, ndi = std::min(modul.NDimI, 3);
  for (int s = 1; s <= commen.NCommenGen && nd > 3; ++s) {
    const float* r = &commen.CommenGenRot(1, s, 1, kp);
    const float* tr = &commen.CommenGenTrans(1, s, 1, kp);
    float t = tr[3];
    // The index advances by nd for each k while the offset 3 stays, which walks along the internal
    // part of the fourth row of a matrix stored by columns. For nd = 4 and k = 1 it is 15, the
    // last element.
    for (int k = 1; k <= ndi; ++k) t += r[(3 + k - 1) * nd + 3] * commen.TZero(k, 1, kp);
    for (int c = 1; c <= 3; ++c) t -= modul.QVec(c, 1, 1, kp) * tr[c - 1];
    starts.push_back(t);
  }
  felinetype(2);
  for (float t0 : starts) {
    for (int i = 1; i <= n; ++i) {
      float x = t0 + static_cast<float>(i - 1) / static_cast<float>(n);
      while (x > xmin) x -= 1.f;
      for (; x < xmax; x += 1.f) {
        if (x < xmin) continue;
        const float xs[2] = {fexo2x(x), fexo2x(x)};
        const float ys[2] = {feyo2y(g.CurveBox(3)), feyo2y(g.CurveBox(4))};
        fepolyline(2, xs, ys, colors.ColorWhite);
      }
    }
  }
  // The line type is a lasting setting, so it is put back to 1 for whatever is drawn next.
  felinetype(1);
}

}  // namespace

// Cuts the curve into runs of points whose weight is above OccLimit and hands each run to piece as
// a half-open range. With limit 0.5 and weights 0.9, 0.8, 0.1, 0.7 the runs are [0,2) and [3,4). A
// weight equal to the limit leaves its point out. The arrays are 0-based and hold n values each.
void grtdrawperpartes(const float* x, const float* y, const float* w, int n, int linetype, int mode, int colour) {
  const float limit = grtcommon.OccLimit;
  const bool text = listing();
  int start = -1;
  auto piece = [&](int from, int to) {
    const int m = to - from;
    if (m <= 0) return;
    if (text)
      for (int i = from; i < to; ++i) {
        std::string line;
        recwrite("(2f15.6)", {x[i], y[i]}, line);
        unitwriterecord(GrtListUnit, line);
      }
    // The listing is written here point by point; fexyplot only draws.
    const int saved = commhc.HardCopy;
    if (saved == 6) commhc.HardCopy = 0;
    fexyplot(x + from, y + from, m, linetype, mode, colour);
    // HardCopy must be back before returning, since listing() tests it for the lines the caller
    // still writes.
    commhc.HardCopy = saved;
  };
  for (int i = 0; i < n; ++i) {
    if (w[i] > limit) {
      if (start < 0) start = i;
      continue;
    }
    if (start >= 0) {
      piece(start, i);
      // The mark stands only after a run that a low weight has ended. A run reaching the last
      // point gets none, and the caller's "# end of curve" closes it.
      if (text) unitwriterecord(GrtListUnit, "# skip");
      start = -1;
    }
  }
  if (start >= 0) piece(start, n);
}

// With batch 0 this opens the output and draws the title, frame and horizontal axis before the
// curves. Any other value only adds curves to the frame already there, with no vertical label and
// no message when nothing is drawn.
void grtdrawcurves(int batch) {
  Grtcommon& g = grtcommon;
  Grtcurves& c = grtcurves;
  const int kind = g.ItemType(1) / 10;
  if (batch == 0) {
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) worksp.PlotMatrix(i, j) = i == j ? 1.f : 0.f;
    fesettransxo2x(g.CurveBox(1), g.CurveBox(2), g.CurveBox(3), g.CurveBox(4), 0);
    int ich = 0;
    // A drawing on screen is turned into a listing as well, written to the structure's .l66,
    // because grtcurveshit reads that listing back to find the curves under a click. HardCopy
    // stays 6 on return; the viewer loop sets it to 0 again.
    if (commhc.HardCopy == 0) {
      commhc.HardCopy = 6;
      commhc.HcFileName = tofield(std::string(usedpart(file.StructureName)) + ".l66", 256);
    }
    fehardcopy(commhc.HardCopy, "open", ich);
    if (ich != 0) return;
    fecleargrwin();
    feoutst(0, worksp.XCenGrWin, (worksp.YMaxGrWin + worksp.YMaxAcWin) * .5f, usedpart(g.RivavOitle), "C",
            colors.ColorWhite);
    femakeacframe();
    const char axis = Letters[3 + g.TAxisOrder(1) - 1];
    femakeaxislabels(1, g.CurveBox(1), g.CurveBox(2), g.CurveBox(3), g.CurveBox(4), std::string(1, axis));
    // The central atom is written once, ahead of all curves. grtcurveshit needs it before the
    // first "# to" line to build its descriptions.
    if (kind == 6) list("# distance-t plot for " + std::string(usedpart(g.ItemAtom(1, 1))));
    if (kind == 8) list("# angle-t plot for " + std::string(usedpart(g.ItemAtom(1, 1))));
  }
  int count = 0;
  std::string label;
  const char axisletter = Letters[3 + g.TAxisOrder(1) - 1];
  for (int k = 1; k <= std::min(g.NItem, GrtMaxItems); ++k) {
    bool any = false;
    // A curve with no point above the limit is passed over entirely: it gets no header in the
    // listing, does not count and has no say in the axis label.
    for (int i = 1; i <= g.NPoint && !any; ++i) any = c.CurveWeight(i, k) > g.OccLimit;
    if (!any) continue;
    const std::string q = quantity(g.ItemType(k));
    if (count == 0) {
      label = q;
    } else if (label != q) {
      // Curves of different components share one label: x followed by y turns "x" into "xyz", and
      // a later z leaves it so. Where the kind is not 2, 3 or 4, the label found so far is kept.
      const int kk = g.ItemType(k) / 10;
      if (kk == 2) label = "xyz";
      else if (kk == 3) label = "dxyz";
      else if (kk == 4) label = "U";
    }
    ++count;
    const int colour = colourvalue(g.ItemColor(k));
    // Type 2 is the dashed line, used for curves without modulation, whose colour index is not
    // positive.
    const int linetype = g.ItemColor(k) >= 1 ? 1 : 2;
    const int kk = g.ItemType(k) / 10;
    if (kk == 6 || kk == 8) {
      // Five characters of "# to " and at most 75 of the label make 80, the width to which
      // grtcurveshit brings each record.
      std::string h = "# to " + std::string(usedpart(g.CurveLabel(k))).substr(0, 75);
      if (kk == 8) h += " and " + std::string(usedpart(g.CurveLabel2(k)));
      list(h);
    } else {
      list("# " + q + "-" + std::string(1, axisletter) + " plot for " + std::string(usedpart(g.ItemAtom(1, k))));
    }
    if (kk >= 6)
      list(g.ItemColor(k) > 0 ? "# curve includes modulation" : "# curve doesn't include modulation");
    list("# Color : " + intfield(colour, 5) + intfield(linetype, 5));
    std::vector<float> y(static_cast<std::size_t>(g.NPoint)), w(y.size());
    for (int i = 1; i <= g.NPoint; ++i) {
      y[static_cast<std::size_t>(i - 1)] = c.CurveXY(i, k);
      w[static_cast<std::size_t>(i - 1)] = c.CurveWeight(i, k);
    }
    // Column 0 of CurveXY holds the abscissae shared by all curves; columns from 1 hold the
    // values. The vectors y and w turn the 1-based columns into the 0-based arrays expected here.
    grtdrawperpartes(&c.CurveXY(1, 0), y.data(), w.data(), g.NPoint, linetype, 1, colour);
    list("# end of curve");
  }
  commensuratelines();
  if (batch != 0) return;
  if (count == 0) {
    fechybne(-1.f, -1.f, "no points to draw", "", 0, 4);
    return;
  }
  // The vertical axis is labelled last because its text depends on which curves were really drawn.
  femakeaxislabels(2, g.CurveBox(3), g.CurveBox(4), g.CurveBox(1), g.CurveBox(2), label);
}

// Finds the fixed coordinates of graph igraph and writes them into the title. recunpack splits the
// 1-based graph number into one section number for each axis not plotted; numbers below 1 are
// taken as 1. A caller that needs only the title may pass a null t.
void grtmakelabel(int igraph, float* t) {
  Grtcommon& g = grtcommon;
  const int ndi = std::min(modul.NDimI, 3);
  int idx[3] = {1, 1, 1};
  const int nfixed = std::max(ndi - g.NPlotAxes, 0);
  int ext[3] = {g.NSection(1), g.NSection(2), 1};
  if (nfixed > 0) recunpack(std::max(igraph, 1), idx, ext, nfixed);
  std::string title;
  float tt[3] = {0.f, 0.f, 0.f};
  for (int i = 1; i <= ndi; ++i) {
    const int j = g.TAxisOrder(i);
    if (i > g.NPlotAxes) {
      // Section 3 with a lower limit of 0 and a step of 0.1 lies at 0.2. Axes that are plotted
      // take their lower limit instead.
      tt[j - 1] = g.TLimits(1, j) + static_cast<float>(idx[i - g.NPlotAxes - 1] - 1) * g.TLimits(3, j);
      std::string v;
      recwrite("(f10.3)", {tt[j - 1]}, v);
      title += std::string(1, Letters[3 + j - 1]) + "=" + v + ",";
    } else {
      tt[j - 1] = g.TLimits(1, j);
    }
  }
  if (!title.empty()) {
    // The f10.3 field brings leading blanks, which are removed here, and the comma after the last
    // value becomes a blank: "u=0.200,v=0.500,". With no fixed axis the title stays empty, which
    // also clears the previous one.
    title.erase(std::remove(title.begin(), title.end(), ' '), title.end());
    title.back() = ' ';
  }
  g.RivavOitle = tofield(title, 80);
  if (t != nullptr)
    for (int j = 0; j < 3; ++j) t[j] = tt[j];
}

// A nonzero isnew sets up axes, value range, contours and axis matrices before drawing. With 0
// those settings are kept, so contours just chosen in defcontour survive the redraw.
void grtdrawmap(int isnew) {
  Grtcommon& g = grtcommon;
  const int ndi = std::min(modul.NDimI, 3);
  const std::size_t np = static_cast<std::size_t>(std::max(g.NPoint, 1));
  std::vector<float> v(np, 0.f);
  std::string bytes;
  if (isnew != 0) {
    zaklc.CurveButtons = 0;
    zaklc.ValueOffset = g.RefLevelExplicit != 0 ? g.RefLevel : 0.f;
    zaklc.DensityKind = 2;
    for (int i = 1; i <= ndi; ++i) {
      const int j = g.TAxisOrder(i);
      mapy.AxisLabel(i) = std::string(1, Letters[3 + j - 1]) + " ";
      mapy.AxisOrder(i) = j;
    }
    // The axis numbers 1, 2 and 3 add up to 6, so the remainder is the axis not yet used: orders 1
    // and 3 leave 2.
    if (ndi >= 2) mapy.AxisOrder(3) = 6 - mapy.AxisOrder(1) - mapy.AxisOrder(2);
    for (int k = 1; k <= 4; ++k) mapy.XSec(k) = 0.f;
    grtsettr();
    mapy.MapMin = 999.f;
    mapy.MapMax = -999.f;
    if (g.LnScratch > 0) {
      unitrewind(g.LnScratch);
      // The range is collected over the records of all graphs, not just the current one, so the
      // contours are set from one common range when stepping between graphs.
      for (int m = 1; m <= g.NGraph; ++m) {
        if (unitreadbinary(g.LnScratch, bytes) != UnitOk) break;
        // Bounded by both the record and the buffer, so neither is overrun when their lengths
        // differ.
        const std::size_t n = std::min(bytes.size() / sizeof(float), np);
        std::memcpy(v.data(), bytes.data(), n * sizeof(float));
        for (std::size_t i = 0; i < n; ++i) {
          mapy.MapMin = std::min(mapy.MapMin, v[i]);
          mapy.MapMax = std::max(mapy.MapMax, v[i]);
        }
      }
    }
    mapy.Nx(1) = g.NTGrid(g.TAxisOrder(1));
    mapy.Nx(2) = g.NTGrid(g.TAxisOrder(2));
    mapy.NPointsSection = g.NPoint;
    setcontours(0);
    zaklc.GenSect = 0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) obrez.TrPor3(i, j) = i == j ? 1.f : 0.f;
    // Row i has its 1 in column TAxisOrder(i); an order of 2, 1 swaps the first two axes. Rows
    // beyond ndi keep the identity set above.
    for (int i = 1; i <= ndi; ++i)
      for (int j = 1; j <= ndi; ++j) obrez.TrPor3(i, j) = j == g.TAxisOrder(i) ? 1.f : 0.f;
    // A permutation: its inverse is its transpose.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) obrez.TrPorI3(i, j) = obrez.TrPor3(j, i);
  }
  grtsettr();
  // The buffer may still hold values from the range search; cleared, it shows zeros wherever the
  // record is short or there is no scratch unit.
  std::fill(v.begin(), v.end(), 0.f);
  if (g.LnScratch > 0) {
    unitrewind(g.LnScratch);
    // The unit is read in sequence, so graph IGraph is reached by reading that many records from
    // the start; each one overwrites bytes and the last one read stays.
    for (int m = 1; m <= g.IGraph; ++m)
      if (unitreadbinary(g.LnScratch, bytes) != UnitOk) break;
    const std::size_t n = std::min(bytes.size() / sizeof(float), np);
    std::memcpy(v.data(), bytes.data(), n * sizeof(float));
  }
  conwork.Section.assign(v.begin(), v.end());
  int ich = 0;
  fehardcopy(commhc.HardCopy, "open", ich);
  if (ich != 0) return;
  fecleargrwin();
  femakeacframe();
  feoutst(0, worksp.XCenGrWin, (worksp.YMaxGrWin + worksp.YMaxAcWin) * .5f, usedpart(g.RivavOitle), "C",
          colors.ColorWhite);
  femakeaxislabels(1, mapy.XMin(1), mapy.XMax(1), mapy.XMin(2), mapy.XMax(2), usedpart(mapy.AxisLabel(1)));
  femakeaxislabels(2, mapy.XMin(2), mapy.XMax(2), mapy.XMin(1), mapy.XMax(1), usedpart(mapy.AxisLabel(2)));
  // SignMode -1 or 1 limits the map to a single pass. Any other value draws both, -1 first, and
  // the second pass is dropped if the first has set ErrFlag.
  if (mapy.SignMode == -1 || mapy.SignMode == 1) {
    vrstvy(mapy.SignMode);
  } else {
    vrstvy(-1);
    if (units.ErrFlag == 0) vrstvy(1);
  }
  fehardcopy(commhc.HardCopy, "close", ich);
}

}  // namespace vorn
