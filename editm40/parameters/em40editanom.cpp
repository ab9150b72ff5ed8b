/*
 * Lets the user switch the refinement of f' and f'' on or off and edit the values and keys for up
 * to 20 atom types. The switch, values and keys live in the shared atomy and keys blocks, while
 * Rows keeps the numbers of the windows and boxes. show brings the rows into line with the switch
 * and fills them from those blocks. What is typed in the rows goes the other way after Ok,
 * provided the switch is on.
 */
#include "editm40/parameters/em40editanom.h"

#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/keys.h"
#include "editm40/parameters/em40oklock.h"
#include "editm40/parameters/em40parrows.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"
#include "refine/commands/kdoco.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

constexpr float Width = 230.f;

// The value windows of one column: the f' window at xe, the f'' window 45 right of it.
float column(int c) { return c == 0 ? 25.f : 137.f; }

// Two blocks of 20 keys, f' first: type 3 has its f' key at KiAnomFirst + 2 and its f'' key at
// KiAnomFirst + 22. An f' index above 20 would run into the f'' keys.
int& primekey(int t) { return keys.Key(KiAnomFirst + t - 1); }
int& doublekey(int t) { return keys.Key(KiAnomFirst + 20 + t - 1); }

// edw and crw run in parallel: type t has its f' at index 2(t - 1) and its f'' right after it.
struct Rows {
  int id = 0, n = 0;
  std::vector<int> edw, crw;  // per type: f' then f''
  bool headings = false;
};

void headings(Rows& r, bool on) {
  // Leaving when nothing changes keeps the labels from being drawn twice, or removed when they are
  // not there.
  if (on == r.headings) return;
  for (int c = 0; c < 2 && c < r.n; ++c)
    for (int h = 0; h < 2; ++h) {
      const float x = column(c) + 45.f * h + 17.5f;
      if (on) fequestlabelmake(r.id, x, 2, h == 0 ? "f'" : "f\"", "C");
      else fequestlabelremove(r.id, x, 2, h == 0 ? "f'" : "f\"", "C");
    }
  r.headings = on;
}

void show(Rows& r) {
  headings(r, atomy.RefOfAnom != 0);
  for (int t = 1; t <= r.n; ++t) {
    const std::size_t e = static_cast<std::size_t>(2 * (t - 1));
    if (atomy.RefOfAnom != 0) {
      fequestrealedwopen(r.edw[e], atomy.FPrime(t, 1), false, false);
      fequestcrwopen(r.crw[e], primekey(t) != 0);
      fequestrealedwopen(r.edw[e + 1], atomy.FDoublePrime(t, 1), false, false);
      fequestcrwopen(r.crw[e + 1], doublekey(t) != 0);
    } else {
      for (std::size_t h = 0; h < 2; ++h) em40closeparrow(r.edw[e + h], r.crw[e + h]);
    }
  }
}

void tabulated(int n) {
  // A phase number below 1 falls back to phase 1.
  const int p = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  // Neutrons: no real addition to the scattering length, the imaginary length as f''.
  const bool neutrons = atomy.Radiation == 2;
  for (int t = 1; t <= n; ++t) {
    atomy.FPrime(t, 1) = neutrons ? 0.f : atomy.FFra(t, p);
    atomy.FDoublePrime(t, 1) = neutrons ? atomy.FFni(t, p) : atomy.FFia(t, p);
  }
}

}  // namespace

void em40editanom(int& ich) {
  Rows r;
  // Capped because each key block has 20 slots.
  r.n = atomy.NAtFormula < 20 ? atomy.NAtFormula : 20;
  const int p = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  if (atomy.RefOfAnom == 0) {
    tabulated(r.n);
    for (int t = 1; t <= 20; ++t) primekey(t) = doublekey(t) = 0;
  }
  const int lines = atomy.NAtFormula / 2 + 4;
  r.id = nextquestid();
  fequestcreate(r.id, -1.f, -1.f, Width, 0, lines, " ", 0, colors.ColorLightGray, 0, em40oklock());
  const std::string allow = "%Allow f',f\" refinement";
  const float xbox = (Width - fetxlengthunder(allow) - defsize.CheckXd - 3.f) / 2.f;
  fequestcrwmake(r.id, xbox + defsize.CheckXd + 3.f, 1, xbox, 1, allow, "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
  const int box = cross.CrwLastMade;
  fequestcrwopen(box, atomy.RefOfAnom != 0);
  for (int t = 1; t <= r.n; ++t) {
    const int c = (t - 1) % 2, line = (t - 1) / 2 + 3;
    const std::string name(usedpart(atomy.AtTypeFull(t, p).substr(0, 7)));
    for (int h = 0; h < 2; ++h) {
      int e = 0, b = 0;
      // The type's name labels the f' window; the f'' window beside it gets an empty label.
      femakeparedwcrw(r.id, column(c) - 22.f, column(c) + 45.f * h, line, h == 0 ? name : std::string(),
                      h == 0 ? atomy.FPrime(t, 1) : atomy.FDoublePrime(t, 1),
                      (h == 0 ? primekey(t) : doublekey(t)) != 0, false, e, b);
      r.edw.push_back(e);
      r.crw.push_back(b);
    }
  }
  int buttons = 0;
  em40makekeybuttons(r.id, Width, lines, "%Fix all", buttons);
  // The rows were made whatever the switch says, so this closes them when it is off and adds the
  // headings when it is on.
  show(r);
  int flag = 0;
  ich = 0;
  for (;;) {
    fequestevent(r.id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventCheckBox && event.CheckNumber == box) {
      // Relies on the switch being 0 or 1.
      atomy.RefOfAnom = 1 - atomy.RefOfAnom;
      show(r);
      eventdone();
    } else if (event.CheckType == kEventButton && (event.CheckNumber == buttons || event.CheckNumber == buttons + 1)) {
      // The first button ticks the key boxes and the second clears them; the keys themselves
      // follow after Ok.
      for (int b : r.crw) fequestcrwopen(b, event.CheckNumber == buttons);
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else if (event.CheckType == kEventButton && event.CheckNumber == buttons + 2) {
      // The values anew; the key boxes stay as they are.
      tabulated(r.n);
      // With the switch off the windows are closed and stay so; show fills them from the new
      // values once it is turned on.
      if (atomy.RefOfAnom != 0)
        for (int t = 1; t <= r.n; ++t) {
          const std::size_t e = static_cast<std::size_t>(2 * (t - 1));
          fequestrealedwopen(r.edw[e], atomy.FPrime(t, 1), false, false);
          fequestrealedwopen(r.edw[e + 1], atomy.FDoublePrime(t, 1), false, false);
        }
      fequestbuttonoff(event.CheckNumber);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  // With the switch off the rows are closed and there is nothing to read from them.
  if (ich == 0 && atomy.RefOfAnom != 0) {
    for (int t = 1; t <= r.n; ++t) {
      const std::size_t e = static_cast<std::size_t>(2 * (t - 1));
      feupdateparamandkeys(r.edw[e], r.crw[e], &atomy.FPrime(t, 1), &primekey(t), 1);
      feupdateparamandkeys(r.edw[e + 1], r.crw[e + 1], &atomy.FDoublePrime(t, 1), &doublekey(t), 1);
    }
  }
  fequestremove(r.id);
}

}  // namespace vorn
