// Molecule records of the structure-parameter file: for each molecule of the current phase its
// header, its model atoms, and per position the position lines, TLS, waves and phason; then
// the point-group images of the model atoms and the matrices of the molecule. The standard
// uncertainties of the same quantities in their own section. Both work at the current
// position of the unit M40Unit.
#pragma once

namespace vorn {

// klic 0 reads, any other value writes; tisk 1 echoes the records read to the listing and
// copies error boxes to it. Position keys run on from molecp.MolKeyNext and atom slots from
// molecp.MolSlotLast; both start afresh in the first phase. ErrFlag 1 for a record that
// cannot be read or written or a local system of the molecule, 2 for the slot limit, an
// unknown atom or point group and a local system of a position.
void iomol(int klic, int tisk);

// Standard uncertainties of the molecules of the current phase; 1 when a record cannot be
// read or written. The images take the s.u. of their model atoms through the operators.
int iomols(int klic);

}  // namespace vorn
