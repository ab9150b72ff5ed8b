// The keyboard over every control of a dialog: Tab in reading order, Space, Enter, Esc, the
// plain letters of hot keys and the page keys of a tab card, all by scripted keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/blocks/kart.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/dialogs/fecompletekart.h"
#include "toolkit/dialogs/fecreatekart.h"
#include "toolkit/dialogs/fecreatelistek.h"
#include "toolkit/dialogs/fedestroykart.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestfocus.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/widgets/feselw.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// The focus seen at each script call while the loop runs.
std::vector<FocusStop> seen;
void look() { seen.push_back(fequestfocuscurrent(quest.QuestActive)); }

class Focus : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    seen.clear();
  }
  // A dialog with a text window (line 1), a check box (line 2), a radio pair side by side
  // (line 3) and a button (line 4) over the standard Esc and Ok.
  int makedialog() {
    const int id = dialog(5);
    fequestedwmake(id, 5.f, 1, 60.f, 1, "%Name", "L", 80.f, defsize.EdwYd, 0);
    text = edw.EdwFr + edw.EdwLastMade - 1;
    fequeststringedwopen(edw.EdwLastMade, " ");
    fequestcrwmake(id, 15.f, 2, 5.f, 2, "%Keep", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
    box = cross.CrwFr + cross.CrwLastMade - 1;
    fequestcrwopen(cross.CrwLastMade, false);
    for (int k = 0; k < 2; ++k) {
      fequestcrwmake(id, 15.f + 60.f * k, 3, 5.f + 60.f * k, 3, k == 0 ? "%One" : "%Two", "L", defsize.CrwXd,
                     defsize.CrwYd, 1, 1);
      radio[k] = cross.CrwFr + cross.CrwLastMade - 1;
      fequestcrwopen(cross.CrwLastMade, k == 0);
    }
    fequestbuttonmake(id, 10.f, 4, 30.f, defsize.ButYd, "%Apply");
    apply = but.ButtonFr + but.ButtonLastMade - 1;
    fequestbuttonopen(but.ButtonLastMade, 1);
    return id;
  }
  int text = 0, box = 0, radio[2] = {0, 0}, apply = 0;
};

TEST_F(Focus, TabAndShiftTabReachEveryControlInReadingOrder) {
  const int id = makedialog();
  for (int k = 0; k < 8; ++k) {
    key(KeyTab);
    dllscriptcall(look);
  }
  for (int k = 0; k < 2; ++k) {
    key(KeyTab, DllShift);
    dllscriptcall(look);
  }
  key(KeyEsc);
  EXPECT_EQ(run(id), 1);
  const std::vector<FocusStop> want = {
      {kEventCheckBox, box}, {kEventCheckBox, radio[0]}, {kEventCheckBox, radio[1]}, {kEventButton, apply},
      {kEventButton, quest.EscButton}, {kEventButton, quest.OkButton}, {kEventEditWindow, text},
      {kEventCheckBox, box}, {kEventEditWindow, text}, {kEventButton, quest.OkButton}};
  ASSERT_EQ(seen.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(seen[k].kind, want[k].kind) << "step " << k;
    EXPECT_EQ(seen[k].index, want[k].index) << "step " << k;
  }
}

