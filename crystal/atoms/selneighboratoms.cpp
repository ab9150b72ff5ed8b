/*
 * Runs the neighbour search, shows its images as selectable lines and turns the picked ones into
 * atom references. The search leaves its result in the shared block okoli, and lines are numbered
 * by rank in NeighOrder. The block is read again after the dialog ends, so no other search may run
 * while it is open.
 */
#include "crystal/atoms/selneighboratoms.h"

#include <cstdio>

#include "crystal/atoms/neighbours.h"
#include "crystal/atoms/okoli.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestselw.h"

namespace vorn {

namespace {

// "name | d | code": the name in 8 characters, d in 6 with 3 decimals (asterisks when wider).
std::string neighbourline(int s) {
  char d[32];
  // 99.999 just fills the six columns; 100.000 needs seven and becomes asterisks.
  std::snprintf(d, sizeof d, "%6.3f", static_cast<double>(okoli.NeighDist(s)));
  std::string dist(d);
  if (dist.size() > 6) dist.assign(6, '*');
  std::string code(usedpart(okoli.NeighCode(s)));
  if (code.size() > NeighTextLen) code.resize(NeighTextLen);
  return tofield(tofield(okoli.NeighName(s), 8) + " | " + dist + " | " + code, 80);
}

}  // namespace

void selneighboratoms(std::string_view title, float dmax, const std::string& ref, std::string* names, int nmax,
                      int& n, int isw, int& ich) {
  // Set before the early return, so the caller gets an empty list there too.
  n = 0;
  distfromatom(ref, dmax, isw);
  int id = nextquestid();
  if (id == 0) {
    ich = 1;
    return;
  }
  // One row per neighbour plus a last row for the two buttons; an empty list leaves the button row
  // alone.
  const int lines = okoli.NNeigh;
  fequestcreate(id, -1.f, -1.f, 180.f, 0, lines + 1, title, 0, colors.ColorLightGray, 0, 0);
  fequestbuttonmake(id, 40.f, lines + 1, 40.f, defsize.ButYd, "%Refresh");
  const int refresh = but.ButtonLastMade;
  fequestbuttonopen(refresh, 1);
  fequestbuttonmake(id, 100.f, lines + 1, 40.f, defsize.ButYd, "%Select all");
  const int all = but.ButtonLastMade;
  fequestbuttonopen(all, 1);
  for (int k = 1; k <= lines; ++k) {
    // The line numbers used for opening, switching and reading are taken to be k, so these lines
    // must be made in this order.
    fequestselwmake(id, 5.f, k, neighbourline(okoli.NeighOrder(k)), 170.f, defsize.SelwYd, 0, 0);
    fequestselwopen(k, false);
  }

  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventButton && (event.CheckNumber == all || event.CheckNumber == refresh)) {
      for (int k = 1; k <= lines; ++k) {
        if (event.CheckNumber == all)
          fequestselwon(k);
        else
          fequestselwoff(k);
      }
      fequestbuttonoff(event.CheckNumber);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    // Selections are read before the dialog is removed; rising k keeps the nearest first when nmax
    // cuts the list.
    for (int k = 1; k <= lines && n < nmax; ++k) {
      if (!selwlogicquest(k)) continue;
      const int s = okoli.NeighOrder(k);
      std::string name(usedpart(okoli.NeighName(s)));
      const std::string_view symm = usedpart(okoli.NeighSymm(s));
      // Name C1 with symmetry part s2t1,0,0 gives C1#s2t1,0,0; an empty part leaves the plain
      // name.
      if (!symm.empty()) name += "#" + std::string(symm);
      names[n++] = name;
    }
  }
  fequestremove(id);
}

}  // namespace vorn
