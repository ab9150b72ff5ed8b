/*
 * Draws the powder profile with its frame, axes, curves, excluded regions and Bragg ticks. A full
 * call first fixes the layout in profkr (frame, point range, top intensity, strips, scales),
 * because the positions of everything drawn later follow from it, and then draws the axes before
 * the curves. A static State carries the layout and the statistics between calls, so a call that
 * keeps the layout can redraw at once. PrfCompY is scratch space reused by one curve after
 * another, while PrfDiffY holds screen positions only during drawing and is turned back into
 * counts at the end.
 */
#include "powder/pwdprfkresli.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/konst.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/infow.h"
#include "platform/maths/locate.h"
#include "platform/maths/numerics.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "powder/powder.h"
#include "powder/pwdprfnacti.h"
#include "powder/pwdprfprus.h"
#include "powder/pwdprfsum.h"
#include "refine/powder/pwdr.h"
#include "refine/refine.h"
#include "refine/powder/setproffun.h"
#include "refine/sf/sfcalc.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

constexpr int Solid = 1, Dotted = 4;
constexpr float RadToDeg = 180.f / kPiF;
// A cross takes two segments, so a batch of 50 holds 25 crosses.
constexpr int Batch = 100, CrossBatch = 50;

// What the drawing keeps from one call to the next.
struct State {
  bool equidistant = true;
  // The step, the largest calculated and observed counts and the larger of the two; they are
  // renewed only by a call with mode -1 that makes a new layout.
  float step = 0.f, maxyc = 0.f, maxyo = 0.f, maxall = 0.f;
  // The points shown, j1..j2, and the reflections whose ticks are drawn, k1..k2; k2 = 0 means
  // none.
  int j1 = 1, j2 = 0, k1 = 1, k2 = 0;
  bool diff = false, crosses = false;
  // dneg and dpos are the sizes, in counts, of the lowest and highest difference in the range. m
  // is the length of a cross arm from its centre and a its horizontal and vertical part.
  float dneg = 0.f, dpos = 0.f, m = 0.f, a = 0.f;
  // Intensity at the top of the plot; it must stay above 0 because the vertical scale divides by
  // it.
  float ymax = 1.f;
  bool valid = false;  // a complete layout has been made
  int polygons = 0;
};
State st;

float charwidth() { return grc.CharWidth > 0.f ? grc.CharWidth : fetxlength("X"); }
float px() { return worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f; }
float py() { return worksp.PixelHeight > 0.f ? worksp.PixelHeight : 0.1f; }

// Segments collected and drawn in batches.
struct Segments {
  // Reaching this number draws the batch. Nothing draws the rest when the object goes away, so its
  // user must finish with flush().
  int limit;
  std::vector<float> x1, y1, x2, y2;
  std::vector<int> colour;
  explicit Segments(int n) : limit(n) {}
  void add(float a, float b, float c, float d, int col) {
    x1.push_back(a);
    y1.push_back(b);
    x2.push_back(c);
    y2.push_back(d);
    colour.push_back(col);
    if (static_cast<int>(x1.size()) >= limit) flush();
  }
  void flush() {
    if (!x1.empty())
      fedrawsegments(static_cast<int>(x1.size()), x1.data(), y1.data(), x2.data(), y2.data(), colour.data());
    x1.clear();
    y1.clear();
    x2.clear();
    y2.clear();
    colour.clear();
  }
};

