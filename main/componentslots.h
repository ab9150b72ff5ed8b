// Entries of the components built after the main program. Each component fills its slot at
// start-up; an empty slot answers with the Error "... is not built yet".
#pragma once

namespace vorn {

struct ComponentSlots {
  void (*fourier)() = nullptr;
};
extern ComponentSlots componentslots;
void resetcomponentslots();

// Run -> Fourier, and the refinement's call of the Fourier component.
void runfourier();

}  // namespace vorn
