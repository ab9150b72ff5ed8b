#include "contour/installcontour.h"

#include "contour/maps/conprelim.h"
#include "contour/viewer/conrightbuttons.h"
#include "contour/contour.h"
#include "contour/viewer/conwritekeys.h"
#include "contour/viewer/em40newhlocate.h"
#include "contour/topology/tpcriticalpoints.h"
#include "contour/topology/tpintegration.h"
#include "crystal/modulation/trortho.h"
#include "editm40/hydrogens/em40newath.h"
#include "files/commands/writekeys.h"
#include "main/componentslots.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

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
