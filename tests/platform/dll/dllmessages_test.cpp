#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "platform/events_scratch.h"
#include "platform/kit/kit.h"
#include "platform/dll/pointer.h"

using namespace vorn;

namespace {

class DllMessages : public eventtest::EventTest {};

std::string xvfbrun() {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
    if (access((std::string(dir) + "xvfb-run").c_str(), X_OK) == 0) return std::string(dir) + "xvfb-run";
  return "";
}

DllMessage take() {
  DllMessage m;
  EXPECT_EQ(DllPeekMessage(m, 0, 0, 0, 1), 1);
  return m;
}

}  // namespace

TEST_F(DllMessages, PointerPositionInTheLongParameter) {
  open(400, 300);
  const float p = worksp.PixelWidth;
  // Pixel column 100, and row 72 from the bottom, which is row 227 from the top.
  dllscriptpress(100 * p, 72 * p);
  DllMessage m = take();
  EXPECT_EQ(m.message, MsgLButtonDown);
  EXPECT_EQ(loword(m.lparam), 100);
  EXPECT_EQ(hiword(m.lparam), 227);
  float x, y;
  fegraphicxyfrommessage(m.lparam, x, y);
  EXPECT_FLOAT_EQ(x, 100 * p);
  EXPECT_FLOAT_EQ(y, 72 * p);
  // Peeking without removing leaves the message; an empty scripted queue gives nothing.
  dllscriptrelease(0.f, 0.f, 3);
  EXPECT_EQ(DllPeekMessage(m, 0, 0, 0, 0), 1);
  EXPECT_EQ(dllscriptpending(), 1);
  EXPECT_EQ(DllGetMessage(m, 0, 0, 0), 1);
  EXPECT_EQ(m.message, MsgRButtonUp);
  EXPECT_EQ(DllGetMessage(m, 0, 0, 0), 0);
  EXPECT_EQ(DllPeekMessage(m, 0, 0, 0, 1), 0);
  EXPECT_TRUE(dllscripted());
}

