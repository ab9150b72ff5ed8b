// The drawn main menu driven by scripted events: keys, mouse, toolbar and hover delay give
// the menu position; the pull-downs give back the screen they covered.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "files/m40/iom41.h"
#include "files/m50/setbasic.h"
#include "main/codal.h"
#include "main/fetoolbarbutton.h"
#include "main/framestate.h"
#include "main/menubar.h"
#include "main/menutree.h"
#include "main/phasetabs.h"
#include "main/quit.h"
#include "main/roleta.h"
#include "main/toolbar.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/control.h"
#include "platform/blocks/defsize.h"
#include "platform/strings/fieldtext.h"
#include "platform/window/feevent.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/quest.h"
#include "toolkit/widgets_scratch.h"

using namespace vorn;
namespace fs = std::filesystem;

// Turns a colour number into the pixel value a Canvas snapshot holds, so expected colours can be
// compared directly with at() and count().
std::uint32_t rgb(int colour) { return vorn::kitpalette(colour); }

namespace {

// The three numbers codal hands back: title, line and subline, with 0 for no subline. {1, 4, 1} is
// the first subline of the fourth line under File. All zeros means that the script ended with
// nothing chosen.
struct Pos {
  int kind, menu, item;
  bool operator==(const Pos&) const = default;
};

// googletest prints a Pos through this operator when a comparison fails; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& o, const Pos& p) {
  return o << "(" << p.kind << ", " << p.menu << ", " << p.item << ")";
}

// Gives each test a freshly drawn menu bar and the means to point at it. The menu state lives in
// globals, so both SetUp and TearDown reset it; what they leave out, such as baskeys and units, a
// test has to put back itself.
class Codal : public widgettest::WidgetTest {
 protected:
  // The base class goes first, because install_ is used right after it. The resets come before the
  // texts, flags and bar are built. Resetting control here also clears the PowderSimulation that
  // the last test of this file leaves switched on.
  void SetUp() override {
    WidgetTest::SetUp();
    worksp.TmpDir = tofield(install_ + "tmp/", 256);
    femakegrwin(0.f, 0.f, 14.f, 0.f);
    resetmenutree();
    resetmenubar();
    resetsubrol();
    resetmodul();
    resetframestate();
    control = Control{};
    // The bar as codal draws it, so that the script can point at titles and lines.
    setmenutexts();
    setmenuflags();
    drawmenubar();
    h = feypixround(defsize.MenuLineYd);
  }
  // Blanks the structure name that the Ctrl+A test sets, and drops its menu and model state,
  // before the base class takes down the rest.
  void TearDown() override {
    file.StructureName = std::string(80, ' ');
    file.StructureNameLen = 0;
    resetmenutree();
    resetsubrol();
    resetmodul();
    resetcm4();
    WidgetTest::TearDown();
  }
  // Empties the queue, lets the script fill it, then lets codal work through the events. The
  // script queues its input beforehand, so anything to be observed during the wait has to be
  // queued as a dllscriptcall. Starting from -1 shows up a number that codal leaves unset, as the
  // expected ones are 0 or more.
  Pos run(const std::function<void()>& script) {
    dllscriptreset();
    resetfeevent();
    script();
    Pos p{-1, -1, -1};
    codal(p.kind, p.menu, p.item);
    return p;
  }
 public:
  // Middle of icon i (as opentoolbar places it), of title t, and of line i of a pull-down.
  float iconx(int i) const { return fexpixround(i <= 4 ? 210.f : (i <= 8 ? 250.f : 20.f)) + ikonc.IkonWidth / 2; }
  // Icons 1 to 4 and 5 to 8 form two columns running downwards, and icon 9 stands apart. Icon 7
  // gives 160 - 40 * (6 % 4) = 80; for icon 9 the formula would give 160, hence its own value of
  // 40.
  float icony(int i) const { return feypixround(i == 9 ? 40.f : 160.f - 40.f * ((i - 1) % 4)) + ikonc.IkonHeight / 2; }
  // Needs the edge after the title too: titlex(5) reads Edge(6).
  float titlex(int t) const { return (menubar.Edge(t) + menubar.Edge(t + 1)) / 2; }
  float titley() const { return (menubar.Bottom + menubar.Top) / 2; }
  float linex(int t) const { return menubar.Edge(t) + 6.f; }
  float liney(int i) const { return menubar.Bottom - 4 * q - (i - 0.5f) * h; }
  float h = 0.f;
};

