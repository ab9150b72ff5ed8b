/*
 * Turns each chosen triplet or ready matrix into a lattice, shows how well it indexes the peaks
 * and lets the user work on it. ormat.UB is the centre: the buttons change it, and
 * drkumaindexrefresh then derives from it the inverse, the cell, the indices of the peaks, the
 * counts and the supercell vectors. drkumaindexlines turns these into text, so it must follow a
 * refresh. Refinement relies on the indices of the last refresh too. The result of the window
 * tells drkumaindextrials whether to go on to the next triplet, quit or return to the selection.
 */
#include "diffractometer/drkumaindexwindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "datred/cell/cellfromub.h"
#include "datred/cell/drscellfromsub.h"
#include "diffractometer/drkumaindex.h"
#include "diffractometer/drkumaindexdefopt.h"
#include "diffractometer/drkumastore.h"
#include "diffractometer/drkumatransform.h"
#include "diffractometer/drpeaks.h"
#include "files/reflfiles/ormat.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "platform/maths/primes.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/dialogs/fequestupdown.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

constexpr int PerPage = 20;

std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}
std::string padto(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}
// A percentage in its shortest form.
std::string percent(int n, int of) {
  const double v = of > 0 ? 100. * n / of : 0.;
  return fmt("%.6g", v);
}

double nint(double x) { return std::round(x); }

// True when the deviation d (indices) of a peak is within the tolerance.
bool within(const double* d) {
  double e2 = 0.;
  for (int i = 1; i <= 3; i++) {
    double e = 0.;
    for (int j = 1; j <= 3; j++) e += double(ormat.UB(i, j)) * d[j - 1];
    e2 += e * e;
  }
  const double s = KumaLambda * std::sqrt(e2) / 2.;
  // The cap at 1 keeps asin defined when a large deviation exceeds what the wavelength can reach.
  const double deg = std::asin(std::min(1., s)) * 180. / kPi;
  // The comparison is strict, so a tolerance of 0 accepts no peak.
  return deg < drkumaindexopt.DeltaDeg;
}

// Adds the fractional vector (p,q,r)/m to the list, or merges it with an entry of the same
// direction, for which the larger denominator is kept.
void addsuper(int p, int q, int r, int m) {
  Drkumaindexstate& st = drkumaindexstate;
  int v[4] = {p, q, r, m}, mult = 1, g = 1;
  minmultmaxfract(v, 4, mult, g);
  for (int& x : v) x /= g;
  // Divides the common factor out of the first three numbers alone, so multiples fall together:
  // (2,0,0) over 3 becomes (1,0,0) over 3, the same entry as (1,0,0) over 3.
  minmultmaxfract(v, 3, mult, g);
  for (int k = 0; k < 3; k++) v[k] /= g;
  for (int i = 0; i < st.NSuper; i++)
    if (st.SuperVec[i][0] == v[0] && st.SuperVec[i][1] == v[1] && st.SuperVec[i][2] == v[2]) {
      st.SuperVec[i][3] = std::max(st.SuperVec[i][3], v[3]);
      return;
    }
  // Once the list is full further directions are dropped, though known ones can still get a larger
  // denominator.
  if (st.NSuper >= MaxSuperVec) return;
  for (int k = 0; k < 4; k++) st.SuperVec[st.NSuper][k] = v[k];
  st.NSuper++;
}

void setinverse(float& det) { matinv(ormat.UB.data(), ormat.UBI.data(), det, 3); }

}  // namespace

