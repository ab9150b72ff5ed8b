/*
 * Lets the user narrow the peaks by sin(theta)/lambda and by strength before they are taken. One
 * dialog serves two cases: for sources 1 and 2 the second pair of fields limits the plain
 * intensity, otherwise I/sig(I), with two radio buttons below for indexing or export. The fields
 * open with the caller's values and are read back together after Ok.
 */
#include "diffractometer/drkumaindexlimits.h"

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
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {

int lastedw() { return edw.EdwLastMade; }
int lastcrw() { return cross.CrwLastMade; }

// An edit field 35 wide after its label at x on line.
int field(int id, float x, int line, const std::string& label) {
  fequestedwmake(id, x, line, x + fetxlengthunder(label) + 5.f, line, label, "L", 35.f, defsize.EdwYd, 0);
  return lastedw();
}

}  // namespace

void drkumaindexlimits(int source, float& sinthlmin, float& sinthlmax, float& low, float& high, bool& makeindexing,
                       int& ich) {
  const bool kuma = source == 1 || source == 2;
  int id = nextquestid();
  // Two lines hold the limits; the other case adds a separating line and the line of radio
  // buttons.
  fequestcreate(id, -1.f, -1.f, 220.f, 0, kuma ? 2 : 4, "Define subset of reflections to be used resp. exported", 0,
                colors.ColorLightGray, 0, 0);
  const int smin = field(id, 5.f, 1, "Mi%n(sin(th)/lam)");
  const int smax = field(id, 105.f, 1, "Ma%x(sin(th)/lam)");
  const int lmin = field(id, 5.f, 2, kuma ? "Im%in" : "M%in(I/sig(I))");
  const int lmax = field(id, 105.f, 2, kuma ? "Im%ax" : "M%ax(I/sig(I))");
  // Stays 0 for sources 1 and 2, where no button is made; the test before reading it back keeps
  // that number from being used.
  int index = 0;
  if (!kuma) {
    fequestlinemake(id, 3);
    const std::string l1 = "Make %indexing", l2 = "%Export reflection to KUMA tab file";
    fequestcrwmake(id, 5.f, 4, 5.f + fetxlengthunder(l1) + 3.f, 4, l1, "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    index = lastcrw();
    fequestcrwmake(id, 85.f, 4, 85.f + fetxlengthunder(l2) + 3.f, 4, l2, "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
    // Indexing is the choice at the start, whatever makeindexing held on entry.
    fequestcrwopen(index, true);
    fequestcrwopen(lastcrw(), false);
  }
  fequestrealedwopen(smin, sinthlmin, false, false);
  fequestrealedwopen(smax, sinthlmax, false, false);
  fequestrealedwopen(lmin, low, false, false);
  fequestrealedwopen(lmax, high, false, false);
  int flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    eventdone();  // its own check points (the radio buttons) need nothing
  }
  if (ich == 0) {
    fequestrealfromedw(smin, sinthlmin);
    fequestrealfromedw(smax, sinthlmax);
    fequestrealfromedw(lmin, low);
    fequestrealfromedw(lmax, high);
    // One button tells the whole choice, as the two belong to one group: if indexing is off,
    // export is on.
    if (!kuma) makeindexing = crwlogicquest(index);
  }
  fequestremove(id);
}

}  // namespace vorn
