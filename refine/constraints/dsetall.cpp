/*
 * Passes derivatives through whichever constraints exist; dsetallidle negates the same six
 * conditions, so a step added to dsetall needs its condition there too.
 */
#include "refine/constraints/dsetall.h"

#include "crystal/model/commen.h"
#include "crystal/model/ortho.h"
#include "crystal/model/molecp.h"
#include "refine/constraints/dsetmol.h"
#include "refine/commands/equation.h"
#include "refine/commands/refinelists.h"
#include "refine/commands/refrestraints.h"
#include "refine/constraints/refsetkeep.h"
#include "refine/constraints/setres.h"

namespace vorn {

bool dsetallidle() {
  return !(commen.ICommen > 0 && commen.NCommenGen > 0) && equation.NEq <= 0 && ortho.NOrtho <= 0 &&
         molecp.NMolec <= 0 && keepc.NKeep <= 0 && vazby.NRestric <= 0;
}

void dsetall() {
  if (commen.ICommen > 0 && commen.NCommenGen > 0) dsetgc();
  // Equations with flag 1 come before dsetor and those with flag 0 last, the reverse of the order
  // in apeq.
  if (equation.NEq > 0) dsete(1);
  if (ortho.NOrtho > 0) dsetor();
  if (molecp.NMolec > 0) dsetmol();
  if (keepc.NKeep > 0) refdsetkeep();
  if (vazby.NRestric > 0) dsetres();
  if (equation.NEq > 0) dsete(0);
}

}  // namespace vorn
