#include "contour/installcontour.h"

#include "contour/conprelim.h"
#include "contour/conrightbuttons.h"
#include "contour/contour.h"
#include "contour/conwritekeys.h"
#include "contour/em40newhlocate.h"
#include "contour/tpcriticalpoints.h"
#include "contour/tpintegration.h"
#include "crystal/trortho.h"
#include "editm40/em40newath.h"
#include "files/writekeys.h"
#include "main/componentslots.h"
#include "platform/fieldtext.h"
#include "platform/modul.h"
#include "platform/units.h"
#include "platform/wholefiles.h"

namespace vorn {

void contour() {
  conprelim();
  const int failed = units.ErrFlag;
  if (failed == 0) {
    conrightbuttons();
    if (modul.NDim > 3) trortho(1);
  }
  if (zmcmltscaled()) zmcmlt(1);
  mapy.CurSection = 0;
  deletefile(usedpart(mapy.PictureFile));
  // A failed start stays failed; the viewer's own errors were reported where they arose.
  units.ErrFlag = failed;
}

void installcontour() {
  componentslots.contour = contour;
  componentslots.tpcriticalpoints = tpcriticalpoints;
  componentslots.tpintegration = tpintegration;
  writekeyscalls.contoursave = conwritekeyssave;
  newhhooks.locate = em40newhlocate;
  newhhooks.cleanup = em40newhcleanup;
}

}  // namespace vorn
