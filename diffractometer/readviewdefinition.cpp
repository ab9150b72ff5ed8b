/*
 * Asks for the viewing direction, level, value and display options and turns them into the layer
 * equation and a loaded list. Ok is handled inside the event loop: the inputs are checked, stored
 * in preces, and then readvalue and genereqref run where needed. Only after that is QuestCheck
 * cleared, which lets the dialog end. A refused input or a failed load keeps the dialog open and
 * sends the focus to an edit window. Leaving without confirmation brings back the direction,
 * divisors, axis and level found on entry.
 */
#include "diffractometer/readviewdefinition.h"

#include <cstdlib>

#include "datred/reflfile/preces.h"
#include "diffractometer/genereqref.h"
#include "diffractometer/readvalue.h"
#include "diffractometer/veclen.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/dll/pointer.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

const char* const Axes[4] = {"a", "b", "c", "other:"};
const char* const Values[5] = {"I (M95)", "Fo (M83)", "Fc (M83)", "(Fo-Fc)/sig(Fo)", "(Fo-Fc)/Fc"};

struct ViewDialog {
  // axis and value hold the number of the first button of a row; the others follow without a gap,
  // so axis + 3 is the "other:" button. No control may be made between the buttons of a row.
  int axis = 0, other = 0, level = 0, value = 0, equiv = 0, sat = 0;
  int typed[3] = {1, 1, 1};  // the "other:" direction while its window is closed

  // Gives the place of the first button that is on, counted from 1, or 0 when none is. The caller
  // treats 0 like "other:" for the axis and like kind 1 for the value.
  int chosen(int first, int n) const {
    for (int i = 0; i < n; ++i)
      if (crwlogicquest(first + i)) return i + 1;
    return 0;
  }
  // The direction window open only while "other:" is on.
  void follow() {
    // Acts only when the button and the window disagree, so repeated calls change nothing.
    const bool on = crwlogicquest(axis + 3);
    const bool open = edwstatequest(other) == 1;
    if (on && !open) fequestintaedwopen(other, typed, 3, false);
    if (!on && open) {
      // The numbers are read before the window closes, so they appear again when "other:" is
      // chosen later.
      fequestintafromedw(other, typed);
      fequestedwclose(other);
    }
  }
  // Plants an edit-window event that the next fequestevent finds. The number w counts from 1
  // within the dialog, and EdwFr shifts it to the absolute one: with EdwFr 5, window 2 becomes 6.
  void focus(int w) const {
    event.EventType = kEventEditWindow;
    event.EventNumber = w;
    event.EventNumberAbs = edw.EdwFr + w - 1;
  }
};

// Divides out the common factors of three components. No common divisor can exceed the smallest
// non-zero magnitude, so m bounds the search. The divisor d is kept after a successful division to
// catch repeated factors: (4, 8, 12) becomes (2, 4, 6) and then (1, 2, 3). Zero components never
// prevent a division, and a null vector leaves m at 0 and is not changed.
void reduce(int* v) {
  int m = 0;
  for (int i = 0; i < 3; ++i)
    if (v[i] != 0 && (m == 0 || std::abs(v[i]) < m)) m = std::abs(v[i]);
  for (int d = 2; d <= m;) {
    if (v[0] % d == 0 && v[1] % d == 0 && v[2] % d == 0) {
      for (int i = 0; i < 3; ++i) v[i] /= d;
    } else {
      ++d;
    }
  }
}

}  // namespace

// The direction (1, 2, 3) has the product 6 and gives (6, 3, 2); (2, 2, 0) has the product 4,
// gives (2, 2, 0) and is reduced to (1, 1, 0). Zero components stay zero and are kept out of the
// product, which would otherwise vanish.
void layerdivisors(const int* uvw, int* v) {
  int product = 1;
  for (int i = 0; i < 3; ++i)
    if (uvw[i] != 0) product *= uvw[i];
  for (int i = 0; i < 3; ++i) v[i] = uvw[i] != 0 ? product / uvw[i] : 0;
  reduce(v);
}

