#include "diffractometer/installdiffractometer.h"

#include "diffractometer/drkumaindex.h"
#include "diffractometer/kuma.h"
#include "main/componentslots.h"

namespace vorn {

void installdiffractometer() {
  componentslots.drkumaindex = drkumaindex;
  componentslots.kuma = kuma;
}

}  // namespace vorn