// Queues plain keys in the order given, without a modifier.
void keys(std::initializer_list<int> list) {
  for (int k : list) dllscriptkey(k);
}

TEST_F(Codal, KeysAndToolbarGiveTheMenuPosition) {
  struct Case {
    const char* what;
    // The fixture comes in as an argument, and through a Codal& a lambda in the test body can
    // reach public members only. That is why the pointing helpers of Codal are public.
    std::function<void(Codal&)> script;
    Pos want;
  };
  const std::vector<Case> cases = {
      {"Alt+R, Down x3, Enter", [](Codal&) { dllscriptkey('R', DllAlt); keys({KeyDown, KeyDown, KeyDown, KeyEnter}); },
       {3, 4, 0}},
      {"right press on Dist", [](Codal& c) { dllscriptpress(c.iconx(7), c.icony(7), 3); }, {3, 9, 3}},
      {"right press on Refine", [](Codal& c) { dllscriptpress(c.iconx(4), c.icony(4), 3); }, {3, 9, 1}},
      {"right press on Fourier", [](Codal& c) { dllscriptpress(c.iconx(5), c.icony(5), 3); }, {3, 9, 2}},
      {"right press on Contour does nothing", [](Codal& c) { dllscriptpress(c.iconx(6), c.icony(6), 3); },
       {0, 0, 0}},
      {"right press on empty canvas", [](Codal&) { dllscriptpress(100.f, 100.f, 3); }, {3, 3, 0}},
      {"Ctrl+R", [](Codal&) { dllscriptkey('R', DllCtrl); }, {3, 4, 0}},
      {"Ctrl+G without modulation", [](Codal&) { dllscriptkey('G', DllCtrl); }, {0, 0, 0}},
      {"Enter on a line with a second level", [](Codal&) { dllscriptkey('F', DllAlt); keys({KeyDown, KeyEnter}); },
       {0, 0, 0}},
      {"hot letter opens the second level", [](Codal&) {
         dllscriptkey('F', DllAlt);
         dllscriptchar('s');
         keys({KeyEnter});
       }, {1, 4, 1}},
      {"Up on the first subline wraps", [](Codal&) {
         // The capital letter works as the small one does. Up from subline 1 goes round to subline
         // 6, the last.
         dllscriptkey('F', DllAlt);
         dllscriptchar('S');
         keys({KeyUp, KeyEnter});
       }, {1, 4, 6}},
      {"hot letter of a second-level line", [](Codal&) {
         // The sublines have the letters "ohscll"; c is the fourth and chooses at once, without
         // Enter.
         dllscriptkey('F', DllAlt);
         dllscriptchar('s');
         dllscriptchar('c');
       }, {1, 4, 4}},
      {"Down on the last line wraps", [](Codal&) { dllscriptkey('F', DllAlt); keys({KeyUp, KeyDown, KeyEnter}); },
       {1, 1, 0}},
      {"Up opens at the last line", [](Codal&) {
         dllscriptkey('T', DllAlt);
         keys({KeyEsc, KeyUp, KeyEnter});
       }, {5, 12, 0}},
      {"Right to the next title", [](Codal&) { dllscriptkey('F', DllAlt); keys({KeyRight, KeyDown, KeyEnter}); },
       {2, 1, 0}},
      {"Left from File to Tools", [](Codal&) { dllscriptkey('F', DllAlt); keys({KeyLeft, KeyUp, KeyEnter}); },
       {5, 11, 0}},
      {"greyed line is passed over but not chosen", [](Codal&) {
         dllscriptkey('T', DllAlt);
         keys({KeyEnter});
       }, {0, 0, 0}},
      {"Esc closes the pull-down", [](Codal&) { dllscriptkey('R', DllAlt); keys({KeyEsc, KeyEnter}); }, {0, 0, 0}},
      {"F10 opens the first pull-down", [](Codal&) { keys({KeyF10, KeyUp, KeyEnter}); }, {1, 6, 0}},
      {"F10, Right to the next title", [](Codal&) { keys({KeyF10, KeyRight, KeyDown, KeyEnter}); }, {2, 1, 0}},
      {"F10 again closes the pull-down", [](Codal&) { keys({KeyF10, KeyF10, KeyUp, KeyEnter}); }, {0, 0, 0}},
      {"double click on an icon", [](Codal& c) {
         // Press, release and press again on the same icon make the double click; no second
         // release is needed. Icon numbers are the line numbers of Run, so icon 2 gives {3, 2, 0}.
         dllscriptpress(c.iconx(2), c.icony(2));
         dllscriptrelease(c.iconx(2), c.icony(2));
         dllscriptpress(c.iconx(2), c.icony(2));
       }, {3, 2, 0}},
      {"icon, Down, Enter", [](Codal& c) { dllscriptpress(c.iconx(5), c.icony(5)); keys({KeyDown, KeyEnter}); },
       {3, 6, 0}},
      {"Down stops at icon 9", [](Codal& c) { dllscriptpress(c.iconx(9), c.icony(9)); keys({KeyDown, KeyEnter}); },
       {3, 9, 0}},
      {"Up skips the greyed Rivavo", [](Codal& c) { dllscriptpress(c.iconx(9), c.icony(9)); keys({KeyUp, KeyEnter}); },
       {3, 7, 0}},
      {"press and release on a title, press on a line", [](Codal& c) {
         // A full click on the title leaves the pull-down open, and the press alone then chooses
         // the line.
         dllscriptpress(c.titlex(3), c.titley());
         dllscriptrelease(c.titlex(3), c.titley());
         dllscriptpress(c.linex(3), c.liney(5));
       }, {3, 5, 0}},
      {"press on a greyed line keeps the pull-down", [](Codal& c) {
         dllscriptpress(c.titlex(5), c.titley());
         dllscriptrelease(c.titlex(5), c.titley());
         dllscriptpress(c.linex(5), c.liney(1));
         dllscriptrelease(c.linex(5), c.liney(1));
         dllscriptpress(c.linex(5), c.liney(12));
       }, {5, 12, 0}},
      {"a second release on the title closes it", [](Codal& c) {
         // Were the pull-down still open after the second click, the last press would give {3, 5,
         // 0} as in the case above.
         dllscriptpress(c.titlex(3), c.titley());
         dllscriptrelease(c.titlex(3), c.titley());
         dllscriptpress(c.titlex(3), c.titley());
         dllscriptrelease(c.titlex(3), c.titley());
         dllscriptpress(c.linex(3), c.liney(5));
       }, {0, 0, 0}},
  };
  // All cases share one fixture and one bar, so what codal leaves open or on disk in one case
  // would spoil the next; the checks after each run look for such remains.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run([&] { c.script(*this); }), c.want);
    // Each call ends with the toolbar and the pull-downs gone.
    EXPECT_EQ(subrol.Open, 0);
    // State 0 stands for an icon that is not on the screen.
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(ikonc.IkonState(i), 0) << i;
    EXPECT_FALSE(fs::exists(roletaimage()));
    EXPECT_FALSE(fs::exists(subrolimage()));
  }
}

