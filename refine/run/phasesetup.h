// The set-up of one phase for a refinement run (the phase current): the structure-factor
// method and integration grid of a modulated phase with its wave and orthogonal-function
// lists, F(000), and the method and molecule point-group lines.
#pragma once

namespace vorn {

// Modulated phase: method, grids, Bessel accuracies, the lists and the supercell check.
// ErrFlag 1 after a reported error.
void refmodulationsetup();
// F(000) of the current phase into refl.f000 with its listing line; ErrFlag 1 for an atom
// whose type has no form factor.
void reff000();
// The F(000) sum of the current phase's atoms, without the listing (-1 for an undefined type).
float f000sum();
// The method lines of a modulated phase (comsym with listing for a commensurate one).
void refmethodlines();
// The local point groups of the phase's molecules with their extra operators.
void refmolpointgroups();

}  // namespace vorn
