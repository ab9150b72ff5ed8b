/*
 * Runs an event loop of its own that shows the help text of the control that is pressed. The event
 * that closes a help window stays in the event record and is carried into the next turn, so
 * pressing another control both closes the old help and opens the new one. Hit testing is switched
 * on just for fetching an event and gets its former state back at the end.
 */
#include "toolkit/messages/fedejhelp.h"

#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/window/fetestin.h"
#include "platform/blocks/grc.h"
#include "platform/dll/pointer.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/messages/feinfowin.h"

namespace vorn {

void fedejhelp(int ihelp, void (*action)()) {
  femouseshape(0);
  febottominfo("Press \"?\" again to cancel the question mode");
  const bool hittest = grc.HitTestOn;
  event.EventType = kEventNone;
  // Dialog-local numbers start at 1: with ButtonFr 21, IHELP 3 is button 23.
  const int help = but.ButtonFr + ihelp - 1;
  febuttonoff(help);
  bool carried = false;
  for (;;) {
    grc.HitTestOn = true;
    if (carried && event.EventType != kEventNone) {
      carried = false;
      // feinfowin read this event with hit testing off, so it is matched to a control here; if
      // fetestin returns false, a new event is fetched.
      if (!fetestin()) continue;
    } else {
      feevent(0);
    }
    grc.HitTestOn = false;
    const int t = event.EventType, a = event.EventNumberAbs;
    // A scripted source that ran dry gives no event; there is nothing left to wait for.
    if (t == kEventNone) break;
    if (t == kEventKey && event.EventNumber == 13) break;
    if (t == kEventButton && a == help) {
      febuttonon(help);
      break;
    }
    if (t == kEventButton && a >= 1 && a <= MaxButtons) {
      feinfowin(" ", but.ButtonHelp.col(a), 15, but.ButtonXMin(a), but.ButtonXMax(a), but.ButtonYMin(a),
                but.ButtonYMax(a), "No help available for this button", 0, 0, 0);
    } else if (t == kEventEditWindow && a >= 1 && a <= MaxEdw) {
      feinfowin(" ", edw.EdwHelp.col(a), 15, 0.f, 0.f, edw.EdwYMin(a), edw.EdwYMax(a),
                "No help available for this textbox", 0, 0, 0);
    } else if (t == kEventCheckBox && a >= 1 && a <= MaxCrw) {
      feinfowin(" ", cross.CrwHelp.col(a), 15, cross.CrwXMin(a), cross.CrwXMax(a), cross.CrwYMin(a),
                cross.CrwYMax(a), "No help available for this checkbox", 0, 0, 0);
    } else {
      // Hit-testing it again would only find an item under the pointer of a key event.
      if (action != nullptr) action();
      continue;
    }
    carried = true;
  }
  grc.HitTestOn = hittest;
  febottominfo(" ");
}

}  // namespace vorn