void drkumaindexrefresh() {
  Drpeaks& p = drpeaks;
  Drkumaindexstate& st = drkumaindexstate;
  // The list starts again with the three unit vectors with denominator 1, which stand for the
  // present cell without any enlargement.
  st.NSuper = 3;
  for (int i = 0; i < 3; i++)
    for (int k = 0; k < 4; k++) st.SuperVec[i][k] = k == 3 ? 1 : (k == i ? 1 : 0);
  float det = 0.f;
  setinverse(det);
  // A negative determinant means a left-handed set of axes. Changing the sign of all elements
  // makes it right-handed, and the inverse changes sign with it, so no second inversion is needed.
  if (det < 0.f) {
    for (int k = 0; k < 9; k++) {
      ormat.UB.data()[k] = -ormat.UB.data()[k];
      ormat.UBI.data()[k] = -ormat.UBI.data()[k];
    }
  }
  cellfromub();
  st.NIndexed = st.NSelected = st.NIndexedSel = 0;
  for (int n = 1; n <= p.NPeak; n++) {
    double h[3] = {0., 0., 0.}, d[3];
    for (int i = 0; i < 3; i++) {
      for (int j = 0; j < 3; j++) h[i] += double(ormat.UBI(i + 1, j + 1)) * p.PeakX(j + 1, n);
      p.PeakHkl(i + 1, n) = static_cast<float>(h[i]);
      // The distance to the nearest whole indices, which decides whether the peak counts as
      // indexed.
      d[i] = nint(h[i]) - h[i];
    }
    const bool ind = det != 0.f && within(d);
    p.PeakIndexed(n) = ind ? 1 : 0;
    st.NIndexed += ind;
    // All peaks are tested for indexing, but only selected ones are counted as such and may
    // suggest a supercell.
    if (p.PeakState(n) % 10 == 0) continue;
    st.NSelected++;
    st.NIndexedSel += ind;
    if (det == 0.f) continue;
    // Looks for the smallest denominator up to 10 that brings all three indices close to
    // fractions. An indexed peak stops at 1 and adds nothing. For indices near (0.333,0,1) it
    // stops at 3 with m = (1,0,3).
    for (int k = 1; k <= 10; k++) {
      int m[3];
      for (int i = 0; i < 3; i++) {
        m[i] = static_cast<int>(nint(k * h[i]));
        d[i] = double(m[i]) / k - h[i];
      }
      if (!within(d)) continue;
      // The multiples of the fraction are lattice points of the supercell too, reduced into the
      // cell: (1,0,3) over 3 gives (1,0,0) and (2,0,0). As k is the smallest that fits, m and k
      // share no factor and no multiple becomes the zero vector.
      for (int j = 1; j < k; j++) {
        int v[3];
        // The remainder of a negative number is negative in C++, so k is added before the second
        // remainder: -1 over 2 becomes 1 over 2.
        for (int i = 0; i < 3; i++) v[i] = ((j * m[i]) % k + k) % k;
        addsuper(v[0], v[1], v[2], k);
      }
      break;
    }
  }
}

// Least-squares fit of UB to the indexed peaks, with the indices rounded to whole numbers: the sum
// of x times m, multiplied by the inverse of the sum of m times m. PeakIndexed and PeakHkl must
// come from a refresh with the present matrix. On false UB is unchanged; after true the caller
// must refresh.
bool drkumaindexrefine() {
  Drpeaks& p = drpeaks;
  Drkumaindexstate& st = drkumaindexstate;
  double nm[3][3] = {}, rm[3][3] = {};
  int used = 0;
  for (int n = 1; n <= p.NPeak; n++) {
    if (p.PeakIndexed(n) == 0) continue;
    double m[3];
    for (int i = 0; i < 3; i++) m[i] = nint(p.PeakHkl(i + 1, n));
    for (int a = 0; a < 3; a++)
      for (int b = 0; b < 3; b++) {
        nm[a][b] += m[a] * m[b];
        rm[a][b] += double(p.PeakX(a + 1, n)) * m[b];
      }
    used++;
  }
  // N^-1 by cofactors.
  double c[3][3];
  for (int a = 0; a < 3; a++)
    for (int b = 0; b < 3; b++) {
      // Taking the next two indices in cyclic order gives the cofactors their signs without a
      // separate factor. They are stored transposed, as the inverse needs.
      const int a1 = (a + 1) % 3, a2 = (a + 2) % 3, b1 = (b + 1) % 3, b2 = (b + 2) % 3;
      c[b][a] = nm[a1][b1] * nm[a2][b2] - nm[a1][b2] * nm[a2][b1];
    }
  const double det = nm[0][0] * c[0][0] + nm[0][1] * c[1][0] + nm[0][2] * c[2][0];
  double scale = 0.;
  for (auto& r : nm)
    for (double v : r) scale = std::max(scale, std::fabs(v));
  // The limit grows with the cube of the largest element, as a determinant of order three does, so
  // the test does not depend on the size of the indices. Peaks lying in one plane fail here.
  // Written with a negation, it also rejects a determinant that is not a number.
  if (used < 3 || !(std::fabs(det) > 1e-9 * scale * scale * scale)) return false;
  double ni[3][3], ub[3][3];
  for (int a = 0; a < 3; a++)
    for (int b = 0; b < 3; b++) ni[a][b] = c[a][b] / det;
  for (int j = 0; j < 3; j++)
    for (int k = 0; k < 3; k++) {
      ub[j][k] = 0.;
      for (int a = 0; a < 3; a++) ub[j][k] += rm[j][a] * ni[a][k];
      ormat.UB(j + 1, k + 1) = static_cast<float>(ub[j][k]);
    }
  // The old deviations belong to the matrix before the fit; they stay 0 if new ones cannot be
  // found.
  std::fill(st.SCell, st.SCell + 6, 0.f);
  // Each row of UB has three unknowns, so three peaks fit exactly and leave nothing to estimate
  // errors from.
  if (used > 3) {
    float sub[9];
    double sigma[3], ninv[9], cov[81];
    for (int a = 0; a < 3; a++)
      for (int b = 0; b < 3; b++) ninv[a * 3 + b] = ni[a][b];
    for (int j = 0; j < 3; j++) {
      double sum = 0.;
      for (int n = 1; n <= p.NPeak; n++) {
        if (p.PeakIndexed(n) == 0) continue;
        double v = p.PeakX(j + 1, n);
        // PeakHkl still holds the indices from before the fit, so the residuals use the same whole
        // numbers as the fit.
        for (int k = 0; k < 3; k++) v -= ub[j][k] * nint(p.PeakHkl(k + 1, n));
        sum += v * v;
      }
      const double s = std::sqrt(sum / (used - 3));
      sigma[j] = s;
      // For the peaks (1,0,0), (0,1,0), (0,0,1) and (1,1,0) the determinant is 3 and the first
      // diagonal element of the inverse 2/3, so the first column gets 0.816 times s.
      for (int k = 0; k < 3; k++) sub[j + 3 * k] = static_cast<float>(s * std::sqrt(std::max(0., ni[k][k])));
    }
    std::copy(sub, sub + 9, st.SUB);
    ubcovariance(ninv, 3, sigma, cov);
    float vol = 0.f, svol = 0.f, gs[9];
    drscellfromsub(ormat.UB.data(), st.SUB, st.SCell, vol, svol, gs, st.SGStar, cov);
  }
  return true;
}

