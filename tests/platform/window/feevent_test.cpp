#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/events_scratch.h"
#include "platform/kit/clock.h"
#include "platform/files/fetmpfiles.h"
#include "platform/kit/kit.h"

using namespace vorn;
using eventtest::Got;
using eventtest::next;

namespace {

class Feevent : public eventtest::EventTest {};

struct KeyCase {
  const char* name;
  int key, mods;
  int type, number;  // type 0: no event
};

}  // namespace

TEST_F(Feevent, KeyTableAndCharacters) {
  open();
  const KeyCase cases[] = {
      {"Up", KeyUp, 0, kEventKey, 1},
      {"Down", KeyDown, 0, kEventKey, 2},
      {"Enter", KeyEnter, 0, kEventKey, 3},
      {"Right", KeyRight, 0, kEventKey, 4},
      {"Left", KeyLeft, 0, kEventKey, 5},
      {"Insert", KeyInsert, 0, kEventKey, 6},
      {"Home", KeyHome, 0, kEventKey, 7},
      {"Ctrl+Left", KeyLeft, DllCtrl, kEventKey, 7},
      {"End", KeyEnd, 0, kEventKey, 8},
      {"Ctrl+Right", KeyRight, DllCtrl, kEventKey, 8},
      {"Backspace", KeyBackspace, 0, kEventKey, 9},
      {"Delete", KeyDelete, 0, kEventKey, 10},
      {"Tab", KeyTab, 0, kEventKey, 11},
      {"Shift+Tab", KeyTab, DllShift, kEventKey, 12},
      {"Esc", KeyEsc, 0, kEventKey, 13},
      {"Page Up", KeyPageUp, 0, kEventKey, 14},
      {"Page Down", KeyPageDown, 0, kEventKey, 15},
      {"F1", KeyF1, 0, kEventKey, 16},
      {"Ctrl+Home", KeyHome, DllCtrl, kEventKey, 17},
      {"Ctrl+End", KeyEnd, DllCtrl, kEventKey, 18},
      {"space", ' ', 0, kEventChar, 32},
      {"a", 'A', 0, kEventChar, 'a'},
      {"Shift+a", 'A', DllShift, kEventChar, 'A'},
      {"digit", '7', 0, kEventChar, '7'},
      {"Ctrl+A", 'A', DllCtrl, kEventCtrlKey, 65},
      {"Ctrl+Z", 'Z', DllCtrl, kEventCtrlKey, 90},
      {"Ctrl+M", 'M', DllCtrl, kEventNone, 0},
      {"Ctrl+H", 'H', DllCtrl, kEventNone, 0},
      {"Ctrl+I", 'I', DllCtrl, kEventNone, 0},
      {"F4", KeyF4, 0, kEventNone, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dllscriptreset();
    dllscriptkey(c.key, c.mods);
    Got g = next();
    EXPECT_EQ(g.type, c.type);
    EXPECT_EQ(g.number, c.number);
    // A key event also names itself as the item.
    EXPECT_EQ(g.abs, c.number);
    // Nothing else comes of the key, and its key-up messages end the modifiers.
    EXPECT_EQ(next().type, kEventNone);
    EXPECT_EQ(dllscriptpending(), 0);
    EXPECT_FALSE(event.ShiftDown);
    EXPECT_FALSE(event.ControlDown);
  }
  // Character messages of their own.
  dllscriptchar('x');
  Got g = next();
  EXPECT_EQ(g.type, kEventChar);
  EXPECT_EQ(g.number, 'x');
}

TEST_F(Feevent, ATypedKeyGivesItsCharacterOnce) {
  // As the window library delivers typing: each key's press, its text, its release.
  open();
  auto keyevent = [](Uint32 type, SDL_Keycode sym, Uint16 mod) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    dllqueuesdlevent(&e);
  };
  auto text = [](const char* t) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, t);
    dllqueuesdlevent(&e);
  };
  struct Case {
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
    const char* text;  // nullptr: the library gives none
    int type, number;
  } cases[] = {
      {"space", SDLK_SPACE, 0, " ", 103, ' '},
      {"shifted space", SDLK_SPACE, KMOD_LSHIFT, " ", 103, ' '},
      {"letter", SDLK_a, 0, "a", 103, 'a'},
      {"shifted letter", SDLK_b, KMOD_LSHIFT, "B", 103, 'B'},
      {"digit", SDLK_1, 0, "1", 103, '1'},
      {"Ctrl+space", SDLK_SPACE, KMOD_LCTRL, nullptr, 103, ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dllscriptreset();
    keyevent(SDL_KEYDOWN, c.sym, c.mod);
    if (c.text) text(c.text);
    keyevent(SDL_KEYUP, c.sym, c.mod);
    Got g = next();
    EXPECT_EQ(g.type, c.type);
    EXPECT_EQ(g.number, c.number);
    EXPECT_EQ(next().type, 0);
    EXPECT_EQ(dllscriptpending(), 0);
  }
}

