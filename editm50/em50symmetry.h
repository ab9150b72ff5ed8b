// The "Symmetry" page of the basic-data editor: the group symbol with its origin shift and the
// list of operators with the lattice letter and the inversion switch, kept in step.
#pragma once

namespace vorn {

// Builds the page in dialog slot id and remembers the group symbol as the one last parsed.
void em50symmetrymake(int id);
// Brings the fields in line with the model.
void em50symmetryrefresh();
// Acts on the check point of the event record; may leave an edit event (focus) pending and
// sets ErrFlag when what was typed stands unaccepted.
void em50symmetrycheck();
// On leaving the page: closes the operator set and names its group, unless the operators came
// from the symbol.
void em50symmetrycomplete();

}  // namespace vorn
