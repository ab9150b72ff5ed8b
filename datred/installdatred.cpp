/*
 * Stores the data-reduction routines in componentslots, so that they can be called through the
 * slots without the caller naming this component. The assignments happen when installdatred runs,
 * so call it before using the slots.
 */
#include "datred/installdatred.h"

#include "datred/cell/celltr.h"
#include "datred/m95edit/crlexclrefl.h"
#include "datred/datred.h"
#include "datred/cell/drchngmodvec.h"
#include "datred/sgtest/drsgtest.h"
#include "datred/reflfile/drexport.h"
#include "datred/reflfile/exportm91.h"
#include "datred/import/importreflections.h"
#include "main/componentslots.h"

namespace vorn {

void installdatred() {
  componentslots.crlexclrefl = crlexclrefl;
  componentslots.drexport = drexport;
  componentslots.exportm91 = exportm91;
  componentslots.importreflections = importreflections;
  componentslots.datred = datred;
  componentslots.drsgtest = drsgtest;
  componentslots.celltr = celltr;
  componentslots.drchngmodvec = drchngmodvec;
}

}  // namespace vorn