TEST_F(Feevent, ModifiersFollowTheirKeys) {
  open();
  dllscriptmessage({1, MsgKeyDown, KeyShift, 0});
  dllscriptmessage({1, MsgKeyDown, KeyControl, 0});
  dllscriptmessage({1, MsgKeyDown, KeyRight, 0});
  EXPECT_EQ(next().number, 8);
  EXPECT_TRUE(event.ShiftDown);
  EXPECT_TRUE(event.ControlDown);
  // Alt alone clears both.
  dllscriptmessage({1, MsgSysKeyDown, KeyAlt, 0});
  dllscriptmessage({1, MsgKeyDown, KeyTab, 0});
  EXPECT_EQ(next().number, 11);
  EXPECT_FALSE(event.ShiftDown);
  EXPECT_FALSE(event.ControlDown);
}

TEST_F(Feevent, AltKeysAndTheHotKeySearch) {
  open();
  // Button 2 of the dialog (global 3), an edit window and a check box, all with hot keys.
  but.ButtonFr = 2;
  but.ButtonMax = 3;
  but.ButtonState(3) = 1;
  but.ButtonHotKey(3) = "s";
  edw.EdwFr = edw.EdwMax = 1;
  edw.EdwState(1) = 1;
  edw.EdwHotKey(1) = "s";
  edw.EdwState(1) = 1;
  cross.CrwFr = 1;
  cross.CrwMax = 2;
  cross.CrwState(2) = 3;
  cross.CrwHotKey(2) = "k";
  struct Case {
    const char* name;
    int key;
    int type, number, abs;
  } cases[] = {
      {"button first", 'S', kEventButton, 2, 3},
      {"disabled check box", 'K', kEventCheckBox, 2, 2},
      {"no hot key", 'Q', kEventAltKey, 'q', 'q'},
      {"Alt+space matches no blank hot key", ' ', kEventAltKey, 32, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dllscriptreset();
    dllscriptkey(c.key, DllAlt);
    Got g = next();
    // The key-down without a character of its own comes first, then its character.
    if (c.key != ' ') {
      EXPECT_EQ(g.type, kEventAltKey);
      EXPECT_EQ(g.number, 0);
      g = next();
    }
    EXPECT_EQ(g.type, c.type);
    EXPECT_EQ(g.number, c.number);
    EXPECT_EQ(g.abs, c.abs);
    EXPECT_EQ(next().type, kEventNone);
  }
  // With the button disabled the edit window is next; with both gone, 104 with the letter.
  but.ButtonState(3) = 3;
  dllscriptkey('S', DllAlt);
  next();
  Got g = next();
  EXPECT_EQ(g.type, kEventEditWindow);
  EXPECT_EQ(g.number, 1);
  edw.EdwState(1) = 4;
  dllscriptkey('S', DllAlt);
  next();
  g = next();
  EXPECT_EQ(g.type, kEventAltKey);
  EXPECT_EQ(g.number, 's');
  // The tab card's buttons come last, numbered from the dialog's first button.
  kart.KartNButt = 2;
  kart.KartButt(1) = 7;
  kart.KartButt(2) = 8;
  but.ButtonState(8) = 1;
  but.ButtonHotKey(8) = "s";
  dllscriptkey('S', DllAlt);
  next();
  g = next();
  EXPECT_EQ(g.type, kEventButton);
  EXPECT_EQ(g.number, 7);
  EXPECT_EQ(g.abs, 8);
}

TEST_F(Feevent, CloseRequestInTheViewer) {
  open();
  worksp.ViewerMode = true;
  dllscriptclose();
  Got g = next();
  EXPECT_EQ(g.type, kEventViewerClose);
  EXPECT_EQ(g.number, 1);
  dllscriptkey(KeyF4, DllAlt);
  g = next();
  EXPECT_EQ(g.type, kEventViewerClose);
  EXPECT_EQ(g.number, 1);
  EXPECT_EQ(next().type, kEventNone);
}

TEST_F(Feevent, CloseBoxEndsTheProgramAndDeletesTheTemporaries) {
  // The child shares this test's scratch directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  open();
  std::string tmp = dir_ + "/work/left.tmp";
  std::ofstream(tmp) << "x\n";
  fetmpfilesadd(tmp);
  dllscriptclose();
  EXPECT_EXIT(feevent(0), ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists(tmp));
}

// The slot's answer: Esc for the waiting loop, or the request dealt with and the wait going on.
bool closeasesc() { return true; }
int declined = 0;
bool closedeclined() {
  ++declined;
  return false;
}

TEST_F(Feevent, CloseRequestGoesThroughTheSlot) {
  open();
  setcloserequestslot(closeasesc);
  dllscriptclose();
  Got g = next();
  EXPECT_EQ(g.type, kEventKey);
  EXPECT_EQ(g.number, 13);
  EXPECT_TRUE(feeventcloseasesc());
  EXPECT_EQ(next().type, kEventNone);  // a wait without an event keeps the mark
  EXPECT_TRUE(feeventcloseasesc());
  dllscriptkey(KeyEsc);
  EXPECT_EQ(next().number, 13);
  EXPECT_FALSE(feeventcloseasesc());  // the Esc key itself
  setcloserequestslot(closedeclined);
  declined = 0;
  dllscriptclose();
  dllscriptkey(KeyF4, DllAlt);
  dllscriptchar('a');
  g = next();
  EXPECT_EQ(declined, 2);
  EXPECT_EQ(g.type, kEventChar);  // both requests answered, the next event comes through
  EXPECT_EQ(g.number, 'a');
  setcloserequestslot(nullptr);
}

TEST_F(Feevent, PointerEvents) {
  open();
  struct Case {
    const char* name;
    int message;
    int type, number;
  } cases[] = {
      {"left release", MsgLButtonUp, kEventPointer, 2},
      {"right press", MsgRButtonDown, kEventPointer, 3},
      {"right release", MsgRButtonUp, kEventPointer, 4},
      {"over the frame", MsgNcMouseMove, kEventTimeOutOrFrame, 2},
      {"left press elsewhere", MsgLButtonDown, kEventPointer, 1},
  };
  // Pixel (140, 100) from the top of a 400 x 300 window.
  const int lparam = 140 | (100 << 16);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dllscriptmessage({1, c.message, 0, lparam});
    Got g = next();
    EXPECT_EQ(g.type, c.type);
    EXPECT_EQ(g.number, c.number);
    if (c.type == kEventPointer) {
      EXPECT_FLOAT_EQ(event.XPos, 140 * worksp.PixelWidth);
      EXPECT_FLOAT_EQ(event.YPos, (300 - 100 - 1) * worksp.PixelHeight);
    }
  }
}

