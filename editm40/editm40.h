// The structure-parameter editor's shared blocks, and the services that the lower folders
// call through slots.
#pragma once
#include <string>

#include "crystal/params.h"

namespace vorn {

// Block `zakl`: the state that the editor's commands share.
struct Zakl {
  int NUndo = 0;  // recorded steps of this run; 0: the model is the one read at the start
  std::string StartCopy;  // copy of .m40 as the run found it; empty outside a run
  // Names of the molecule positions of the current phase (12 characters), made by setmolname.
  int NMolPosName = 0;
  Arr1<std::string, MaxMolPos> MolPosName;
  // Result of the group selection: slots 1..500 the atomic part, 501..1000 the molecular one.
  Arr1<bool, MaxAtom> AtomSelected;
  // Model atoms of the molecules in molecule order, for the molecular selection.
  int NMolAtList = 0;
  Arr1<std::string, MaxAtAll> MolAtName;  // 8 characters
  Arr1<int, MaxAtAll> MolAtType;
  Arr1<bool, MaxAtAll> MolAtFlag;
  Arr1<int, MaxAtAll> MolAtSlot;
  int HydrogenType = 0;  // atom type given to the hydrogens that the editor places
};
extern Zakl zakl;
void resetzakl();

// Block `em40c`: item numbers of the atom editor's dialog that the atom update reads back.
struct Em40c {
  int EudMultOrder = 0;  // multipole order window (shows the level - 2)
  int EudWaves = 0;      // first of the wave-count windows, one per offered kind
  int CrwCrenel = 0;
  int CrwSawTooth = 0;
};
extern Em40c em40c;
void resetem40c();

// Run -> EditM40: the menu of the structure editor's commands with its undo steps; .m40 is
// written once at the end, when the user keeps the changes.
void editm40();

// Fills the slots at start-up.
void installem40services();

}  // namespace vorn
