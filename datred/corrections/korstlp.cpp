/*
 * Corrects the reflections of .m95 for decay, followed on repeatedly measured standards, and for
 * the Lorentz-polarisation factor. It reads the file twice: collect gathers the standards' times
 * and intensities, decayfit turns them into curves, and correct evaluates these at each
 * reflection's time while copying the records to .l95, which then takes the place of .m95. The
 * steps share the vector of standards, whose entries carry measurements, fit and search cursor.
 * The model number from the menu steers the run: 1 linear, 2 exponential, 3 interpolation between
 * measurements, 4 none.
 */
#include "datred/corrections/korstlp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "datred/reflfile/m95progress.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/konst.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/infow.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/axes.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

constexpr int M95 = 95, L95 = 96, Fragment = 89;
constexpr int MaxStd = 10, MaxMeas = 10000;
// K1 and K2 are the mixing shares in lpinverse; Norm is the intensity to which the mean fitted
// standard is brought.
constexpr double K1 = 0.5, K2 = 0.5, Norm = 10000.;

std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}
std::string fmti(const char* f, long v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}
std::string noblanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

bool sameindices(const DecayStandard& s, int n) {
  for (int i = 0; i < n; i++)
    if (s.ih[i] != m95refl.Ih95(i + 1)) return false;
  return true;
}

// First pass: the standards in the order of their first measurement; false when the run ends.
bool collect(std::vector<DecayStandard>& stds, int nstep) {
  const int ndim = modul.NDim;
  int ich = 0;
  prvnim95(ich);
  if (ich != 0) {
    units.ErrFlag = 1;
    return false;
  }
  feflowchartopen(-1.f, -1.f, nstep, m94info.nref95, "Reading reflections from M95", " ", " ");
  bool warned = false;
  int count = 0;
  for (;;) {
    const M95Step step = m95progressstep(M95, count);
    if (step == M95Step::End) break;
    if (step != M95Step::Record) return false;
    // Standards carry a negative RefNo95; records with a negative first flag are left out.
    if (m95refl.Flag95(1) < 0 || m95refl.RefNo95 >= 0) continue;
    auto it = std::find_if(stds.begin(), stds.end(), [&](const DecayStandard& s) { return sameindices(s, ndim); });
    if (it == stds.end()) {
      // An eleventh set of indices is skipped with a single warning, while the ten known ones go
      // on collecting.
      if (static_cast<int>(stds.size()) >= MaxStd) {
        if (!warned) fechybne(-1.f, -1.f, "the maximum number of standard reflections exceeded",
                              "only first ten will be used", 0, 3);
        warned = true;
        continue;
      }
      DecayStandard s;
      for (int i = 0; i < ndim; i++) s.ih[i] = m95refl.Ih95(i + 1);
      stds.push_back(s);
      const int k = static_cast<int>(stds.size());
      for (int i = 0; i < 6; i++) zakladd.StdInd(i + 1, k) = i < ndim ? s.ih[i] : 0;
      // push_back may move the elements, so the iterator is taken anew.
      it = stds.end() - 1;
    }
    if (static_cast<int>(it->t.size()) >= MaxMeas) continue;
    it->t.push_back(m95refl.Time95);
    it->ri.push_back(m95refl.Ri95);
    it->sum += m95refl.Ri95;
    it->imax = std::max(it->imax, static_cast<double>(m95refl.Ri95));
    it->imin = std::min(it->imin, static_cast<double>(m95refl.Ri95));
  }
  feflowchartremove();
  unitclose(M95);
  return true;
}

void waitkey() {
  febottominfo("To continue press any key or mouse button");
  for (;;) {
    feevent(0);
    const int k = event.EventType;
    if (k == kEventKey || k == kEventChar || (k == kEventPointer && (event.EventNumber == 1 || event.EventNumber == 3))) break;
  }
  fecleargrwin();
  febottominfo(" ");
}

