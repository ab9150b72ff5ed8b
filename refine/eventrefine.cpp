/*
 * Handles a user request made while a refinement runs: 1 ends it, 2 opens a dialog for damping and
 * cycle count, 3 cancels it. Ending and cancelling ask for confirmation first and then set
 * stopflag. Only a confirmed cancel returns 1.
 */
#include "refine/eventrefine.h"

#include <algorithm>

#include "files/keywordtables.h"
#include "platform/colors.h"
#include "platform/defsize.h"
#include "platform/edw.h"
#include "platform/event.h"
#include "platform/fileunits.h"
#include "platform/wholefiles.h"
#include "refine/nactirefine.h"
#include "refine/refine.h"
#include "refine/rfact.h"
#include "toolkit/fequest.h"
#include "toolkit/fequestedw.h"
#include "toolkit/fequestevent.h"
#include "toolkit/feyesno.h"

namespace vorn {

namespace {

void changeparameters() {
  // Both are references into the command values, so assigning to them changes the running
  // refinement's settings directly.
  int& cycles = cmdref.IntValue(RefCycles);
  float& damp = cmdref.RealValue(RefDamp);
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 120.f, 2, 0, "Change parameters if necessary", 0, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, 75.f, 1, "%Damping factor", "L", 40.f, defsize.EdwYd, 0);
  const int edamp = edw.EdwLastMade;
  fequestrealedwopen(edamp, damp, false, false);
  fequesteudmake(id, 5.f, 2, 83.f, 2, "%Number of cycles", "L", 24.f, defsize.EdwYd, 0);
  const int ecycles = edw.EdwLastMade;
  fequestintedwopen(ecycles, cycles, false);
  // Once LastCycle is set, the number of cycles can no longer be raised.
  const int upper = klicer.LastCycle != 0 ? cycles : 9999;
  // With ICycle 3 and 10 cycles the lower limit is 4, so the count cannot fall below the next
  // cycle.
  fequesteudopen(ecycles, std::min(klicer.ICycle + 1, cycles), upper, 1, 0.f, 0.f, 0.f);
  int ich = 0;
  for (;;) {
    int q = id;
    fequestevent(q, 0, ich);
    if (event.CheckType == 0) break;
    nebylosetren();
  }
  if (ich == 0) {
    float d = damp;
    fequestrealfromedw(edamp, d);
    d = std::clamp(d, 0.f, 1.f);
    // DampCurrent follows only a real change, so confirming the dialog untouched leaves it alone.
    if (d != damp) {
      damp = d;
      rfact.DampCurrent = d;
    }
    int n = cycles;
    fequestintfromedw(ecycles, n);
    if (n != cycles) cycles = n;
  }
  fequestremove(id);
}

}  // namespace

int eventrefine(int& ev, int& stopflag) {
  if (ev == 1) {
    if (feyesno(-1.f, -1.f, "Do you really want to end the refinement?", 0)) {
      // With ICycle 3 the cycle count becomes 4.
      if (klicer.LastCycle == 0) cmdref.IntValue(RefCycles) = klicer.ICycle + 1;
      stopflag = 1;
    }
    return 0;
  }
  if (ev == 3) {
    if (!feyesno(-1.f, -1.f, "Do you really want to cancel the refinement?", 0)) return 0;
    unitclose(80);
    deletefile(structurebase() + ".m80");
    stopflag = 1;
    return 1;
  }
  if (ev == 2) changeparameters();
  return 0;
}

}  // namespace vorn
