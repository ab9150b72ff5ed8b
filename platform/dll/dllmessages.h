// Window messages of the main window: the message record, its numbers and key codes, and the
// operations that fetch, translate and default-handle them.
//
// Two sources stand behind the queue: the SDL2 window when there is one, otherwise a scripted
// queue that tests fill (no window opens; the canvas is off-screen). Both give the same
// records. A scripted queue that has run dry ends a blocking fetch with no message, so nothing
// waits for ever.
#pragma once

namespace vorn {

// The first four words of the message record: window handle, message number, the first (word)
// and the second (long) parameter. A pointer message has the pixel column in the low and the
// pixel row from the top in the high 16 bits of lparam.
struct DllMessage {
  int hwnd = 0;
  int message = 0;
  int wparam = 0;
  int lparam = 0;
};

// Message numbers.
enum DllMessageNumber : int {
  MsgNull = 0,
  MsgKeyDown = 1,     // wparam the key code, lparam the modifier bits below
  MsgKeyUp = 2,
  MsgChar = 3,        // wparam the character
  MsgSysKeyDown = 4,  // a key with Alt
  MsgSysKeyUp = 5,
  MsgSysChar = 6,     // a character with Alt
  MsgLButtonDown = 7,
  MsgLButtonUp = 8,
  MsgLButtonDblClk = 9,
  MsgRButtonDown = 10,
  MsgRButtonUp = 11,
  MsgMouseMove = 12,
  MsgPaint = 13,
  MsgMove = 14,         // the window was moved; lparam its new screen x and y
  MsgClose = 15,        // the close box or a close command
  MsgNcMouseMove = 16,  // the pointer over the window frame
  MsgEndSession = 17,   // the system asks the program to end (SIGTERM, a logout)
  MsgMouseWheel = 18,   // the wheel turned; wparam its steps (away from the user positive), lparam the pointer
};

// Key codes of the key messages: printable keys by their unshifted character (letters in upper
// case), the others by these codes.
enum DllKey : int {
  KeyUp = 301,
  KeyDown,
  KeyEnter,
  KeyRight,
  KeyLeft,
  KeyInsert,
  KeyHome,
  KeyEnd,
  KeyBackspace,
  KeyDelete,
  KeyTab,
  KeyEsc,
  KeyPageUp,
  KeyPageDown,
  KeyF1,
  KeyF4,
  KeyShift,
  KeyControl,
  KeyAlt,
  KeyF10,
};

// Modifier bits in lparam of a key message.
constexpr int DllShift = 1, DllCtrl = 2, DllAlt = 4;
// The character of this key comes as a message of its own (the SDL window's text input).
constexpr int DllTextFollows = 8;

// 1 when a message was taken (waits for one); any other value: no message.
int DllGetMessage(DllMessage& msg, int hwnd, int first, int last);
// 1 when a message was taken; remove 1 takes it off the queue.
int DllPeekMessage(DllMessage& msg, int hwnd, int first, int last, int remove);
// A key-down message puts the character message it makes at the head of the queue; 1 when it did.
int DllTranslateMessage(const DllMessage& msg);
// Default handling of a message the program does not decode itself.
int DllDefWindowProc(int hwnd, int message, int wparam, int lparam);
// 1 when the window is minimised.
int DllIsIconic(int hwnd);

// The scripted source, for tests. Positions are canvas units, turned into the window's pixels
// as the SDL window would report them.
void dllscriptreset();  // empties the queue
void dllscriptmessage(const DllMessage& msg);
void dllscriptpress(float x, float y, int button = 1);  // 1 left, 3 right
void dllscriptrelease(float x, float y, int button = 1);
void dllscriptpointer(float x, float y);  // pointer move
void dllscriptwheel(float x, float y, int steps);  // the wheel turned with the pointer at x, y
// Key-down and key-up of KEY, wrapped in the key messages of the modifiers in MODS.
void dllscriptkey(int key, int mods = 0);
void dllscriptchar(int c);
void dllscriptpaint();
void dllscriptmovewindow(int x, int y);  // the window's new screen position
void dllscriptclose();
void dllscriptendsession();
// A null message that moves the test clock on by MS milliseconds when it is taken.
void dllscriptwait(int ms);
// A null message that calls CALL when it is taken, so that a test looks at the screen or the
// blocks half-way through a modal loop.
void dllscriptcall(void (*call)());
void dllscriptframe();
int dllscriptpending();  // messages still queued
// True when the scripted queue is the source (there is no SDL window).
bool dllscripted();
// Turns an SDL event (SDL_Event*) into queued messages; the SDL source uses it for every event.
void dllqueuesdlevent(const void* sdlevent);

}  // namespace vorn
