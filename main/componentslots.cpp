#include "main/componentslots.h"

#include "main/standins.h"

namespace vorn {

ComponentSlots componentslots;

void resetcomponentslots() { componentslots = ComponentSlots(); }

void runfourier() {
  if (componentslots.fourier != nullptr)
    componentslots.fourier();
  else
    notbuilt("fourier");
}

}  // namespace vorn
