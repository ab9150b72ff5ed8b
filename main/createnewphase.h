// Phases of a structure: a new phase, the deletion of a phase chosen from a menu, and the
// deletion of a given phase.
#pragma once

namespace vorn {

// Adds a phase (fraction 0.01, the others times 0.99) and opens the basic-data editor on it.
// A sixth phase is refused with an Error, nothing changed.
void createnewphase();
// Asks for a phase and, after the question, deletes it.
void deletephase();
// Deletes phase iphase with its atoms, molecules and per-phase data; writes .m50 and .m40.
void deletephasebatch(int iphase);

}  // namespace vorn