// The close box while the menu waits asks the question of File -> Exit; answered No the menu
// goes on. A second close request inside the question is its Esc, which a yes/no question
// does not take as an answer: it stays until Enter.
bool questionopen = false, stillopen = false;
// Called from the queue while codal waits, and so able to see a question that is gone again when
// codal returns. The result goes into a global for the test to read.
void notequestion() { questionopen = quest.QuestLast != 0; }
void notestillopen() { stillopen = quest.QuestLast != 0; }

// The closing Ctrl+R shows that the menu is still alive after the answer No: its position {3, 4,
// 0} can come out only if codal went on reading events.
TEST_F(Codal, CloseRequestAsksAsExitAndNoGoesOn) {
  installcloserequest();
  for (bool twice : {false, true}) {
    // The flags are globals and would otherwise carry over from the first pass.
    questionopen = stillopen = false;
    const Pos p = run([twice] {
      dllscriptclose();
      dllscriptcall(notequestion);
      // Queued between the two observers, so that stillopen tells what the second request did to
      // the question.
      if (twice) dllscriptclose();
      dllscriptcall(notestillopen);
      dllscriptkey(KeyEnter);  // No, the preselection
      dllscriptkey('R', DllCtrl);
    });
    EXPECT_TRUE(questionopen) << twice;
    EXPECT_TRUE(stillopen) << twice;
    EXPECT_EQ(p, (Pos{3, 4, 0})) << twice;
    EXPECT_EQ(quest.QuestLast, 0);
  }
  // Codal's TearDown does not clear this slot. The checks above are EXPECTs, so the line is
  // reached even when one fails.
  setcloserequestslot(nullptr);
}

