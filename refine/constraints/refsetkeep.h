// The "keep" commands on the model after it has changed (refsetkeep) and on the derivatives
// of one observation (refdsetkeep).
#pragma once

namespace vorn {

// The hydrogen placement of the structure editor, filled by its install routine.
struct KeepHooks {
  void (*em40setnewh)(int ich) = nullptr;
};
extern KeepHooks keephooks;

// Hydro commands: the keys of the hydrogens' coordinates and positional waves -1, the
// hydrogens placed anew; ADP riding commands: the hydrogens' ADP from the central atom,
// their keys 0. The current phase is the same after the call.
void refsetkeep();
// The derivatives of riding hydrogens' ADP added to those of their central atoms.
void refdsetkeep();

}  // namespace vorn
