/*
 * Feeds the program's message loop from one queue with two sources: the events of the SDL window
 * when there is one, otherwise a script built by the dllscript functions. Both sources end in the
 * same DllMessage form, so the loop need not know which is at work. DllGetMessage and a removing
 * DllPeekMessage take the front message and hand it to taken, which carries out the side effects
 * of scripted moves, waits and calls. DllTranslateMessage then turns a key press into a character
 * message at the front of the queue.
 */
#include "platform/dll/dllmessages.h"

#include <deque>
#include <vector>

#include "platform/kit/clock.h"
#include "platform/kit/kit.h"
#include "platform/kit/sdlcalls.h"
#include "platform/blocks/w95.h"

namespace vorn {

namespace {

std::deque<DllMessage> queue;
std::vector<void (*)()> calls;  // callbacks of the scripted source, by -wparam - 1
// Wheel events are queued with this place, which only pointer motion updates.
int pointerat = 0;  // the pointer's last place, packed, for the wheel

bool sdlsource() { return kitsdlwindow() != nullptr; }

// Column in the low 16 bits, row above them: column 3, row 2 gives 2 * 65536 + 3 = 131075. The
// mask keeps a negative column from spilling into the row.
int packxy(int col, int row) { return (col & 0xFFFF) | (row << 16); }

// A pixel of the window on the screen as the canvas pixel shown there.
int packview(int col, int row) {
  kitviewtocanvas(col, row);
  return packxy(col, row);
}

// Turns canvas units into a packed pixel and flips the row: with a WindowHeight of 600, row 0
// becomes 599.
int pixelsof(float x, float y) {
  int col, row;
  igrunitstopixels(x, y, col, row);
  return packxy(col, w95.WindowHeight - row - 1);
}

int modbits(Uint16 mod) {
  int bits = 0;
  if (mod & KMOD_SHIFT) bits |= DllShift;
  if (mod & KMOD_CTRL) bits |= DllCtrl;
  if (mod & KMOD_ALT) bits |= DllAlt;
  return bits;
}

// Maps an SDL key to the program's key code; 0 means the key is not passed on. Left and right
// modifiers share one code.
int keycodeof(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP: return KeyUp;
    case SDLK_DOWN: return KeyDown;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyEnter;
    case SDLK_RIGHT: return KeyRight;
    case SDLK_LEFT: return KeyLeft;
    case SDLK_INSERT: return KeyInsert;
    case SDLK_HOME: return KeyHome;
    case SDLK_END: return KeyEnd;
    case SDLK_BACKSPACE: return KeyBackspace;
    case SDLK_DELETE: return KeyDelete;
    case SDLK_TAB: return KeyTab;
    case SDLK_ESCAPE: return KeyEsc;
    case SDLK_PAGEUP: return KeyPageUp;
    case SDLK_PAGEDOWN: return KeyPageDown;
    case SDLK_F1: return KeyF1;
    case SDLK_F4: return KeyF4;
    case SDLK_F10: return KeyF10;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return KeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return KeyControl;
    case SDLK_LALT:
    case SDLK_RALT: return KeyAlt;
    default: break;
  }
  // SDL names letter keys by their lower-case character, while the messages carry upper case: 'a'
  // (97) becomes 65.
  if (sym >= 'a' && sym <= 'z') return static_cast<int>(sym - 'a' + 'A');
  if (sym >= 32 && sym <= 126) return static_cast<int>(sym);
  return 0;
}

// Takes the window's events, waiting for one when WAIT is set and none is there (a look that
// need not wait asks the window system at most at the screen's rate). The picture
// drawn so far is shown before the wait; while events come it is shown at most at the
// screen's rate, and while the program only looks for them (an interrupt check during a
// computation) when due.
void pumpsdl(bool wait) {
  // SDL sends SDL_TEXTINPUT events only while text input is active, and plain characters arrive
  // only that way.
  if (!sdl::IsTextInputActive()) sdl::StartTextInput();
  SDL_Event e;
  if (!wait && !kitpollwindowdue()) return;
  bool any = false;
  while (sdl::PollEvent(&e) == 1) {
    dllqueuesdlevent(&e);
    any = true;
  }
  // Events that were already there end the call, so a waiting caller does not block with messages
  // in its queue.
  if (any) return kitpresentframe();
  if (!wait) return kitpresent();
  // WaitEvent may block for long, so whatever is drawn must be on the screen before it.
  kitpresentall();
  if (sdl::WaitEvent(&e) != 1) return;
  dllqueuesdlevent(&e);
  while (sdl::PollEvent(&e) == 1) dllqueuesdlevent(&e);
}

void push(int message, int wparam, int lparam) { queue.push_back(DllMessage{1, message, wparam, lparam}); }

// What the program sees of a scripted window move is the window's new place.
void taken(const DllMessage& msg) {
  // A real window has already moved when its message arrives; only a script needs the position set
  // here.
  if (msg.message == MsgMove && !sdlsource()) kitsetwindowposition(msg.lparam & 0xFFFF, msg.lparam >> 16);
  // A positive count is a scripted wait: the clock is moved on by that many milliseconds instead
  // of sleeping.
  if (msg.message == MsgNull && msg.wparam > 0 && !sdlsource()) clockadvance(msg.wparam);
  if (msg.message == MsgNull && msg.wparam < 0 && !sdlsource()) {
    // Undoes the numbering of dllscriptcall: -1 is calls[0], -2 is calls[1].
    std::size_t k = static_cast<std::size_t>(-msg.wparam - 1);
    if (k < calls.size() && calls[k]) calls[k]();
  }
}

}  // namespace