// After a rest of 60 ms Exit has taken over and Enter gives {1, 6, 0}. After 30 ms, below the 50
// ms delay, Structure is still the current line with no subline chosen, and Enter gives zeros.
TEST_F(Codal, HoverDelayBeforeTheHighlightLeavesALineWithSecondLevel) {
  // File opened by Alt+F, the pointer opens Structure's second level, then rests on Exit;
  // Enter then chooses Exit only when the rest lasted the hover delay (0.05 s), polled
  // against the test clock.
  auto script = [this](int rest) {
    // Both values are captured by copy, because the inner lambda runs after the outer call has
    // returned.
    return [this, rest] {
      dllscriptkey('F', DllAlt);
      dllscriptpointer(linex(1), liney(4));
      dllscriptpointer(linex(1), liney(6));
      dllscriptwait(rest);
      // A small move within the same line gives the menu a pointer event after the rest.
      dllscriptpointer(linex(1) + 1.f, liney(6));
      dllscriptkey(KeyEnter);
    };
  };
  EXPECT_EQ(run(script(60)), (Pos{1, 6, 0}));
  EXPECT_EQ(run(script(30)), (Pos{0, 0, 0}));
}

// Ctrl+R is refused with a message and the menu goes on; opening a structure through File still
// works, so the result is {1, 4, 1} and not {3, 4, 0}.
TEST_F(Codal, ReadErrorAllowsOnlyFileEditAndSomeTools) {
  units.ReadErrM40 = 1;
  consolecapturestart();
  Pos p = run([] {
    dllscriptkey('R', DllCtrl);
    dllscriptkey('F', DllAlt);
    dllscriptchar('s');
    dllscriptkey(KeyEnter);
  });
  std::string out = consolecapturestop();
  EXPECT_EQ(p, (Pos{1, 4, 1}));
  EXPECT_NE(out.find("Due to the previous error which has occurred during reading M40"), std::string::npos) << out;
  EXPECT_NE(out.find("\"Tools->Recover\" commands can be used"), std::string::npos) << out;
  // Set back by hand, since Codal resets no field of units.
  units.ReadErrM40 = 0;
}

