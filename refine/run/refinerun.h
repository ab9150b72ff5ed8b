// The refinement driver: the run from its preparation through the cycles, with the
// acceptance test and step back of the damping modes, to the overviews and result files.
#pragma once
#include <string>

namespace vorn {

// mode 0 the whole run, 1 the preparation only.
void refine(int& mode);
// Puts the driver into the main program's component slot.
void installrefine();

// A pass of weighted R factor rwcur against the last accepted rlast ("toldynam" in per cent).
bool refaccept(float rwcur, float rlast, float toldynam);
// Records 1 to 7 of the summary fragment for the current phase (1 to 3 for a powder run).
void refsummaryhead(int unit);
// The F(000) records of .m80, one per phase.
void refm80head();

// The saved normal equations read back for a step back: the shift and s.u. vectors of the
// damping mode, or the packed matrix and the right-hand side of the Marquardt mode.
struct SavedEquations {
  std::string record;  // the record of base.l75 as bytes
};
extern SavedEquations savedequations;

}  // namespace vorn
