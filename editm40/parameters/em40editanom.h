// The dialog of f' and f'': whether the anomalous-scattering terms of the current phase's atom
// types are refined, their values and their refinement keys.
#pragma once

namespace vorn {

// ich 0 after Ok, 1 after Esc. Opened with refinement off, the types take the tabulated values
// and their keys are cleared at once; the check box changes the switch at once.
void em40editanom(int& ich);

}  // namespace vorn