void show(int model, DecayStandard& s, int ndim) {
  Worksp& w = worksp;
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) w.PlotMatrix(i, j) = i == j ? 1.f : 0.f;
  const int n = static_cast<int>(s.t.size());
  const double ave = s.sum / n;
  std::string title;
  for (int i = 0; i < ndim; i++) title += (i ? "," : "") + fmti("%3ld", s.ih[i]);
  title = "Standard reflection : (" + noblanks(title) + ")";
  const float dt = (s.t[n - 1] - s.t[0]) / n;
  double lo = 1e20, hi = 0.;
  for (float v : s.ri) {
    lo = std::min(lo, static_cast<double>(v));
    hi = std::max(hi, static_cast<double>(v));
  }
  std::vector<float> fit(n);
  for (int j = 0; j < n; j++)
    fit[j] = static_cast<float>(model == 2 ? s.a * std::exp(s.b * s.t[j]) : s.a * (1. + s.b * s.t[j]));
  // A margin of span / n on either side; equal times would leave the axis no width, hence the
  // widening below.
  float tmin = s.t[0] - dt, tmax = s.t[n - 1] + dt;
  if (tmax <= tmin) {
    tmin -= 1.f;
    tmax += 1.f;
  }
  float ymin = static_cast<float>(.8 * lo), ymax = static_cast<float>(1.2 * hi);
  if (ymax <= ymin) ymax = ymin + 1.f;
  fesettransxo2x(tmin, tmax, ymin, ymax, 0);
  const int white = colors.ColorWhite;
  feoutst(0, w.XCenAcWin, (w.YMaxGrWin + w.YMaxAcWin) * .5f, title, "C", white);
  femakeacframe();
  femakeaxislabels(1, tmin, tmax, ymin, ymax, "t");
  femakeaxislabels(2, ymin, ymax, tmin, tmax, "I");
  const std::string stats = "I(ave)=" + fmti("%ld", std::lround(ave)) + ", I(min)=" + fmti("%ld", std::lround(s.imin)) +
                            ", I(max)=" + fmti("%ld", std::lround(s.imax));
  feoutst(0, w.XCenAcWin, w.YMaxGrWin - 20.f, stats, "C", white);
  if (model == 1 || model == 2) {
    feoutst(0, w.XCenAcWin, w.YMaxGrWin - 30.f, decayfunctiontext(model, s.a, s.b), "C", white);
    fexyplot(s.t.data(), fit.data(), n, 0, 0, colors.ColorRed);
  }
  fexyplot(s.t.data(), s.ri.data(), n, 0, 0, white);
  waitkey();
}

// The second line of the fragment and its continuation: the count, D and the indices.
void standardsline(const std::vector<DecayStandard>& stds, double d, int ndim) {
  // With three indices a standard takes 12 characters after a head of 19, so the second line
  // closes after four standards and the third after four more; a ninth or tenth is counted in the
  // head but not listed.
  std::string line = "standards: " + fmti("%2ld", static_cast<long>(stds.size())) + fmt("%6.1f", d);
  int row = 2;
  for (std::size_t k = 0; k < stds.size(); k++) {
    line = std::string(usedpart(line));
    for (int i = 0; i < ndim; i++) line += fmti("%4ld", stds[k].ih[i]);
    const bool more = k + 1 < stds.size();
    if (more && line.size() + 1 > 56) {
      infow.TextInfo(row) = tofield(line, 75);
      if (++row > 3) return;  // the fourth line is the absorption correction's
      line = "standards:";
    }
  }
  infow.TextInfo(row) = tofield(line, 75);
}

// The text file is optional: if it can't be opened, the error flag is cleared and the correction
// still stands. Lines missing at its end are read as blank, and its first and fourth lines are
// carried over.
void fragment(const std::vector<DecayStandard>& stds, double d, int ndim) {
  const std::string name = structurebase() + "_datred.tmp";
  openfile(Fragment, name, "formatted", "old");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    return;
  }
  for (int i = 1; i <= 4; i++) {
    std::string l;
    if (unitreadrecord(Fragment, l) != UnitOk) l.clear();
    infow.TextInfo(i) = tofield(l.substr(0, std::min<std::size_t>(l.size(), 80)), 75);
  }
  standardsline(stds, d, ndim);
  unitrewind(Fragment);
  for (int i = 1; i <= 4; i++) unitwriterecord(Fragment, usedpart(infow.TextInfo(i)));
  unitwriterecord(Fragment, "end");
  unitclose(Fragment);
}

