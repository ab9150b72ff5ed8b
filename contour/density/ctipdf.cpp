// The atom and t range dialog of p.d.f. maps.
#include "contour/density/ctipdf.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "contour/contour.h"
#include "crystal/atoms/atsym.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/specpos.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// The range offered at the next opening. It changes only after Ok in a modulated structure, so a
// cancelled dialog leaves it alone.
struct TRange {
  float min = 0.f, max = 1.f, delta = 0.1f;
};
TRange kept;

// w counts the edit windows of the dialog from 1, while EventNumberAbs counts from the global
// position of its first one.
void refocus(int w) {
  event.EventType = kEventEditWindow;
  event.EventNumber = w;
  event.EventNumberAbs = edw.EdwFr + w - 1;
}

// The atom reference of the field into name and the first p.d.f. entry; false when it is
// wrong (atsymi has said so).
bool readatom(int field, std::string& name) {
  // name takes the typed text even when the atom turns out wrong; the p.d.f. entry is written only
  // for an atom that was found.
  name = trimmed(edwstringquest(field));
  uprat(name);
  int ia = 0, isym = 0, ierr = 0;
  float x[3], dx4[3], tz[3];
  if (atsymi(name, ia, x, dx4, tz, isym, ierr) || ia <= 0) return false;
  pdf.ItemAtom(1) = ia;
  pdf.ItemSymm(1) = isym;
  for (int i = 1; i <= 3; ++i) pdf.ItemX(i, 1) = x[i - 1];
  return true;
}

// Number of t points of the range; 0 when the range cannot be stepped.
int tpoints(float tmin, float tmax, float delta) {
  // Equal ends give one point whatever the step is, even 0.
  if (tmax == tmin) return 1;
  if (delta == 0.f) return 0;
  const float q = (tmax - tmin) / delta;
  // Steps pointing away from tmax are refused, and the upper bound keeps the count well inside an
  // int. A falling range with a negative step passes, as q is then positive.
  if (!std::isfinite(q) || q < -0.5f || q > 1e6f) return 0;
  // Rounded to the nearest step: 0 to 1 by 0.1 gives 11 points, by 0.3 gives q = 3.33 and 4
  // points.
  return static_cast<int>(std::lround(q)) + 1;
}

// Serves both kinds of map. The t range needs two lines, labels above fields, and appears only for
// modulated structures; the atom field adds one line on top.
void tdialog(bool withatom, std::string* name, int& ich) {
  const bool modulated = modul.NDim > 3;
  const int lines = withatom ? (modulated ? 3 : 1) : 2;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 120.f, 0, lines, withatom ? "Name of atom for p.d.f." : " ", 0,
                colors.ColorLightGray, 0, 0);
  int line = 1;
  int atomfield = 0;
  if (withatom) {
    fequestedwmake(id, 10.f, line, 10.f, line, "", "L", 100.f, defsize.EdwYd, 1);
    atomfield = edw.EdwLastMade;
    fequeststringedwopen(atomfield, *name);
    ++line;
  }
  int tfield[3] = {};
  if (modulated) {
    static const char* const labels[3] = {"t(mi%n)", "t(ma%x)", "t(%delta)"};
    const float values[3] = {kept.min, kept.max, kept.delta};
    for (int k = 0; k < 3; ++k) {
      fequestedwmake(id, 20.f + 40.f * k, line, 5.f + 40.f * k, line + 1, labels[k], "C", 30.f, defsize.EdwYd, 0);
      tfield[k] = edw.EdwLastMade;
      fequestrealedwopen(tfield[k], values[k], false, false);
    }
  }
  mapy.MapSubsystem = 1;
  bool atomok = false;
  std::string parsed;  // the field's text when it was read last without an error
  int flag = 0;
  float t[3] = {0.f, 0.f, 1.f};
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      if (ich != 0) break;
      // A text not yet read (Ok without leaving the field) is read now.
      if (withatom && (!atomok || trimmed(edwstringquest(atomfield)) != parsed)) {
        // Covers a field edited but not left before Ok. Comparing with parsed avoids a second
        // reading of a text already accepted.
        atomok = readatom(atomfield, *name);
        parsed = trimmed(edwstringquest(atomfield));
        if (!atomok) {
          // With no further events a correction could never arrive, so the dialog ends as
          // cancelled instead of looping.
          if (fenomoreevents()) {
            ich = 1;
            break;
          }
          refocus(atomfield);
          continue;
        }
      }
      if (modulated) {
        for (int k = 0; k < 3; ++k) fequestrealfromedw(tfield[k], t[k]);
        // Checked before anything is stored, so pdf and kept never receive a range that cannot be
        // stepped.
        if (tpoints(t[0], t[1], t[2]) < 1) {
          fechybne(-1.f, -1.f, "t(delta) doesn't step from t(min) to t(max), try again", "", 0, 2);
          if (fenomoreevents()) {
            ich = 1;
            break;
          }
          refocus(tfield[2]);
          continue;
        }
      }
      break;
    }
    // Leaving the field reads the atom at once, so a wrong name is reported there and the focus
    // returns to it.
    if (withatom && event.CheckType == kEventEditWindow && event.CheckNumber == atomfield) {
      atomok = readatom(atomfield, *name);
      parsed = trimmed(edwstringquest(atomfield));
      if (!atomok) {
        if (fenomoreevents()) {
          ich = 1;
          break;
        }
        refocus(atomfield);
      }
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    if (!modulated) {
      // Without modulation there is a single section at t = 0.
      pdf.TMin = pdf.TMax = 0.f;
      pdf.NT = 1;
    } else {
      kept.min = t[0];
      kept.max = t[1];
      kept.delta = t[2];
      pdf.TMin = t[0];
      pdf.TMax = t[1];
      pdf.NT = tpoints(t[0], t[1], t[2]);
    }
  }
  fequestremove(id);
}

}  // namespace

// Turns the atom chosen in the dialog into a list of exactly one entry at distance 0. On cancel it
// returns before the list is touched.
void ctipdf(std::string& name, int& ich) {
  tdialog(true, &name, ich);
  if (ich != 0) return;
  pdf.NItems = 1;
  pdf.ItemOrder(1) = 1;
  pdf.ItemDist(1) = 0.f;
  const int a = pdf.ItemAtom(1);
  float x[3] = {pdf.ItemX(1, 1), pdf.ItemX(2, 1), pdf.ItemX(3, 1)};
  int n = 1;
  specpos(x, 1, 0.005f, n);
  // Copied back because specpos gets the coordinates as a modifiable array and may shift them onto
  // the special position.
  for (int i = 1; i <= 3; ++i) pdf.ItemX(i, 1) = x[i - 1];
  // n undoes the reduction of the occupancy on a special position: with n = 2 and Ai = 0.5 the
  // weight is 1.
  pdf.ItemWeight(1) = static_cast<float>(n) * cm4.Ai(a);
  pdf.ItemLabel(1) = tofield(name, 80);
  // The one atom of the list takes part in the map.
  pdf.AtomUsed.assign(static_cast<size_t>(std::max(cm4.NAtAll, a)), 0);
  pdf.AtomUsed[a - 1] = 1;
}

// Sets only the t range; the entries of the atom list stay as they are.
void ctijpdf(int& ich) { tdialog(false, nullptr, ich); }

// Back to 0 to 1 by 0.1.
void resetctipdf() { kept = TRange(); }

}  // namespace vorn
