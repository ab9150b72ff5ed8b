/*
 * Answers a button pressed in the progress window of a refinement pass. Ending and cancelling
 * first ask for confirmation and then set stopflag, but only a cancel returns 1. The parameter
 * button opens a dialog whose accepted values go straight into the command values of cmdref. A
 * refused confirmation changes nothing and returns 0.
 */
#include "refine/pass/eventrefine.h"

#include <algorithm>

#include "files/commands/keywordtables.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/files/wholefiles.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/pass/rfact.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

void changeparameters() {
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
  const int upper = klicer.LastCycle != 0 ? cycles : 9999;
  // The count cannot be set below ICycle + 1. With ICycle 3 and 10 cycles the range is 4 to 9999,
  // or 4 to 10 once LastCycle is set. The min keeps the lower bound from passing the present
  // count.
  fequesteudopen(ecycles, std::min(klicer.ICycle + 1, cycles), upper, 1, 0.f, 0.f, 0.f);
  int ich = 0;
  for (;;) {
    int q = id;
    fequestevent(q, 0, ich);
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  if (ich == 0) {
    float d = damp;
    fequestrealfromedw(edamp, d);
    d = std::clamp(d, 0.f, 1.f);
    if (d != damp) {
      damp = d;
      // damp refers to the command value, so the factor in use has to be changed as well.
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