TEST_F(Codal, PullDownGivesBackTheScreen) {
  fefillrectangle(0.f, 279.4f, 0.f, 200.f, 4, 0, 0, colors.ColorRed);
  // Stripes 3 wide at every 7 make a background on which a piece put back in the wrong place
  // shows; on a plain colour it would not.
  for (float x = 0.f; x < 279.f; x += 7.f) fefillrectangle(x, x + 3.f, 0.f, 200.f, 4, 0, 0, colors.ColorGreen);
  const widgettest::Canvas before = widgettest::snap();
  const float x = menubar.Edge(1), y = menubar.Bottom - 2 * q;
  int line = 4, sub = 0;
  roleta(x, y, line, 1, sub, "create");
  EXPECT_EQ(subrol.Open, 1);
  EXPECT_TRUE(fs::exists(roletaimage()));
  EXPECT_TRUE(fs::exists(subrolimage()));
  const widgettest::Canvas open = widgettest::snap();
  EXPECT_FALSE(open.px == before.px);
  // The highlighted line on Blue, the second level beside it on LightGray.
  EXPECT_EQ(open.at(x + 4 * p, y - 2 * q - 3.5f * h), rgb(colors.ColorBlue));
  EXPECT_EQ(open.at(subrol.X + 1.f, subrol.Top - 0.5f * h), rgb(colors.ColorLightGray));
  // The letter at place i belongs to line i, and the blank at the seventh place shows that the
  // list ends after six lines.
  EXPECT_EQ(menutree.HotKeys(1).substr(0, 7), "hiesrx ");
  EXPECT_EQ(menutree.SubHotKeys(4, 1).substr(0, 7), "ohscll ");
  // "check" outside draws nothing and gives 0.
  event.XPos = 270.f;
  event.YPos = 10.f;
  // Starts at 9 so that the 0 expected below must have been written by the call.
  int probe = 9, psub = 0;
  roleta(x, y, probe, 1, psub, "check");
  EXPECT_EQ(probe, 0);
  EXPECT_TRUE(widgettest::snap().px == open.px);
  // Down to the next line closes the second level and opens the next one.
  line = 5;
  // The caller passes the new line in the same variable, and roleta redraws from the old highlight
  // to this one.
  roleta(x, y, line, 1, sub, "switch");
  EXPECT_EQ(subrol.Open, 1);
  EXPECT_EQ(menutree.SubHotKeys(5, 1).substr(0, 4), "memc");
  roleta(x, y, line, 1, sub, "remove");
  // "remove" also clears the caller's line number, besides restoring the pixels and deleting both
  // image files.
  EXPECT_EQ(line, 0);
  EXPECT_EQ(subrol.Open, 0);
  EXPECT_TRUE(widgettest::snap().px == before.px);
  EXPECT_FALSE(fs::exists(roletaimage()));
  EXPECT_FALSE(fs::exists(subrolimage()));
}

// Works out the expected right border from the longest text and probes on both sides of it, then
// checks that "test" highlights the row under the pointer.
TEST_F(Codal, PullDownWidthAndPointerRows) {
  struct Case {
    int title;
    float margin;  // 10 when a line has a second level, else 5
  };
  for (Case c : {Case{1, 10.f}, Case{3, 5.f}}) {
    SCOPED_TRACE(c.title);
    float widest = 0.f;
    for (int i = 1; i <= menutree.NLines(c.title); ++i)
      widest = std::max(widest, fetxlengthunder(usedpart(menutree.MenuText(i, c.title))));
    // The same corner that liney assumes, so the rows it computes fit this pull-down.
    const float x = menubar.Edge(c.title), y = menubar.Bottom - 2 * q;
    int line = 0, sub = 0;
    roleta(x, y, line, c.title, sub, "create");
    const float left = x + 2 * p, right = left + fexpixround(widest + c.margin);
    // The body reaches the right edge; the frame lies just beyond it.
    event.XPos = right - p / 2;
    event.YPos = liney(2);
    roleta(x, y, line, c.title, sub, "check");
    EXPECT_EQ(line, 2);
    event.XPos = right + 3 * p;
    roleta(x, y, line, c.title, sub, "check");
    EXPECT_EQ(line, 0);
    // Pointer rows: line 3 under the pointer is highlighted by "test".
    event.XPos = left + 2.f;
    // Unlike "check", which just reports, "test" also moves the highlight; hence the pixel is
    // looked at afterwards.
    event.YPos = liney(3);
    roleta(x, y, line, c.title, sub, "test");
    EXPECT_EQ(line, 3);
    EXPECT_EQ(widgettest::snap().at(left + 1.f, liney(3)), rgb(colors.ColorBlue));
    roleta(x, y, line, c.title, sub, "remove");
  }
}