int DllGetMessage(DllMessage& msg, int /*hwnd*/, int /*first*/, int /*last*/) {
  if (queue.empty() && sdlsource()) pumpsdl(true);
  // Reached when a script has run out, and also when the window's event gave no message, such as
  // an unmapped key. The caller gets 0 in both cases.
  if (queue.empty()) return 0;
  // Copied before the pop, which destroys the front element. The effects run after it, so a
  // callback finds its own message gone and may queue others.
  msg = queue.front();
  queue.pop_front();
  taken(msg);
  return 1;
}

int DllPeekMessage(DllMessage& msg, int /*hwnd*/, int /*first*/, int /*last*/, int remove) {
  if (sdlsource()) pumpsdl(false);
  if (queue.empty()) return 0;
  msg = queue.front();
  // A message that is only looked at stays queued and has no effect yet; otherwise a scripted wait
  // or call would happen twice.
  if (remove == 1) {
    queue.pop_front();
    taken(msg);
  }
  return 1;
}

int DllTranslateMessage(const DllMessage& msg) {
  if (msg.message != MsgKeyDown && msg.message != MsgSysKeyDown) return 0;
  int key = msg.wparam, mods = msg.lparam;
  int c = 0;
  if (key == KeyEnter) c = 13;
  else if (key == KeyBackspace) c = 8;
  else if (key == KeyTab) c = 9;
  else if (key == KeyEsc) c = 27;
  else if (key >= 32 && key <= 126) c = key;
  if (c == 0) return 0;
  bool letter = c >= 'A' && c <= 'Z';
  int out = MsgChar;
  // Ctrl with a letter gives a control character: 'C' is 67 - 64 = 3. This test comes first, so it
  // also holds when Alt is down.
  if ((mods & DllCtrl) && letter) {
    c -= 64;
  } else if (msg.message == MsgSysKeyDown) {
    out = MsgSysChar;
    if (letter) c += 32;
  } else if (mods & DllTextFollows) {
    // The character comes by itself as SDL_TEXTINPUT; making one here would enter it twice.
    return 0;
  } else if (letter && !(mods & DllShift)) {
    // Scripted keys arrive without DllTextFollows, so the case is settled here: 'A' without Shift
    // becomes 97.
    c += 32;
  }
  // Goes to the front so that the character is read before messages already waiting, such as the
  // key's release.
  queue.push_front(DllMessage{msg.hwnd, out, c, 0});
  return 1;
}

int DllDefWindowProc(int /*hwnd*/, int /*message*/, int /*wparam*/, int /*lparam*/) { return 0; }

int DllIsIconic(int /*hwnd*/) {
  if (SDL_Window* w = kitsdlwindow()) return (sdl::GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) ? 1 : 0;
  return 0;
}

// Both are emptied together, because queued call messages refer to places in calls.
void dllscriptreset() {
  queue.clear();
  calls.clear();
}

void dllscriptmessage(const DllMessage& msg) { queue.push_back(msg); }

void dllscriptpress(float x, float y, int button) {
  push(button == 3 ? MsgRButtonDown : MsgLButtonDown, 0, pixelsof(x, y));
}

void dllscriptrelease(float x, float y, int button) {
  push(button == 3 ? MsgRButtonUp : MsgLButtonUp, 0, pixelsof(x, y));
}

void dllscriptpointer(float x, float y) { push(MsgMouseMove, 0, pixelsof(x, y)); }