TEST_F(Focus, SpaceEnterEscAndLettersActOnTheFocusedControl) {
  struct Case {
    const char* what;
    int tabs;          // Tab presses from the text window (negative: Shift+Tab)
    const char* keys;  // then: ' ' Space, 'E' Enter, 'X' Esc, other letters typed
    int ich;           // the loop's answer
    int check;         // the check point's kind, 0 the dialog ended
    const char* box;   // the check box and the radio pair after it, "-" unchanged
    const char* typed; // the text window's text
  };
  const Case cases[] = {
      {"Space toggles the focused check box", 1, " E", 0, 0, "110", ""},
      {"Space twice toggles it back", 1, "  E", 0, 0, "010", ""},
      {"Space on a radio box switches its group (a check point)", 3, " ", 0, kEventCheckBox, "001", ""},
      {"Space presses the focused button", 4, " ", 0, kEventButton, "010", ""},
      {"Space on Esc cancels", 5, " ", 1, 0, "010", ""},
      {"Space on Ok is Ok", 6, " ", 0, 0, "010", ""},
      {"Shift+Tab from the window reaches Ok", -1, " ", 0, 0, "010", ""},
      {"Enter on a button is Ok", 4, "E", 0, 0, "010", ""},
      {"Esc on a box cancels", 1, "X", 1, 0, "010", ""},
      {"a hot key's letter acts where no window types", 1, "a", 0, kEventButton, "010", ""},
      {"a hot key's letter toggles its box", 4, "kE", 0, 0, "110", ""},
      {"letters type in the focused window", 0, "k aE", 0, 0, "010", "k a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int id = makedialog();
    for (int k = 0; k < std::abs(c.tabs); ++k) key(KeyTab, c.tabs < 0 ? DllShift : 0);
    for (const char* p = c.keys; *p; ++p) {
      if (*p == 'E') key(KeyEnter);
      else if (*p == 'X') key(KeyEsc);
      else dllscriptchar(*p);
    }
    EXPECT_EQ(run(id), c.ich);
    EXPECT_EQ(event.CheckType, c.check);
    if (c.check == kEventButton) {
      EXPECT_EQ(event.CheckNumberAbs, apply);
    }
    const std::string boxes = {cross.CrwOn(box) ? '1' : '0', cross.CrwOn(radio[0]) ? '1' : '0',
                               cross.CrwOn(radio[1]) ? '1' : '0'};
    EXPECT_EQ(boxes, c.box);
    EXPECT_EQ(std::string(usedpart(edw.EdwText(text))), c.typed);
    fequestremove(id);
    dllscriptreset();
    event = Event{};
  }
}

// Black pixels of the dotted mark's lower side: the band 1 to 3 pixels below the box of each
// check box, and 1 to 3 pixels above the lower edge of each button's face.
std::vector<std::vector<int>> marks;
std::vector<int> watchedboxes, watchedbuttons;
void markcounts() {
  const widgettest::Canvas c = widgettest::snap();
  const float p = worksp.PixelWidth;
  std::vector<int> n;
  for (int i : watchedboxes)
    n.push_back(c.count(cross.CrwXMin(i) - 3 * p, cross.CrwXMax(i) + 3 * p, cross.CrwYMin(i) - 3 * p,
                        cross.CrwYMin(i) - p, widgettest::Black));
  for (int i : watchedbuttons)
    n.push_back(c.count(but.ButtonXMin(i) + 3 * p, but.ButtonXMax(i) - 3 * p, but.ButtonYMin(i) + p,
                        but.ButtonYMin(i) + 3 * p, widgettest::Black));
  marks.push_back(n);
}

TEST_F(Focus, TheFocusedBoxAndButtonShowTheDottedMarkAndOnlyThey) {
  const int id = makedialog();
  marks.clear();
  watchedboxes = {box};
  watchedbuttons = {apply};
  dllscriptcall(markcounts);  // 0: the text window has the focus
  key(KeyTab);
  dllscriptcall(markcounts);  // 1: the check box
  for (int k = 0; k < 3; ++k) key(KeyTab);
  dllscriptcall(markcounts);  // 2: the button
  key(KeyTab, DllShift);
  dllscriptcall(markcounts);  // 3: the second radio box
  key(KeyEsc);
  EXPECT_EQ(run(id), 1);
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_EQ(marks[0][0], 0);
  EXPECT_EQ(marks[0][1], 0);
  EXPECT_GT(marks[1][0], 3);
  EXPECT_EQ(marks[1][1], 0);
  EXPECT_EQ(marks[2][0], 0);
  EXPECT_GT(marks[2][1], 3);
  EXPECT_EQ(marks[3][0], 0);
  EXPECT_EQ(marks[3][1], 0);
}

TEST_F(Focus, PageKeysSwitchTheTabCardsPages) {
  struct Case {
    const char* what;
    int key, mods, tabs;  // the key, its modifiers, Tab presses first
    int page;             // the page in front afterwards
  } cases[] = {
      {"Ctrl+PageDown", KeyPageDown, DllCtrl, 0, 2},
      {"Ctrl+PageUp wraps to the last", KeyPageUp, DllCtrl, 0, 3},
      {"Ctrl+Tab", KeyTab, DllCtrl, 0, 2},
      {"Ctrl+Shift+Tab", KeyTab, DllCtrl | DllShift, 0, 3},
      {"Right on the tabs", KeyRight, 0, 1, 2},
      {"Right in the window leaves the page", KeyRight, 0, 0, 1},
      {"PageDown alone leaves the page", KeyPageDown, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fecreatekart(-1.f, -1.f, 200.f, 3, "Options");
    for (const char* t : {"One", "Two", "Three"}) {
      fecreatelistek(t, 0);
      fequestedwmake(kart.KartLastId, 5.f, 1, 40.f, 1, "Value", "L", 60.f, defsize.EdwYd, 0);
      fequeststringedwopen(edw.EdwLastMade, " ");
    }
    fecompletekart(1);
    // From the page's window Shift+Tab reaches the tabs.
    for (int k = 0; k < c.tabs; ++k) key(KeyTab, DllShift);
    key(c.key, c.mods);
    key(KeyEsc);
    int ich = -1;
    fequestevent(kart.KartId, 0, ich);
    EXPECT_EQ(ich, 1);
    EXPECT_EQ(kart.KartPage, c.page);
    fedestroykart();
    dllscriptreset();
    event = Event{};
  }
}

}  // namespace

namespace {

// PageUp and PageDown press a viewer's Back and Next buttons: the step as its press is, none
// when the button is disabled or the dialog names none.
TEST_F(Focus, PageKeysPressTheViewersBackAndNextButtons) {
  struct Case {
    const char* what;
    int key;
    bool named;      // the dialog names its page buttons
    bool disabled;   // Next is disabled
    int pressed;     // 1 Back, 2 Next, 0 none (the following Esc ends the dialog)
  } cases[] = {
      {"PageDown is Next", KeyPageDown, true, false, 2},
      {"PageUp is Back", KeyPageUp, true, false, 1},
      {"a disabled Next takes no PageDown", KeyPageDown, true, true, 0},
      {"without page buttons nothing", KeyPageDown, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int id = dialog(5, -1, -1);
    fequestbuttonmake(id, 10.f, 1, 30.f, defsize.ButYd, "%Back");
    fequestbuttonopen(but.ButtonLastMade, 1);
    fequestbuttonmake(id, 10.f, 2, 30.f, defsize.ButYd, "%Next");
    fequestbuttonopen(but.ButtonLastMade, c.disabled ? 3 : 1);
    if (c.named) fequestpagebuttons(id, 1, 2);
    key(c.key);
    key(KeyEsc);
    const int ich = run(id);
    if (c.pressed == 0) {
      EXPECT_EQ(event.CheckType, kEventKey);
      EXPECT_EQ(event.CheckNumber, 13);
    } else {
      EXPECT_EQ(ich, 0);
      EXPECT_EQ(event.CheckType, kEventButton);
      EXPECT_EQ(event.CheckNumber, c.pressed);
    }
    fequestremove(id);
    dllscriptreset();
    event = Event{};
  }
}

}  // namespace

namespace {

// The run of selection windows is one stop: Tab enters it at its first line, Down moves along
// it, Space selects, and Tab leaves it for the next control.
TEST_F(Focus, TabEntersAndLeavesTheSelectionWindows) {
  const int id = makedialog();
  const int first = selw.SelwMax + 1;
  for (int k = 0; k < 2; ++k) {
    const int g = ++selw.SelwMax;
    quest.QuestSelwTo(id) = g;
    feselwmake(g, id, 100.f, quest.QuestYMax(id) - quest.QuestYMin(id) - 12.f - 8.f * k, 60.f, 7.f, "line");
    feselwopen(g, false);
  }
  // The lines stand at the top right: after the text window in reading order.
  key(KeyTab);
  dllscriptcall(look);
  key(KeyDown);
  type(" ");
  key(KeyTab);
  dllscriptcall(look);
  key(KeyEsc);
  EXPECT_EQ(run(id), 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, kEventSelection);
  EXPECT_EQ(seen[0].index, first);
  EXPECT_EQ(seen[1].kind, kEventCheckBox);
  EXPECT_EQ(seen[1].index, box);
  EXPECT_FALSE(selw.SelwOn(first));
  EXPECT_TRUE(selw.SelwOn(first + 1));
}

}  // namespace