TEST_F(Codal, PointerLeavingBothPullDownsKeepsTheLine) {
  const float x = menubar.Edge(1), y = menubar.Bottom - 2 * q;
  int line = 0, sub = 0;
  roleta(x, y, line, 1, sub, "create");
  event.XPos = linex(1);
  event.YPos = liney(4);
  roleta(x, y, line, 1, sub, "test");
  ASSERT_EQ(line, 4);
  // An ASSERT, because the next pointer position is computed from subrol.X and subrol.Top, which
  // describe the second level while it is open.
  ASSERT_EQ(subrol.Open, 1);
  event.XPos = subrol.X + 3.f;
  event.YPos = subrol.Top - 1.5f * h;
  roleta(x, y, line, 1, sub, "test");
  EXPECT_EQ(line, 4);
  EXPECT_EQ(sub, 2);
  event.XPos = 270.f;
  event.YPos = 20.f;
  roleta(x, y, line, 1, sub, "test");
  EXPECT_EQ(line, 4);
  EXPECT_EQ(sub, -1);
  roleta(x, y, line, 1, sub, "remove");
}

bool boxseen = false;
// Queued as a call, it runs when something waits for events; here that is the message box, if one
// appears.
void lookatbox() { boxseen = quest.QuestLast > 0; }

TEST_F(Codal, DuplicateHotLettersReportedAtDeveloperLevelOne) {
  menutree.MenuText(2, 3) = tofield("%Datred again", 50);
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    framestate.DeveloperLevel = level;
    // At levels 0 and 2 no box takes the queued call, so it has to be cleared before the next
    // pass.
    dllscriptreset();
    boxseen = false;
    // Only the message box's own wait takes this call off the queue.
    dllscriptcall(lookatbox);
    int line = 0, sub = 0;
    roleta(menubar.Edge(3), menubar.Bottom - 2 * q, line, 3, sub, "create");
    EXPECT_EQ(menutree.HotKeys(3).substr(0, 3), "ade");
    roleta(0.f, 0.f, line, 3, sub, "remove");
    EXPECT_EQ(boxseen, level == 1);
    // Pending 0 means the box waited and ran the call; pending 1 means that nothing read the
    // queue.
    EXPECT_EQ(dllscriptpending(), level == 1 ? 0 : 1);
  }
}

// The button remembers its look in the caller's state. Going from 0 to -1 draws; asking for -1
// again must leave the red painted over it; going to 1 draws over the red.
TEST_F(Codal, TitleButtonDrawsOnlyOnAChange) {
  int state = 0;
  const float x1 = menubar.Edge(2), x2 = menubar.Edge(3);
  fetoolbarbutton(x1, x2, menubar.Bottom, menubar.Top, "%Edit/View", state, -1);
  EXPECT_EQ(state, -1);
  widgettest::Canvas raised = widgettest::snap();
  EXPECT_GT(raised.count(x1, x2, menubar.Bottom, menubar.Top, rgb(colors.ColorWhite)), 0);
  fefillrectangle(x1, x2, menubar.Bottom, menubar.Top, 4, 0, 0, colors.ColorRed);
  fetoolbarbutton(x1, x2, menubar.Bottom, menubar.Top, "%Edit/View", state, -1);
  widgettest::Canvas same = widgettest::snap();
  EXPECT_EQ(same.at((x1 + x2) / 2, menubar.Bottom + 3 * q), rgb(colors.ColorRed));
  fetoolbarbutton(x1, x2, menubar.Bottom, menubar.Top, "%Edit/View", state, 1);
  EXPECT_EQ(state, 1);
  EXPECT_NE(widgettest::snap().at((x1 + x2) / 2, menubar.Bottom + 3 * q), rgb(colors.ColorRed));
}

