/*
 * Asks whether to cancel; a yes removes the flow chart and reports the cancel through ErrFlag = 1.
 */
#include "toolkit/febudebreak.h"

#include "platform/units.h"
#include "toolkit/feflowchart.h"
#include "toolkit/feyesno.h"

namespace vorn {

void febudebreak() {
  if (!feyesno(-1.f, 30.f, "Do you really want to cancel the action?", 0)) return;
  feflowchartremove();
  units.ErrFlag = 1;
}

}  // namespace vorn
