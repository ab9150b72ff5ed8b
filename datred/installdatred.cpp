#include "datred/installdatred.h"

#include "datred/crlexclrefl.h"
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
}

}  // namespace vorn
