// The dialog "Scope of the map": independent part, explicit limits or a central point, the
// order of the map axes, the step and the border.
#include <cstdio>
#include <string>

#include "files/records/testatomstring.h"
#include "fourier/fourblocks.h"
#include "fourier/fourcommands.h"
#include "fourier/setcommandsfourier.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "platform/strings/numbertext.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// Working state of one dialog run, passed to the helpers below. A widget number of 0 means that
// the widget was not made: outside context 0 this holds for usedefault, matrix and refresh, so
// code that uses them must test for it first.
struct Scope {
  int context = 0, ndim = 3;
  int kind = 1;
  int order[6] = {-1, 0, 0, 0, 0, 0};  // crystal axis along map axis i; order[0] -1: default
  int kinds = 0;                       // first scope-type button
  int usedefault = 0;                  // "Use %default", context 0
  // With ndim 4, column 2 and axis 3 are at matrix + 4 + 2.
  int matrix = 0;                      // column 1, axis 1; column i axis k is matrix + (i-1)*ndim + k-1
  int limits = 0;                      // window of axis 1; one per axis
  int center = 0, scope = 0, step = 0;
  int border = 0, refresh = 0;
  bool centershown = false;
};

// The axis order from orient: its decimal digits, -1 in entry 1 for a negative value.
void loadorder(Scope& s) {
  const int orient = fourkeyint(FourOrient);
  for (int& o : s.order) o = 0;
  if (orient < 0) {
    s.order[0] = -1;
    return;
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", orient);
  // For example 213 gives the order 2, 1, 3. Digits beyond ndim are ignored, and entries without a
  // digit stay 0.
  for (int i = 0; i < s.ndim && digits[i] != '\0'; ++i) s.order[i] = digits[i] - '0';
}

bool isdefault(const Scope& s) { return s.order[0] < 0; }

// Default step as a fraction of the cell edge, finer for longer edges: 12 A gives 0.02, or 0.24 A;
// exactly 20 A still gives 0.02. It is meant for axes 1 to 3 only.
float cellstep(int axis) {
  const float a = metrics.CellDir(axis, 1, metrics.KPhase);
  return a > 20.f ? 0.01f : a > 10.f ? 0.02f : 0.05f;
}

// Shows minimum, maximum and step of one axis in a single window. A first limit below -330 counts
// as not given, and the whole cell edge from 0 to 1 is offered instead, with step 0.1 for an
// internal axis.
void openlimits(const Scope& s, int axis) {
  float v[3];
  if (limits.LimFirst(axis) >= -330.f) {
    v[0] = limits.LimFirst(axis);
    v[1] = limits.LimLast(axis);
    v[2] = limits.LimStep(axis);
  } else {
    v[0] = 0.f;
    v[1] = 1.f;
    v[2] = axis > 3 ? 0.1f : cellstep(axis);
  }
  fequestrealaedwopen(s.limits + axis - 1, v, 3, false, false);
}

// Opens and closes the fields to suit s.kind. Values that the new kind does not use are reset in
// the shared blocks at once, not on Ok, so these resets survive a cancelled dialog. Fields already
// open are left alone, which keeps what the user has typed.
void refreshfields(Scope& s) {
  for (int i = 1; i <= s.ndim; ++i) {
    const int w = s.limits + i - 1;
    const bool shown = edwstatequest(w) == 1;
    // Internal axes need limits with every scope type; axes 1 to 3 only with explicit limits.
    if (i > 3 || s.kind == 2) {
      if (!shown) openlimits(s, i);
    } else {
      if (shown) fequestedwclose(w);
      limits.LimFirst(i) = NotGiven;
    }
  }
  if (s.kind == 3) {
    if (!s.centershown) {
      // The label "[nic]" is the stored form of "no centre" and is shown as an empty field.
      const std::string label = eqigcase(points.CenterLabel, "[nic]") ? "" : std::string(usedpart(points.CenterLabel));
      fequeststringedwopen(s.center, label);
      float v[3] = {points.CenterScope(1), points.CenterScope(2), points.CenterScope(3)};
      fequestrealaedwopen(s.scope, v, 3, false, false);
      s.centershown = true;
    }
  } else if (s.centershown) {
    points.CenterLabel = tofield("[nic]", 80);
    points.CenterXYZ.fill(0.f);
    points.CenterScope.fill(0.5f);
    fequestedwclose(s.center);
    fequestedwclose(s.scope);
    // The button exists only in context 0.
    if (s.refresh > 0) fequestcrwclose(s.refresh);
    s.centershown = false;
  }
  // One step in A serves the independent part and the central point; with explicit limits each
  // axis has its own step, so the common one returns to its default.
  if (s.kind == 1 || s.kind == 3) {
    if (edwstatequest(s.step) != 1) fequestrealedwopen(s.step, fourkeyreal(FourStep), false, false);
  } else {
    fequestedwclose(s.step);
    fourkeyreal(FourStep) = nactic.KeyDefault(FourStep).r;
  }
  if (s.kind == 1) {
    // State 4 is treated as closed. Opening the box only then keeps a tick the user has already
    // changed.
    if (crwstatequest(s.border) == 4) fequestcrwopen(s.border, fourkeyint(FourAddbord) == 1);
  } else {
    fourkeyint(FourAddbord) = nactic.KeyDefault(FourAddbord).i;
    fequestcrwclose(s.border);
  }
}

// The inverse of the column and axis computation in the event loop of readscope; both rely on the
// buttons being created column by column.
int matrixbox(const Scope& s, int column, int axis) { return s.matrix + (column - 1) * s.ndim + axis - 1; }

// Each column offers the axes that no earlier column took, its own choice on; the default order
// hides the matrix. "%Refresh scope" belongs to a central point seen along x, y or z against an
// internal axis.
void beforewait(Scope& s) {
  if (s.context != 0) return;
  for (int i = 1; i <= s.ndim; ++i)
    for (int k = 1; k <= s.ndim; ++k) {
      const int b = matrixbox(s, i, k);
      bool taken = false;
      // With the order 2, 1, 3 the second column hides y, and the third hides y and x, which
      // leaves z alone.
      for (int j = 1; j < i; ++j) taken = taken || s.order[j - 1] == k;
      if (isdefault(s) || taken) {
        fequestcrwclose(b);
      } else if (crwstatequest(b) == 4 || crwlogicquest(b) != (s.order[i - 1] == k)) {
        fequestcrwopen(b, s.order[i - 1] == k);
      }
    }
  // The order 1, 4, ... offers the button, 1, 2, ... does not.
  const bool refresh = s.kind == 3 && !isdefault(s) && s.order[0] <= 3 && s.order[1] > 3;
  // The box is switched on only when it appears, so a user who turns it off is not overruled at
  // the next wait.
  if (refresh && crwstatequest(s.refresh) == 4)
    fequestcrwopen(s.refresh, true);
  else if (!refresh)
    fequestcrwclose(s.refresh);
}

// Three numbers pass; other text must name atoms of the model (symmetry parts allowed).
bool centerok(const Scope& s) {
  // An empty field passes too.
  std::string text = tofield(edwstringquest(s.center), 256);
  if (idel(text) == 0) return true;
  float x[3];
  int k = 0, bad = 0;
  sttoreal(text, k, x, 3, false, bad);
  // Nothing may follow the third number; otherwise the whole text goes on to the atom test.
  if (bad == 0 && idel(text.substr(static_cast<std::size_t>(k))) == 0) return true;
  std::string message;
  testatomstring(text, 0, 0, 0, 1, message);
  if (idel(message) == 0) {
    fequeststringedwopen(s.center, usedpart(text));
    return true;
  }
  fechybne(-1.f, -1.f, usedpart(message), " ", 0, 2);
  return false;
}

// Works on the dialog field, not on the stored scope, so a cancelled dialog loses the exchange.
// Both axes must be 1 to 3, as they index v.
void swapscope(const Scope& s, int a, int b) {
  float v[3];
  fequestrealafromedw(s.scope, v);
  std::swap(v[a - 1], v[b - 1]);
  fequestrealaedwopen(s.scope, v, 3, false, false);
}

}  // namespace

