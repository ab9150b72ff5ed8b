/*
 * Draws one scan profile to the screen or to the output chosen by commhc.HardCopy, between the
 * open and close calls of fehardcopy. The caller sets the transformation and fills rows 0 to 2 of
 * prfr first. Besides drawing, it integrates both curves anew and leaves the pixel positions of
 * the points in prfr, where the profile editor picks and drags them.
 */
#include "datred/m95edit/kresliprofil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files/reflfiles/bpb.h"
#include "files/reflfiles/prfr.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/axes.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/output/fesavepicture.h"
#include "toolkit/draw/ferewritestring.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

constexpr float PointRadius = 1.2f;

}  // namespace

// The padded fields lose their blanks afterwards: 1234.4 and 35.6 give "1234(36)".
std::string prfitext(int r) {
  char t[32];
  std::snprintf(t, sizeof t, "%10ld(%10ld)", std::lround(prfr.PrfInt(r)), std::lround(prfr.PrfSig(r)));
  std::string s;
  for (const char c : std::string(t))
    if (c != ' ') s += c;
  return s.substr(0, 22);
}

void prfshowitext(int r) {
  Prfr& p = prfr;
  p.PrfIText(r) = prfitext(r);
  // PrfIShown holds the text now on the screen and must follow each rewrite, or the next call
  // would replace the wrong text.
  ferewritestring(0, p.PrfTextX(r), p.PrfTextY, p.PrfIShown(r), p.PrfIText(r), "C", colors.ColorLightGray,
                  colors.ColorBlack);
  p.PrfIShown(r) = p.PrfIText(r);
}

void kresliprofil(std::string_view title, float xmin, float xmax, float ymin, float ymax, std::string_view message) {
  Prfr& p = prfr;
  const Worksp& w = worksp;
  int ich = 0;
  fehardcopy(commhc.HardCopy, "open", ich);
  if (ich != 0) {
    commhc.HardCopy = 0;
    return;
  }
  fecleargrwin();
  feoutst(0, w.XCenAcWin, (w.YMaxGrWin + w.YMaxAcWin) * .5f, title, "C", colors.ColorWhite);
  femakeacframe();
  femakeaxislabels(1, xmin, xmax, ymin, ymax, "Omega");
  femakeaxislabels(2, ymin, ymax, xmin, xmax, "I");
  const int n = std::clamp(p.NPrf, 0, MaxPrf);
  // Prf.col counts from 1 but the second index of prf from 0: col(1) is the scan position prf(i,
  // 0), col(2) the measured and col(3) the edited counts.
  const float* x = p.Prf.col(1);
  if (n > 0) {
    fexyplot(x, p.Prf.col(3), n, 1, 1, colors.ColorGreen);
    fexyplot(x, p.Prf.col(2), n, 1, 1, colors.ColorWhite);
  }
  felinetype(2);
  const float yb = feyo2y(p.PrfBkgMean);
  if (yb <= w.YMaxAcWin) {
    const float xs[2] = {w.XMinAcWin, w.XMaxAcWin}, ys[2] = {yb, yb};
    fepolyline(2, xs, ys, colors.ColorRed);
  }
  // When the counts sum to 0, prfanalysis leaves PrfMark(1) as it was, so the mark may belong to
  // an earlier profile.
  double sum = 0.;
  for (int i = 1; i <= n; i++) sum += p.prf(i, 1);
  // A profile without counts has no centroid.
  if (sum != 0.) {
    const float xc = fexo2x(p.PrfMark(1));
    const float xs[2] = {xc, xc}, ys[2] = {w.YMinAcWin, w.YMaxAcWin};
    fepolyline(2, xs, ys, colors.ColorRed);
  }
  felinetype(1);
  for (int r = 1; r <= 2; r++) {
    bpb(p.PrfInt(r), p.PrfSig(r), r, p.NPrfBkg);
    prfshowitext(r);
  }
  feoutst(0, p.PrfMsgX, p.PrfTextY, message, "C", colors.ColorBlack);
  // Rows 3, 4 and 5 become the pixel x, measured height and edited height. The White circle comes
  // last and covers the Green one where the counts agree.
  for (int i = 1; i <= n; i++) {
    p.prf(i, 3) = fexo2x(p.prf(i, 0));
    p.prf(i, 4) = feyo2y(p.prf(i, 1));
    p.prf(i, 5) = feyo2y(p.prf(i, 2));
    fecircle(p.prf(i, 3), p.prf(i, 5), PointRadius, colors.ColorGreen);
    fecircle(p.prf(i, 3), p.prf(i, 4), PointRadius, colors.ColorWhite);
  }
  const float e = p.PrfMark(2);
  // The mark is drawn only within the scan: with positions from 10 to 12, an expected 12.4 gets no
  // triangle.
  if (n > 0 && e >= p.prf(1, 0) && e <= p.prf(n, 0)) {
    const float xe = fexo2x(e), top = w.YMinAcWin - 1.f;
    const float xs[3] = {xe, xe - 3.f, xe + 3.f}, ys[3] = {top, top - 3.f, top - 3.f};
    fefillpolygon(xs, ys, 3, 4, 0, 0, colors.ColorYellow);
  }
  fehardcopy(commhc.HardCopy, "close", ich);
  commhc.HardCopy = 0;
}

}  // namespace vorn