// Expects p, q, r and the common denominator and reduces each fraction by itself: 1, 0, 2 over 4
// gives "(1/4,0,1/2)".
std::string drkumasupertext(const int* item) {
  std::string s = "(";
  for (int k = 0; k < 3; k++) {
    if (k > 0) s += ",";
    int v[2] = {item[k], item[3]}, mult = 1, g = 1;
    if (v[0] == 0) {
      s += "0";
      continue;
    }
    minmultmaxfract(v, 2, mult, g);
    const int a = item[k] / g, b = item[3] / g;
    s += b == 1 ? std::to_string(a) : std::to_string(a) + "/" + std::to_string(b);
  }
  return s + ")";
}

// The 18 lines are ten of peaks, one of counts, a heading, three matrix rows, the volume, the cell
// and its deviations. The window places them by their position, so their number and order must
// agree with it.
std::vector<std::string> drkumaindexlines() {
  const Drpeaks& p = drpeaks;
  const Drkumaindexstate& st = drkumaindexstate;
  std::vector<std::string> l(18);
  const int first = (st.Page - 1) * PerPage;
  auto peak = [&](int n) {
    std::string s = "#" + fmt("%3.0f", n);
    for (int i = 1; i <= 3; i++) s += fmt("%8.3f", p.PeakHkl(i, n));
    s += std::string(" ") + (p.PeakIndexed(n) != 0 ? "X" : " ") + " " + (p.PeakState(n) % 10 != 0 ? "S" : " ");
    return s;
  };
  for (int r = 1; r <= 10; r++) {
    std::string s;
    if (first + r <= p.NPeak) s = peak(first + r);
    // The second column continues the count: the first page has peaks 1 to 10 on the left and 11
    // to 20 on the right.
    if (first + r + 10 <= p.NPeak) s = padto(s, 40) + peak(first + r + 10);
    l[static_cast<size_t>(r - 1)] = s;
  }
  l[10] = "Indexed : all " + std::to_string(st.NIndexed) + "/" + std::to_string(p.NPeak) + " ~ " +
          percent(st.NIndexed, p.NPeak) + "%   selected " + std::to_string(st.NIndexedSel) + "/" +
          std::to_string(st.NSelected) + " ~ " + percent(st.NIndexedSel, st.NSelected) + "%";
  l[11] = padto("   Orientation matrix", 46) + "Metric tensor";
  const int kp = metrics.KPhase;
  for (int i = 1; i <= 3; i++) {
    std::string s = "   ";
    for (int j = 1; j <= 3; j++) s += fmt("%10.6f", ormat.UB(i, j));
    s = padto(s, 46);
    for (int j = 1; j <= 3; j++) s += fmt("%10.3f", metrics.MetricRec(i, j, 1, kp));
    l[static_cast<size_t>(11 + i)] = s;
  }
  float det = 0.f, ubi[9];
  matinv(ormat.UB.data(), ubi, det, 3);
  // UB spans the reciprocal cell, so the volume of the direct cell is the inverse of its
  // determinant. The inverse matrix goes to a local array and is not used.
  l[15] = "Volume :" + fmt("%10.2f", det != 0.f ? 1. / det : 0.);
  std::string cell = padto("Cell parameters:", 16), su = padto("e.s.d.:", 16);
  for (int i = 1; i <= 6; i++) {
    cell += fmt(i <= 3 ? "%9.4f" : "%8.3f", zakladd.cell1(i));
    su += fmt(i <= 3 ? "%9.4f" : "%8.3f", st.SCell[i - 1]);
  }
  l[16] = cell;
  l[17] = su;
  for (std::string& s : l) s = padto(s, 75);
  return l;
}