// Runs of blanks reduced to one.
std::string oneblank(const std::string& s) {
  // Leading blanks also shrink to one rather than vanish: "       123 COUNTS(o)" becomes " 123
  // COUNTS(o)".
  std::string out;
  for (char c : s)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

std::string noblanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// The point nearest to th among from..n, by bisection; the lower one unless the upper is
// strictly nearer.
int nearest(int from, int n, float th) {
  // Happens when the lower end of the range is already the last point; pointrange then gets two
  // equal indices and refuses the range.
  if (from > n) return n;
  int j = 0;
  locate(pwdp.DegPwd.data() + from - 1, n - from + 1, th, j);
  // The index found counts from the start of the slice: with from = 5, a result of 3 is point 7.
  j += from - 1;
  if (j < n && std::fabs(pwdp.DegPwd(j + 1) - th) < std::fabs(pwdp.DegPwd(j) - th)) ++j;
  return j;
}

void caption() {
  const char* const text[2] = {"Powder profile based on m92 file", "Powder profile based on prf file"};
  const float x = worksp.XCenGrWin;
  const float top = worksp.YMaxBasWin > worksp.YMaxGrWin ? worksp.YMaxBasWin : worksp.YMaxGrWin;
  const float y = 0.5f * (top + worksp.YMaxGrWin);
  // Both captions go to the same place, so the one in use is written second, in black, over the
  // other in light gray.
  feoutst(0, x, y, text[profop.UsePrf ? 0 : 1], "C", colors.ColorLightGray);
  feoutst(0, x, y, text[profop.UsePrf ? 1 : 0], "C", colors.ColorBlack);
}

// Statistics of the whole profile; false when the steps are not ascending.
bool statistics() {
  PrfList& b = prflist;
  const int n = pwdp.NPnts;
  st.step = n >= 2 ? pwdp.DegPwd(2) - pwdp.DegPwd(1) : 0.f;
  st.equidistant = true;
  for (int i = 2; i <= n; ++i) {
    const float d = pwdp.DegPwd(i) - pwdp.DegPwd(i - 1);
    if (d <= 0.f) {
      fechybne(-1.f, -1.f, "Profile steps are not ascending.", "", 0, 2);
      units.ErrFlag = 0;
      return false;
    }
    // Each step is compared with the first one: 0.0200 followed by 0.0202 already makes the
    // profile uneven, and point numbers are then searched for instead of computed.
    if (std::fabs(d - st.step) >= 0.0001f) st.equidistant = false;
  }
  st.maxyc = 0.f;
  st.maxyo = 0.f;
  for (int i = 1; i <= n; ++i) {
    st.maxyc = std::max(st.maxyc, pwdp.YcPwd(i));
    st.maxyo = std::max(st.maxyo, std::fabs(pwdp.YoPwd(i)));
    // Points without a positive observed count get no difference, although the maximum above uses
    // their absolute value.
    b.PrfDiffY(i) = pwdp.YoPwd(i) > 0.f ? pwdp.YoPwd(i) - pwdp.YcPwd(i) : 0.f;
  }
  st.maxall = std::max(st.maxyc, st.maxyo);
  // On an uneven profile this average only sets the size of the crosses.
  if (!st.equidistant && n >= 1) st.step = (pwdp.DegPwd(n) - pwdp.DegPwd(1)) / static_cast<float>(n);
  return true;
}

// Turns a 2theta range into point numbers and moves th1 and th2 onto those points. On an even grid
// th2 <= 0 asks for the whole profile; on an uneven one a negative limit stands for that end. The
// limits are changed only on success.
bool pointrange(float& th1, float& th2, int& j1, int& j2) {
  const int n = pwdp.NPnts;
  if (n < 1) return false;
  if (st.equidistant) {
    if (th2 <= 0.f) {
      j1 = 1;
      j2 = n;
    } else {
      // With the first point at 10 and a step of 0.02, th1 = 10.1 gives 5 + 1 = point 6.
      j1 = nint((std::max(th1, pwdp.DegPwd(1)) - pwdp.DegPwd(1)) / st.step) + 1;
      j2 = nint((std::min(th2, pwdp.DegPwd(n)) - pwdp.DegPwd(1)) / st.step) + 1;
    }
  } else {
    const float t2 = th2 < 0.f ? pwdp.DegPwd(n) : th2;
    const float t1 = th1 < 0.f ? pwdp.DegPwd(1) : th1;
    j1 = nearest(1, n, t1);
    j2 = nearest(j1 + 1, n, t2);
  }
  j1 = std::max(j1, 1);
  j2 = std::min(j2, n);
  if (j2 == 0) j2 = n;
  // At least two points are needed, since the horizontal scale divides by the distance between
  // them.
  if (!(j1 < j2)) return false;
  th1 = pwdp.DegPwd(j1);
  th2 = pwdp.DegPwd(j2);
  return true;
}

void reflectionrange() {
  const PrfList& b = prflist;
  const int nb = profkr.NBragg;
  st.k1 = 1;
  st.k2 = 0;
  if (nb < 1) return;
  int k1 = 0, k2 = 0;
  // Bisection comes close and the loops below settle the ends: reflections at 10, 12 and 15 with
  // points from 11 to 14 give k1 = k2 = 2, so only the one at 12 gets a tick.
  locate(b.BraggArr.data(), nb, pwdp.DegPwd(st.j1), k1);
  locate(b.BraggArr.data(), nb, pwdp.DegPwd(st.j2), k2);
  k1 = std::max(k1, 1);
  k2 = std::clamp(k2, 0, nb);
  while (k1 < nb && b.BraggArr(k1) < pwdp.DegPwd(st.j1)) ++k1;
  while (k2 > 1 && pwdp.DegPwd(st.j2) < b.BraggArr(k2)) --k2;
  st.k1 = k1;
  st.k2 = k2;
}

float topintensity(float ymax) {
  const Profop& o = profop;
  // A requested top is held between one count and the largest count of the profile; 0 or less asks
  // for an automatic one.
  if (ymax > 0.f) return std::max(std::min(ymax, st.maxall), 1.f);
  const bool obs = o.PlotObs || o.PointsForced;
  float y = o.PlotCalc && obs ? st.maxall : o.PlotCalc ? st.maxyc : st.maxyo;
  // When one curve is less than a hundredth of the other, the scale follows the small one and the
  // large one is cut at the top. Maxima of 200 observed and 50000 calculated give 0.004, so the
  // top becomes 200.
  if (st.maxyo > 100.f && st.maxyc > 0.f && st.maxyo / st.maxyc < 0.01f && obs) y = st.maxyo;
  if (st.maxyc > 100.f && st.maxyo > 0.f && st.maxyc / st.maxyo < 0.01f && o.PlotCalc) y = st.maxyc;
  // All counts 0: a scale of one count.
  return y > 0.f ? y : 1.f;
}

// Frame, strips and scales; false when there is no room for the curves.
bool strips() {
  Profkr& k = profkr;
  const PrfList& b = prflist;
  float s = st.ymax;
  if (st.diff) {
    // Starting from 0 keeps the zero line inside the difference strip even when all differences
    // have one sign.
    float lo = 0.f, hi = 0.f;
    for (int i = st.j1; i <= st.j2; ++i) {
      lo = std::min(lo, b.PrfDiffY(i));
      hi = std::max(hi, b.PrfDiffY(i));
    }
    st.dneg = std::fabs(lo);
    st.dpos = hi;
    s += st.dneg + st.dpos;
  } else {
    st.dneg = st.dpos = 0.f;
  }
  const bool bragg = profop.PlotBragg;
  float h = (k.YPlMax - k.YPlMin) - 10.f;
  if (st.diff) {
    h -= 5.f;
    if (bragg) h -= 8.f;
  }
  // The difference curve shares the height in proportion to its counts: a top of 900 with
  // differences from -40 to 60 makes s = 1000, so it gets a tenth of h. The tick rows are not
  // taken off h, so with them the final scale is a little smaller and the curve still fits.
  const float diffh = st.diff && s > 0.f ? h * (st.dneg + st.dpos) / s : 0.f;
  k.BraggRowH = 6.f;
  k.BraggRowStep = 7.f;
  if (bragg) {
    k.YBraggBot = k.YFrMin + 10.f + (st.diff ? 8.f + diffh : 0.f);
    k.YBraggTop = k.YBraggBot + 6.f;
  }
  // From the bottom up come a margin of 10, the difference strip, one row of 7 for each phase, and
  // the gaps. YPlMin has to be final before PixPerInt is derived from it.
  k.YPlMin += 10.f;
  if (st.diff) k.YPlMin += diffh;
  if (bragg) k.YPlMin += 7.f * static_cast<float>(std::max(metrics.NPhase, 1));
  if (st.diff || bragg) k.YPlMin += 5.f;
  if (st.diff && bragg) k.YPlMin += 8.f;
  if (!(k.YFrMin < k.YPlMin && k.YPlMin < k.YPlMax)) return false;
  k.IntPlMin = 0.f;
  k.PixPerInt = (k.YPlMax - k.YPlMin) / st.ymax;
  k.ThPlMin = pwdp.DegPwd(st.j1);
  k.PixPerDeg = (k.XPlMax - k.XPlMin) / (pwdp.DegPwd(st.j2) - pwdp.DegPwd(st.j1));
  PrfList& w = prflist;
  for (int i = std::max(st.j1 - 1, 1); i <= st.j2; ++i) w.PrfXPix(i) = pwdprfth2x(pwdp.DegPwd(i));
  return true;
}

void zerolines() {
  Profkr& k = profkr;
  // The zero positions are set even when the lines are not wanted, because the axes and the
  // cursor's labels use them. Unwanted lines are drawn in black, the colour the area is cleared
  // with.
  k.YIntZero = pwdprfint2y(0.f);
  if (st.diff) k.YDiffZero = k.YFrMin + 10.f + k.PixPerInt * st.dneg;
  const int colour = profop.ZeroLines ? colors.ColorWhite : colors.ColorBlack;
  felinetype(Dotted);
  float x[2] = {k.XPlMin, k.XPlMax}, y[2] = {k.YIntZero, k.YIntZero};
  fepolyline(2, x, y, colour);
  if (st.diff) {
    y[0] = y[1] = k.YDiffZero;
    fepolyline(2, x, y, colour);
  }
  felinetype(Solid);
}

std::string fixed(float v, int w, int d) {
  std::string s;
  // Builds a format such as "(f6.2)" from the width and the number of decimals.
  recwrite("(f" + std::to_string(w) + "." + std::to_string(d) + ")", {v}, s);
  return s;
}

// Returns whether the loop reached 100 inside the frame.
bool intensityaxis(float u, Segments& ticks) {
  const Profkr& k = profkr;
  // Hundredths are marked only when they lie at least two pixels apart; tenths are marked in any
  // case.
  const bool fine = u >= 2.f * py();
  const float cw = charwidth(), xl = pwdprfylabelright();
  float lastmajor = -1e30f, lastlabel = -1e30f;
  bool reached = false;
  for (int i = 0; i <= 100; ++i) {
    const float y = k.YIntZero + static_cast<float>(i) * u;
    if (y > k.YFrMax) break;
    if (i == 100) reached = true;
    const bool major = i % 10 == 0;
    if (major || fine) ticks.add(k.XFrMin - (major ? 1.5f : 0.5f), y, k.XFrMin, y, colors.ColorWhite);
    if (major) {
      // Tenths are spaced against the last tenth only, whereas a hundredth must stay four
      // character widths above whatever label came last, so the tenths take precedence.
      if (y > lastmajor + 2.f * cw) {
        feoutst(0, xl, y, pwdprfylabel(i), "R", colors.ColorWhite);
        lastmajor = lastlabel = y;
      }
    } else if (fine && y > lastlabel + 4.f * cw) {
      feoutst(0, xl, y, pwdprfylabel(i), "R", colors.ColorWhite);
      lastlabel = y;
    }
    // With no height per step all marks would fall on the zero line, so one is enough.
    if (!(u > 0.f)) break;
  }
  return reached;
}

void maxcounts() {
  const Profkr& k = profkr;
  const float x = k.XFrMin + 3.f;
  float y = k.YFrMax - 4.f;
  const float v[2] = {st.maxyo, st.maxyc};
  const char* const tail[2] = {" COUNTS(o)", " COUNTS(c)"};
  for (int i = 0; i < 2; ++i) {
    std::string s;
    recwrite("(i10)", {nint(v[i])}, s);
    feoutst(0, x, y, oneblank(s + tail[i]), "L", colors.ColorWhite);
    // The line height is taken as the character width over 0.6, so a width of 3 moves the second
    // line down by 5 + 2 = 7.
    y -= charwidth() / 0.6f + 2.f;
  }
}

void diffaxis(float u, Segments& ticks) {
  const Profkr& k = profkr;
  if (!(u > 0.f)) return;
  const bool fine = u >= 2.f * py();
  const float top = profop.PlotBragg ? k.YBraggBot : k.YPlMin - 5.f;
  // Counts the steps from the zero line to the bottom of the strip. With zero 4 above it and u =
  // 0.5 this is 8; the loop starts one further out, at -9, and the test on y drops what leaves the
  // strip.
  const int kneg = nint((k.YDiffZero - k.YFrMin - 10.f) / u);
  const int kpos = nint((k.YFrMin + 10.f + k.PixPerInt * (st.dneg + st.dpos) - k.YDiffZero) / u);
  const float cw = charwidth(), xl = pwdprfylabelright();
  float last = -1e30f;
  for (int i = -kneg - 1; i <= kpos + 1; ++i) {
    const float y = k.YDiffZero + static_cast<float>(i) * u;
    if (!(k.YFrMin < y && y < top)) continue;
    if (i % 10 == 0) {
      ticks.add(k.XFrMin - 1.5f, y, k.XFrMin, y, colors.ColorWhite);
      if (y > last + 2.f * cw) {
        feoutst(0, xl, y, pwdprfylabel(i), "R", colors.ColorWhite);
        last = y;
      }
    } else if (fine) {
      ticks.add(k.XFrMin - 0.5f, y, k.XFrMin, y, colors.ColorWhite);
    }
  }
  // Zero is written here in any case, since the spacing test may have passed over it in the loop.
  feoutst(0, xl, k.YDiffZero, pwdprfylabel(0), "R", colors.ColorWhite);
}

}  // namespace

