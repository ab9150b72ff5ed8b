#include "diffractometer/installdiffractometer.h"

#include "diffractometer/drkumaindex.h"
#include "main/componentslots.h"

namespace vorn {

void installdiffractometer() { componentslots.drkumaindex = drkumaindex; }

}  // namespace vorn
