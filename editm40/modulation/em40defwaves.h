// The set of modulation waves of the current phase: the dialog and its completion under the
// superspace symmetry.
#pragma once

namespace vorn {

// The dialog "Modulation waves"; ich 0 after Ok, otherwise the set as it was when it opened.
void em40defwaves(int& ich);
// Adds the images of the defined waves under the operators of the current phase. False after
// the overflow of the 32 waves (reported), the set then as before.
bool em40completewaves();
// Number of defined waves of the current phase: those before the first zero wave.
int em40definedwaves();

}  // namespace vorn