// An icon state of 1 is a usable icon and 3 a greyed one. On powder data icon 1 is greyed but
// keeps its letter a, whereas icon 8 loses its letter g while greyed.
TEST_F(Codal, ToolbarFollowsTheGreying) {
  struct Case {
    const char* what;
    int powder, ndimi;
    int state1, state8;
    char hot8;
  } cases[] = {
      {"plain", 0, 0, 1, 3, ' '},
      {"powder", 1, 0, 3, 3, ' '},
      {"two modulation vectors", 0, 2, 1, 1, 'g'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    baskeys.PowderData = c.powder;
    modul.NDimI = c.ndimi;
    setmenutexts();
    // The flags must be set before the toolbar opens, which takes its icon states and letters from
    // them.
    setmenuflags();
    opentoolbar();
    EXPECT_EQ(ikonc.IkonState(1), c.state1);
    EXPECT_EQ(ikonc.IkonState(8), c.state8);
    EXPECT_EQ(menubar.ToolHotKeys.substr(0, 7), "aterfcd");
    // Counted from 0, so place 7 belongs to icon 8.
    EXPECT_EQ(menubar.ToolHotKeys[7], c.hot8);
    EXPECT_EQ(menubar.ToolHotKeys[8], 's');
    removetoolbar();
  }
  baskeys.PowderData = 0;
}

TEST_F(Codal, PhaseTabsUnderTheGraphWindow) {
  metrics.NPhase = 3;
  metrics.KPhase = 2;
  for (int i = 1; i <= 3; ++i) metrics.PhaseName(i) = tofield("Phase" + std::to_string(i), 8);
  drawphasetabs();
  EXPECT_EQ(menubar.TabPhase, 2);
  EXPECT_FLOAT_EQ(menubar.TabBottom, worksp.YMinGrWin);
  // The width is that of 8 characters plus 5, whatever the name: "Phase1" has 6 characters and
  // still gets a full tab.
  const float w = fexpixround(8 * grc.CharWidth + 5.f);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(menubar.TabRight(i) + p - menubar.TabLeft(i), w, p);
    EXPECT_EQ(phasetab((menubar.TabLeft(i) + menubar.TabRight(i)) / 2, menubar.TabBottom + 4.f), i);
  }
  // Beside the strip, above it and between tabs.
  EXPECT_EQ(phasetab(menubar.TabRight(3) + 2.f, menubar.TabBottom + 4.f), 0);
  EXPECT_EQ(phasetab(menubar.TabLeft(1) + 1.f, menubar.TabTop + 2.f), 0);
  // Just past the right border of tab 1 the answer is already tab 2, not 0.
  EXPECT_EQ(phasetab(menubar.TabRight(1) + p / 2, menubar.TabBottom + 4.f), 2);
  // The raised tab of the current phase reaches above the others.
  const widgettest::Canvas c = widgettest::snap();
  const float mid2 = (menubar.TabLeft(2) + menubar.TabRight(2)) / 2;
  EXPECT_NE(c.at(mid2, menubar.TabTop + 2 * q), rgb(colors.ColorBlack));
  EXPECT_EQ(c.at((menubar.TabLeft(1) + menubar.TabRight(1)) / 2, menubar.TabTop + 2 * q), rgb(colors.ColorBlack));
  // Back to a single phase, as Codal does not reset metrics.
  metrics.NPhase = metrics.KPhase = 1;
}

TEST_F(Codal, SwitchToALineWithItsFirstSublineHighlightsNoSubline) {
  const float x = menubar.Edge(1), y = menubar.Bottom - 2 * q;
  int line = 1, sub = 0;
  roleta(x, y, line, 1, sub, "create");
  // Line and subline change together in one "switch". The second level opens, but subline 1 stays
  // LightGray; a further "switch" to subline 2 does turn that row Blue.
  line = 4;
  sub = 1;
  roleta(x, y, line, 1, sub, "switch");
  ASSERT_EQ(subrol.Open, 1);
  const float s1 = subrol.Top - 0.5f * h, sx = subrol.X + 1.f;
  EXPECT_EQ(widgettest::snap().at(sx, s1), rgb(colors.ColorLightGray));
  sub = 2;
  roleta(x, y, line, 1, sub, "switch");
  EXPECT_EQ(widgettest::snap().at(sx, s1 - h), rgb(colors.ColorBlue));
  EXPECT_EQ(widgettest::snap().at(sx, s1), rgb(colors.ColorLightGray));
  roleta(x, y, line, 1, sub, "remove");
}

int icon1 = -1;
// Has to look while codal waits, since the toolbar is removed and the state back at 0 when codal
// returns.
void lookaticon1() { icon1 = ikonc.IkonState(1); }

