/*
 * Drives scroll windows through the dialog loop with scripted presses, keys and waits, then checks
 * the first line shown, the selection, the window's state and some pixels. The fixture makes one
 * window, still closed, over a file of 100 lines; a test opens it as a menu, which has a selected
 * line, or as a text, which has none. Events must be queued before loop() is called, because
 * loop() adds the Esc that ends the dialog and runs the script through. Calls of the dialog level
 * take the window's number 1, while the shared tables are indexed by s.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/dialogs_scratch.h"
#include "platform/window/fetestin.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/sbw.h"
#include "platform/files/unitnumbers.h"
#include "toolkit/dialogs/fequestsbw.h"
#include "toolkit/widgets/fesbwshow.h"
#include "toolkit/widgets/fesbwstring.h"

using namespace vorn;
using namespace dialogtest;
using toolkittest::rgb;
using widgettest::snap;

namespace {

std::string numbered(int n) {
  std::string s;
  for (int k = 1; k <= n; ++k) s += "line " + std::to_string(k) + "\n";
  return s;
}

// Holds the lambda that callinside runs in the middle of a script, so a test can look at the state
// while a button is still held. The lambdas capture locals by reference, therefore TearDown
// empties it before the next test.
std::function<void()> inside;
void callinside() {
  if (inside) inside();
}

// A dialog with one scroll window of 5 menu rows (60 x 40 units) over a file of 100 lines.
class SbwLoop : public DialogTest {
 public:
  void SetUp() override {
    DialogTest::SetUp();
    id = dialog();
    windowtest::writetext("list.txt", numbered(100));
    fequestabssbwmake(id, 10.f, 20.f, 60.f, 40.f);
    s = sbw.SbwFr + sbw.SbwLastMade - 1;
  }
  void TearDown() override {
    inside = nullptr;
    // A test may have removed the dialog itself, so it is removed here only when still open, and
    // before the base class takes its own state down.
    if (quest.QuestOpened(id) != 0) fequestremove(id);
    DialogTest::TearDown();
  }
  void menu() { fequestsbwmenuopen(sbw.SbwLastMade, "list.txt", 1); }
  void text() { fequestsbwtextopen(sbw.SbwLastMade, 5, "list.txt"); }
  // Runs the loop with Esc queued last; returns the check type (0: ended).
  int loop() {
    key(KeyEsc);
    run(id);
    return event.CheckType;
  }
  float arrowx() const { return (sbw.SbwArrXMin(1, s) + sbw.SbwArrXMax(1, s)) / 2; }
  float downy() const { return (sbw.SbwArrYMin(2, s) + sbw.SbwArrYMax(2, s)) / 2; }
  // Height of the middle of row r, counted from 1 at the top: row 1 is half a row below the upper
  // edge, row 3 two and a half rows.
  float rowy(int r) const { return sbw.SbwYMax(s) - (r - 0.5f) * sbw.SbwRowYd(s); }
  int id = 0, s = 0;
};

TEST_F(SbwLoop, MakersPlaceTheWindowInTheDialog) {
  EXPECT_EQ(sbw.SbwState(s), 4);
  EXPECT_EQ(quest.QuestSbwTo(id), s);
  EXPECT_FLOAT_EQ(sbw.SbwXMin(s), quest.QuestXMin(id) + 10.f);
  EXPECT_FLOAT_EQ(sbw.SbwYMin(s), quest.QuestYMin(id) + 20.f);
  fequestsbwmake(id, 10.f, 3, 60.f, 16.f);
  int t = sbw.SbwFr + sbw.SbwLastMade - 1;
  EXPECT_EQ(sbw.SbwLastMade, 2);
  // Here the line gives the window's lower edge, not its middle as with a button.
  EXPECT_FLOAT_EQ(sbw.SbwYMin(t), quest.QuestYMin(id) + questyposition(id, 3));
  // Five windows at most: a sixth is not made.
  for (int k = 0; k < 5; ++k) fequestabssbwmake(id, 10.f, 20.f, 60.f, 40.f);
  EXPECT_EQ(sbw.SbwMax, MaxSbw);
  EXPECT_EQ(sbw.SbwLastMade, MaxSbw);
}

TEST_F(SbwLoop, HitsOnARealWindow) {
  menu();
  EXPECT_EQ(sbw.SbwActive, s);
  // With 5 rows the first line runs from 1 to 96; 46 puts the slider near the middle, which leaves
  // strip to hit on both sides of it.
  fequestsbwshow(1, 46);
  float bx = arrowx();
  struct Case {
    const char* what;
    float x, y;
    int type, abs;
  };
  // Parts of the scroll bar report the window's index, a row reports 100 times the row plus the
  // index, so row 3 gives 300 + s. The narrow gap beside the slider belongs to neither slider nor
  // strip and reports nothing.
  std::vector<Case> cases = {
      {"up arrow", bx, (sbw.SbwArrYMin(1, s) + sbw.SbwArrYMax(1, s)) / 2, kEventScrollUp, s},
      {"down arrow", bx, downy(), kEventScrollDown, s},
      {"strip above", bx, (sbw.SbwSlYMax(s) + sbw.SbwArrYMin(1, s)) / 2, kEventScrollPageUp, s},
      {"strip below", bx, (sbw.SbwSlYMin(s) + sbw.SbwArrYMax(2, s)) / 2, kEventScrollPageDown, s},
      {"slider", bx, (sbw.SbwSlYMin(s) + sbw.SbwSlYMax(s)) / 2, kEventScrollSlider, s},
      {"2 pixels above the slider", bx, sbw.SbwSlYMax(s) + 0.2f, kEventNone, 0},
      {"third row", 60.f, rowy(3), kEventScrollRow, 300 + s},
  };
  for (const Case& c : cases) {
    event.XPos = c.x;
    event.YPos = c.y;
    fetestin();
    EXPECT_EQ(event.EventType, c.type) << c.what;
    EXPECT_EQ(event.EventNumberAbs, c.abs) << c.what;
  }
}

TEST_F(SbwLoop, HeldArrowScrollsOnceThenRepeatsAfterHalfASecond) {
  menu();
  struct Case {
    const char* what;
    std::function<void(SbwLoop&)> script;
    int first;
  };
  std::vector<Case> cases = {
      {"press and release", [](SbwLoop& t) {
         dllscriptpress(t.arrowx(), t.downy());
         dllscriptrelease(t.arrowx(), t.downy());
       }, 2},
      {"held 490 ms", [](SbwLoop& t) {
         // The press scrolls from 1 to 2 at once. Both pointer events come before half a second
         // has passed, so neither repeats the step.
         dllscriptpress(t.arrowx(), t.downy());
         dllscriptpointer(t.arrowx() + 0.1f, t.downy());
         dllscriptwait(490);
         dllscriptpointer(t.arrowx(), t.downy());
         dllscriptrelease(t.arrowx(), t.downy());
       }, 2},
      {"held 500 ms and two more events", [](SbwLoop& t) {
         // The press gives 2 and the event at 490 ms nothing; the three pointer events from 500 ms
         // on scroll one line each, to 5. Repeats are thus driven by events, not by elapsed time
         // alone.
         dllscriptpress(t.arrowx(), t.downy());
         dllscriptwait(490);
         dllscriptpointer(t.arrowx() + 0.1f, t.downy());
         dllscriptwait(10);
         dllscriptpointer(t.arrowx(), t.downy());
         dllscriptpointer(t.arrowx() + 0.1f, t.downy());
         dllscriptpointer(t.arrowx(), t.downy());
         dllscriptrelease(t.arrowx(), t.downy());
       }, 5},
  };
  for (const Case& c : cases) {
    fequestsbwshow(1, 1);
    c.script(*this);
    EXPECT_EQ(loop(), kCheckEnded) << c.what;
    EXPECT_EQ(sbw.SbwFirst(s), c.first) << c.what;
  }
  // The up arrow the same way; the arrow is raised again afterwards.
  widgettest::Canvas raised = snap();
  fequestsbwshow(1, 50);
  float uy = (sbw.SbwArrYMin(1, s) + sbw.SbwArrYMax(1, s)) / 2;
  // The press goes from 50 to 49, and the single pointer event after 600 ms to 48; the release
  // adds no step.
  dllscriptpress(arrowx(), uy);
  dllscriptwait(600);
  dllscriptpointer(arrowx() + 0.1f, uy);
  dllscriptrelease(arrowx(), uy);
  loop();
  EXPECT_EQ(sbw.SbwFirst(s), 48);
  widgettest::Canvas after = snap();
  // Only the arrow's own box is compared, since the rows and the slider have moved since the first
  // snapshot.
  EXPECT_EQ(after.count(sbw.SbwArrXMin(1, s), sbw.SbwArrXMax(1, s), sbw.SbwArrYMin(1, s), sbw.SbwArrYMax(1, s), 0),
            raised.count(sbw.SbwArrXMin(1, s), sbw.SbwArrXMax(1, s), sbw.SbwArrYMin(1, s), sbw.SbwArrYMax(1, s), 0));
}

TEST_F(SbwLoop, HeldStripPagesWhileThePointerStaysBeyondTheSlider) {
  menu();
  float bx = arrowx();
  float below = (sbw.SbwSlYMin(s) + sbw.SbwArrYMax(2, s)) / 2;
  bool black = false;
  // Looks at the strip during the hold, when it is painted black; the last check of the test wants
  // the normal colour back after the release.
  inside = [&] { black = snap().at(bx, below - 0.5f) == 0x000000; };
  dllscriptpress(bx, below);
  dllscriptcall(callinside);
  dllscriptwait(500);
  dllscriptpointer(bx, below - 0.5f);   // paging goes on
  dllscriptpointer(bx + 10.f, below);   // out of the slider's column: no more
  dllscriptpointer(bx + 10.f, below - 0.5f);
  dllscriptrelease(bx, below);
  EXPECT_EQ(loop(), kCheckEnded);
  EXPECT_TRUE(black);
  // A page is 5 lines: the press goes from 1 to 6, the event after half a second to 11. Moves
  // outside the column add nothing.
  EXPECT_EQ(sbw.SbwFirst(s), 11);
  EXPECT_EQ(snap().at(bx, sbw.SbwArrYMax(2, s) + 0.5f), rgb(colors.ColorWhiteGray));
}

TEST_F(SbwLoop, SliderDragFollowsThePointerAndStopsAtTheEnds) {
  menu();
  float bx = arrowx(), y = (sbw.SbwSlYMin(s) + sbw.SbwSlYMax(s)) / 2;
  bool live = false;
  int midway = 0;
  inside = [&] {
    live = event.EventLive;
    midway = sbw.SbwFirst(s);
  };
  dllscriptpress(bx, y);
  dllscriptpointer(bx, y - 100.f);  // far past the lower end
  dllscriptcall(callinside);
  dllscriptpointer(bx, y - 99.f);   // the overshoot is not counted: the slider stays
  dllscriptrelease(bx, y - 99.f);
  EXPECT_EQ(loop(), kCheckEnded);
  EXPECT_TRUE(live);
  EXPECT_FALSE(event.EventLive);
  // The last possible first line is 100 - 5 + 1 = 96, reached during the drag and kept when the
  // pointer comes back by one unit.
  EXPECT_EQ(midway, 96);
  EXPECT_EQ(sbw.SbwFirst(s), 96);
  // A drag by a part of the track, ended by the pointer leaving the window.
  fequestsbwshow(1, 1);
  y = (sbw.SbwSlYMin(s) + sbw.SbwSlYMax(s)) / 2;
  // The way the slider can travel: the height between the arrows less the gaps and the slider's
  // own length.
  float track = sbw.SbwArrYMin(1, s) - sbw.SbwArrYMax(2, s) - 0.6f - sbw.SbwSlLen(s) * 0.1f;
  dllscriptpress(bx, y);
  dllscriptpointer(bx, y - track / 2);
  dllscriptframe();
  dllscriptpointer(bx, y - track);
  EXPECT_EQ(loop(), kCheckEnded);
  EXPECT_EQ(sbw.SbwFirst(s), 49);
}

TEST_F(SbwLoop, RowClicksSelectAndAQuickSecondClickIsADoubleClick) {
  menu();
  grc.SbwDoubleClickOn = 1;
  dllscriptpress(60.f, rowy(3));
  EXPECT_EQ(loop(), kCheckEnded);
  EXPECT_EQ(sbw.SbwSel(s), 3);
  struct Case {
    const char* what;
    int wait, row2, check;
  };
  for (Case c : {Case{"quick, same row", 0, 4, kEventScrollDoubleClick}, Case{"after 0.3 s", 300, 4, kCheckEnded},
                  Case{"another row", 0, 2, kCheckEnded}}) {
    // A double click returns from the loop before the queued Esc is used, so the script must be
    // emptied for the next case.
    dllscriptreset();
    fequestsbwitemoff(1, sbw.SbwSel(s));
    fequestsbwitemon(1, 1);
    dllscriptpress(60.f, rowy(4));
    dllscriptwait(c.wait);
    dllscriptpress(60.f, rowy(c.row2));
    int got = loop();
    EXPECT_EQ(got, c.check) << c.what;
    if (got == kEventScrollDoubleClick) {
      // Coded as for a single hit: row 4 gives 4 * 100 plus the window's index.
      EXPECT_EQ(event.CheckNumberAbs, 400 + s) << c.what;
      nebylosetren();
    }
    EXPECT_EQ(sbw.SbwSel(s), c.row2) << c.what;
  }
  // Without the switch no double click.
  grc.SbwDoubleClickOn = 0;
  dllscriptpress(60.f, rowy(2));
  dllscriptpress(60.f, rowy(2));
  EXPECT_EQ(loop(), kCheckEnded);
  EXPECT_EQ(sbw.SbwSel(s), 2);
  // A press on a row past the last line keeps the selection.
  closeifopened(sbw.SbwLn(s));
  windowtest::writetext("list.txt", "a\nb\nc\n");
  menu();
  dllscriptpress(60.f, rowy(2));
  dllscriptpress(60.f, rowy(5));
  EXPECT_EQ(loop(), kCheckEnded);
  EXPECT_EQ(sbw.SbwSel(s), 2);
  EXPECT_EQ(snap().at(sbw.SbwXMin(s) + 0.5f, rowy(2)), rgb(colors.ColorBlue));
}

TEST_F(SbwLoop, KeysMoveTheSelectionOfAMenu) {
  menu();
  struct Case {
    const char* what;
    std::vector<int> keys;
    int sel, first;
  };
  std::vector<Case> cases = {
      {"Down", {KeyDown}, 2, 1},
      {"Down off the page", {KeyDown, KeyDown, KeyDown, KeyDown, KeyDown}, 6, 2},
      {"Up on the first line", {KeyUp}, 1, 1},
      {"PageDown within the page", {KeyPageDown}, 5, 1},
      {"PageDown off the page", {KeyPageDown, KeyPageDown}, 9, 5},
      {"End", {KeyEnd}, 100, 96},
      {"End, PageDown", {KeyEnd, KeyPageDown}, 100, 96},
      {"End, PageUp", {KeyEnd, KeyPageUp}, 96, 96},
      {"End, Up", {KeyEnd, KeyUp}, 99, 96},
      {"End, Home", {KeyEnd, KeyHome}, 1, 1},
      {"PageUp from 3", {KeyDown, KeyDown, KeyPageUp}, 1, 1},
  };
  for (const Case& c : cases) {
    fequestsbwshow(1, 1);
    fequestsbwitemoff(1, sbw.SbwSel(s));
    fequestsbwitemon(1, 1);
    for (int k : c.keys) key(k);
    EXPECT_EQ(loop(), kCheckEnded) << c.what;
    EXPECT_EQ(sbw.SbwSel(s), c.sel) << c.what;
    EXPECT_EQ(sbw.SbwFirst(s), c.first) << c.what;
    // The selected line is the one drawn on Blue.
    int row = c.sel - c.first + 1;
    EXPECT_EQ(snap().at(sbw.SbwXMin(s) + 0.5f, rowy(row)), rgb(colors.ColorBlue)) << c.what;
  }
}

TEST_F(SbwLoop, KeysScrollATextWindow) {
  text();
  struct Case {
    const char* what;
    std::vector<int> keys;
    int first;
  };
  // Without a selection the keys scroll at once, and by a full page of 5: 1 to 6, or 96 back to
  // 91.
  std::vector<Case> cases = {
      {"Down", {KeyDown}, 2},   {"Up at the top", {KeyUp}, 1},     {"PageDown", {KeyPageDown}, 6},
      {"End", {KeyEnd}, 96},    {"End, PageUp", {KeyEnd, KeyPageUp}, 91}, {"End, Home", {KeyEnd, KeyHome}, 1},
  };
  for (const Case& c : cases) {
    fequestsbwshow(1, 1);
    for (int k : c.keys) key(k);
    EXPECT_EQ(loop(), kCheckEnded) << c.what;
    EXPECT_EQ(sbw.SbwFirst(s), c.first) << c.what;
    EXPECT_EQ(sbw.SbwSel(s), 0) << c.what;
  }
  // A text window does not react to row clicks.
  dllscriptpress(60.f, rowy(2));
  EXPECT_EQ(loop(), kCheckEnded);
  EXPECT_EQ(sbw.SbwSel(s), 0);
}

TEST_F(SbwLoop, DialogLevelSelectionCloseAndRemove) {
  menu();
  fequestsbwitemoff(1, 1);
  fequestsbwitemon(1, 500);  // beyond the file: the last line
  EXPECT_EQ(sbw.SbwSel(s), 100);
  fequestsbwitemoff(1, 500);  // beyond the file: nothing
  EXPECT_EQ(sbw.SbwSel(s), 100);
  // Number 0 means no window and changes nothing; state 1 is an open window, 4 a closed one and 0
  // a removed one.
  fequestsbwclose(0);
  EXPECT_EQ(sbw.SbwState(s), 1);
  fequestsbwclose(1);
  EXPECT_EQ(sbw.SbwState(s), 4);
  EXPECT_EQ(sbw.SbwActive, 0);
  // Closing keeps the file open; the caller closes it before opening the window again.
  EXPECT_TRUE(unitopened(sbw.SbwLn(s)));
  closeifopened(sbw.SbwLn(s));
  menu();
  // The unit is kept in a local because it must still be tested after the window is removed.
  // Unlike closing, removing also closes the file and blanks its name.
  int unit = sbw.SbwLn(s);
  ASSERT_GT(unit, 0) << console();
  EXPECT_TRUE(unitopened(unit));
  fequestsbwremove(1);
  EXPECT_EQ(sbw.SbwState(s), 0);
  EXPECT_EQ(sbw.SbwActive, 0);
  EXPECT_FALSE(unitopened(unit));
  EXPECT_EQ(usedpart(sbw.SbwFile(s)), "");
  // Removing the dialog removes its windows and closes their files.
  fequestabssbwmake(id, 10.f, 20.f, 60.f, 40.f);
  fequestsbwtextopen(sbw.SbwLastMade, 5, "list.txt");
  int t = sbw.SbwFr + sbw.SbwLastMade - 1;
  unit = sbw.SbwLn(t);
  fequestremove(id);
  EXPECT_EQ(sbw.SbwState(t), 0);
  EXPECT_FALSE(unitopened(unit));
}

TEST_F(SbwLoop, DeletingTheSelectedLine) {
  windowtest::writetext("list.txt", "a\nb\nc\nd\n");
  menu();
  fequestsbwitemoff(1, 1);
  fequestsbwitemon(1, 2);
  fequestsbwitemseldel(1);
  EXPECT_EQ(windowtest::readtext("list.txt"), "a\nc\nd\n");
  EXPECT_EQ(sbw.SbwNLines(s), 3);
  EXPECT_EQ(sbw.SbwSel(s), 2);
  EXPECT_EQ(std::string(usedpart(fesbwstring(2, s))), "c");
  fequestsbwitemoff(1, 2);
  fequestsbwitemon(1, 3);
  fequestsbwitemseldel(1);
  EXPECT_EQ(windowtest::readtext("list.txt"), "a\nc\n");
  EXPECT_EQ(sbw.SbwSel(s), 2);
  // A text window is left alone.
  closeifopened(sbw.SbwLn(s));
  text();
  fequestsbwitemseldel(1);
  EXPECT_EQ(windowtest::readtext("list.txt"), "a\nc\n");
}

}  // namespace
