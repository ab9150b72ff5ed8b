/*
 * Checks the life of a quest, the toolkit's dialog box: its size and position, standard and
 * caller's buttons, line positions, nesting, focus and removal. Each quest takes a numbered slot
 * and its widgets take a run of indices following the runs of the quest below, so quests are
 * removed in reverse order of creation. Creation keeps the pixels beneath and the context, and
 * removal puts both back, which the tests check by comparing whole canvases and index ranges. The
 * last two tests cover resets of the current runs and the report of an unhandled check point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/widgets/feedw.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/toolkit_scratch.h"

using namespace vorn;
using toolkittest::at;
using toolkittest::rgb;

namespace {

class Fequest : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    openexact();
    worksp.XCenGrWin = 140.f;
    worksp.YCenGrWin = 50.f;
    // A blue canvas differs from every quest colour used here, so leftover or wrongly restored
    // pixels show up.
    fefillrectangle(0.f, worksp.XMaxBasWin, 0.f, worksp.YMaxBasWin, 4, 0, 0, colors.ColorBlue);
  }
  std::vector<std::uint32_t> canvas() { return windowtest::pixels(w95.CanvasBitmap); }
  // A button of the caller, made as the next one of quest ID.
  static int ownbutton(int id, float x, const char* label) {
    // The index is also recorded as the end of the quest's run; without that, a quest opened on
    // top would start its own buttons at the same index.
    int i = ++but.ButtonMax;
    quest.QuestButtonTo(id) = i;
    febuttonmake(i, id, x, 20.f, 12.f, 7.f, label);
    febuttonopen(i, 1);
    return i;
  }
  // The words that a nested quest changes and its removal must bring back: the index runs of the
  // seven widget kinds, the active quest and its Esc and Ok buttons.
  struct Context {
    int fr[7], max[7];
    int active, esc, ok;
    bool operator==(const Context&) const = default;
  };
  static Context context() {
    return {{but.ButtonFr, edw.EdwFr, cross.CrwFr, selw.SelwFr, updownc.UpDownFr, tahb.TahbFr, sbw.SbwFr},
            {but.ButtonMax, edw.EdwMax, cross.CrwMax, selw.SelwMax, updownc.UpDownMax, tahb.TahbMax, sbw.SbwMax},
            quest.QuestActive,
            quest.EscButton,
            quest.OkButton};
  }
};

}  // namespace

TEST_F(Fequest, SizeCentringAndTheStandardButtons) {
  // Three lines of 11 and a fixed 22 make 55. A title adds 8; a countdown adds 6 and raises the
  // button row by 2.
  struct Case {
    const char* name;
    const char* title;
    int timeout;
    float height, buttonrow;
  } cases[] = {
      {"no title", " ", 0, 55.f, 6.f},
      {"title", "Title", 0, 63.f, 6.f},
      {"countdown", " ", 5000, 61.f, 8.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grc.EventTimeOut = c.timeout;
    int id = nextquestid();
    ASSERT_EQ(id, 1);
    // The position -1, -1 asks for centring on XCenGrWin and YCenGrWin. The requested width of 50
    // is widened to 80, so the left edge is 140 - 40 = 100.
    fequestcreate(id, -1.f, -1.f, 50.f, 0, 3, c.title, 0, colors.ColorLightGray, 0, 0);
    float x = quest.QuestXMin(1), y = quest.QuestYMin(1);
    EXPECT_NEAR(quest.QuestXMax(1) - x, 80.f, 1e-4f);
    EXPECT_NEAR(quest.QuestYMax(1) - y, c.height, 1e-4f);
    EXPECT_NEAR(x, 100.f, 1e-4f);
    EXPECT_NEAR(y, 50.f - c.height / 2, 0.05f + 1e-4f);
    EXPECT_EQ(grc.EventTimeLeft, c.timeout);
    // Esc 20 units left of the centre, Ok 5 units right of it, both 15 wide.
    ASSERT_EQ(quest.EscButton, 1);
    ASSERT_EQ(quest.OkButton, 2);
    EXPECT_NEAR(but.ButtonXMin(1), 120.f, 1e-4f);
    EXPECT_NEAR(but.ButtonXMax(1), 135.f, 1e-4f);
    EXPECT_NEAR(but.ButtonXMin(2), 145.f, 1e-4f);
    EXPECT_NEAR(but.ButtonYMin(2), y + c.buttonrow, 1e-4f);
    EXPECT_NEAR(but.ButtonYMax(2) - but.ButtonYMin(2), 7.f, 1e-4f);
    EXPECT_EQ(but.ButtonState(1), 1);
    EXPECT_EQ(usedpart(but.ButtonText(1)), "Esc");
    EXPECT_EQ(usedpart(but.ButtonHelp(2, 1)), "Pressing Esc has the same effect.");
    EXPECT_EQ(usedpart(but.ButtonHelp(3, 1)), "@");
    EXPECT_EQ(usedpart(but.ButtonHelp(2, 2)), "Double-pressing  Enter has the same");
    EXPECT_EQ(quest.QuestButtonTo(1), 2);
    EXPECT_EQ(quest.QuestActive, 1);
    EXPECT_EQ(quest.QuestLast, 1);
    EXPECT_NE(quest.QuestBackground(1).find("vqst"), std::string::npos) << quest.QuestBackground(1);
    fequestremove(1);
    EXPECT_EQ(nextquestid(), 1);
  }
  // One standard button is centred; a negative argument gives none.
  fequestcreate(1, -1.f, -1.f, 100.f, 1, 1, " ", 0, colors.ColorLightGray, -1, 0);
  EXPECT_EQ(quest.EscButton, 0);
  EXPECT_EQ(quest.OkButton, 1);
  // A button 15 wide in a quest 100 wide leaves 42.5 on either side.
  EXPECT_NEAR(but.ButtonXMin(1), quest.QuestXMin(1) + 42.5f, 1e-4f);
  // The fifth argument counts low lines of 9, the sixth lines of 11; one of each with the fixed 22
  // gives 42.
  EXPECT_NEAR(quest.QuestYMax(1) - quest.QuestYMin(1), 9.f + 22.f + 11.f, 1e-4f);
  fequestremove(1);
}

TEST_F(Fequest, CallersButtonsAsEscAndOk) {
  // For Esc and Ok, 0 asks for the standard button, -1 for none, and a positive number names a
  // button of the caller. A standard Esc comes first in the run and moves the caller's Ok one
  // index up: 3 becomes fr + 3, while 2 without it is fr + 1.
  struct Case {
    int esc, ok;
    int escbutton, okbutton;  // relative to ButtonFr
  } cases[] = {
      {2, 0, 1, 0},   // standard Ok takes the first index, the caller's first own button is Esc
      {0, 3, 0, 3},   // the caller's third own button after the standard Esc
      {1, 2, 0, 1},   // both the caller's own
      {-1, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.esc * 10 + c.ok);
    // The caller's buttons are not made here; creation merely works out which indices they will
    // have.
    fequestcreate(1, 10.f, 10.f, 100.f, 0, 2, " ", 0, colors.ColorLightGray, c.esc, c.ok);
    int fr = but.ButtonFr;
    EXPECT_EQ(quest.EscButton, c.escbutton < 0 ? 0 : fr + c.escbutton);
    EXPECT_EQ(quest.OkButton, c.okbutton < 0 ? 0 : fr + c.okbutton);
    EXPECT_EQ(quest.QuestEscOf(1), quest.EscButton);
    if (c.esc > 0) { EXPECT_EQ(usedpart(but.ButtonHelp(1, quest.EscButton)), "@"); }
    fequestremove(1);
  }
}

TEST_F(Fequest, LinePositions) {
  fequestcreate(1, 10.f, 10.f, 100.f, 2, 3, " ", 0, colors.ColorLightGray, 0, 0);
  // Two low lines of 9, three lines of 11 and the fixed 22, 73 in all.
  const float h = 22.f + 18.f + 33.f;
  EXPECT_NEAR(quest.QuestLinesHeight(1), h, 1e-4f);
  struct Case {
    int line;
    float y;
  } cases[] = {{1, h - 9}, {2, h - 18}, {3, h - 29}, {5, h - 51}, {6, 10.f}, {0, h}, {-10, h - 9}, {-15, h - 15},
               {-23, h - 18 - 3.6f}, {-35, h - 18 - 11 - 6}};
  for (const auto& c : cases) EXPECT_NEAR(questyposition(1, c.line), c.y, 1e-4f) << c.line;
  fequestremove(1);
  fequestabscreate(1, 10.f, 10.f, 100.f, 40.f, " ", 0, colors.ColorLightGray, 0, 0);
  EXPECT_EQ(quest.QuestLines(1, 1), 0);
  EXPECT_NEAR(quest.QuestLinesHeight(1), 40.f, 1e-4f);
  EXPECT_NEAR(questyposition(1, 1), 10.f, 1e-4f);
  fequestremove(1);
}

TEST_F(Fequest, SlotsAreTakenLowestFirst) {
  // The flags are set by hand, as the search for a free slot looks at them; with all ten taken it
  // returns 0.
  quest.QuestOpened(1) = quest.QuestOpened(3) = 1;
  EXPECT_EQ(nextquestid(), 2);
  for (int id = 1; id <= 10; ++id) quest.QuestOpened(id) = 1;
  EXPECT_EQ(nextquestid(), 0);
}

TEST_F(Fequest, NestedQuestsRestoreScreenAndContext) {
  auto screen0 = canvas();
  fequestcreate(1, 20.f, 10.f, 150.f, 0, 5, "Outer", 0, colors.ColorLightGray, 0, 0);
  int own1 = ownbutton(1, 10.f, "%One");
  std::vector<std::vector<std::uint32_t>> screens;
  std::vector<Context> contexts;
  for (int id = 2; id <= 4; ++id) {
    // Taken before the next quest opens, so each snapshot includes the button added to the quest
    // below.
    screens.push_back(canvas());
    contexts.push_back(context());
    ASSERT_EQ(nextquestid(), id);
    fequestcreate(id, 30.f + 10 * id, 15.f + 5 * id, 90.f, 1, 2, "Inner", 0, colors.ColorLightGray, 0, 0);
    // The runs follow the runs of the slot below.
    EXPECT_EQ(but.ButtonFr, quest.QuestButtonTo(id - 1) + 1);
    EXPECT_EQ(edw.EdwFr, quest.QuestEdwTo(id - 1) + 1);
    EXPECT_EQ(quest.QuestParent(id), id - 1);
    EXPECT_EQ(quest.QuestActive, id);
    ownbutton(id, 50.f, "%Two");
  }
  // The hot key is the letter after the percent sign, in lower case.
  EXPECT_EQ(but.ButtonHotKey(own1), "o");
  for (int id = 4; id >= 2; --id) {
    SCOPED_TRACE(id);
    fequestremove(id);
    EXPECT_EQ(canvas(), screens.back());
    EXPECT_EQ(context(), contexts.back());
    EXPECT_EQ(quest.QuestOpened(id), 0);
    EXPECT_EQ(quest.QuestLast, id - 1);
    screens.pop_back();
    contexts.pop_back();
  }
  EXPECT_EQ(but.ButtonState(own1), 1);
  // Cleared first, so that the true found below must come from the removal.
  event.EventBusyCursor = false;
  fequestremove(1);
  EXPECT_EQ(canvas(), screen0);
  EXPECT_EQ(quest.QuestLast, 0);
  EXPECT_EQ(quest.QuestActive, 0);
  EXPECT_TRUE(event.EventBusyCursor);
  EXPECT_EQ(kitcursorshape(), 1);  // the kit's busy pointer
  EXPECT_TRUE(grc.OutputDeferred);
  // With no quest left every item is current.
  EXPECT_EQ(but.ButtonFr, 1);
  EXPECT_EQ(but.ButtonMax, 100);
  EXPECT_EQ(sbw.SbwMax, 5);
  // Until this call the restored picture is on the canvas while output to the screen is held back;
  // afterwards the screen itself must match.
  fereleaseoutput();
  EXPECT_EQ(windowtest::pixels(0), screen0);
}

TEST_F(Fequest, FocusReturnsToTheParentsFirstOpenEditWindow) {
  for (int autofocus : {1, 0}) {
    SCOPED_TRACE(autofocus);
    fequestcreate(1, 20.f, 10.f, 150.f, 0, 5, " ", 0, colors.ColorLightGray, 0, 0);
    // Two edit windows of quest 1, the first one closed.
    for (int k = 0; k < 2; ++k) {
      int e = ++edw.EdwMax;
      // Closed windows belong to the run too, so the nested quest starts at 3 although window 1
      // was never opened.
      quest.QuestEdwTo(1) = e;
      feedwmake(e, 1, 10.f, 40.f + 10 * k, 40.f, 7.f);
    }
    feedwopen(2);
    quest.QuestEdwAutoFocus(1) = autofocus;
    fequestcreate(2, 30.f, 20.f, 90.f, 0, 2, " ", 0, colors.ColorLightGray, 0, 0);
    EXPECT_EQ(edw.EdwFr, 3);
    fequestremove(2);
    // With automatic focus the closed window 1 is passed over for window 2; without it no window
    // gets the focus.
    int focus = autofocus ? 2 : 0;
    EXPECT_EQ(quest.QuestEdwFocus, focus);
    EXPECT_EQ(edwa.EdwActive, focus);
    fequestremove(1);
  }
}

TEST_F(Fequest, RemovingTheLastQuestWithAFocusedEditWindowRestoresTheScreen) {
  auto before = canvas();
  fequestcreate(1, 20.f, 10.f, 150.f, 0, 5, " ", 0, colors.ColorLightGray, 0, 0);
  int e = ++edw.EdwMax;
  quest.QuestEdwTo(1) = e;
  feedwmake(e, 1, 10.f, 40.f, 40.f, 7.f);
  edw.EdwText(e) = "text";
  feedwopen(e);
  // Makes the window focused with a caret, so that removal also has to end the editing state
  // without leaving caret pixels on the restored canvas.
  quest.QuestEdwFocus = edwa.CaretEdw = edwa.EdwActive = e;
  fequestremove(1);
  EXPECT_EQ(quest.QuestEdwFocus, 0);
  EXPECT_EQ(canvas(), before);
}

TEST_F(Fequest, ColourZeroDrawsNothingButRestores) {
  auto before = canvas();
  fequestcreate(1, 20.f, 10.f, 150.f, 0, 5, "Title", 0, 0, -1, -1);
  EXPECT_EQ(canvas(), before);
  // Paints inside the area of the undrawn quest; that the red disappears proves the background was
  // kept even with colour 0.
  fefillrectangle(30.f, 60.f, 20.f, 40.f, 4, 0, 0, colors.ColorRed);
  fequestremove(1);
  EXPECT_EQ(canvas(), before);
}

TEST_F(Fequest, TitleAndFrame) {
  fequestcreate(1, 20.f, 10.f, 150.f, 0, 5, "Title", 0, colors.ColorLightGray, 0, 0);
  float x = quest.QuestXMin(1), y = quest.QuestYMin(1), top = quest.QuestYMax(1);
  // Frame: Gray below, White above, 3 pixels; no outline for the first quest.
  EXPECT_EQ(at(x + 50.f, y - 0.1f), rgb(colors.ColorGray));
  EXPECT_EQ(at(x + 50.f, y - 0.3f), rgb(colors.ColorGray));
  EXPECT_EQ(at(x + 50.f, top + 0.3f), rgb(colors.ColorWhite));
  EXPECT_EQ(at(x + 50.f, top + 0.4f), rgb(colors.ColorBlue));
  // The title is centred 8 units below the top.
  int black = 0;
  // The middle of a quest 150 wide is x + 75, so the scan covers 15 units on either side; black
  // there can come from the letters alone.
  for (float px = x + 60.f; px <= x + 90.f; px += 0.1f) black += at(px, top - 8.f) == rgb(colors.ColorBlack);
  EXPECT_GT(black, 0);
  fequestcreate(2, 30.f, 20.f, 90.f, 0, 2, " ", 0, colors.ColorLightGray, 0, 0);
  // Nested quests are outlined in Black.
  EXPECT_EQ(at(quest.QuestXMin(2) + 40.f, quest.QuestYMin(2) - 0.3f), rgb(colors.ColorBlack));
  fequestremove(2);
  fequestremove(1);
}

TEST_F(Fequest, ButtonsOfADialogArePlacedRelativeToIt) {
  fequestcreate(1, 20.f, 10.f, 150.f, 0, 5, " ", 0, colors.ColorLightGray, 0, 0);
  // The offsets count from the lower left corner: 20 + 5 = 25 across, and 6 + 7 = 13 up to the top
  // edge.
  febuttonmake(5, 1, 5.f, 6.f, 10.f, 7.f, "b");
  EXPECT_NEAR(but.ButtonXMin(5), 25.f, 1e-4f);
  EXPECT_NEAR(but.ButtonYMax(5), quest.QuestYMin(1) + 13.f, 1e-4f);
  fequestremove(1);
}

TEST_F(Fequest, ResetsOfTheCurrentContext) {
  fequestcreate(1, 20.f, 10.f, 150.f, 0, 5, " ", 0, colors.ColorLightGray, 0, 0);
  selw.SelwMax = 7;
  quest.QuestSelwGroup = 3;
  fequestreset("SelwNumbers");  // only the first 10 characters count
  // The run becomes empty, its last index one below its first.
  EXPECT_EQ(selw.SelwMax, selw.SelwFr - 1);
  EXPECT_EQ(quest.QuestSelwGroup, 0);
  selw.SelwMax = 7;
  // Four letters do not match the name of the reset, so nothing changes.
  fequestreset("Selw");
  EXPECT_EQ(selw.SelwMax, 7);
  // The counts are for edit windows, crosswires, buttons, up-down arrows and selection windows, in
  // that order. A negative count ends as 0, and 12 buttons give a last index of 30.
  fequestupravpocty(3, -2, 12, 1, 4);
  EXPECT_EQ(edw.EdwMax, 3);
  EXPECT_EQ(cross.CrwMax, 0);
  EXPECT_EQ(but.ButtonMax, 30);
  EXPECT_EQ(updownc.UpDownMax, 1);
  EXPECT_EQ(selw.SelwMax, 4);
  fequestupravpocty(0, 0, 0, 0, 0);
  // Brings back the run of the two standard buttons made at creation before the quest is removed.
  but.ButtonMax = 2;
  fequestremove(1);
}

TEST_F(Fequest, UnhandledCheckPoint) {
  baskeys.GraphicsOn = false;
  event.CheckType = kEventEditWindow;
  event.CheckNumber = 15;
  // Nonzero values, so that the clearing checked at the end is visible.
  event.EventType = event.EventNumber = event.EventNumberAbs = 9;
  // An empty line is ready as input before the console form of the report runs.
  consolesetinput("\n");
  consolecapturestart();
  nebylosetren();
  std::string out = consolecapturestop();
  EXPECT_NE(out.find(" Kontrolni bod Questu nebyl osetren"), std::string::npos) << out;
  // Both numbers are printed right-aligned in four columns.
  EXPECT_NE(out.find(" Type :   2 Number :  15"), std::string::npos) << out;
  EXPECT_EQ(event.EventType, kEventNone);
  EXPECT_EQ(event.EventNumber, 0);
  EXPECT_EQ(event.EventNumberAbs, 0);
  // The flag is global, so graphics are switched on again before the fixture is taken down.
  baskeys.GraphicsOn = true;
}
