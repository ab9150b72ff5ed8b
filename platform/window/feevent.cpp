/*
 * Turns the message kinds of femessage into the shared `event` record, looping until one gives an
 * event, a polling mode has nothing to report or the program ends. Left presses go through
 * fetestin and Alt keys through hotkeys, and either may name a control in the record. Double-click
 * arming stays in grc between calls, since the two presses arrive in separate waits. A mode 0 wait
 * also brackets drawing: it releases deferred output on entry and defers it again on leaving,
 * unless event.EventLive is set.
 */
#include "platform/window/feevent.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/blocks/but.h"
#include "platform/kit/clock.h"
#include "platform/blocks/cross.h"
#include "platform/session/deletepomfiles.h"
#include "platform/dll/dllmessages.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/window/femessage.h"
#include "platform/fepc.h"
#include "platform/window/fetestin.h"
#include "platform/files/fetmpfiles.h"
#include "platform/files/fileunits.h"
#include "platform/window/inic.h"
#include "platform/blocks/kart.h"
#include "platform/kit/kit.h"
#include "platform/dll/pointer.h"

namespace vorn {

namespace {

bool windowKnown = false;
int windowX = 0, windowY = 0;
bool moveKnown = false;
float moveX = 0.f, moveY = 0.f;
// Place of the press that armed a double click; the second press must fall within one canvas unit
// of it in both directions.
float armX = 0.f, armY = 0.f;
CloseRequestSlot closerequest = nullptr;
EndSessionSlot endsession = nullptr;
bool closeasesc = false;

void set(int type, int number) {
  event.EventType = type;
  event.EventNumber = number;
}

void showcanvas() {
  if (w95.CanvasBitmap != 0) wbitmapput(w95.CanvasBitmap, 0);
}

// Without a close-request slot the close box ends the program without a question.
[[noreturn]] void orderlystop() {
  fegrquit();
  deletepomfiles();
  fetmpfilesdelete();
  unitcloseall();
  std::fflush(nullptr);
  std::exit(0);
}

// An empty or blank hot key matches nothing. The cast keeps characters above 127 from turning
// negative and missing their code.
bool matches(const std::string& hotkey, int c) {
  return !hotkey.empty() && hotkey[0] != ' ' && static_cast<unsigned char>(hotkey[0]) == c;
}

// The first match wins, in the order buttons, edit windows, check boxes, card buttons. EventNumber
// counts from the first control of the group: index 13 with ButtonFr 11 gives 3, while
// EventNumberAbs stays 13. The comparison is exact and both callers lower A to Z first, so a
// letter must be stored in lower case to be found.
bool hotkeys(int c) {
  auto found = [](int type, int index, int first) {
    event.EventType = type;
    event.EventNumber = index - first + 1;
    event.EventNumberAbs = index;
    return true;
  };
  for (int i = but.ButtonFr; i <= but.ButtonMax; ++i)
    if (but.ButtonState(i) == 1 && matches(but.ButtonHotKey(i), c)) return found(kEventButton, i, but.ButtonFr);
  for (int i = edw.EdwFr; i <= edw.EdwMax; ++i)
    if (edw.EdwState(i) == 1 && matches(edw.EdwHotKey(i), c)) return found(kEventEditWindow, i, edw.EdwFr);
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i) {
    int s = cross.CrwState(i);
    if (s != 0 && s != 4 && matches(cross.CrwHotKey(i), c)) return found(kEventCheckBox, i, cross.CrwFr);
  }
  // Card buttons may lie outside ButtonFr..ButtonMax. Index 3 with ButtonFr 5 gives EventNumber
  // -1, so EventNumberAbs is the one that identifies them.
  for (int k = 1; k <= kart.KartNButt && k <= 2; ++k) {
    int i = kart.KartButt(k);
    if (i >= 1 && i <= MaxButtons && but.ButtonState(i) == 1 && matches(but.ButtonHotKey(i), c))
      return found(kEventButton, i, but.ButtonFr);
  }
  return false;
}

}  // namespace

