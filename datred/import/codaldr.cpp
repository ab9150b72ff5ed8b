/*
 * Shows a notice and asks about leaving; without a yes, ErrFlag keeps its earlier value.
 */
#include "datred/import/codaldr.h"

#include "platform/blocks/units.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

void codaldr() {
  femsgout(-1.f, -1.f, "Information is necessary to continue work");
  if (feyesno(-1.f, -1.f, "Do you want to quit Datred program?", 0)) units.ErrFlag = 1;
}

}  // namespace vorn