// The major step, minor steps and decimals of the 2theta axis for the range th1..th2.
void pwdprfthaxis(float th1, float th2, float width, float& s, int& n, int& d) {
  // A fifth of the range, enlarged for the half unit left free at each side between frame and
  // plot. The first row it exceeds sets the steps: 50 degrees on a width of 101 give 10.1, hence
  // labels every 10 degrees and marks every degree.
  const float r = 0.2f * (th2 - th1) * width / (width - 1.f);
  struct Row {
    float above, step;
    int minor;
  };
  const Row rows[] = {{10.f, 10.f, 10}, {5.f, 5.f, 5},     {2.f, 2.f, 10},    {1.f, 1.f, 10},
                      {0.5f, 0.5f, 5},  {0.2f, 0.2f, 10},  {0.1f, 0.1f, 10},  {0.05f, 0.05f, 5}};
  s = 0.01f;
  n = 10;
  for (const Row& row : rows)
    if (r > row.above) {
      s = row.step;
      n = row.minor;
      break;
    }
  // Decimals follow the size of r: 0.08 gives e = -2 and two decimals, while anything from 0.1 up
  // keeps one.
  const int e = r > 0.f ? static_cast<int>(std::floor(std::log10(r))) : 0;
  d = std::max(1, -e);
}