TEST_F(Feevent, MovesAreReportedOnlyWhenThePositionChanged) {
  open();
  dllscriptpointer(50.f, 40.f);
  dllscriptpointer(50.f, 40.f);
  dllscriptpointer(60.f, 40.f);
  Got g = next();
  EXPECT_EQ(g.type, kEventPointer);
  EXPECT_EQ(g.number, 5);
  g = next();  // the repeated position is dropped
  EXPECT_EQ(g.type, kEventPointer);
  EXPECT_NEAR(event.XPos, 60.f, worksp.PixelWidth);
  EXPECT_EQ(next().type, kEventNone);
  // While a double click is armed moves are dropped.
  grc.DoubleClickOn = true;
  dllscriptpress(10.f, 10.f);
  dllscriptpointer(70.f, 40.f);
  dllscriptpointer(80.f, 40.f);
  dllscriptrelease(10.f, 10.f);
  EXPECT_EQ(next().number, 1);
  EXPECT_TRUE(grc.DoubleClickArmed);
  g = next();
  EXPECT_EQ(g.type, kEventPointer);
  EXPECT_EQ(g.number, 2);
  EXPECT_TRUE(grc.DoubleClickArmed);
}

namespace {

struct ClickCase {
  const char* name;
  int ms;
  float dx, dy;
  int second;
};

}  // namespace

