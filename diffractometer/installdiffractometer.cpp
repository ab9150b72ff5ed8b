/*
 * Stores the tools' entry functions in the shared componentslots, so that a tool can be started
 * through its slot. No tool runs here, and the slots must be filled before they are used.
 */
#include "diffractometer/installdiffractometer.h"

#include "diffractometer/cad4.h"
#include "diffractometer/drbruker.h"
#include "diffractometer/drkumaindex.h"
#include "diffractometer/drtestdiffractometer.h"
#include "diffractometer/kuma.h"
#include "diffractometer/latticeview.h"
#include "diffractometer/simulace.h"
#include "main/componentslots.h"

namespace vorn {

void installdiffractometer() {
  componentslots.drkumaindex = drkumaindex;
  componentslots.kuma = kuma;
  componentslots.drbruker = drbruker;
  componentslots.cad4 = cad4;
  componentslots.drtestdiffractometer = drtestdiffractometer;
  componentslots.simulace = simulace;
  componentslots.latticeview = latticeview;
}

}  // namespace vorn