TEST_F(DllMessages, TranslationOfKeyDowns) {
  struct Case {
    const char* name;
    DllMessage key;
    int message, character;  // message 0: nothing made
  } cases[] = {
      {"letter", {1, MsgKeyDown, 'Q', 0}, MsgChar, 'q'},
      {"shifted letter", {1, MsgKeyDown, 'Q', DllShift}, MsgChar, 'Q'},
      {"Ctrl+letter", {1, MsgKeyDown, 'Q', DllCtrl}, MsgChar, 17},
      {"Alt+letter", {1, MsgSysKeyDown, 'Q', DllAlt}, MsgSysChar, 'q'},
      {"digit", {1, MsgKeyDown, '5', 0}, MsgChar, '5'},
      {"Enter", {1, MsgKeyDown, KeyEnter, 0}, MsgChar, 13},
      {"Backspace", {1, MsgKeyDown, KeyBackspace, 0}, MsgChar, 8},
      {"text input follows", {1, MsgKeyDown, 'Q', DllTextFollows}, 0, 0},
      {"arrow", {1, MsgKeyDown, KeyUp, 0}, 0, 0},
      {"key-up", {1, MsgKeyUp, 'Q', 0}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dllscriptreset();
    dllscriptchar('z');
    EXPECT_EQ(DllTranslateMessage(c.key), c.message != 0 ? 1 : 0);
    DllMessage m = take();
    if (c.message != 0) {
      // The character comes before anything already queued.
      EXPECT_EQ(m.message, c.message);
      EXPECT_EQ(m.wparam, c.character);
      m = take();
    }
    EXPECT_EQ(m.wparam, 'z');
  }
}

TEST_F(DllMessages, SdlEventsBecomeMessages) {
  auto key = [](Uint32 type, SDL_Keycode sym, Uint16 mod) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
  };
  std::vector<SDL_Event> events = {key(SDL_KEYDOWN, SDLK_RETURN, 0), key(SDL_KEYDOWN, SDLK_a, 0),
                                   key(SDL_KEYDOWN, SDLK_a, KMOD_LCTRL), key(SDL_KEYDOWN, SDLK_s, KMOD_LALT),
                                   key(SDL_KEYUP, SDLK_LSHIFT, 0), key(SDL_KEYDOWN, SDLK_F4, KMOD_RALT)};
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_TEXTINPUT;
  std::strcpy(e.text.text, "ab");
  events.push_back(e);
  std::memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 2;
  e.button.x = 12;
  e.button.y = 34;
  events.push_back(e);
  std::memset(&e, 0, sizeof e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MOVED;
  e.window.data1 = 5;
  e.window.data2 = 6;
  events.push_back(e);
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  events.push_back(e);
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  events.push_back(e);
  for (const auto& ev : events) dllqueuesdlevent(&ev);
  const DllMessage expected[] = {
      {1, MsgKeyDown, KeyEnter, 0},
      {1, MsgKeyDown, 'A', DllTextFollows},
      {1, MsgKeyDown, 'A', DllCtrl},
      {1, MsgSysKeyDown, 'S', DllAlt},
      {1, MsgKeyUp, KeyShift, 0},
      {1, MsgSysKeyDown, KeyF4, DllAlt},
      {1, MsgChar, 'a', 0},
      {1, MsgChar, 'b', 0},
      {1, MsgLButtonDblClk, 0, 12 | (34 << 16)},
      {1, MsgMove, 0, 5 | (6 << 16)},
      {1, MsgPaint, 0, 0},
      {1, MsgClose, 0, 0},
  };
  ASSERT_EQ(dllscriptpending(), static_cast<int>(std::size(expected)));
  for (const auto& x : expected) {
    DllMessage m = take();
    EXPECT_EQ(m.message, x.message);
    EXPECT_EQ(m.wparam, x.wparam);
    EXPECT_EQ(m.lparam, x.lparam);
  }
}

// A test with a real SDL window runs itself again under a virtual X server (xvfb-run, which the
// caller has found): true in that run, false (with the result of that run taken) in the first.
bool underxvfb(const char* test) {
  if (getenv("VORN_XVFB_CHILD") != nullptr) return true;
  const std::string xvfb = xvfbrun();
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  EXPECT_GT(n, 0);
  if (n <= 0) return false;
  self[n] = 0;
  std::string filter = std::string("--gtest_filter=DllMessages.") + test;
  pid_t pid = fork();
  EXPECT_GE(pid, 0);
  if (pid == 0) {
    setenv("VORN_XVFB_CHILD", "1", 1);
    execl(xvfb.c_str(), "xvfb-run", "-a", self, filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  return false;
}

TEST_F(DllMessages, EnterKeyOfTheSdlWindow) {
  if (getenv("VORN_XVFB_CHILD") == nullptr && xvfbrun().empty()) GTEST_SKIP() << "xvfb-run is not installed";
  if (!underxvfb("EnterKeyOfTheSdlWindow")) return;
  alarm(30);  // never hang on a window that gives no events
  kitreset();
  kitsetoffscreen(false);
  open(320, 240);
  SDL_Window* window = kitsdlwindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(dllscripted());
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(window);
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_RETURN;
  e.key.keysym.sym = SDLK_RETURN;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  feevent(0);
  EXPECT_EQ(event.EventType, kEventKey);
  EXPECT_EQ(event.EventNumber, 3);
  alarm(0);
}

// The window's picture on the screen: the pixels of the SDL window's surface, as 0xRRGGBB.
std::vector<std::uint32_t> onscreen(SDL_Window* window) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  std::vector<std::uint32_t> out;
  if (s == nullptr) return out;
  for (int r = 0; r < s->h; ++r)
    for (int c = 0; c < s->w; ++c) {
      Uint32 p = 0;
      std::memcpy(&p, static_cast<const Uint8*>(s->pixels) + r * s->pitch + c * 4, 4);
      Uint8 red, green, blue;
      SDL_GetRGB(p, s->format, &red, &green, &blue);
      out.push_back(static_cast<std::uint32_t>(red) << 16 | green << 8 | blue);
    }
  return out;
}

// A burst of drawing (a progress bar moved for every block of work) is shown at most every
// 50 ms; all of it is on the screen, pixel for pixel, once the program waits for the user.
TEST_F(DllMessages, PictureShownWhenDueAndBeforeTheWait) {
  if (getenv("VORN_XVFB_CHILD") == nullptr && xvfbrun().empty()) GTEST_SKIP() << "xvfb-run is not installed";
  if (!underxvfb("PictureShownWhenDueAndBeforeTheWait")) return;
  alarm(30);
  kitreset();
  kitsetoffscreen(false);
  open(320, 240);
  SDL_Window* window = kitsdlwindow();
  ASSERT_NE(window, nullptr);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  fereleaseoutput();  // drawing goes to the window as well as to the canvas
  const long before = kitpresentations();
  const auto t0 = std::chrono::steady_clock::now();
  const float w = static_cast<float>(w95.WindowWidth) * worksp.PixelWidth;
  for (int k = 0; k < 400; ++k) fefillrectangle(0.f, w * static_cast<float>(k + 1) / 400.f, 0.f, 20.f, 4, 0, 0, k % 7 + 1);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LE(kitpresentations() - before, 2 + static_cast<long>(ms / 50.));
  // The wait shows what is not shown yet: an event comes in a moment from another thread.
  std::thread later([id = SDL_GetWindowID(window)] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&e);
  });
  feevent(0);
  later.join();
  int sw = 0, sh = 0;
  EXPECT_EQ(onscreen(window), kitsnapshot(0, sw, sh));
  alarm(0);
}