// Second pass into .l95 and the replacement of .m95; false when the run ends.
bool correct(int model, std::vector<DecayStandard>& stds, int nstep, double& d) {
  const std::string l95 = structurebase() + ".l95", m95 = structurebase() + ".m95";
  feflowchartopen(-1.f, -1.f, nstep, m94info.nref95, "Decay and LP correction", " ", " ");
  openfile(L95, l95, "formatted", "unknown");
  if (units.ErrFlag == 0) openfile(M95, m95, "formatted", "unknown");
  int ich = 0;
  if (units.ErrFlag == 0) copym95head(L95, ich);
  if (units.ErrFlag != 0 || ich != 0) {
    feflowchartremove();
    units.ErrFlag = 1;
    return false;
  }
  // The cursors only move forward, so a pass over the file has to start them at the first
  // measurement.
  for (DecayStandard& s : stds) s.cursor = 1;
  const double num = Norm * static_cast<double>(stds.size());
  double ssum = 0., smin = 1e33, smax = 0.;
  long nsum = 0;
  const double cm = atomy.CosMon, c2m = atomy.CosMon2;
  int count = 0;
  for (;;) {
    const M95Step step = m95progressstep(M95, count);
    if (step == M95Step::End) break;
    if (step != M95Step::Record) return false;
    // Other records, the standards among them, are copied with the CorrLp95 they had.
    if (m95refl.RefNo95 > 0 && m95refl.Flag95(1) >= 0) {
      double f = 1.;
      if (model != 4) {
        double s = 0.;
        for (DecayStandard& st : stds) s += decayvalue(model, st, m95refl.Time95);
        ssum += s;
        nsum++;
        smin = std::min(smin, s);
        smax = std::max(smax, s);
        // Two standards with fitted values 4000 and 6000 give 20000 / 10000 = 2.
        f = num / s;
      }
      // Assigned, not multiplied in, so a second run doesn't pile up on the first.
      m95refl.CorrLp95 = static_cast<float>(f * lpinverse(m95refl.Ang95(4), m94info.difcode, cm, c2m));
    }
    drputreflectiontom95(L95);
    if (units.ErrFlag != 0) {
      feflowchartremove();
      return false;
    }
  }
  unitclose(M95);
  unitclose(L95);
  // .m95 is replaced only once the copy is complete and both units are closed; a pass that ends
  // earlier leaves it in place.
  movefile(l95, m95, 0);
  feflowchartremove();
  if (nsum > 0) {
    // Largest departure from the mean in percent: mean 10000, lowest 9500 and highest 10300 give
    // 5.
    const double mean = ssum / nsum;
    d = 100. * std::max(smax - mean, mean - smin) / mean;
  } else {
    // Nothing was scaled by the standards, so none are reported.
    stds.clear();
    d = 0.;
  }
  return true;
}

void run() {
  openfile(M95, structurebase() + ".m95", "formatted", "old");
  if (units.ErrFlag != 0) return;
  // This is 0.5 % of the record count but at least 10: 20000 records give 100, 1000 give 10.
  const int nstep = std::max(static_cast<int>(std::lround(.005 * m94info.nref95)), 10);
  int model = femenu(-1.f, -1.f, {"%Linear decay", "%Exponential decay", "%Step-like decay", "%No decay"}, 1, 4, 1, 0, 18);
  if (model < 1) {
    units.ErrFlag = 1;
    return;
  }
  std::vector<DecayStandard> stds;
  if (!collect(stds, nstep)) return;
  // One measurement makes no segment, and decayvalue reads two neighbouring ones under model 3.
  stds.erase(std::remove_if(stds.begin(), stds.end(), [](const DecayStandard& s) { return s.t.size() < 2; }),
             stds.end());
  const int ndim = modul.NDim;
  for (std::size_t k = 0; k < stds.size(); k++)
    for (int i = 0; i < 6; i++) zakladd.StdInd(i + 1, static_cast<int>(k) + 1) = i < ndim ? stds[k].ih[i] : 0;
  if (stds.empty() && model != 4) {
    fechybne(-1.f, -1.f, "the number of standard reflections isn't sufficient", "no decay correction will be applied",
             0, 3);
    model = 4;
  }
  // A command file has no one to look at the plots: nothing waits for a key.
  const bool plot = !baskeys.BatchMode;
  if (!stds.empty() && plot) femakeacwin(25.f, 10.f, 15.f, 14.f);
  for (DecayStandard& s : stds) {
    decayfit(model, s);
    if (plot) show(model, s, ndim);
  }
  double d = 0.;
  // A pass that failed must not reach the lines below, which record the correction as done.
  if (!correct(model, stds, nstep, d)) return;
  fragment(stds, d, ndim);
  m94info.corrlp = 1;
  iom94(1);
}

}  // namespace

