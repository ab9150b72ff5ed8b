// The listing of a run's restraints (the user restraints of base.l95 as the check kept them)
// and of its keep commands.
#pragma once

namespace vorn {

// Distances, then angles, then torsion angles of the records of kind 1.
void listrestraints();
// The framed title and the keep commands grouped by type.
void listkeepcommands();

}  // namespace vorn
