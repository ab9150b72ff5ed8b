// Start of a pass: the progress window, the crenel orthogonalisation, the integration tables
// of modulated atoms and the reset of the normal equations, the R sums and the pass counters.
#include <cmath>
#include <string>

#include "crystal/model/ortho.h"
#include "crystal/modulation/trortho.h"
#include "files/commands/keywordtables.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/strings/records.h"
#include "refine/sf/calcm2.h"
#include "refine/sf/calcplain.h"
#include "refine/commands/nactirefine.h"
#include "refine/pass/normalmatrix.h"
#include "refine/refine.h"
#include "refine/pass/refloop.h"
#include "refine/pass/rfact.h"
#include "refine/sf/sfcalc.h"
#include "toolkit/messages/feflowchart.h"

namespace vorn {

// An error from calcm2 returns before the resets, leaving the sums and counters of the previous
// pass in place, so callers must check units.ErrFlag before accumulating.
void refloopnuluj(int& nprev) {
  sfpassrenew();
  std::string counts;
  recwrite("(i5,'/',i5)", {klicer.ICycle, cmdref.IntValue(RefCycles)}, counts);
  std::string text = "Refining procedure - cycle ";
  // The fixed-width fields are padded with blanks; dropping them turns cycle 3 of 10 into "3/10".
  for (char c : counts)
    if (c != ' ') text += c;
  // Only the first try of cycle 0 opens the window; later passes reuse it under a new title, and a
  // zero ProgressMark keeps them from touching it.
  if (klicer.ICycle == 0 && npcom.RepeatCycle == 0) {
    const bool simul = cmdref.IntValue(RefSimul) != 0;
    const float y = simul ? -1.f : 20.f;
    if (simul) text = "Structure factor calculation";
    if (cmdref.IntValue(RefDerTest) == 0) {
      // A step is 0.5 % of the expected count but at least 10: 10000 gives 50, while 1000 would
      // give 5 and is raised to 10.
      const int nstep = std::max(static_cast<int>(std::lround(0.005 * nprev)), 10);
      feflowchartopen(-1.f, y, nstep, nprev, text, simul ? "" : "%End",
                      simul ? "" : "%Parameters");
      klicer.ProgressMark = feflowchartquest();  // 0 without graphics
    } else {
      klicer.ProgressMark = 0;
    }
  } else if (klicer.ProgressMark != 0) {
    feflowchartreopen(text);
  }
  if (ortho.NOrtho > 0) trortho(0);
  if (modul.NDim > 3 && cmdref.IntValue(RefMethod) != 0) {
    int ia = 0, isw = 0, mode = -1;
    calcm2(ia, isw, mode);
    if (units.ErrFlag != 0) return;
  }
  npcom.NSkipBad = 0;
  // The normal equations are cleared for the current number of parameters, so NPar must be final
  // before this call.
  normeqreset(npcom.NPar);
  rfactclearpass();
  refl.ac = refl.bc = 0.f;
  npcom.NRefRead = 0;
  npcom.NUsed = 0;
}


}  // namespace vorn
