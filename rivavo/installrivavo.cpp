// The viewer's and the displacement map's entries in the main program's slots.
#include "contour/viewer/pcurves.h"
#include "main/componentslots.h"
#include "rivavo/rivavo.h"

namespace vorn {

void installrivavo() {
  componentslots.rivavo = rivavo;
  componentslots.graphmapa = graphmapa;
  pcurveshooks.grtsettr = grtsettr;
}

}  // namespace vorn
