// Commands on a group of atoms chosen with defgroup: the multipole level, the order of the
// anharmonic tensors, the kind of the ADP parameters and the deletion of atoms.
#pragma once

namespace vorn {

// Each sets ich 0 when the model may have changed, non-zero when nothing was done.
void zmmultgroup(int& ich);
void zmanh(int& ich);
void zmtf(int& ich);
void zmdel(int& ich);

// Slot i is a selected atom of the atomic part (up to NAtIndAll) or of the molecular part.
bool validselected(int i);
// First slot of molecule m's atoms (its model atoms, then their point-group images).
int molfirstslot(int m);
// Molecule whose atoms hold slot i (from 501), 0 when none.
int molofslot(int i);
// Removes slot i from the atomic or the molecular part: the records and the key stretches
// behind close the gap and the counts of its part go down by one.
void removeatomslot(int i);

}  // namespace vorn
