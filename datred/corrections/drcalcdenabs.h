// The formula mass, density and linear absorption coefficient of the current phase from its
// formula, Z and the tabulated atomic weights and cross sections.
#pragma once

namespace vorn {

// mass (atomic mass units), density (g/cm**3) and mi of m94info (1/mm); XsecTab filled, and
// the user cross sections (AtAbs of m94info) set to the tabulated ones unless given by the
// user. ierr 1 when an atom type has no weight or cross section (mi then a partial sum).
void drcalcdenabs(float& mass, float& density, int& ierr);

}  // namespace vorn