int drkumaindexwindow(const std::string& title) {
  Drpeaks& p = drpeaks;
  Drkumaindexstate& st = drkumaindexstate;
  Drkumaindexopt& o = drkumaindexopt;
  const float h = 180.f;
  int id = nextquestid();
  fequestabscreate(id, -1.f, -1.f, 260.f, h, title, 0, colors.ColorLightGray, -1, -1);
  event.EventReportKeys = true;  // Enter and Esc come to the loop: the window has no Ok or Esc
  auto liney = [&](int i) { return h - 6.f - 7.f * static_cast<float>(i - 1); };
  fequestabslinemake(id, liney(11) - 3.5f);
  // Buttons: three lines at the bottom.
  struct B {
    const char* label;
    float w;
  };
  const std::vector<std::vector<B>> rows = {
      {{"Red%uce", 35}, {"%Supercell", 35}, {"%Doublecell", 35}, {"%Matrix", 35}, {"Step ba%ck", 35}, {"Re%fine", 35}},
      {{"%Options", 35}, {"S%tore", 35}, {"%Restore", 35}, {"S%ave", 35}, {"Com%pare", 35}},
      {{"%Quit", 35}, {"Ne%xt triplet", 60}, {"Ne%w select", 60}}};
  std::vector<std::string> names;
  for (std::size_t r = 0; r < rows.size(); r++) {
    // Starts one gap below zero because n buttons have n - 1 gaps: six buttons of 35 take 240 and
    // begin at 10.
    float w = -6.f;
    for (const B& b : rows[r]) w += b.w + 6.f;
    float x = (260.f - w) / 2.f;
    const float y = 5.f + 12.f * static_cast<float>(rows.size() - 1 - r);
    for (const B& b : rows[r]) {
      fequestabsbuttonmake(id, x, y, b.w, defsize.ButYd, b.label);
      names.push_back(b.label);
      x += b.w + 6.f;
    }
  }
  // Finds a button's number from its place in the order of making, counted from 1. The label must
  // be spelled exactly as in the rows above.
  auto button = [&](const char* label) {
    return static_cast<int>(std::find(names.begin(), names.end(), label) - names.begin()) + 1;
  };
  const int bred = button("Red%uce"), bsup = button("%Supercell"), bdbl = button("%Doublecell"),
            bmat = button("%Matrix"), bback = button("Step ba%ck"), bref = button("Re%fine"),
            bopt = button("%Options"), bsto = button("S%tore"), bres = button("%Restore"), bsav = button("S%ave"),
            bcmp = button("Com%pare"), bquit = button("%Quit"), bnext = button("Ne%xt triplet"),
            bnew = button("Ne%w select");
  for (int b = 1; b <= static_cast<int>(names.size()); b++) fequestbuttonopen(b, 1);
  fequestbuttondisable(bback);
  if (st.NStored == 0) fequestbuttondisable(bres);
  // Three marked peaks give a single triplet, so there is a next one only from four on. With a
  // matrix from a file NMarked is 0.
  if (st.NMarked < 4) fequestbuttondisable(bnext);
  int up = 0, down = 0;
  if (p.NPeak > PerPage) {
    fequestabsupdownmake(id, 245.f, liney(1) - 3.f, defsize.UpDownXd, defsize.UpDownYd, "up");
    up = updownc.UpDownLastMade;
    fequestabsupdownmake(id, 245.f, liney(10) - 3.f, defsize.UpDownXd, defsize.UpDownYd, "down");
    down = updownc.UpDownLastMade;
  }
  std::vector<std::string> shown(18);
  st.Page = 1;
  // To be called after each change of the matrix, the tolerance or the page. Labels whose text is
  // unchanged are left alone; a changed one is removed with its old text, which is why the texts
  // are kept in shown.
  auto refresh = [&]() {
    drkumaindexrefresh();
    const std::vector<std::string> l = drkumaindexlines();
    for (int i = 0; i < 18; i++) {
      const std::string now(usedpart(l[static_cast<size_t>(i)]));
      if (now == shown[static_cast<size_t>(i)]) continue;
      if (!shown[static_cast<size_t>(i)].empty())
        fequestabslabelremove(id, 5.f, liney(i + 1), shown[static_cast<size_t>(i)], "L");
      if (!now.empty()) fequestabslabelmake(id, 5.f, liney(i + 1), now, "L");
      shown[static_cast<size_t>(i)] = now;
    }
    auto enable = [](int b, bool on) {
      if (on && buttonstatequest(b) == 3) fequestbuttonopen(b, 1);
      else if (!on) fequestbuttondisable(b);
    };
    enable(bref, st.NIndexed >= 4);
    enable(bback, st.CanStepBack == 1);
    enable(bcmp, st.NStored >= 2);
    enable(bres, st.NStored >= 1);
    // The number of vectors alone is not enough: a doubling along the first axis merges with its
    // unit vector, giving (1,0,0) over 2, and the count stays at 3.
    bool units = st.NSuper == 3;
    for (int i = 0; i < 3 && units; i++) units = st.SuperVec[i][3] == 1;
    enable(bsup, !units);
    if (up > 0) {
      const int pages = (p.NPeak + PerPage - 1) / PerPage;
      fequestupdownopen(up, st.Page > 1 ? 1 : 3);
      fequestupdownopen(down, st.Page < pages ? 1 : 3);
    }
  };
  refresh();
  int result = 0, flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;  // no more events: as Esc
    const int type = event.CheckType, n = event.CheckNumber;
    eventdone();
    // Enter leaves with result 0, the same as the button for the next triplet.
    if (type == kEventKey && n == 13) break;
    if (type >= kEventKey && type <= kEventCtrlKey && !(type == kEventKey && n == 3)) continue;  // other keys
    // Handled before the copy below, which would otherwise overwrite the very matrix to be brought
    // back.
    if (type == kEventButton && n == bback) {
      std::copy(st.StepBack, st.StepBack + 9, ormat.UB.data());
      st.CanStepBack = 0;
      refresh();
      continue;
    }
    std::copy(ormat.UB.data(), ormat.UB.data() + 9, st.StepBack);
    if (type == kEventButton) fequestbuttonoff(n);
    if ((type == kEventKey && n == 3) || (type == kEventButton && n == bquit)) {
      if (feyesno(-1.f, -1.f, "Do you really want to quit indexing program?", 1)) {
        result = 1;
        break;
      }
    } else if (type == kEventUpDown && (n == up || n == down)) {
      const int pages = (p.NPeak + PerPage - 1) / PerPage;
      st.Page = std::clamp(st.Page + (n == down ? 1 : -1), 1, pages);
      refresh();
    } else if (type == kEventButton && n == bopt) {
      int d = 0;
      drkumaindexdelta(o.DeltaDeg, d);
      refresh();
    } else if (type == kEventButton && n == bnext) {
      break;
    } else if (type == kEventButton && n == bnew) {
      // Lets the selection dialog show the indices found here and select by them.
      st.AfterLast = 1;
      result = 2;
      break;
    } else if (type == kEventButton && n == bref) {
      drkumaindexrefine();
      refresh();
    } else if (type == kEventButton && (n == bred || n == bdbl || n == bmat || n == bsup)) {
      float pm[9];
      bool done = false;
      if (n == bred) done = drkumareduce(pm);
      else if (n == bdbl) done = drkumadoublecell(pm);
      else if (n == bmat) done = drkumamatrix(pm);
      else done = drkumasupercell(pm);
      // A transformation that was not completed leaves pm unset, so it is applied only when one of
      // the four reports success.
      if (done) drkumatransformapply(pm);
      refresh();
    } else if (type == kEventButton && n == bsto) {
      drkumastore();
      refresh();
    } else if (type == kEventButton && n == bres) {
      drkumarestore();
      refresh();
    } else if (type == kEventButton && n == bcmp) {
      drkumacompare();
      refresh();
    } else if (type == kEventButton && n == bsav) {
      drkumasave();
      refresh();
    } else {
      event.CheckType = type;
      event.CheckNumber = n;
      nebylosetren();
    }
  }
  fequestremove(id);
  return result;
}

