#include "datred/installdatred.h"

#include "datred/celltr.h"
#include "datred/crlexclrefl.h"
#include "datred/datred.h"
#include "datred/drchngmodvec.h"
#include "datred/drsgtest.h"
#include "datred/drexport.h"
#include "datred/exportm91.h"
#include "datred/importreflections.h"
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
