// The dialog of the "keep" commands of the refine block: the command list above a form for one
// command that works on edit slot 1 of the keep table.
#pragma once
#include <string>
#include <vector>

namespace vorn {

struct Keepdialog {
  int KeepNNeighShown = 3;  // neighbours shown in "Nei%ghbor(s)", without the anchor
  int KeepTypeOld = 0;      // the code at the previous event, 0 after a full reset
  int KeepNHOld = 0, KeepNNeighOld = 0;
  std::vector<std::string> KeepAtList;  // the atoms of the current phase, 8 characters
  std::vector<int> KeepAtSlot;          // their atom slots
  int KeepIsw = 1;                      // composite part of the atom last identified
  int KeepCrwType[3] = {};              // hydro, geom, ADP
  int KeepCrwKind[3][3] = {};           // the kinds of each type, 0 where a type has fewer
  bool KeepLabelShown = false;          // the label "Hydrogen(s)"
  int KeepId = 0;
  int KeepLine = 0;  // the line after which the form begins
};
extern Keepdialog keepdialog;
void resetkeepdialog();

void refkeep();
// The counts of edit slot 1 (neighbours shown, hydrogens, KeepNMax, the anchor) that its code
// brings when it was from before (0: not known), and KeepNNeigh from them.
void refkeepcounts(int from);

}  // namespace vorn
