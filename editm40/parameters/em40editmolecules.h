// The dialog "Molecule edit": one position of one molecule at a time, its name, reference
// point, point group, local systems, basic parameters with keys, TLS and modulation.
#pragma once

namespace vorn {

// ich 0 after Ok, 1 after Esc; the model is edited in place in both cases.
void em40editmolecules(int& ich);

}  // namespace vorn
