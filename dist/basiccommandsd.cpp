/*
 * Shows a dialog filled from the distance keywords and the title, and on Ok writes its answers
 * back to them. The controls are made first and opened afterwards with their values, because later
 * calls address them by the numbers obtained when they were made. Two boxes steer other controls
 * while the dialog runs: one opens or closes the d(max) field, the other the full-coordination
 * box. The event loop deals with these two itself and passes other events on until the dialog
 * ends.
 */
#include "dist/basiccommandsd.h"

#include "dist/nactidist.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/title.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

// Numbers of the dialog's controls, as obtained on making them. For the two radio groups just the
// first number is kept and the others are reached by adding 1, 2 and so on, so the members of a
// group must be made one after another.
struct Items {
  int title = 0, dmin = 0, dmax = 0;                                 // edit windows
  int round = 0, angles = 0, fullcoor = 0, chem = 0, lst = 0, inc = 0;  // boxes, lst and inc the first
};

int box(int id, float xl, int linel, float xb, int lineb, const char* label, const char* just, int check,
        int group) {
  // Group 0 makes a check box, any other number a radio button of that group; the size follows
  // from this.
  const bool radio = group != 0;
  fequestcrwmake(id, xl, linel, xb, lineb, label, just, radio ? defsize.CrwXd : defsize.CheckXd,
                 radio ? defsize.CrwYd : defsize.CheckYd, check, group);
  return cross.CrwLastMade;
}

int field(int id, float xl, int line, float xe, const char* label, float w) {
  fequestedwmake(id, xl, line, xe, line, label, "L", w, defsize.EdwYd, 0);
  return edw.EdwLastMade;
}

bool closed(int crw) { return crwstatequest(crw) == 4; }

// The d(max) field follows the chemical-type box; calculated angles need the full coordination.
void refresh(const Items& it) {
  if (!crwlogicquest(it.chem) && edwstatequest(it.dmax) != 1)
    fequestrealedwopen(it.dmax, distreal(KeyDMax), false, false);
  if (crwlogicquest(it.angles)) {
    // With angles on, full coordination is forced to 1 and its box closed, so that it cannot be
    // cleared. Switching angles off reopens the box, still ticked.
    fequestcrwclose(it.fullcoor);
    distint(KeyFullCoor) = 1;
  } else if (closed(it.fullcoor)) {
    fequestcrwopen(it.fullcoor, distint(KeyFullCoor) == 1);
  }
}

void focus(int w) {
  event.EventType = kEventEditWindow;
  event.EventNumber = w;
  event.EventNumberAbs = edw.EdwFr + w - 1;
}

// The loop resumes without the handled event, which it would otherwise dispatch again.
void handled() { event.EventType = event.EventNumber = event.EventNumberAbs = 0; }

// Offset of the ticked button within its group, or 0, the first choice, when none is ticked.
int chosen(int first, int n) {
  for (int i = 0; i < n; ++i)
    if (crwlogicquest(first + i)) return i;
  return 0;
}

}  // namespace

void basiccommandsd() {
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 220.f, 0, 13, "Basic commands", 0, colors.ColorLightGray, 0, 0);
  Items it;
  it.title = field(id, 5.f, 1, 30.f, "%Title", 185.f);
  it.round = box(id, 5.f, 2, 100.f, 2, "%Round input coordinates", "L", 0, 0);
  it.angles = box(id, 145.f, 2, 207.f, 2, "%Calculate angles", "L", 1, 0);
  it.fullcoor = box(id, 5.f, 3, 100.f, 3, "List %full coordination", "L", 0, 0);
  it.dmin = field(id, 145.f, 4, 170.f, "d(mi%n)", 45.f);
  it.chem = box(id, 5.f, 5, 125.f, 5, "d(max) according to chemical t%ype", "L", 1, 0);
  it.dmax = field(id, 145.f, 5, 170.f, "d(ma%x)", 45.f);
  fequestlinemake(id, 6);
  fequestlabelmake(id, 110.f, 7, "Listing form", "C");
  const char* const forms[2] = {"With%out symmetry code", "Wit%h symmetry code"};
  const float xforms[2] = {55.f, 165.f};
  for (int i = 0; i < 2; ++i) {
    const int b = box(id, xforms[i], 8, xforms[i] - 4.f, 9, forms[i], "C", 0, 1);
    if (i == 0) it.lst = b;
  }
  fequestlinemake(id, 10);
  fequestlabelmake(id, 110.f, 11, "Include peaks from Fourier calculation", "C");
  const char* const peaks[4] = {"non%e", "m%axima", "m%inima", "%both"};
  const float xpeaks[4] = {27.5f, 82.5f, 137.5f, 192.5f};
  for (int i = 0; i < 4; ++i) {
    const int b = box(id, xpeaks[i], 12, xpeaks[i] - 4.f, 13, peaks[i], "C", 0, 2);
    if (i == 0) it.inc = b;
  }

  fequeststringedwopen(it.title, usedpart(title.BlockTitle));
  fequestcrwopen(it.round, distint(KeyRound) == 1);
  fequestcrwopen(it.angles, distint(KeyAngles) == 1);
  fequestcrwopen(it.fullcoor, distint(KeyFullCoor) == 1);
  fequestrealedwopen(it.dmin, distreal(KeyDMin), false, false);
  // A negative d(max) keyword stands for limits by chemical type, so its sign decides the box.
  fequestcrwopen(it.chem, distreal(KeyDMax) < 0.f);
  for (int i = 0; i < 2; ++i) fequestcrwopen(it.lst + i, i == distint(KeyLstType));
  for (int i = 0; i < 4; ++i) fequestcrwopen(it.inc + i, i == distint(KeyInclude));
  refresh(it);

  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventCheckBox && event.CheckNumber == it.chem) {
      if (crwlogicquest(it.chem)) {
        distreal(KeyDMax) = -1.f;
        fequestedwclose(it.dmax);
        handled();
      } else {
        // 2.5 replaces the -1 marker, so the field opens with a positive limit.
        distreal(KeyDMax) = 2.5f;
        fequestrealedwopen(it.dmax, 2.5f, false, false);
        focus(it.dmax);
      }
    } else if (event.CheckType == kEventCheckBox && event.CheckNumber == it.angles) {
      refresh(it);
      handled();
    } else {
      nebylosetren();
    }
  }
  if (ich == 0) {
    // A closed box is not read; its keyword keeps its value, such as the 1 that refresh stored for
    // full coordination.
    if (!closed(it.round)) distint(KeyRound) = crwlogicquest(it.round) ? 1 : 0;
    if (!closed(it.angles)) distint(KeyAngles) = crwlogicquest(it.angles) ? 1 : 0;
    if (!closed(it.fullcoor)) distint(KeyFullCoor) = crwlogicquest(it.fullcoor) ? 1 : 0;
    distint(KeyLstType) = chosen(it.lst, 2);
    distint(KeyInclude) = chosen(it.inc, 4);
    title.BlockTitle = tofield(edwstringquest(it.title), 80);
    fequestrealfromedw(it.dmin, distreal(KeyDMin));
    // With the box ticked d(max) must stay negative, and the field is closed, so it is not read.
    if (!crwlogicquest(it.chem)) fequestrealfromedw(it.dmax, distreal(KeyDMax));
  }
  fequestremove(id);
}

}  // namespace vorn
