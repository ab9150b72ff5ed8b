#include "diffractometer/installdiffractometer.h"

#include "diffractometer/drkumaindex.h"
#include "diffractometer/latticeview.h"
#include "diffractometer/simulace.h"
#include "main/componentslots.h"

namespace vorn {

void installdiffractometer() {
  componentslots.drkumaindex = drkumaindex;
  componentslots.simulace = simulace;
  componentslots.latticeview = latticeview;
}

}  // namespace vorn
