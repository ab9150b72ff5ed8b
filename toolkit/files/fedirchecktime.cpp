/*
 * Watches the clock during a listing and, once it has run long, shows a message and polls for Esc,
 * keeping its state in the caller's started and cancel.
 */
#include "toolkit/files/fedirchecktime.h"

#include "platform/kit/clock.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "toolkit/messages/femsgshow.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

void fedirchecktime(int& started, int t0, int& cancel) {
  if (started == 0) {
    // Up to and including 3000 ms no event is read here, so a quick listing leaves pending input
    // alone.
    if (fegetsystemtime() - t0 <= 3000) return;
    started = 1;
    infow.NInfo = 1;
    infow.TextInfo(1) = tofield("Reading file list, press the ESC key to cancel...", 75);
    femsgshow(1, -1.f, -1.f, true);
  }
  feevent(1);
  if (event.EventType == kEventKey && event.EventNumber == 13) {
    if (feyesno(-1.f, 60.f, "Do you really want to cancel the action?", 0)) cancel = 1;
    fereleaseoutput();
    fedeferoutput();
  }
}

}  // namespace vorn
