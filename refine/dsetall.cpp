#include "refine/dsetall.h"

#include "crystal/commen.h"
#include "crystal/ortho.h"
#include "refine/equation.h"

namespace vorn {

// The molecule, keep and restriction steps (between dsetor and the second dsete) belong to
// the calculation and join here when it has them.
bool dsetallidle() {
  return !(commen.ICommen > 0 && commen.NCommenGen > 0) && equation.NEq <= 0 && ortho.NOrtho <= 0;
}

void dsetall() {
  if (commen.ICommen > 0 && commen.NCommenGen > 0) dsetgc();
  if (equation.NEq > 0) dsete(1);
  if (ortho.NOrtho > 0) dsetor();
  if (equation.NEq > 0) dsete(0);
}

}  // namespace vorn