TEST_F(Codal, CtrlAOnPowderDataPassesTheGreying) {
  // The example's basic data marked as powder data.
  std::string m50 = windowtest::readtext(std::string(VORN_SOURCE_DIR) + "/examples/nacl/nacl.m50");
  // Puts the keyword on a line of its own, directly after the first line of the file.
  m50.insert(m50.find('\n') + 1, "powder\n");
  windowtest::writetext(dir_ + "/work/P.m50", m50);
  fs::copy_file(std::string(VORN_SOURCE_DIR) + "/examples/nacl/nacl.m40", dir_ + "/work/P.m40");
  // The default powder parameters, written by the library's writer.
  baskeys.PowderData = 1;
  setbasicm41();
  ASSERT_EQ(unitopen(units.M40Unit, "P.m41", UnitForm::Formatted, "unknown"), UnitOk);
  iom41(1, 0, "P");
  unitclose(units.M40Unit);
  // Back to 0 before the run, so that the 1 expected afterwards must come from reading P.m50.
  baskeys.PowderData = 0;
  worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  units.M40CopyName = tofield(install_ + "tmp/vm40", 256);
  units.M41CopyName = tofield(install_ + "tmp/vm41", 256);
  units.M50CopyName = tofield(install_ + "tmp/vm50", 256);
  file.StructureName = tofield("P", 80);
  file.StructureNameLen = 1;
  Pos got = run([] {
    dllscriptcall(lookaticon1);
    dllscriptkey('A', DllCtrl);
  });
  EXPECT_EQ(got, (Pos{3, 1, 0}));
  EXPECT_EQ(baskeys.PowderData, 1);
  EXPECT_EQ(menutree.LineOn(1, 3), 0);
  EXPECT_EQ(icon1, 3);  // drawn disabled during the wait
  // The P.m41 written above was read back without an error.
  EXPECT_EQ(units.ReadErrM41, 0);
  baskeys.PowderData = 0;
}

TEST_F(Codal, GreyingWithTwoModulationVectorsAndPowderSimulation) {
  modul.NDimI = 2;
  setmenutexts();
  setmenuflags();
  // Title, line and subline, with k = 0 for the line itself. LineOn and SubOn take the same
  // numbers in reverse order: {5, 3, 3} is looked up as SubOn(3, 3, 5).
  struct Item {
    int t, l, k;
    bool on;
  };
  // 2d displacement map needs exactly one vector; Rivavo is on; SHELX import is greyed.
  for (Item g : {Item{5, 3, 3, false}, Item{3, 8, 0, true}, Item{1, 2, 1, false}, Item{5, 2, 6, false},
                 Item{5, 3, 4, true}}) {
    SCOPED_TRACE(std::to_string(g.t) + "," + std::to_string(g.l) + "," + std::to_string(g.k));
    if (g.k == 0) EXPECT_EQ(menutree.LineOn(g.l, g.t), g.on ? 1 : 0);
    else EXPECT_EQ(menutree.SubOn(g.k, g.l, g.t), g.on ? 1 : 0);
  }
  // Simulation switched on for single-crystal data: the line offers OFF and stays usable
  // only while simulation and powder data agree.
  control.PowderSimulation = 1;
  // The texts are rebuilt as well, because the label itself changes to "-> OFF" with the
  // simulation.
  setmenutexts();
  setmenuflags();
  EXPECT_EQ(usedpart(menutree.SubText(4, 3, 5)), "%Powder simulation -> OFF");
  EXPECT_EQ(menutree.SubOn(4, 3, 5), 0);
  baskeys.PowderData = 1;
  // Only the flags are renewed here; the label depends on the simulation, which has not changed.
  setmenuflags();
  EXPECT_EQ(menutree.SubOn(4, 3, 5), 1);
  baskeys.PowderData = 0;
  units.M95Imported = 1;
  setmenuflags();
  EXPECT_EQ(menutree.LineOn(1, 3), 0);
  units.M95Imported = 0;
}

}  // namespace