// Result 2 asks the caller for a new selection, 0 ends the tool.
int drkumaindextrials() {
  const Drpeaks& p = drpeaks;
  Drkumaindexstate& st = drkumaindexstate;
  const float ub0[9] = {ormat.UB(1, 1), ormat.UB(2, 1), ormat.UB(3, 1), ormat.UB(1, 2), ormat.UB(2, 2),
                        ormat.UB(3, 2), ormat.UB(1, 3), ormat.UB(2, 3), ormat.UB(3, 3)};
  std::vector<int> marked;
  for (int i = 1; i <= p.NPeak; i++)
    if (p.PeakState(i) >= 10) marked.push_back(i);
  st.NMarked = st.UBSource == 0 ? static_cast<int>(marked.size()) : 0;
  std::vector<std::array<int, 3>> trials;
  if (st.UBSource == 0) {
    const int m = static_cast<int>(marked.size());
    // Each combination appears once, in the order of the peak numbers: five marked peaks give ten
    // triplets.
    for (int a = 0; a < m; a++)
      for (int b = a + 1; b < m; b++)
        for (int c = b + 1; c < m; c++)
          trials.push_back({marked[static_cast<size_t>(a)], marked[static_cast<size_t>(b)],
                            marked[static_cast<size_t>(c)]});
  } else {
    trials.push_back({0, 0, 0});  // the table's matrix once
  }
  for (const auto& t : trials) {
    // Deviations from a refinement of the previous lattice would be wrong for this one.
    std::fill(st.SCell, st.SCell + 6, 0.f);
    std::string title;
    if (st.UBSource == 0) {
      title = "Triplet : ";
      for (int k = 0; k < 3; k++) {
        char b[16];
        std::snprintf(b, sizeof b, "%4d", t[static_cast<size_t>(k)]);
        title += b;
        // The three peak vectors become the columns of UB, so these peaks get the indices (1,0,0),
        // (0,1,0) and (0,0,1), apart from a change of all signs in the refresh.
        for (int i = 1; i <= 3; i++) ormat.UB(i, k + 1) = p.PeakX(i, t[static_cast<size_t>(k)]);
      }
    } else {
      title = "Taken from file";
      std::copy(ub0, ub0 + 9, ormat.UB.data());
    }
    float det = 0.f;
    setinverse(det);
    // Three vectors nearly in one plane span no usable lattice. As the volume is the inverse of
    // the determinant, the limit corresponds to a cell volume of 10000; larger cells are skipped
    // too.
    if (std::fabs(det) < 1e-4f) {
      femsgout(-1.f, -1.f, title + " - skipped");
      if (st.UBSource != 0) break;
      continue;
    }
    st.CanStepBack = 0;
    const int r = drkumaindexwindow(title);
    // The window's 1 means quit and becomes 0 here, while its 2 is passed on; with 0 the loop
    // takes the next triplet.
    if (r != 0) return r == 1 ? 0 : 2;
    // A matrix from a file is a single trial, so leaving its window ends the tool without the
    // question about the last triplet.
    if (st.UBSource != 0) return 0;
  }
  infow.NInfo = 2;
  infow.TextInfo(1) = tofield("The last triplet has been used. Now you can either make", 75);
  infow.TextInfo(2) = tofield("another selection or quit the indexation program.", 75);
  if (feyeno(-1.f, -1.f, "Do you want to try another selection?", 0, -2)) {
    st.AfterLast = 1;
    return 2;
  }
  return 0;
}

}  // namespace vorn
