// The viewer's and the displacement map's entries in the main program's slots.
#include "main/componentslots.h"
#include "rivavo/rivavo.h"

namespace vorn {

void installrivavo() {
  componentslots.rivavo = rivavo;
  componentslots.graphmapa = graphmapa;
}

}  // namespace vorn