void readviewdefinition(int mode, int& ich) {
  Preces& p = preces;
  const Arr1<int, 3> savedv = p.LayerDivisors, savedu = p.ViewDir;
  const int savedaxis = p.ViewAxis, savedlevel = p.Level;
  // The divisors are zero while the dialog is open; the ways out either put the saved ones back or
  // keep those stored by Ok.
  p.LayerDivisors.fill(0);
  const bool modulated = modul.NDim > 3;
  const bool values = mode == 1;
  int id = nextquestid();
  ich = 1;
  if (id == 0) {
    p.LayerDivisors = savedv;
    return;
  }
  // The count must match the rows made below: direction, level and separator, five more for the
  // values, then one or two check boxes. Mode 1 with a modulated structure needs 10.
  const int nlines = (values ? 8 : 3) + (modulated ? 2 : 1);
  fequestcreate(id, -1.f, -1.f, 240.f, 0, nlines, "View definition", 1, colors.ColorLightGray, 0, 0);
  ViewDialog d;
  for (int i = 0; i < 3; ++i) d.typed[i] = p.ViewDir(i + 1);
  fequestlabelmake(id, 5.f, 1, "View along:", "L");
  const float xb = 5.f + fetxlength("View along:") + 8.f;
  for (int i = 0; i < 4; ++i) {
    const float x = xb + 25.f * i;
    fequestcrwmake(id, x + defsize.CrwXd + 3.f, 1, x, 1, Axes[i], "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    if (i == 0) d.axis = cross.CrwLastMade;
  }
  const float xo = xb + 75.f + defsize.CrwXd + 3.f + fetxlength("other:") + 5.f;
  fequestedwmake(id, xo, 1, xo, 1, " ", "L", 240.f - xo - 5.f, defsize.EdwYd, 0);
  d.other = edw.EdwLastMade;
  fequestedwmake(id, 5.f, 2, 5.f + fetxlength("level:") + 8.f, 2, "level:", "L", 40.f, defsize.EdwYd, 0);
  d.level = edw.EdwLastMade;
  int line = 3;
  if (values) {
    fequestlabelmake(id, 5.f, line, "Value:", "L");
    for (int i = 0; i < 5; ++i) {
      fequestcrwmake(id, xb + defsize.CrwXd + 3.f, line + i, xb, line + i, Values[i], "L", defsize.CrwXd,
                     defsize.CrwYd, 1, 2);
      if (i == 0) d.value = cross.CrwLastMade;
    }
    line += 5;
  }
  fequestlinemake(id, line);
  ++line;
  fequestcrwmake(id, 5.f + defsize.CheckXd + 3.f, line, 5.f, line, "Equivalent reflections", "L", defsize.CheckXd,
                 defsize.CheckYd, 1, 0);
  d.equiv = cross.CrwLastMade;
  if (modulated) {
    ++line;
    fequestcrwmake(id, 5.f + defsize.CheckXd + 3.f, line, 5.f, line, "Show satelites", "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 0);
    d.sat = cross.CrwLastMade;
  }
  for (int i = 0; i < 4; ++i) fequestcrwopen(d.axis + i, i + 1 == p.ViewAxis);
  // Has to come after the axis buttons are opened, because it reads their state to decide on the
  // direction window.
  d.follow();
  fequestintedwopen(d.level, p.Level, false);
  if (values)
    for (int i = 0; i < 5; ++i) fequestcrwopen(d.value + i, i + 1 == static_cast<int>(p.ValueKind));
  fequestcrwopen(d.equiv, p.ShowEquivalents != 0);
  if (modulated) fequestcrwopen(d.sat, p.ShowSat != 0);
  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventCheckBox) {
      if (event.CheckNumber >= d.axis && event.CheckNumber < d.axis + 4) d.follow();
      // Handled here: the loop must not take the event again.
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      continue;
    }
    if (event.CheckType != kEventButton || event.CheckNumberAbs != quest.OkButton) {
      nebylosetren();
      continue;
    }
    const int okbutton = event.CheckNumber;
    // Messages and a failed load may change ErrFlag; putting this value back keeps a corrected
    // input from looking like an error to the caller.
    const int errflag = units.ErrFlag;
    auto refuse = [&](const char* text, int w) {
      fechybne(-1.f, -1.f, text, "", 0, 2);
      units.ErrFlag = errflag;
      fequestbuttonoff(okbutton);
      d.focus(w);
    };
    // Read into a local, so a refused level never reaches preces.
    int level = p.Level;
    fequestintfromedw(d.level, level);
    if (std::abs(level) >= 100) {
      refuse("Level specification too large", d.level);
      continue;
    }
    const int axis = d.chosen(d.axis, 4);
    int u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
    if (axis >= 1 && axis <= 3) {
      // Along a cell axis the direction and the divisors are the same unit vector, which is also
      // what layerdivisors would return.
      u[axis - 1] = v[axis - 1] = 1;
    } else {
      fequestintafromedw(d.other, u);
      const float fu[3] = {float(u[0]), float(u[1]), float(u[2])};
      // A null direction would give three zero divisors and so no layer equation.
      if (veclen(fu, 1) < 0.001f) {
        refuse("null vector, try again", d.other);
        continue;
      }
      // The bound also limits the product formed in layerdivisors to 99 * 99 * 99 = 970299, which
      // fits an int.
      if (std::abs(u[0]) > 99 || std::abs(u[1]) > 99 || std::abs(u[2]) > 99) {
        refuse("indices must be in the range <-99,99>", d.other);
        continue;
      }
      layerdivisors(u, v);
    }
    p.Level = level;
    p.ViewAxis = axis >= 1 && axis <= 3 ? axis : 4;
    for (int i = 0; i < 3; ++i) {
      p.ViewDir(i + 1) = u[i];
      p.LayerDivisors(i + 1) = v[i];
    }
    const int kind = values ? d.chosen(d.value, 5) : static_cast<int>(p.ValueKind);
    // An unchanged kind keeps the loaded list and saves a reading. The value 0 forces a load, and
    // a missing choice then becomes kind 1.
    if (kind != static_cast<int>(p.ValueKind) || p.ValueKind == 0.f) {
      const float before = p.ValueKind;
      // Must be set before the call, since readvalue takes the kind from preces.
      p.ValueKind = static_cast<float>(kind > 0 ? kind : 1);
      int ok = 1;
      readvalue(ok);
      if (ok == 0) {
        // What is loaded stays that of the old kind, so the same choice loads again.
        p.ValueKind = before;
        units.ErrFlag = errflag;
        fequestbuttonoff(okbutton);
        d.focus(d.level);
        continue;
      }
    }
    p.ShowEquivalents = crwlogicquest(d.equiv) ? 1 : 0;
    // readvalue clears EquivalentsMade, so equivalents are generated after a new load but not
    // again for a list that already has them.
    if (p.ShowEquivalents != 0 && p.EquivalentsMade == 0) genereqref();
    p.ShowSat = modulated && crwlogicquest(d.sat) ? 1 : 0;
    // Confirmed: the Ok press goes back to the loop, which ends the dialog.
    quest.QuestCheck(id) = 0;
  }
  fequestremove(id);
  femouseshape(0);
  // ValueKind needs no restoring here, because a failed load has already put it back.
  if (ich != 0) {
    p.LayerDivisors = savedv;
    p.ViewDir = savedu;
    p.ViewAxis = savedaxis;
    p.Level = savedlevel;
    ich = 1;
  }
}

}  // namespace vorn