TEST_F(Feevent, DoubleClickNeedsHalfASecondAndOneUnit) {
  // 2794 pixels across make one pixel 0.1 canvas units, so 0.9 and 1.0 units are exact.
  kitsetscreensize(3000, 1000);
  open(2794, 200);
  ASSERT_NEAR(worksp.PixelWidth, 0.1f, 1e-6f);
  grc.DoubleClickOn = true;
  const ClickCase cases[] = {
      {"0.49 s, 0.9 apart in x", 490, 0.9f, 0.f, 6},
      {"0.49 s, 0.9 apart in y", 490, 0.f, 0.9f, 6},
      {"0.49 s, 0.9 apart both ways", 490, 0.9f, 0.9f, 6},
      {"0.5 s", 500, 0.f, 0.f, 1},
      {"1.0 apart in x", 490, 1.0f, 0.f, 1},
      {"1.0 apart in y", 490, 0.f, 1.0f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dllscriptreset();
    grc.DoubleClickArmed = false;
    dllscriptpress(100.f, 10.f);
    Got g = next(0);
    EXPECT_EQ(g.type, kEventPointer);
    EXPECT_EQ(g.number, 1);
    clockadvance(c.ms);
    dllscriptpress(100.f + c.dx, 10.f + c.dy);
    g = next(0);
    EXPECT_EQ(g.type, kEventPointer);
    EXPECT_EQ(g.number, c.second);
    // A double click disarms; a second plain press arms again.
    EXPECT_EQ(grc.DoubleClickArmed, c.second == 1);
  }
}

TEST_F(Feevent, WhatArmsAndDisarmsTheDoubleClick) {
  open();
  grc.DoubleClickOn = true;
  // A press on an open button never arms: two quick presses are two button events.
  but.ButtonMax = 1;
  but.ButtonState(1) = 1;
  but.ButtonXMin(1) = 20.f;
  but.ButtonXMax(1) = 40.f;
  but.ButtonYMin(1) = 20.f;
  but.ButtonYMax(1) = 30.f;
  dllscriptpress(30.f, 25.f);
  dllscriptpress(30.f, 25.f);
  for (int k = 0; k < 2; ++k) {
    Got g = next();
    EXPECT_EQ(g.type, kEventButton);
    EXPECT_EQ(g.number, 1);
    EXPECT_FALSE(grc.DoubleClickArmed);
  }
  // A press, its release, and a press again is a double click.
  dllscriptpress(100.f, 100.f);
  dllscriptrelease(100.f, 100.f);
  dllscriptpress(100.f, 100.f);
  EXPECT_EQ(next().number, 1);
  EXPECT_EQ(next().number, 2);
  EXPECT_EQ(next().number, 6);
  // A key between the presses, or a poll that finds nothing, disarms.
  dllscriptpress(100.f, 100.f);
  dllscriptchar('a');
  dllscriptpress(100.f, 100.f);
  EXPECT_EQ(next().number, 1);
  EXPECT_EQ(next().type, kEventChar);
  EXPECT_EQ(next().number, 1);
  EXPECT_EQ(next().type, kEventNone);
  dllscriptpress(100.f, 100.f);
  EXPECT_EQ(next().number, 1);
  EXPECT_TRUE(grc.DoubleClickArmed);
  EXPECT_EQ(next().type, kEventNone);
  EXPECT_FALSE(grc.DoubleClickArmed);
  // Without DoubleClickOn nothing arms.
  grc.DoubleClickOn = false;
  dllscriptpress(100.f, 100.f);
  dllscriptpress(100.f, 100.f);
  EXPECT_EQ(next().number, 1);
  EXPECT_FALSE(grc.DoubleClickArmed);
  EXPECT_EQ(next().number, 1);
  // With the hit test off a press on the button is a plain press.
  grc.HitTestOn = false;
  dllscriptpress(30.f, 25.f);
  Got g = next();
  EXPECT_EQ(g.type, kEventPointer);
  EXPECT_EQ(g.number, 1);
}

TEST_F(Feevent, TimedWaitCountsDown) {
  // The clock reads hundredths, so the test clock starts 9 ms into the first hundredth.
  clocktest(true, 9);
  open();
  grc.EventTimeOut = 2000;
  Got g = next(-1);
  EXPECT_EQ(g.type, kEventNone);
  EXPECT_EQ(grc.EventTimeLeft, 2000);
  const int steps[] = {500, 1000, 1500, 2000};
  int now = 0;
  for (int t : steps) {
    clockadvance(t - now);
    now = t;
    g = next(-2);
    EXPECT_EQ(g.type, kEventNone) << t;
    EXPECT_EQ(grc.EventTimeLeft, 2000 - t) << t;
  }
  clockadvance(1);
  g = next(-2);
  EXPECT_EQ(g.type, kEventTimeOutOrFrame);
  EXPECT_EQ(g.number, 1);
  // A queued message comes before the time-out is looked at.
  dllscriptchar('z');
  EXPECT_EQ(next(-2).type, kEventChar);
}

TEST_F(Feevent, RepaintAndWindowMoveShowTheCanvas) {
  open();
  auto window = [] { return windowtest::pixels(0); };
  auto canvas = [] { return windowtest::pixels(w95.CanvasBitmap); };
  // Deferred drawing reaches only the canvas bitmap.
  ASSERT_TRUE(grc.OutputDeferred);
  fefillrectangle(10.f, 50.f, 10.f, 50.f, 4, 0, 0, colors.ColorRed);
  ASSERT_NE(window(), canvas());
  dllscriptpaint();
  Got g = next();
  EXPECT_EQ(g.type, kEventRepaint);
  EXPECT_EQ(g.number, 0);
  EXPECT_EQ(window(), canvas());
  // The first message only records where the window is; a later move shows the canvas.
  fefillrectangle(60.f, 90.f, 10.f, 50.f, 4, 0, 0, colors.ColorBlue);
  dllscriptchar('a');
  EXPECT_EQ(next().type, kEventChar);
  EXPECT_NE(window(), canvas());
  dllscriptmovewindow(w95.WindowX + 30, w95.WindowY + 20);
  EXPECT_EQ(next().type, kEventNone);
  EXPECT_EQ(winfowindow(5), w95.WindowX + 30);
  EXPECT_EQ(window(), canvas());
}

TEST_F(Feevent, BlockingWaitReleasesBeforeAndDefersAfter) {
  open();
  fefillrectangle(10.f, 50.f, 10.f, 50.f, 4, 0, 0, colors.ColorRed);
  event.EventBusyCursor = true;
  dllscriptchar('a');
  EXPECT_EQ(next(0).type, kEventChar);
  // The wait showed what was drawn, and drawing is deferred again with the busy pointer.
  EXPECT_EQ(windowtest::pixels(0), windowtest::pixels(w95.CanvasBitmap));
  EXPECT_TRUE(grc.OutputDeferred);
  EXPECT_EQ(kitcursorshape(), 1);  // the kit's busy pointer
  // A move keeps the normal pointer.
  dllscriptpointer(20.f, 20.f);
  EXPECT_EQ(next(0).number, 5);
  EXPECT_EQ(kitcursorshape(), 0);
  // A live event leaves drawing undeferred and the pointer alone.
  event.EventBusyCursor = false;
  event.EventLive = true;
  femouseshape(5);
  dllscriptchar('b');
  EXPECT_EQ(next(0).type, kEventChar);
  EXPECT_FALSE(grc.OutputDeferred);
  EXPECT_EQ(kitcursorshape(), 5);
  // Polls of mode -2 do not release deferred drawing.
  event.EventLive = false;
  fedeferoutput();
  next(-2);
  EXPECT_TRUE(grc.OutputDeferred);
  // A dry script ends a blocking wait with no event.
  EXPECT_EQ(next(0).type, kEventNone);
}

TEST_F(Feevent, WithoutGraphicsEveryWaitReturnsAtOnce) {
  open();
  baskeys.GraphicsOn = false;
  dllscriptkey(KeyEnter);
  event.EventType = kEventSelection;
  for (int mode : {0, 1, -1, -2}) {
    EXPECT_EQ(next(mode).type, kEventNone) << mode;
    EXPECT_EQ(dllscriptpending(), 2) << mode;
  }
}
