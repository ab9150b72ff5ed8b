// Orientation angles of a molecular position from its rotation matrix.
#pragma once

namespace vorn {

// r (3 x 3 by columns); axial 0: Eulerian R = Rz(phi) Rx(chi) Rz(psi), otherwise axial
// R = Rz(phi) Ry(chi) Rx(psi). angles = phi, chi, psi in degrees; an improper matrix gives the
// angles of its proper part.
void em40getangles(const float* r, int axial, float* angles);

}  // namespace vorn
