// One "keep" line and the edit slot 1 of the keep table: the parser and checks of the
// editors, the composition from the open keep dialog (or the hydrogen placement's dialog),
// and the relabelling of the dialog's selection button.
#pragma once
#include <string>

namespace vorn {

// Dialog-local numbers of the items of the keep dialog in use (0: the dialog has no such item).
struct Keepquest {
  int KeepEdwList = 0;        // "%List of atoms" (geom)
  int KeepEdwCentral = 0;     // "Ce%ntral" (central or reference atom)
  int KeepEdwDist = 0;        // "%H dist."
  int KeepEudNeigh = 0;       // "Nei%ghbor(s)", without the anchor
  int KeepEdwNeighFirst = 0;  // the five neighbour fields
  int KeepEdwNeighLast = 0;
  int KeepEdwHFirst = 0;  // the five hydrogen (riding atom) fields
  int KeepEdwHLast = 0;
  int KeepEdwAnchor = 0;   // "Anch%or"
  int KeepEdwTors = 0;     // "Tors%.angle"
  int KeepCrwAnchor = 0;   // "U%se anchor atom =>"
  int KeepButtSelect = 0;  // the selection button
  int KeepSelectWhat = 0;  // 0 nothing, 1 central, 2 neighbours, 3 hydrogens, 4 anchor
  int KeepEudH = 0;        // "%Hydrogen(s)" (riding atoms, ADP)
  int KeepEdwExt = 0;      // "E%xtension" (ADP factor)
};
extern Keepquest keepquest;
void resetkeepquest();

// Parses command into slot 1 and checks it against the model; ich 0 accepted, 1 after an
// error box.
void refkeepreadcommand(const std::string& command, int& ich);
// Composes slot 1 and the open dialog's fields into command; ich 1 when nothing was composed
// (command unchanged).
void refkeepwritecommand(std::string& command, int& ich);
// The same for the structure editor: the first atom from KeepAtName(1) and, for ADP, the
// factor and the number of riding atoms from KeepDist(1) and KeepNH(1).
void em40keepwritecommand(std::string& command, int& ich);
// Check procedure of the keep dialogs' event loop: the selection button follows the field
// with the focus.
void refkeepupdatequest();

}  // namespace vorn
