/*
 * Maps a menu line to the slot of the component that does the work; numbers without a branch do
 * nothing.
 */
#include "main/specialities.h"

#include "main/componentslots.h"
#include "toolkit/output/listing.h"

namespace vorn {

void specialities(int subline) {
  if (subline == 1) {
    rewritetitle("KUMA");
    runslot(componentslots.kuma, "kuma");
  } else if (subline == 2) {
    runslot(componentslots.drbruker, "drbruker");
  } else if (subline == 3) {
    rewritetitle("CAD4");
    runslot(componentslots.cad4, "cad4");
  } else if (subline == 4) {
    rewritetitle("Simulace");
    runslot(componentslots.latticeview, 1, "latticeview");
  } else if (subline == 5) {
    runslot(componentslots.bondvalbatch, "bondvalbatch");
  } else if (subline == 6) {
    runslot(componentslots.drtestdiffractometer, "drtestdiffractometer");
  } else if (subline == 8) {
    runslot(componentslots.drkumaindex, 0, "drkumaindex");
  } else if (subline == 9) {
    runslot(componentslots.refsummary, "refsummary");
  } else if (subline == 10) {
    runslot(componentslots.updateciffile, "updateciffile");
  }
}

}  // namespace vorn