void feevent(int mode) {
  event.EventType = event.EventNumber = event.EventNumberAbs = 0;
  if (!baskeys.GraphicsOn) return;
  if (mode == -1) grc.EventTimeStart = fegetsystemtime();
  // An event ends a pending double click unless it is the arming press itself or a left release,
  // which has to come between the two presses.
  bool disarm = true, fromclose = false;
  for (;;) {
    if (mode <= 0) {
      if (mode != -2) fereleaseoutput();
      if (!event.EventLive) femouseshape(0);
    }
    int kind, button, code;
    float x = 0.f, y = 0.f;
    femessage(mode, kind, button, code, x, y);
    if (kind == -1) {
      if (mode > 0) break;
      if (mode < 0) {
        // With a time limit a poll returns at once even without an event. For a limit of 500, 200
        // elapsed leaves EventTimeLeft at 300 and type 0; 501 gives the time-out event.
        if (grc.EventTimeOut > 0) {
          int elapsed = fegetsystemtime() - grc.EventTimeStart;
          if (elapsed > grc.EventTimeOut) set(kEventTimeOutOrFrame, 1);
          else grc.EventTimeLeft = grc.EventTimeOut - elapsed;
          break;
        }
        if (dllscripted()) break;
        fewait(0.01f);  // polls again without spinning
        continue;
      }
      // A dry script ends the wait; the window's source is asked again.
      if (dllscripted()) break;
      continue;
    }
    // Checked before kind 0 is dropped, because a moved window may show up only through messages
    // that give no event.
    int wx = winfowindow(5), wy = winfowindow(6);
    if (windowKnown && (wx != windowX || wy != windowY)) showcanvas();
    windowKnown = true;
    windowX = wx;
    windowY = wy;
    if (kind == 0) continue;
    // fetestin reads the position from the record, so it must be stored before the press is
    // tested.
    event.XPos = x;
    event.YPos = y;
    if (kind == 10) {
      if (endsession == nullptr) orderlystop();
      endsession();
      // Reached if the slot returns; the program still ends.
      orderlystop();
    } else if (kind == 8) {
      showcanvas();
      set(kEventRepaint, 0);
    } else if (kind == 101) {
      set(kEventTimeOutOrFrame, 2);
    } else if (kind == 9 || (kind == 100 && code == FeKeyF4)) {
      if (worksp.ViewerMode) {
        set(kEventViewerClose, 1);
      } else {
        if (closerequest == nullptr) orderlystop();
        if (!closerequest()) continue;
        set(kEventKey, 13);
        fromclose = true;
      }
    } else if (kind == 4 && button == 1) {
      if (grc.DoubleClickArmed && fetimediff() < 0.5f && std::fabs(x - armX) < 1.f && std::fabs(y - armY) < 1.f) {
        set(kEventPointer, 6);
      } else if (fetestin() && event.EventType <= kEventSelection) {
        // A press on a control never starts a double click.
      } else {
        // A hit on a type above kEventSelection keeps its record yet still arms a double click; a
        // miss becomes a plain press.
        if (event.EventType == kEventNone) set(kEventPointer, 1);
        if (grc.DoubleClickOn) {
          // The result is dropped on purpose: this call sets the start from which the next press
          // is timed.
          fetimediff();
          armX = x;
          armY = y;
          grc.DoubleClickArmed = true;
          disarm = false;
        }
      }
    } else if (kind == 5 && button == 1) {
      set(kEventPointer, 2);
      disarm = false;
    } else if (kind == 4 || kind == 5) {
      set(kEventPointer, kind == 4 ? 3 : 4);
    } else if (kind == 6) {
      // Moves between the two presses are swallowed; taken as events they would disarm the double
      // click.
      if (grc.DoubleClickArmed) continue;
      if (moveKnown && x == moveX && y == moveY) continue;
      moveKnown = true;
      moveX = x;
      moveY = y;
      set(kEventPointer, 5);
    } else if (kind == 7) {
      set(kEventWheel, code);
    } else if (kind == 1) {
      // Code 1008 becomes key 8, and control character 3 becomes 67, the letter C. Code 0, left by
      // a key-down whose character comes separately, falls through and the wait goes on.
      if (code > FeKeyBase && code <= FeKeyBase + FeKeyLast) set(kEventKey, code - FeKeyBase);
      else if (code >= 32 && code <= 126) set(kEventChar, code);
      else if (code >= 1 && code <= 26) set(kEventCtrlKey, code + 64);
      else continue;
    } else if (kind == 100) {
      int c = code >= 'A' && code <= 'Z' ? code + 32 : (code >= 0 && code <= 255 ? code : 0);
      set(kEventAltKey, c);
      // Overwrites the Alt key event when a control owns the key; otherwise that event stands.
      hotkeys(c);
    } else {
      continue;
    }
    break;
  }
  // A wait that took no event leaves the mark of the last one.
  if (event.EventType != kEventNone) closeasesc = fromclose;
  if (disarm) grc.DoubleClickArmed = false;
  if (mode == 0) {
    if (!(event.EventType == kEventPointer && event.EventNumber == 5) && event.EventBusyCursor) femouseshape(3);
    // What the program draws until its next wait collects in the bitmap and appears in one step
    // when feevent(0) releases it.
    if (!event.EventLive) fedeferoutput();
  }
  if (event.EventNumberAbs == 0) event.EventNumberAbs = event.EventNumber;
}

bool fehotkey(int c) {
  const int lower = c >= 'A' && c <= 'Z' ? c + 32 : c;
  return hotkeys(lower);
}

void setcloserequestslot(CloseRequestSlot slot) { closerequest = slot; }

void setendsessionslot(EndSessionSlot slot) { endsession = slot; }

bool feeventcloseasesc() { return closeasesc; }

// The slots and grc.DoubleClickArmed are left as they are.
void resetfeevent() {
  closeasesc = false;
  windowKnown = false;
  moveKnown = false;
  armX = armY = 0.f;
}

}  // namespace vorn