// Solves the normal equations for intercept and slope, then divides the slope by the intercept.
// Times 0 and 10 with I 100 and 90 give a 100 and slope -1, kept as b -0.01. Under model 2 the
// line is fitted to ln I, so the slope is b itself and a is the exponential of the intercept.
void decayfit(int model, DecayStandard& s) {
  const int n = static_cast<int>(s.t.size());
  double st = 0., sy = 0., stt = 0., sty = 0.;
  bool positive = true;
  for (int j = 0; j < n; j++) {
    const double t = s.t[j];
    if (s.ri[j] <= 0.f) positive = false;
    const double y = model == 2 ? std::log(std::max(s.ri[j], 1e-30f)) : s.ri[j];
    st += t;
    sy += y;
    stt += t * t;
    sty += t * y;
  }
  const double d = n * stt - st * st;
  // The determinant is measured against n * stt, so the test doesn't depend on the unit of time;
  // the negated form also catches NaN.
  if (n < 1 || !(d > 1e-12 * n * stt) || (model == 2 && !positive)) {
    s.a = n > 0 ? s.sum / n : 0.;
    s.b = 0.;
    return;
  }
  const double a = (stt * sy - sty * st) / d, b = (n * sty - st * sy) / d;
  if (model == 2) {
    s.a = std::exp(a);
    s.b = b;
  } else {
    s.a = a;
    s.b = a != 0. ? b / a : 0.;
  }
}

// Model 3 interpolates between the measurements around t: times 0, 10, 20 with I 100, 90, 85 give
// 87.5 at t 15. Beyond the last measurement the last segment is extended. It needs at least two
// measurements, and calls for one standard must come with non-decreasing t, since the cursor
// doesn't go back.
double decayvalue(int model, DecayStandard& s, double t) {
  if (model == 1) return s.a * (1. + s.b * t);
  if (model == 2) return s.a * std::exp(s.b * t);
  const int n = static_cast<int>(s.t.size());
  int j = s.cursor;
  while (j <= n && !(t < s.t[j - 1])) j++;
  if (j > n) j = n;
  s.cursor = j;
  const int m = std::max(j - 1, 1);  // before the first measurement: the first segment
  const double t0 = s.t[m - 1], t1 = s.t[m], i0 = s.ri[m - 1], i1 = s.ri[m];
  // Two measurements at one time would divide by zero; their mean is used.
  if (t1 == t0) return .5 * (i0 + i1);
  return i0 + (t - t0) * (i1 - i0) / (t1 - t0);
}

double lpinverse(double theta, int difcode, double cm, double c2m) {
  const double s = std::sin(std::fabs(theta) * kPi / 180.);
  const double c2 = (1. - 2. * s * s) * (1. - 2. * s * s);
  double p1, p2;
  if (difcode == 3) {
    p1 = (1. - K2) * ((1. - K1) + K1 * c2m * c2) / (K1 + (1. - K1) * c2m);
    p2 = K2 * (K1 + (1. - K1) * cm * c2) / (K1 + (1. - K1) * cm);
  } else {
    p1 = (1. - K2) * (K1 * c2 + (1. - K1) * c2m) / (K1 + (1. - K1) * c2m);
    p2 = K2 * (K1 * cm + (1. - K1) * c2) / (K1 + (1. - K1) * cm);
  }
  return 2. * s * std::sqrt(1. - s * s) / (p1 + p2);
}

// A negative b brings its own minus, so a blank stands in for the plus sign and noblanks removes
// it.
std::string decayfunctiontext(int model, double a, double b) {
  std::string t = "I=" + fmti("%8ld", std::lround(a));
  if (model == 2) t += "*exp(";
  else t += b >= 0. ? "*(1+" : "*(1 ";
  t += fmt("%10.6f", b) + "*t)";
  return noblanks(t);
}

// run returns from several places with files still open, so the closing and the removal of a
// half-written .l95 are done here for every outcome.
void korstlp() {
  run();
  unitclose(L95);
  deletefile(structurebase() + ".l95");
  unitclose(M95);
  unitclose(Fragment);
}

}  // namespace vorn