std::string pwdprfylabel(int i) {
  // Tenths get one decimal and the rest two: 50 becomes "0.5" and 25 becomes "0.25".
  return noblanks(fixed(static_cast<float>(i) / 100.f, 6, i % 10 == 0 ? 1 : 2));
}

// The widest labels are "0.00" between the tenths and "-0.0" on the difference axis.
float pwdprflabelmargin() {
  return std::max(fetxlength("XXXXX") + 1.f, std::max(fetxlength("0.00"), fetxlength("-0.0")) + 3.5f);
}

// Major ticks reach 1.5 out of the frame, so labels ending at 2 leave a gap of 0.5.
float pwdprfylabelright() { return profkr.XFrMin - 2.f; }

namespace {

void thaxis(float th1, float th2, Segments& ticks) {
  const Profkr& k = profkr;
  float s = 0.f;
  int n = 0, d = 1;
  pwdprfthaxis(th1, th2, k.XFrMax - k.XFrMin, s, n, d);
  // Minor marks closer than two pixels are dropped, leaving the labelled steps.
  if (s / static_cast<float>(n) * k.PixPerDeg < 2.f * px()) n = 1;
  const float sub = s / static_cast<float>(n);
  const float cw = charwidth();
  const float ylabel = k.YFrMin - 3.f - cw / 0.6f;
  float prevright = -1e30f;
  bool first = true;
  // Starts strictly beyond th1: with s = 10, n = 10 and th1 = 10.3 the first mark is number 11, at
  // 11 degrees.
  for (int i = nint(static_cast<float>(n) * th1 / s) + 1;; ++i) {
    float t = sub * static_cast<float>(i);
    if (t > th2) break;
    // Repeated fractions do not hit a major step exactly in float, so a mark within a hundredth of
    // a step is taken as major and moved onto the multiple.
    const float multiple = s * std::round(t / s);
    if (std::fabs(t - multiple) < 0.01f * s) {
      t = multiple;
      const float x = pwdprfth2x(t);
      ticks.add(x, k.YFrMin - 1.5f, x, k.YFrMin, colors.ColorWhite);
      const std::string label = noblanks(fixed(t, 6, d));
      // Whole within the window and not beyond the frame's right end.
      const float w = 0.5f * fetxlength(label);
      if (x - w >= worksp.XMinAcWin && (first || x - w >= prevright + profop.LabelSpace * px())) {
        prevright = x + w;
        first = false;
        if (prevright <= k.XFrMax) feoutst(0, x, ylabel, label, "C", colors.ColorWhite);
      }
    } else {
      const float x = pwdprfth2x(t);
      ticks.add(x, k.YFrMin - 0.5f, x, k.YFrMin, colors.ColorWhite);
    }
  }
}

void titletext() {
  const Profkr& k = profkr;
  if (!profop.ShowTitle || idel(profop.PlotTitle) == 0) return;
  const std::string t(usedpart(profop.PlotTitle));
  const float y = k.YFrMax - 8.f;
  if (profop.TitleCentered) feoutst(0, 0.5f * (k.XFrMin + k.XFrMax), y, t, "C", colors.ColorWhite);
  else feoutst(0, k.XFrMax - 2.f, y, t, "R", colors.ColorWhite);
}

// The peak of reflection ir prepared as the profile pass prepares it; its window in degrees.
void prepare(int ir, float& low, float& high) {
  const PrfList& b = prflist;
  const float theta = 0.5f * (b.BraggArr(ir) + b.BraggShift(ir)) * kToRadF;
  // The hundreds of the code give the phase, so 201 belongs to phase 3. That phase stays the
  // current one after the return.
  restorephase(b.BraggCode(ir) / 100 + 1);
  float h[3], sinthl = 0.f;
  int ind[6];
  for (int j = 1; j <= 6; ++j) ind[j - 1] = b.BraggInd(j, ir);
  const int deriv = klicer.WithDeriv;
  // Only the shape and width of the peak are wanted, so derivatives are switched off for the two
  // calls and the caller's setting is put back afterwards.
  klicer.WithDeriv = 0;
  pwdr.Component = 0;
  fromindsinthl(ind, h, sinthl, refl.sinthlq, 1, 0);
  setproffun(h, ind + 3, theta);
  klicer.WithDeriv = deriv;
  low = pwdr.RangeLow * RadToDeg;
  high = pwdr.RangeHigh * RadToDeg;
}

void componentrun(float th1, float th2, int& r1, int& r2) {
  // Equal values make contents() run once, for the whole profile without components. This is also
  // the result when no peak reaches the range or the question is answered with no.
  r1 = r2 = 1;
  const PrfList& b = prflist;
  int f = 0, l = 0;
  for (int k = 1; k <= profkr.NBragg; ++k) {
    // Peaks more than 10 degrees outside the range are passed over without preparing them;
    // stopping at the upper side relies on BraggArr being in ascending order.
    if (b.BraggArr(k) + 10.f < th1) continue;
    if (b.BraggArr(k) - 10.f > th2) break;
    float low = 0.f, high = 0.f;
    prepare(k, low, high);
    if (low <= th2 && th1 <= high) {
      if (f == 0) f = k;
      l = k;
    }
  }
  if (f == 0) return;
  const int count = l - f + 1;
  if (count > 100) {
    std::string n;
    recwrite("(i4)", {count}, n);
    infow.NInfo = 2;
    infow.TextInfo(1) = tofield("You are about to plot component functions for", 75);
    infow.TextInfo(2) = tofield(oneblank(" " + n + " bragg peaks. Do you want to continue?"), 75);
    if (!feyesnoheader(-1.f, -1.f, "Warning", 0)) return;
  }
  // One place is added at each end: peaks 4 to 6 give 3 to 7, where 3 stands for the whole
  // profile, 4 to 6 for the components and 7 for their sum.
  r1 = f - 1;
  r2 = l + 1;
}

void excludedregions() {
  const Profkr& k = profkr;
  const PrfList& b = prflist;
  const int j1 = st.j1, j2 = st.j2;
  const bool obsy = st.crosses || profop.PlotObs;
  for (int r = 1; r <= pwdc.NSkip; ++r) {
    if (!(pwdc.SkipLow(r) < pwdp.DegPwd(j2) && pwdp.DegPwd(j1) < pwdc.SkipHigh(r))) continue;
    const float lo = std::max(pwdc.SkipLow(r), pwdp.DegPwd(j1)), hi = std::min(pwdc.SkipHigh(r), pwdp.DegPwd(j2));
    std::vector<float> x, y;
    // Closes the outline with two corners on the base line and fills it. The corners are added to
    // x and y themselves, so these must be started afresh before more points follow.
    auto fill = [&] {
      if (x.size() < 2) return;
      const float first = x.front(), last = x.back();
      x.push_back(last);
      y.push_back(k.YPlMin);
      x.push_back(first);
      y.push_back(k.YPlMin);
      fefillpolygon(x.data(), y.data(), static_cast<int>(x.size()), 1, 0, 0, profop.ExclColour);
      ++st.polygons;
    };
    int oncurve = 0;
    for (int i = j1; i <= j2; ++i) {
      const float t = pwdp.DegPwd(i);
      if (t < lo || t > hi) continue;
      const float v = obsy ? std::fabs(pwdp.YoPwd(i)) : std::fabs(pwdp.YcPwd(i));
      const float yy = std::min(pwdprfint2y(v), k.YPlMax);
      if (x.empty()) {
        x.push_back(b.PrfXPix(i));
        y.push_back(k.YPlMin);
      }
      x.push_back(b.PrfXPix(i));
      y.push_back(yy);
      // A polygon takes at most 98 curve points, and the next begins at the last of them so that
      // no gap opens. A region of 150 points is filled as points 1 to 98 and 98 to 150.
      if (++oncurve == 98) {
        fill();
        x.assign(1, b.PrfXPix(i));
        y.assign(1, k.YPlMin);
        x.push_back(b.PrfXPix(i));
        y.push_back(yy);
        oncurve = 1;
      }
    }
    // A single point encloses no area, which is also the state when the region ended exactly at a
    // full polygon.
    if (oncurve > 1) fill();
  }
}

// The line through PrfXPix, PrfCompY over j1..j2, cut into runs at or below the top.
void clippedline(int colour) {
  PrfList& b = prflist;
  const float top = profkr.YPlMax;
  const int j1 = st.j1, j2 = st.j2;
  int i = j1;
  while (i <= j2) {
    while (i <= j2 && b.PrfCompY(i) > top) ++i;
    if (i > j2) break;
    const int start = i;
    while (i <= j2 && b.PrfCompY(i) <= top) ++i;
    // If points 4 and 5 of 10 are above the top, the first run starts at 1 and ends at 4, and the
    // second starts at 6 and is drawn from 5. A run that reaches j2 ends under the top and needs
    // no crossing there.
    const int end = std::min(i, j2);  // the point that ends the run
    if (end - start > 1) {
      int from = start;
      float sx = 0.f, sy = 0.f, ex = 0.f, ey = 0.f;
      bool before = false, after = false;
      if (start > j1 && b.PrfCompY(start - 1) > top) {
        from = start - 1;
        pwdprfprus(b.PrfXPix(start), b.PrfCompY(start), b.PrfXPix(from), b.PrfCompY(from), sx, sy, top);
        before = true;
      }
      if (b.PrfCompY(end) > top) {
        pwdprfprus(b.PrfXPix(end - 1), b.PrfCompY(end - 1), b.PrfXPix(end), b.PrfCompY(end), ex, ey, top);
        after = true;
      }
      fepolyline(end - from + 1, &b.PrfXPix(from), &b.PrfCompY(from), colour);
      if (before) {
        b.PrfXPix(from) = sx;
        b.PrfCompY(from) = sy;
      }
      if (after) {
        b.PrfXPix(end) = ex;
        b.PrfCompY(end) = ey;
      }
    }
    if (i > j2) break;
  }
}

void pointcrosses() {
  const PrfList& b = prflist;
  Segments segs(CrossBatch);
  for (int i = st.j1; i <= st.j2; ++i) {
    const float y = pwdprfint2y(std::fabs(pwdp.YoPwd(i)));
    // A cross that would stick out above the plot is left out whole.
    if (st.m + y > profkr.YPlMax) continue;
    const float x = b.PrfXPix(i), a = st.a;
    segs.add(x - a, y - a, x + a, y + a, profop.ObsColour);
    segs.add(x - a, y + a, x + a, y - a, profop.ObsColour);
  }
  segs.flush();
}

void contents(int mode, float th1, float th2) {
  Profkr& k = profkr;
  PrfList& b = prflist;
  const Profop& o = profop;
  int r1 = 1, r2 = 1;
  if (mode != -2 && o.Details) componentrun(th1, th2, r1, r2);
  int curves = (o.PlotCalc && mode == -2) || !o.PlotObs ? 1 : 2;
  const int summode = o.PlotCalc ? o.SumMode : 2;
  st.polygons = 0;
  // The regions are filled first so that the curves drawn later lie over them.
  if (st.crosses || o.PlotObs || o.PlotCalc) excludedregions();
  int colour = o.CalcColour;
  for (int ir = r1; ir <= r2; ++ir) {
    bool skiptotal = false;
    if (ir > r1) {
      // The sum arrives in counts and is converted in place. In the first pass PrfCompY already
      // holds the calculated curve, placed there by pwdprfkresli.
      pwdprfsum(st.j1, st.j2, ir, ir == r1 + 1 ? 1 : 0, ir == r2 ? 1 : 0);
      for (int i = st.j1; i <= st.j2; ++i) b.PrfCompY(i) = pwdprfint2y(b.PrfCompY(i));
    } else {
      colour = o.CalcColour;
    }
    if (ir == r2 && r2 > 1) {
      if (summode == 3) {
        bool departs = false;
        // In this mode the sum is drawn only if it leaves the calculated curve by more than a
        // pixel at some point; otherwise it would just cover it.
        for (int i = st.j1; i <= st.j2 && !departs; ++i)
          departs = std::fabs(b.PrfCompY(i) - pwdprfint2y(pwdp.YcPwd(i))) > px();
        skiptotal = !departs;
        colour = o.CalcColour;
      } else {
        colour = colors.ColorRed;
      }
    }
    felinetype(ir > r1 && ir < r2 ? Dotted : Solid);
    for (int c = 1; c <= curves; ++c) {
      if (c == 1) {
        if (skiptotal) continue;
        // In mode 2 the calculated total gives way to the components and their sum.
        if (ir == r1 && r2 > r1 && summode == 2) continue;
        if (!(ir == r1 && !o.PlotCalc)) clippedline(colour);
      } else {
        colour = o.ObsColour;
        // Overwrites the calculated curve, which therefore has to be drawn first.
        for (int i = st.j1; i <= st.j2; ++i) b.PrfCompY(i) = pwdprfint2y(std::fabs(pwdp.YoPwd(i)));
        if (o.PlotObs) clippedline(colour);
      }
      if (ir == r1 && st.crosses) pointcrosses();
    }
    // The observed curve belongs to the first pass only.
    curves = 1;
    colour = o.CalcColour;
  }
  felinetype(Solid);
  if (st.diff) fepolyline(st.j2 - st.j1 + 1, &b.PrfXPix(st.j1), &b.PrfDiffY(st.j1), colors.ColorWhite);
  if (mode != -2 && o.PlotBragg && profkr.NBragg > 0) {
    Segments ticks(Batch);
    for (int kk = st.k1; kk <= st.k2; ++kk) {
      const float x = pwdprfth2x(b.BraggArr(kk));
      const int p = b.BraggCode(kk) / 100 + 1;
      restorephase(p);
      int ind[6];
      for (int j = 1; j <= 6; ++j) ind[j - 1] = b.BraggInd(j, kk);
      const int col = crlitissatellite(ind) ? colors.ColorGreen : colors.ColorWhite;
      const float off = k.BraggRowStep * static_cast<float>(p - 1);
      // Code 201 leaves 1, so its tick fills only the upper half of the row, and phase 3 lifts it
      // by two rows, 14 in all.
      if (b.BraggCode(kk) % 100 == 1)
        ticks.add(x, k.YBraggTop + off - 0.5f * k.BraggRowH, x, k.YBraggTop + off, col);
      else
        ticks.add(x, k.YBraggBot + off, x, k.YBraggTop + off, col);
    }
    ticks.flush();
    k.YBraggRow = k.YBraggBot + 0.5f * (k.YBraggTop - k.YBraggBot);
  } else if (mode != -2) {
    k.YBraggRow = 0.f;
  }
  if (st.diff)
    for (int i = std::max(st.j1 - 1, 1); i <= st.j2; ++i)
      b.PrfDiffY(i) = (b.PrfDiffY(i) - k.YFrMin - 10.f) / k.PixPerInt - st.dneg;
}

}  // namespace

