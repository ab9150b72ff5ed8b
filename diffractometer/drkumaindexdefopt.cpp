/*
 * Asks for the settings of the triplet search and for the tolerance of the indexing test. The
 * first dialog shows one of two lower limits, depending on the chosen mode, next to an upper
 * volume limit that is always open. Both dialogs work on the caller's variables through references
 * and write to them only after Ok, so Esc needs no restoring.
 */
#include "diffractometer/drkumaindexdefopt.h"

#include <algorithm>
#include <string>

#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

namespace {

// The number of the field made last; it has to be fetched before the next field is made, as the
// later calls address the field by it.
int lastedw() { return edw.EdwLastMade; }
int lastcrw() { return cross.CrwLastMade; }

}  // namespace

void drkumaindexdefopt(int& mode, float& volmin, float& volmax, float& angvolmin, int& ich) {
  const std::string r1 = "prefer %larger volume", r2 = "prefer %angles closer 90 deg";
  const std::string e1 = "AngVolume(%min)", e2 = "Volume(mi%n)", e3 = "Volume(ma%x)";
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 210.f, 0, 3, "Define parameters for indexation", 0, colors.ColorLightGray, 0, 0);
  const float xt = 5.f + defsize.CrwXd + 5.f;
  fequestcrwmake(id, xt, 1, 5.f, 1, r1, "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  const int c1 = lastcrw();
  fequestcrwmake(id, xt, 2, 5.f, 2, r2, "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  const int c2 = lastcrw();
  const float xl = xt + std::max(fetxlengthunder(r1), fetxlengthunder(r2)) + 15.f;
  // The fields start after the longest label, so the three stand in one column.
  const float xe = xl + std::max({fetxlengthunder(e1), fetxlengthunder(e2), fetxlengthunder(e3)}) + 5.f;
  int f[3];
  const std::string* labels[3] = {&e1, &e2, &e3};
  for (int l = 0; l < 3; l++) {
    fequestedwmake(id, xl, l + 1, xe, l + 1, *labels[l], "L", 40.f, defsize.EdwYd, 0);
    f[l] = lastedw();
  }
  // Any mode other than 1 is shown as the second choice, and Ok then returns it as 2.
  const bool one = mode == 1;
  fequestcrwopen(c1, one);
  fequestcrwopen(c2, !one);
  // Swaps the two lower limits. The field is opened with the caller's value, which is unchanged
  // until Ok, so a number typed before switching away and back is replaced by the starting one.
  auto show = [&](bool larger) {
    if (larger) {
      fequestedwclose(f[1]);
      fequestrealedwopen(f[0], angvolmin, false, false);
    } else {
      fequestedwclose(f[0]);
      fequestrealedwopen(f[1], volmin, false, false);
    }
  };
  show(one);
  fequestrealedwopen(f[2], volmax, false, false);
  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventCheckBox && (event.CheckNumber == c1 || event.CheckNumber == c2)) {
      show(event.CheckNumber == c1);
      eventdone();
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    // Reads the open lower limit alone: the closed field belongs to the other mode, whose value
    // must survive.
    if (crwlogicquest(c1)) {
      mode = 1;
      fequestrealfromedw(f[0], angvolmin);
    } else {
      mode = 2;
      fequestrealfromedw(f[1], volmin);
    }
    fequestrealfromedw(f[2], volmax);
  }
  fequestremove(id);
}

// Needs no event handling of its own, so the general loop runs the dialog, and events it does not
// handle itself go to the function given here.
void drkumaindexdelta(float& delta, int& ich) {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 100.f, 0, 1, "Define maximal difference", 0, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, 50.f, 1, "%Delta in degs", "L", 40.f, defsize.EdwYd, 0);
  const int e = lastedw();
  fequestrealedwopen(e, delta, false, false);
  ich = fequestloop(id, [](int, int) { nebylosetren(); });
  if (ich == 0) fequestrealfromedw(e, delta);
  fequestremove(id);
}

}  // namespace vorn