void dllscriptwheel(float x, float y, int steps) { push(MsgMouseWheel, steps, pixelsof(x, y)); }

// Queues a full keystroke: modifiers down, the key down and up, then the modifiers up in reverse
// order. With Alt the key itself uses the system key messages.
void dllscriptkey(int key, int mods) {
  int down = (mods & DllAlt) ? MsgSysKeyDown : MsgKeyDown;
  int up = (mods & DllAlt) ? MsgSysKeyUp : MsgKeyUp;
  if (mods & DllShift) push(MsgKeyDown, KeyShift, mods);
  if (mods & DllCtrl) push(MsgKeyDown, KeyControl, mods);
  if (mods & DllAlt) push(MsgSysKeyDown, KeyAlt, mods);
  push(down, key, mods);
  push(up, key, mods);
  if (mods & DllAlt) push(MsgKeyUp, KeyAlt, 0);
  if (mods & DllCtrl) push(MsgKeyUp, KeyControl, 0);
  if (mods & DllShift) push(MsgKeyUp, KeyShift, 0);
}

void dllscriptchar(int c) { push(MsgChar, c, 0); }
void dllscriptpaint() { push(MsgPaint, 0, 0); }
void dllscriptmovewindow(int x, int y) { push(MsgMove, 0, packxy(x, y)); }
void dllscriptclose() { push(MsgClose, 0, 0); }
void dllscriptendsession() { push(MsgEndSession, 0, 0); }
void dllscriptwait(int ms) { push(MsgNull, ms, 0); }
// The callback is stored first, so the size already counts it and the first one is sent as -1.
// Zero is thus never used for a call.
void dllscriptcall(void (*call)()) {
  calls.push_back(call);
  push(MsgNull, -static_cast<int>(calls.size()), 0);
}
void dllscriptframe() { push(MsgNcMouseMove, 0, 0); }
int dllscriptpending() { return static_cast<int>(queue.size()); }

bool dllscripted() { return !sdlsource(); }

// Translates one SDL event into at most one message, except that text input may give several.
// Events without a counterpart are dropped.
void dllqueuesdlevent(const void* sdlevent) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlevent);
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int key = keycodeof(e.key.keysym.sym);
      if (key == 0) return;
      int mods = modbits(e.key.keysym.mod);
      bool alt = (mods & DllAlt) != 0;
      bool down = e.type == SDL_KEYDOWN;
      // A plain printable key sends its character through text input, which knows the layout.
      if (key >= 32 && key <= 126 && !(mods & (DllCtrl | DllAlt))) mods |= DllTextFollows;
      int message = alt ? (down ? MsgSysKeyDown : MsgSysKeyUp) : (down ? MsgKeyDown : MsgKeyUp);
      push(message, key, mods);
      return;
    }
    case SDL_TEXTINPUT: {
      // Characters typed with Ctrl or Alt are made by DllTranslateMessage from the key message
      // instead.
      if (sdl::GetModState() & (KMOD_CTRL | KMOD_ALT)) return;
      for (const char* p = e.text.text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // SDL text is UTF-8, so the bytes of a character outside ASCII are 128 or more and are
        // skipped.
        if (c >= 32 && c <= 126) push(MsgChar, c, 0);
      }
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int lparam = packview(e.button.x, e.button.y);
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) {
        // A third quick click has clicks = 3 and counts as a double click too.
        push(down ? (e.button.clicks >= 2 ? MsgLButtonDblClk : MsgLButtonDown) : MsgLButtonUp, 0, lparam);
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        push(down ? MsgRButtonDown : MsgRButtonUp, 0, lparam);
      }
      return;
    }
    case SDL_MOUSEMOTION:
      pointerat = packview(e.motion.x, e.motion.y);
      push(MsgMouseMove, 0, pointerat);
      return;
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports the opposite sign; turning it back gives one direction for both
      // settings.
      const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (steps != 0) push(MsgMouseWheel, steps, pointerat);
      return;
    }
    // The library's answer to SIGTERM and SIGINT (closing the last window does not give it).
    case SDL_QUIT: push(MsgEndSession, 0, 0); return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: push(MsgPaint, 0, 0); return;
        case SDL_WINDOWEVENT_MOVED: push(MsgMove, 0, packxy(e.window.data1, e.window.data2)); return;
        case SDL_WINDOWEVENT_CLOSE: push(MsgClose, 0, 0); return;
        case SDL_WINDOWEVENT_LEAVE: push(MsgNcMouseMove, 0, 0); return;
        default: return;
      }
    default: return;
  }
}

}  // namespace vorn
