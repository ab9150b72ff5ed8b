#include "files/resetstructureblocks.h"

#include "crystal/atomy.h"
#include "crystal/cabs.h"
#include "crystal/cm4.h"
#include "crystal/commen.h"
#include "crystal/comp.h"
#include "crystal/const.h"
#include "crystal/keys.h"
#include "crystal/molecp.h"
#include "crystal/ortho.h"
#include "crystal/scal.h"
#include "crystal/twin.h"
#include "crystal/waves.h"
#include "files/label.h"
#include "files/meze.h"
#include "files/pwdc.h"
#include "platform/baskeys.h"
#include "platform/file.h"
#include "platform/metrics.h"
#include "platform/modul.h"
#include "platform/symm.h"
#include "platform/title.h"
#include "platform/units.h"

namespace vorn {

void resetstructureblocks() {
  resetunits();
  resetbaskeys();
  resetfile();
  resettitle();
  resetmetrics();
  resetmodul();
  resetsymm();
  resetcomp();
  resetcommen();
  resetatomy();
  resetcabs();
  resettwin();
  resetscal();
  resetwaves();
  resetcm4();
  resetmolecp();
  resetkeys();
  resetortho();
  resetmeze();
  resetpwdc();
  resetformc();
  resetlabel();
}

}  // namespace vorn
