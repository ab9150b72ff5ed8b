#include "exchange/xdimport.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/units.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/opencommandsrefine.h"

namespace vorn {

void zxdsetcommands() {
  units.ErrFlag = 0;
  opencommandsrefine();
  if (units.ErrFlag != 0) return;
  // The keys of the XD key table stay as they are.
  nactic.KeyValue(RefAutKeys).i = 0;
  rewritecommandsrefine(1);
}

}  // namespace vorn
