// Derivatives of one observation carried through the constraints of the model, in place in
// the derivative vector derivs.DA (one real per global parameter index).
#pragma once

namespace vorn {

// All constraint steps in their fixed order, each only when its constraints exist.
void dsetall();
// Whether dsetall leaves every derivative as it is (no constraint to carry them through).
bool dsetallidle();
// The constraint equations: kind 1 those with EqOrthoFlag 1, kind 0 those with flag 0, both
// without equations on powder parameters; kind 2 all of them.
void dsete(int kind);
// Harmonic-wave derivatives of atoms with orthogonalised functions to their orthogonalised
// parameters (the model in its harmonic form, as during a pass).
void dsetor();
// Derivatives of the generated copies of a commensurate supercell onto their parent atoms.
void dsetgc();

}  // namespace vorn
