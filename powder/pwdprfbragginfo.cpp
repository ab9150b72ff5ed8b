/*
 * Lists the reflections of one phase whose ticks lie close to the pointer. pwdprfbragginfo
 * converts the pointer position to 2th, draws the matching ticks red, collects a header and one
 * row for each in infow.TextInfo, waits for the window to be dismissed and then redraws the ticks
 * in their usual colours. BraggCode holds two values throughout: code / 100 is the phase number
 * less one, and code % 100 tells alpha1 (0) from alpha2 (1). Both loops stop early, which needs
 * BraggArr in ascending order.
 */
#include "powder/pwdprfbragginfo.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/konst.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/worksp.h"
#include "powder/powder.h"
#include "powder/pwdprfnacti.h"
#include "refine/powder/pwdr.h"
#include "refine/refine.h"
#include "refine/powder/setproffun.h"
#include "refine/sf/sfcalc.h"
#include "toolkit/messages/feinfowin.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

namespace {

// Each phase has its own row, shifted by BraggRowStep, and an alpha2 tick is half the row height.
// Code 201 is thus a short tick in the third row.
void tick(int k, int colour) {
  const Profkr& p = profkr;
  const PrfList& b = prflist;
  const float x = pwdprfth2x(b.BraggArr(k));
  const float off = p.BraggRowStep * float(b.BraggCode(k) / 100);
  const float y1 = b.BraggCode(k) % 100 == 1 ? p.YBraggTop + off - 0.5f * p.BraggRowH : p.YBraggBot + off;
  const float y2 = p.YBraggTop + off;
  fedrawsegments(1, &x, &y1, &x, &y2, &colour);
}

// Computes the width for the current phase, so the caller must switch to the phase of reflection k
// first. Without a calculated profile the result is 0.
float fwhm(int k) {
  const PrfList& b = prflist;
  if (profkr.PrfKind == 0) return 0.f;
  int ind[6];
  for (int j = 1; j <= 6; ++j) ind[j - 1] = b.BraggInd(j, k);
  float h[3], sinthl = 0.f;
  const int deriv = klicer.WithDeriv, component = pwdr.Component;
  // These two are shared with the refinement, so they are zeroed for a plain evaluation and put
  // back afterwards.
  klicer.WithDeriv = 0;
  pwdr.Component = 0;
  fromindsinthl(ind, h, sinthl, refl.sinthlq, 1, 0);
  // The function takes theta in radians: a 2th of 30 with a shift of 0.02 goes in as 15.01
  // degrees. Gamma is turned back into degrees below.
  setproffun(h, ind + 3, 0.5f * (b.BraggArr(k) + b.BraggShift(k)) * kToRadF);
  klicer.WithDeriv = deriv;
  pwdr.Component = component;
  return pwdr.Gamma / kToRadF;
}

std::string header(int ndim) {
  std::string s;
  const char* letters = "hklmnp";
  // Three blanks and a letter match the "%4d" of row, as the titles padded to 10 match its
  // "%10.4f".
  for (int i = 0; i < ndim; ++i) s += std::string(3, ' ') + letters[i];
  for (const char* t : {"2th  ", "F**2  ", "FWHM  "}) {
    const std::string w(t);
    s += std::string(10 - w.size(), ' ') + w;
  }
  return s;
}

std::string row(int k, int ndim, float width) {
  const PrfList& b = prflist;
  std::string s;
  char buf[64];
  for (int j = 1; j <= ndim; ++j) {
    std::snprintf(buf, sizeof buf, "%4d", b.BraggInd(j, k));
    s += buf;
  }
  std::snprintf(buf, sizeof buf, "%10.4f%10.4f%10.4f", b.BraggArr(k) + b.BraggShift(k), b.BraggInt(k), width);
  s += buf;
  const int line = b.BraggCode(k) % 100;
  s += "  ";
  s += line == 0 ? "alpha1" : line == 1 ? "alpha2" : "      ";
  s += "  ";
  s += metrics.NPhase > 1 ? tofield(metrics.PhaseName(b.BraggCode(k) / 100 + 1), 8) : std::string(8, ' ');
  return s;
}

}  // namespace

void pwdprfbragginfo(int& row_) {
  const PrfList& b = prflist;
  const int n = profkr.NBragg;
  if (n <= 0 || !profop.PlotBragg) {
    event.EventType = kEventNone;
    return;
  }
  const float x = event.XPos;
  const float xpix = worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f;
  const float tc = pwdprfx2th(x);
  // The tolerance is the width of six pixels in 2th, so it follows the scale of the plot.
  const float tol = std::fabs(pwdprfx2th(6.f * xpix) - pwdprfx2th(0.f));
  int lines = 1, found = 0, ndim = 0;
  for (int k = 1; k <= n; ++k) {
    if (std::fabs(b.BraggArr(k) - tc) <= tol) {
      ++found;
      const int p = b.BraggCode(k) / 100 + 1;
      if (p != row_) continue;
      const float xk = pwdprfth2x(b.BraggArr(k));
      if (xk < profkr.XPlMin || xk > profkr.XPlMax) {
        event.EventType = kEventNone;
        return;
      }
      tick(k, colors.ColorRed);
      // The list holds the header and up to 18 rows; further matching ticks still turn red.
      if (lines < 19) {
        restorephase(p);
        const float w = fwhm(k);
        // A zero ndim means that no header exists yet; the later test ndim > 0 therefore tells
        // whether there is anything to show.
        if (ndim == 0) {
          ndim = modul.NDim;
          infow.TextInfo(1) = tofield(header(ndim), 75);
        }
        infow.TextInfo(++lines) = tofield(row(k, ndim, w), 75);
      }
    } else if (tc < b.BraggArr(k)) {
      break;
    }
  }
  if (lines < MaxInfo) infow.TextInfo(lines + 1) = tofield("@", 75);
  if (lines == 19 && found > 18) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "... and another %5d reflections", found - 17);
    std::string s(buf);
    fedeltwospaces(s);
    infow.TextInfo(19) = tofield(s, 75);
  }
  infow.NInfo = lines;
  if (ndim > 0) {
    const float y = profkr.YBraggTop + profkr.BraggRowStep * float(row_ - 1) + 2.f;
    feinfowin(" ", infow.TextInfo.data(), lines, x, x, y, y, "", 0, 0, 1);
    for (;;) {
      feevent(0);
      const int t = event.EventType, m = event.EventNumber;
      // Leaves the wait when the events have run out, so that it cannot go on forever.
      if (t == kEventNone && fenomoreevents()) break;
      if (t == kEventKey && m == 13) break;
      if (t == kEventPointer && m != 2 && m != 5) break;
    }
    fekillinfowin();
  }
  // The ticks within the tolerance in their own colours again.
  for (int k = 1; k <= n; ++k) {
    if (std::fabs(b.BraggArr(k) - tc) <= tol) {
      restorephase(b.BraggCode(k) / 100 + 1);
      int ind[6];
      for (int j = 1; j <= 6; ++j) ind[j - 1] = b.BraggInd(j, k);
      tick(k, crlitissatellite(ind) ? colors.ColorGreen : colors.ColorWhite);
    } else if (tc + tol < b.BraggArr(k)) {
      break;
    }
  }
  // Marks the click as used, so that the caller does not act on it again.
  event.EventType = kEventNone;
}

}  // namespace vorn
