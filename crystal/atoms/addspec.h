// Operations on the atom list that the site-symmetry code needs: splitting wide sawtooth
// atoms, moving a run of atoms and copying one atom record.
#pragma once

namespace vorn {

// Every atom whose sawtooth is wider than one period gets a copy "name'" right after it
// (ModFun of kind 2 = -1); then specat runs. A full list (500 atoms) is an error: message,
// ErrFlag 1, the list unchanged.
void addspec();
// Atoms first..last to slots target..target + last - first, in the order that overwrites
// nothing before it is copied; the source slots are not cleared.
void atsun(int first, int last, int target);
// The record of atom i onto slot j.
void atcopy(int i, int j);

}  // namespace vorn
