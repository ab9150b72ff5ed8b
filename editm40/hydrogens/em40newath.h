// Adding riding hydrogen atoms to chosen parent atoms: the dialogs, the placement of one group
// and its two "keep" commands.
#pragma once
#include <string>

namespace vorn {

// Settings that outlive a call.
struct NewhRun {
  bool KeepSwitch = true;  // write the keep commands
  float AdpFactor = 1.2f;  // ADP of the hydrogens over that of the parent
  float MapAngle = 0.f;    // the torsion angle of the last map location
};
extern NewhRun newhrun;
void resetnewhrun();

// State of one call.
struct NewhCall {
  int Parent = 0;                  // slot of the current parent
  int BlockFirst = 0, BlockEnd = 0;  // slots of its block (composite part or molecule)
  int Molecule = 0;                // its molecule, 0 for the atomic part
  int NNeigh = 3;                  // neighbour count of the dialog
  int Applied = 0;                 // hydrogens applied so far
  bool Reused = false;             // a reused hydrogen had positive occupancy
  bool MapRun = false;             // the refinement for a map location has run
};
extern NewhCall newhcall;

// The map location of the per-atom dialog and the removal of its scratch copy, filled by the
// contour component's install routine. locate: angle the torsion taken (ich 0) or the one the
// group had (ich 1: cancelled or no map); the model and the keep records as before.
struct NewhHooks {
  void (*locate)(float& angle, int& ich) = nullptr;
  void (*cleanup)() = nullptr;
};
extern NewhHooks newhhooks;

// The command of the structure editor; ich 0 when it ran to its end (also with nothing
// selected), 1 when cancelled: then .m40, .m50 and the model are those before the call.
void em40newath(int& ich);

// The hydrogen type of the current phase: "h" (or "d" with neutrons), else the type of the
// smallest scattering at zero angle; 0 when there is none.
int em40hydrogentype();
// The block of parent slot p into newhcall.
void em40newhblock(int p);
// The hydrogens of keep slot 1 made or reused, placed on the parent newhcall.Parent and given
// their occupancy and ADP; formap: occupancy 0 (for a map location).
void em40newhapply(bool formap);
// The geometry and the ADP command of keep slot 1 composed (from the open per-atom dialog)
// and put into the keep list; ich 1 when a composition failed.
void em40newhkeepwrite(int& ich);
// command into the keep list file: replaces the first "keep"/"!keep" line of this type word
// and parent, else appends it after the leading lines.
void em40newhkeepline(const std::string& command, const std::string& typeword, const std::string& parent);

}  // namespace vorn
