/*
 * Turns a cancel request into ErrFlag after confirmation; a No returns early, leaving progress
 * window and flag untouched.
 */
#include "toolkit/messages/febudebreak.h"

#include "platform/blocks/units.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

void febudebreak() {
  if (!feyesno(-1.f, 30.f, "Do you really want to cancel the action?", 0)) return;
  feflowchartremove();
  units.ErrFlag = 1;
}

}  // namespace vorn
