// Checking, resolving, listing and applying the constraint equations of the store.
#pragma once

namespace vorn {

// Equations first..last: resolved into global indices, listed, their dependent keys switched
// off and their values set; a faulty one is marked rejected (EqNInd -1) with a warning.
// Lists induced equations when last > NEqUser.
void seteq(int first, int last);
// Arms the header of the induced equations again.
void resetseteq();

// Dependent values from the independent ones. kind 0 all, in the order of their dependency
// (induced, then user, where none depends on another), 1 equation ieq as induced, 2 as user.
// report 1 lists a changed initial value.
void apeq(int kind, int ieq, int report);

}  // namespace vorn
