// Static multipole density of one atom image of the model-map list at a point, and the
// radial tables of the free atoms that it reads.
#pragma once

namespace vorn {

// Core and valence tables (value, first and second radial derivatives; 4 pi rho of one
// electron at r = (i - 1)/30 A) of every atom type of the current phase, by the source of
// each shell: populations of Slater wave functions, the form factor (its transform, the
// derivative tables from the same transform), or one Slater function.
void consetlocdensity();

// mode 0 prepares item of pdf; mode 1 evaluates it at distance r (A) along the Cartesian
// vector from the atom to the point left in scr.ScrPoint. By zaklc.DensityKind: 0 total,
// 1 valence, 2 deformation density, 3 and 4 minus the Laplacian of the total and valence
// density into val(1); 5 and 6 the gradient of the total density into val(1..3). ierr is 0.
void condensity(float r, int item, int mode, float* val, int& ierr);

}  // namespace vorn
