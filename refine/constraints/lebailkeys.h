// The keys of the atoms and molecules and the model's scale in a Le Bail run: it refines none
// of them, yet .m40 keeps them as the run found them.
#pragma once

namespace vorn {

// At the start of a run: the keys of the atoms and molecules held (nothing held unless the
// run is a Le Bail refinement of powder data).
void lebailkeyshold();

// The keys of the atoms and molecules cleared for a Le Bail run (nothing else otherwise).
void lebailkeysclear();

// The model's scale and the Le Bail scale change places (a Le Bail cycle refines its own scale
// in the model's slot).
void lebailscaleswap();

// .m40 written (iom40(1, 0)); in a Le Bail run with the keys held at its start, cleared again
// after the write, and with the model's scale while the Le Bail scale stands in its slot.
void lebailwritem40();

}  // namespace vorn
