/*
 * Fetches messages until one is worth reporting and reduces it to kind, button, code and position.
 * Shift and Control presses and releases are absorbed on the way into the shared `event` record,
 * where tablekey reads them, so the meaning of a key depends on the messages taken before it. Keys
 * outside the table go to DllTranslateMessage and their characters are picked up as messages of
 * their own.
 */
#include "platform/window/femessage.h"

#include "platform/dll/dllmessages.h"
#include "platform/blocks/event.h"
#include "platform/dll/pointer.h"

namespace vorn {

namespace {

// The sub-code of a key of the key table, 0 for other keys.
int tablekey(int key) {
  switch (key) {
    case KeyUp: return 1;
    case KeyDown: return 2;
    case KeyEnter: return 3;
    // Some codes are shared: Ctrl+Right gives 8 like End, and Ctrl+Left gives 7 like Home, so the
    // receiver cannot tell them apart.
    case KeyRight: return event.ControlDown ? 8 : 4;
    case KeyLeft: return event.ControlDown ? 7 : 5;
    case KeyInsert: return 6;
    case KeyHome: return event.ControlDown ? 17 : 7;
    case KeyEnd: return event.ControlDown ? 18 : 8;
    case KeyBackspace: return 9;
    case KeyDelete: return 10;
    case KeyTab: return event.ShiftDown ? 12 : 11;
    case KeyEsc: return 13;
    case KeyPageUp: return 14;
    case KeyPageDown: return 15;
    case KeyF1: return 16;
    case KeyF10: return 19;
    default: return 0;
  }
}

}  // namespace

void femessage(int mode, int& kind, int& button, int& code, float& x, float& y) {
  kind = -1;
  button = 0;
  code = 0;
  DllMessage msg;
  for (;;) {
    int got = mode == 0 ? DllGetMessage(msg, 0, 0, 0) : DllPeekMessage(msg, 0, 0, 0, 1);
    // Leaves kind at -1 and does not touch x and y, so the caller must have set them.
    if (got != 1) return;
    switch (msg.message) {
      case MsgKeyDown:
      case MsgSysKeyDown: {
        int key = msg.wparam;
        if (key == KeyShift) {
          event.ShiftDown = true;
          continue;
        }
        if (key == KeyControl) {
          event.ControlDown = true;
          continue;
        }
        // Alt clears both modifiers, so a Control held before it no longer changes the key codes
        // that follow.
        if (key == KeyAlt) {
          event.ShiftDown = event.ControlDown = false;
          continue;
        }
        kind = msg.message == MsgSysKeyDown ? 100 : 1;
        // Up gives 1001 and Ctrl+End 1018, clear of the character codes that share this field. The
        // table comes first, so its keys are not translated into characters as well.
        if (int sub = tablekey(key); sub > 0) code = FeKeyBase + sub;
        // Space as a key of its own, unless its character follows from the text input.
        else if (key == ' ' && !(msg.lparam & DllTextFollows)) code = ' ';
        else if (key == KeyF4) code = FeKeyF4;
        // Any other key makes its character message; the key-down itself has no code.
        else DllTranslateMessage(msg);
        break;
      }
      case MsgKeyUp:
      case MsgSysKeyUp:
        if (msg.wparam == KeyShift) event.ShiftDown = false;
        if (msg.wparam == KeyControl) event.ControlDown = false;
        // Key releases are never reported; the loop takes the next message.
        continue;
      case MsgChar:
        kind = 1;
        code = msg.wparam;
        // Enter, Backspace and Tab come from their keys only, not from Ctrl+M, Ctrl+H, Ctrl+I.
        if (code == 13 || code == 8 || code == 9) code = 0;
        break;
      case MsgSysChar:
        kind = 100;
        code = msg.wparam;
        break;
      case MsgLButtonDown:
      case MsgLButtonDblClk:
        kind = 4;
        button = 1;
        break;
      case MsgLButtonUp:
        kind = 5;
        button = 1;
        break;
      case MsgRButtonDown:
        kind = 4;
        button = 3;
        break;
      case MsgRButtonUp:
        kind = 5;
        button = 3;
        break;
      case MsgMouseMove: kind = 6; break;
      case MsgMouseWheel:
        kind = 7;
        code = msg.wparam;
        break;
      case MsgNull:
        // A waiting call skips empty messages, while a polling call hands them back as kind 0 so
        // that its caller regains control.
        if (mode == 0) continue;
        kind = 0;
        break;
      default:
        // The default handling runs before the message is classified, for close, paint and session
        // end too. Messages without a meaning here return as kind 0 instead of looping, which lets
        // feevent notice a moved window.
        DllDefWindowProc(msg.hwnd, msg.message, msg.wparam, msg.lparam);
        if (msg.message == MsgClose) {
          kind = 9;
          code = DllIsIconic(msg.hwnd) == 1 ? 1 : 0;
        } else if (msg.message == MsgNcMouseMove) {
          kind = 101;
        } else if (msg.message == MsgPaint) {
          kind = 8;
        } else if (msg.message == MsgEndSession) {
          kind = 10;
        } else {
          kind = 0;
        }
        break;
    }
    // Also runs for key messages, whose lparam is passed on in the same way as that of pointer
    // messages.
    fegraphicxyfrommessage(msg.lparam, x, y);
    return;
  }
}

}  // namespace vorn