int pwdprfexclpolygons() { return st.polygons; }

void pwdprfkresli(int id, int mode, float& th1, float& th2, float& ymax, int& j1, int& j2) {
  (void)id;
  Profkr& k = profkr;
  PrfList& b = prflist;
  const Profop& o = profop;
  units.ErrFlag = 0;
  fedeferoutput();
  caption();
  const bool keep = o.KeepLayout && st.valid;
  float t1 = th1, t2 = th2;
  if (!keep) {
    // Stays false until the layout is complete, so after an early return the next call cannot
    // reuse a half-made one.
    st.valid = false;
    if (o.PlotLabels) {
      k.XFrMin = worksp.XMinAcWin + pwdprflabelmargin();
      k.YFrMin = worksp.YMinAcWin + 13.f;
    } else {
      k.XFrMin = worksp.XMinAcWin;
      k.YFrMin = worksp.YMinAcWin;
    }
    k.XFrMax = worksp.XMaxAcWin - 1.f;
    k.YFrMax = worksp.YMaxAcWin - 2.f;
    k.XPlMin = k.XFrMin + 0.5f;
    k.XPlMax = k.XFrMax - 0.5f;
    k.YPlMin = k.YFrMin + 2.f;
    k.YPlMax = k.YFrMax - 0.5f;
    if (mode == -1 && !statistics()) return;
    if (st.equidistant && !(st.step > 0.f)) return;
    st.diff = o.PlotCalc && o.PlotDiff;
    int p1 = 0, p2 = 0;
    if (!pointrange(t1, t2, p1, p2)) return;
    st.j1 = p1;
    st.j2 = p2;
    reflectionrange();
    st.ymax = topintensity(ymax);
    if (!strips()) return;
    if (commhc.HardCopy == 0) {
      if (mode == -2) fefillrectangle(k.XFrMin, k.XFrMax, k.YFrMin, k.YFrMax, 1, 0, 0, colors.ColorBlack);
      else
        fefillrectangle(worksp.XMinGrWin, worksp.XMaxGrWin, worksp.YMinGrWin, worksp.YMaxGrWin, 1, 0, 0,
                        colors.ColorBlack);
    }
    // The caller's range, top and point numbers are replaced only now, so a failed layout leaves
    // them as they were.
    st.valid = true;
    th1 = t1;
    th2 = t2;
    ymax = st.ymax;
    j1 = st.j1;
    j2 = st.j2;
  } else {
    // A kept layout uses the points stored in the state and ignores the range passed in.
    t1 = pwdp.DegPwd(st.j1);
    t2 = pwdp.DegPwd(st.j2);
  }
  float fx[5] = {k.XFrMin, k.XFrMax, k.XFrMax, k.XFrMin, k.XFrMin};
  float fy[5] = {k.YFrMin, k.YFrMin, k.YFrMax, k.YFrMax, k.YFrMin};
  fepolyline(5, fx, fy, colors.ColorWhite);
  for (int i = std::max(st.j1 - 1, 1); i <= st.j2; ++i) {
    // Needs the scales set by strips(), or kept from an earlier call, so it cannot move above the
    // layout.
    b.PrfCompY(i) = pwdprfint2y(pwdp.YcPwd(i));
    if (st.diff) b.PrfDiffY(i) = k.YFrMin + 10.f + k.PixPerInt * (st.dneg + b.PrfDiffY(i));
  }
  st.crosses = o.PointsForced && (mode != -2 || !(o.PlotObs || o.PlotCalc));
  // Neighbouring crosses must not run together: points 3 pixels apart get arms of 1 pixel, and
  // points 10 apart the full 2.
  st.m = std::min(k.PixPerDeg * st.step - 2.f * px(), 2.f * px());
  st.a = st.m / std::sqrt(2.f);
  if (mode != -2) {
    zerolines();
    if (o.PlotLabels) {
      Segments ticks(Batch);
      // A hundredth of the largest count, not of the top shown. With a maximum of 10000 and a top
      // of 2500 the axis ends near 0.25, so 100 is not reached and the maximum counts are not
      // written.
      const float u = (pwdprfint2y(st.maxall) - k.YIntZero) / 100.f;
      const bool reached = intensityaxis(u, ticks);
      if (o.PlotMaxCount && reached) maxcounts();
      if (st.diff) diffaxis(u, ticks);
      thaxis(t1, t2, ticks);
      ticks.flush();
    }
    titletext();
  }
  contents(mode, t1, t2);
}

}  // namespace vorn