// Builds the dialog, keeps its fields in step with the choices and stores the values when Ich is
// 0. ScopeKind already follows each click on a scope type, so the end of the function sets it
// again in either case.
void readscope(int Context, int& ScopeKind, int& Ich) {
  Scope s;
  s.context = Context;
  s.ndim = modul.NDim;
  // Needs s.ndim, which limits the number of digits read.
  loadorder(s);
  makeits(ScopeKind);
  // Read after makeits has run on ScopeKind, so that the buttons start from its result.
  s.kind = ScopeKind;
  const int n = s.ndim;
  int id = nextquestid();
  // The lines are two for the scope types, one heading, one for the default order in context 0,
  // one of titles, n axis rows and two below them: n + 7 or n + 6.
  fequestcreate(id, -1.f, -1.f, 215.f, 0, n + (Context == 0 ? 7 : 6), "Scope of the map", 0, colors.ColorLightGray,
                0, 0);
  const char* const kinds[3] = {"%Independent", "%Explicitely", "Central %point"};
  for (int i = 0; i < 3; ++i) {
    const float x = 35.f + 70.f * static_cast<float>(i);
    fequestcrwmake(id, x, 1, x - defsize.CrwXd / 2.f, 2, kinds[i], "C", defsize.CrwXd, defsize.CrwYd, 1, 1);
    if (i == 0) s.kinds = cross.CrwLastMade;
  }
  fequestlabelmake(id, 5.f, 3, "Map axes", "L");
  int line = 3;
  if (Context == 0) {
    ++line;
    fequestcrwmake(id, 5.f + defsize.CheckXd + 3.f, line, 5.f, line, "Use %default", "L", defsize.CheckXd,
                   defsize.CheckYd, 1, 0);
    s.usedefault = cross.CrwLastMade;
  }
  ++line;  // titles
  const char* const titles[3] = {"minimum", "maximum", "step"};
  const float xf[3] = {110.f, 145.f, 180.f};
  for (int j = 0; j < 3; ++j) fequestlabelmake(id, xf[j] + 15.f, line, titles[j], "C");
  if (Context == 0)
    for (int i = 1; i <= n; ++i) {
      const std::string t = i == 1 ? "1st" : i == 2 ? "2nd" : i == 3 ? "3rd" : std::to_string(i) + "th";
      fequestlabelmake(id, 24.f + 12.f * static_cast<float>(i - 1), line, t, "C");
    }
  const int first = line + 1;
  for (int k = 1; k <= n; ++k) {
    const std::string label = n == 3 ? std::string(1, "xyz"[k - 1]) : "x" + std::to_string(k);
    fequestlabelmake(id, 5.f, first + k - 1, label, "L");
  }
  if (Context == 0)
    for (int i = 1; i <= n; ++i)
      for (int k = 1; k <= n; ++k) {
        const float x = 20.f + 12.f * static_cast<float>(i - 1);
        // The last argument differs from column to column and from the 1 of the scope-type
        // buttons.
        fequestcrwmake(id, x, first + k - 1, x, first + k - 1, "", "L", defsize.CrwXd, defsize.CrwYd, 1, 1 + i);
        // Only the first button is remembered, so swapping the two loops would break matrixbox.
        if (i == 1 && k == 1) s.matrix = cross.CrwLastMade;
      }
  for (int k = 1; k <= n; ++k) {
    fequestedwmake(id, xf[0], first + k - 1, xf[0], first + k - 1, "", "L", 100.f, defsize.EdwYd, 0);
    if (k == 1) s.limits = edw.EdwLastMade;
  }
  line = first + n;
  fequestedwmake(id, 5.f, line, 5.f + fetxlengthunder("%Center") + 5.f, line, "%Center", "L", 70.f, defsize.EdwYd, 1);
  s.center = edw.EdwLastMade;
  fequestedwmake(id, 110.f, line, 110.f + fetxlengthunder("Sc%ope [A]") + 5.f, line, "Sc%ope [A]", "L", 55.f,
                 defsize.EdwYd, 0);
  s.scope = edw.EdwLastMade;
  ++line;
  fequestcrwmake(id, 5.f + defsize.CheckXd + 3.f, line, 5.f, line, "%Add border", "L", defsize.CheckXd,
                 defsize.CheckYd, 0, 0);
  s.border = cross.CrwLastMade;
  if (Context == 0) {
    fequestcrwmake(id, 5.f + defsize.CheckXd + 3.f, line, 5.f, line, "%Refresh scope", "L", defsize.CheckXd,
                   defsize.CheckYd, 0, 0);
    s.refresh = cross.CrwLastMade;
  }
  fequestedwmake(id, 110.f, line, 110.f + fetxlengthunder("%Step [A]") + 5.f, line, "%Step [A]", "L", 30.f,
                 defsize.EdwYd, 0);
  s.step = edw.EdwLastMade;

  for (int i = 0; i < 3; ++i) fequestcrwopen(s.kinds + i, i + 1 == s.kind);
  if (Context == 0) fequestcrwopen(s.usedefault, isdefault(s));
  // Must follow the creation of all widgets, since it uses the numbers of nearly all of them.
  refreshfields(s);

  int flag = 0;
  Ich = 0;
  for (;;) {
    // Repeated before each wait, so an event branch only has to change s.order or s.kind and the
    // matrix follows.
    beforewait(s);
    fequestevent(id, flag, Ich);
    flag = 1;
    const int c = event.CheckNumber;
    if (event.CheckType == kCheckEnded) {
      // A central point that names nothing is not taken.
      if (Ich == 0 && s.kind == 3 && !centerok(s)) {
        // If no further event can come, the wrong centre could never be corrected and the loop
        // would not end; the dialog is then left as cancelled.
        if (fenomoreevents()) {
          Ich = 1;
          break;
        }
        fourfocus(s.center);
        continue;
      }
      break;
    }
    if (event.CheckType == kEventCheckBox && c >= s.kinds && c < s.kinds + 3) {
      s.kind = c - s.kinds + 1;
      ScopeKind = s.kind;
      refreshfields(s);
      fourhandled();
    } else if (event.CheckType == kEventCheckBox && c == s.usedefault && s.usedefault > 0) {
      if (crwlogicquest(s.usedefault)) {
        s.order[0] = -1;
      } else {
        // Turning the default off starts from the natural order 1, 2, ..., n.
        for (int i = 0; i < 6; ++i) s.order[i] = i < n ? i + 1 : 0;
      }
      fourhandled();
    } else if (event.CheckType == kEventCheckBox && s.matrix > 0 && c >= s.matrix && c < s.matrix + n * n) {
      // With n = 4, offset 6 is column 2, axis 3.
      const int column = (c - s.matrix) / n + 1, axis = (c - s.matrix) % n + 1;
      const int old = s.order[column - 1];
      if (old != axis) {
        // The later column that held the chosen axis receives the old one, so no axis occurs
        // twice: choosing 3 in column 1 of 1, 2, 3 gives 3, 2, 1. Earlier columns need no check,
        // because their axes are not offered here.
        for (int j = column + 1; j <= n; ++j)
          if (s.order[j - 1] == axis) s.order[j - 1] = old;
        s.order[column - 1] = axis;
        // The extent entered for the old first axis moves to the new one, so the region keeps its
        // shape relative to the view.
        if (column == 1 && axis <= 3 && old <= 3 && s.refresh > 0 && crwlogicquest(s.refresh)) swapscope(s, old, axis);
      }
      fourhandled();
    } else if (event.CheckType == kEventEditWindow && c == s.center) {
      if (!centerok(s)) {
        Ich = 1;
        fourfocus(s.center);
      }
    } else {
      nebylosetren();
    }
  }
  if (Ich == 0) {
    fourkeyint(FourAddbord) = s.kind == 1 && crwlogicquest(s.border) ? 1 : 0;
    // Reads just the windows that refreshfields keeps open: all axes for explicit limits,
    // otherwise only the internal ones, hence none when n is 3.
    for (int i = s.kind == 2 ? 1 : 4; i <= n; ++i) {
      float v[3];
      fequestrealafromedw(s.limits + i - 1, v);
      limits.LimFirst(i) = v[0];
      limits.LimLast(i) = v[1];
      limits.LimStep(i) = v[2];
    }
    if (s.kind == 3) {
      points.CenterLabel = tofield(edwstringquest(s.center), 80);
      float v[3];
      fequestrealafromedw(s.scope, v);
      for (int i = 1; i <= 3; ++i) points.CenterScope(i) = v[i - 1];
    } else {
      points.CenterLabel = tofield("[nic]", 80);
    }
    if (s.kind == 1 || s.kind == 3) fequestrealfromedw(s.step, fourkeyreal(FourStep));
    if (isdefault(s)) {
      // loadorder takes any negative value as the default order.
      fourkeyint(FourOrient) = -333;
    } else {
      int orient = 0;
      // The reverse of loadorder: 2, 1, 3 builds up as 2, 21, 213.
      for (int i = 0; i < n; ++i) orient = orient * 10 + s.order[i];
      fourkeyint(FourOrient) = orient;
    }
    ScopeKind = s.kind;
  } else {
    // The resets made while the dialog ran stay; the scope type follows what they left.
    makeits(ScopeKind);
  }
  fequestremove(id);
}

}  // namespace vorn
