/*
 * Runs the dialog event loop on scripted input and checks why it stops and what it leaves behind.
 * Keys, characters and presses are queued first; the loop then takes them until a check point or
 * the end of the dialog, gives back 0, or 1 for Esc, and puts the reason into event.CheckType and
 * event.CheckNumber. Flag 1 resumes a stopped dialog, and an event still held in event.EventType
 * is acted on before new input. Time is read from a clock that a test can move forward. One group
 * switches graphics off, where the dialog has to end without input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "platform/blocks/updownc.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/widgets/feselw.h"
#include "toolkit/draw/fevoid.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class Loop : public DialogTest {
 protected:
  // A real window on line K of quest ID, opened empty.
  int realwindow(int id, int k) {
    fequestedwmake(id, 5.f, k, 60.f, k, " ", "L", 50.f, defsize.EdwYd, 0);
    int i = edw.EdwLastMade;
    fequestrealedwopen(i, 0.f, true, false);
    return i;
  }
  static std::string text(int i) { return std::string(usedpart(edwstringquest(i))); }
};

TEST_F(Loop, InvalidNumberKeepsTheFocusUntilEscEndsIt) {
  int id = dialog();
  int i = realwindow(id, 1);
  // No click is needed before typing, because the window already has the focus when the loop
  // starts.
  type("1.5x");
  key(KeyEnter);
  key(KeyEsc);
  EXPECT_EQ(run(id), 1);
  EXPECT_EQ(event.CheckType, kCheckEnded);
  // Enter did not end the loop (that would have been Ok), Esc did.
  std::string out = console();
  EXPECT_NE(out.find("illegal real number - try again"), std::string::npos) << out;
  EXPECT_EQ(quest.QuestEdwFocus, edw.EdwFr + i - 1);
  // The refused text stays in the window as typed, so it can be corrected.
  EXPECT_EQ(text(i), "1.5x");
}

TEST_F(Loop, EnterValidatesThenEndsWithOk) {
  int id = dialog();
  int i = realwindow(id, 1);
  type("2.25");
  key(KeyEnter);
  // Enter leaves the window before it presses Ok, so the text has been turned into the value 2.25
  // by the time the loop returns.
  EXPECT_EQ(run(id), 0);
  EXPECT_EQ(event.CheckType, kCheckEnded);
  EXPECT_FLOAT_EQ(edwrealquest(1, i), 2.25f);
  EXPECT_EQ(console().find("illegal"), std::string::npos);
}

TEST_F(Loop, TabWrapsOverOpenWindowsAndSkipsClosedOnes) {
  int id = dialog();
  int w1 = realwindow(id, 1);
  fequestedwmake(id, 5.f, 2, 60.f, 2, " ", "L", 50.f, defsize.EdwYd, 0);
  int w2 = edw.EdwLastMade;  // made, never opened
  fequestedwmake(id, 5.f, 3, 60.f, 3, " ", "L", 50.f, defsize.EdwYd, 0);
  int w3 = edw.EdwLastMade;
  fequeststringedwopen(w3, " ");
  // Tab from the first goes to the third, Tab from the last over Esc and Ok wraps to the
  // first, Shift+Tab from the first goes back over Ok and Esc to the last.
  key(KeyTab);
  type("7");
  for (int k = 0; k < 3; ++k) key(KeyTab);
  type("8");
  for (int k = 0; k < 3; ++k) key(KeyTab, DllShift);
  type("9");
  key(KeyEsc);
  EXPECT_EQ(run(id), 1);
  EXPECT_EQ(text(w1), "8");
  EXPECT_EQ(text(w2), "");
  // The 7 and the 9 stand together because the second visit goes on at the end of the text already
  // there.
  EXPECT_EQ(text(w3), "79");
}

TEST_F(Loop, TabFromTheOnlyWindowGoesOverTheButtonsAndBack) {
  int id = dialog();
  int w = realwindow(id, 1);
  type("1");
  // The three stops are Esc, Ok and the window again, so the 2 is added after the 1.
  for (int k = 0; k < 3; ++k) key(KeyTab);
  type("2");
  key(KeyEsc);
  EXPECT_EQ(run(id), 1);
  EXPECT_EQ(text(w), "12");
}

TEST_F(Loop, EnterWithoutOkIsAKeyCheckPoint) {
  struct Case {
    const char* name;
    bool window;
  } cases[] = {{"no edit window", false}, {"focused edit window", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The -1 leaves out the Ok button. Enter then has nothing to press and is handed to the caller
    // as a key, with or without a window in focus.
    int id = dialog(5, 0, -1);
    ASSERT_EQ(quest.OkButton, 0);
    if (c.window) {
      int w = realwindow(id, 1);
      fequestrealedwopen(w, 3.f, false, false);
    }
    event.EventReportKeys = true;
    key(KeyEnter);
    EXPECT_EQ(run(id), 0);
    EXPECT_EQ(event.CheckType, kEventKey);
    EXPECT_EQ(event.CheckNumber, 3);
    fequestremove(id);
    // Input left over from this case must not reach the dialog of the next one.
    dllscriptreset();
  }
}

TEST_F(Loop, RadioClickOnACheckedBoxChangesNoPixelAndIsACheckPoint) {
  int id = dialog();
  int boxes[2];
  for (int k = 0; k < 2; ++k) {
    // The closing 1, 1 joins the two boxes into one radio group whose clicks are check points. The
    // plain check box further down passes 0, 0 and gets neither.
    fequestcrwmake(id, 15.f, k + 1, 5.f, k + 1, k == 0 ? "%First" : "%Second", "L", defsize.CrwXd, defsize.CrwYd,
                   1, 1);
    boxes[k] = cross.CrwLastMade;
    fequestcrwopen(boxes[k], k == 0);
  }
  fedeferoutput();
  fereleaseoutput();
  // The dialog has to be fully drawn by now, or drawing that was still outstanding would count as
  // a change made by the click.
  widgettest::Canvas before = widgettest::snap();
  press(crwxminquest(boxes[0]), crwxmaxquest(boxes[0]), crwyminquest(boxes[0]), crwymaxquest(boxes[0]));
  EXPECT_EQ(run(id), 0);
  EXPECT_EQ(event.CheckType, kEventCheckBox);
  EXPECT_EQ(event.CheckNumber, boxes[0]);
  widgettest::Canvas after = widgettest::snap();
  EXPECT_TRUE(before.px == after.px);
  EXPECT_TRUE(crwlogicquest(boxes[0]));
  EXPECT_FALSE(crwlogicquest(boxes[1]));
  // Alt and the hot key of the other box switches the group.
  event.EventType = kEventNone;
  key('S', DllAlt);
  EXPECT_EQ(run(id, 1), 0);
  EXPECT_EQ(event.CheckType, kEventCheckBox);
  EXPECT_EQ(event.CheckNumber, boxes[1]);
  EXPECT_FALSE(crwlogicquest(boxes[0]));
  EXPECT_TRUE(crwlogicquest(boxes[1]));
}

TEST_F(Loop, CheckBoxTogglesWithoutACheckPoint) {
  int id = dialog();
  fequestcrwmake(id, 15.f, 1, 5.f, 1, "%Keep", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
  int b = cross.CrwLastMade;
  fequestcrwopen(b, false);
  key('K', DllAlt);
  // Enter is taken in the same run as the toggle. Had the toggle been a check point, the loop
  // would have returned with kEventCheckBox before reaching it.
  key(KeyEnter);
  EXPECT_EQ(run(id), 0);
  EXPECT_EQ(event.CheckType, kCheckEnded);
  EXPECT_TRUE(crwlogicquest(b));
}

TEST_F(Loop, OwnButtonIsDrawnPressedAndReturned) {
  int id = dialog();
  fequestbuttonmake(id, 10.f, 2, 30.f, defsize.ButYd, "%Run");
  int b = but.ButtonLastMade;
  fequestbuttonopen(b, 1);
  key('R', DllAlt);
  EXPECT_EQ(run(id), 0);
  EXPECT_EQ(event.CheckType, kEventButton);
  EXPECT_EQ(event.CheckNumber, b);
  // The button was opened in state 1 and is left in state 2, pressed, when the loop returns to the
  // caller.
  EXPECT_EQ(buttonstatequest(b), 2);
}

TEST_F(Loop, ArrowsAndArrowKeysStepTheNumberField) {
  int id = dialog();
  fequesteudmake(id, 5.f, 1, 60.f, 1, " ", "L", 30.f, defsize.EdwYd, 0);
  int w = edw.EdwLastMade;
  fequestintedwopen(w, 5, false);
  fequesteudopen(w, 1, 9, 2, 0.f, 0.f, 0.f);
  int g = edw.EdwFr + w - 1;
  int up = edw.EdwUp(g);
  // The press on the arrow, the Up key and Page Down each move the value by one step of 2.
  press(updownc.UpDownXMin(up), updownc.UpDownXMax(up), updownc.UpDownYMin(up), updownc.UpDownYMax(up));
  key(KeyUp);
  key(KeyPageDown);
  key(KeyEnter);
  long long t0 = fegetsystemtime();
  EXPECT_EQ(run(id), 0);
  // 5 -> 7 -> 9 -> 7, each step with its 0.1 s pause.
  EXPECT_EQ(edwintquest(1, w), 7);
  EXPECT_EQ(std::string(usedpart(edwstringquest(w))), "7");
  EXPECT_GE(fegetsystemtime() - t0, 300);
  // The arrow is back in state 1 after its step, not left pressed.
  EXPECT_EQ(updownc.UpDownState(up), 1);
}

// The countdown hook: acts on the clock while the loop runs.
std::vector<std::string> seen;
// The hook is a plain function and keeps its progress in these globals, so the test has to reset
// them before it runs the loop.
bool paused = false, resumed = false;
void countdownhook(QuestCheckArg arg) {
  arg();
  int now = fegetsystemtime();
  std::string shown(usedpart(questloop.CountdownShown));
  // The hook runs far more often than the text changes. Storing a text just when it differs from
  // the last one gives the sequence of displays.
  if (seen.empty() || seen.back() != shown) seen.push_back(shown);
  // Past 2 s the first branch queues a space. The second waits until the loop has taken it and
  // reports the pause, because a clock jump before that would be counted as running time.
  if (!paused && now > 2000) {
    paused = true;
    dllscriptchar(' ');
  } else if (paused && !resumed && questloop.CountdownPaused) {
    resumed = true;
    clockadvance(5000);  // the count stands still meanwhile
    dllscriptchar(' ');
  }
}

TEST_F(Loop, CountdownPausesResumesAndPressesOk) {
  seen.clear();
  paused = resumed = false;
  // Ten seconds, in milliseconds. The limit is shared by the dialogs, so it goes back to 0 at the
  // end of the test.
  grc.EventTimeOut = 10000;
  int id = dialog();
  // The request has to be set for the loop to call the hook.
  quest.QuestCheckRequest = 1;
  int ich = -1;
  fequesteventwithcheck(id, 0, ich, countdownhook, fevoid);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(event.CheckType, kCheckEnded);
  EXPECT_EQ(but.ButtonState(quest.OkButton), 2);
  // 2 s counted, 5 s paused, the remaining 8 s counted, then the Ok pause.
  int end = fegetsystemtime();
  // 2000 + 5000 + 8000 gives 15000 ms, and the Ok pause adds 200. The upper limit leaves 100 ms
  // for the waiting steps of the loop.
  EXPECT_GE(end, 15200);
  EXPECT_LE(end, 15300);
  auto has = [&](const std::string& s) {
    for (const auto& t : seen)
      if (t == s) return true;
    return false;
  };
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(has("It remains 10 sec - press space for pause"));
  EXPECT_TRUE(has("It remains  8 sec - press space to continue"));
  EXPECT_TRUE(has("It remains  8 sec - press space for pause"));
  EXPECT_TRUE(has("It remains  1 sec - press space for pause"));
  EXPECT_EQ(seen.back(), "It remains  0 sec - press space for pause");
  // None of these may appear: 11 would be a count begun too high, 3 is what 8 would become if the
  // 5 s of the pause were counted, and 9 would mean that the pause began a second early.
  EXPECT_FALSE(has("It remains 11 sec - press space for pause"));
  EXPECT_FALSE(has("It remains  3 sec - press space to continue"));
  EXPECT_FALSE(has("It remains  9 sec - press space to continue"));
  // The text is drawn under the buttons.
  widgettest::Canvas c = widgettest::snap();
  float xm = (quest.QuestXMin(id) + quest.QuestXMax(id)) / 2, y = quest.QuestYMin(id) + 3.f;
  EXPECT_GT(c.count(xm - 40.f, xm + 40.f, y - 1.5f, y + 1.5f, widgettest::Black), 50);
  grc.EventTimeOut = 0;
}

TEST_F(Loop, SelectionClicksPlainShiftCtrlAndDoubleClick) {
  int id = dialog();
  int first = selw.SelwMax + 1;
  for (int k = 0; k < 4; ++k) {
    // The windows are numbered by hand: SelwMax goes up by one, and QuestSelwTo follows it so that
    // the new window belongs to this dialog.
    int g = ++selw.SelwMax;
    quest.QuestSelwTo(id) = g;
    feselwmake(g, id, 10.f, 50.f - 8.f * k, 60.f, 7.f, "line");
    feselwopen(g, false);
  }
  auto click = [&](int k) {
    int g = first + k;
    press(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
  };
  auto on = [&]() {
    // One digit for each window in order, so "0100" means that just the second is selected.
    std::string s;
    for (int k = 0; k < 4; ++k) s += selw.SelwOn(first + k) ? '1' : '0';
    return s;
  };
  // Plain click selects one line alone; Ctrl toggles; Shift selects from the anchor.
  selw.SelwCheck(first + 1) = 1;
  selw.SelwCheck(first + 3) = 1;
  selw.SelwCheck(first + 2) = 1;
  click(1);
  EXPECT_EQ(run(id), 0);
  EXPECT_EQ(event.CheckType, kEventSelection);
  EXPECT_EQ(on(), "0100");
  event.EventType = kEventNone;
  event.ShiftDown = true;
  click(3);
  EXPECT_EQ(run(id, 1), 0);
  EXPECT_EQ(on(), "0111");
  event.EventType = kEventNone;
  event.ShiftDown = false;
  event.ControlDown = true;
  click(2);
  EXPECT_EQ(run(id, 1), 0);
  EXPECT_EQ(on(), "0101");
  event.ControlDown = false;
}

TEST_F(Loop, DoubleClickOnASelectedLineIsOk) {
  int id = dialog();
  int g = ++selw.SelwMax;
  quest.QuestSelwTo(id) = g;
  feselwmake(g, id, 10.f, 40.f, 60.f, 7.f, "line");
  feselwopen(g, false);
  // This line has no check flag, so the first press selects it and the loop goes on. The second
  // press on the same line then counts as a double click and presses Ok.
  grc.SelwDoubleClickOn = 1;
  press(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
  press(selw.SelwXMin(g), selw.SelwXMax(g), selw.SelwYMin(g), selw.SelwYMax(g));
  EXPECT_EQ(run(id), 0);
  EXPECT_EQ(event.CheckType, kCheckEnded);
  EXPECT_EQ(but.ButtonState(quest.OkButton), 2);
  EXPECT_TRUE(selw.SelwOn(g));
  grc.SelwDoubleClickOn = 0;
}

TEST_F(Loop, DuplicateHotKeysAreReportedWithTheDebugSwitch) {
  int id = dialog();
  // "%Go" and "%Gap" both ask for the hot key g, which makes the clash.
  fequestbuttonmake(id, 10.f, 2, 30.f, defsize.ButYd, "%Go");
  fequestbuttonopen(but.ButtonLastMade, 1);
  fequestcrwmake(id, 15.f, 3, 5.f, 3, "%Gap", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
  fequestcrwopen(cross.CrwLastMade, false);
  key(KeyEsc);
  baskeys.DebugTrace = false;
  EXPECT_EQ(run(id), 1);
  EXPECT_EQ(console().find("Duplicate"), std::string::npos);
  key(KeyEsc);
  baskeys.DebugTrace = true;
  EXPECT_EQ(run(id), 1);
  baskeys.DebugTrace = false;
  std::string out = console();
  EXPECT_NE(out.find("Duplicate identification :"), std::string::npos) << out;
  // The button is number 3 because the dialog's own Esc and Ok come before it; the box is the
  // first of its kind.
  EXPECT_NE(out.find("Button/Crw :   3  1"), std::string::npos) << out;
}

TEST_F(Loop, ValidWindowWithCheckFlagStopsFirstThenThePendingOkProceeds) {
  int id = dialog();
  // The closing 1 sets the check flag of the window.
  fequestedwmake(id, 5.f, 1, 60.f, 1, " ", "L", 50.f, defsize.EdwYd, 1);
  int w = edw.EdwLastMade;
  fequestrealedwopen(w, 4.f, false, false);
  int ok = quest.OkButton;
  press(but.ButtonXMin(ok), but.ButtonXMax(ok), but.ButtonYMin(ok), but.ButtonYMax(ok));
  // The press on Ok leaves the window, which is validated first. Its value is good, but the flag
  // stops the loop before the button is acted on.
  EXPECT_EQ(run(id), 0);
  EXPECT_EQ(event.CheckType, kEventEditWindow);
  EXPECT_EQ(event.CheckNumber, w);
  // The press is still the pending event: resuming acts on it without validating again.
  ASSERT_EQ(event.EventType, kEventButton);
  EXPECT_EQ(run(id, 1), 0);
  EXPECT_EQ(event.CheckType, kCheckEnded);
  EXPECT_EQ(but.ButtonState(ok), 2);
}

TEST_F(Loop, CountdownWithoutOkIsACheckPoint) {
  grc.EventTimeOut = 2000;
  int id = dialog(3, 0, -1);
  // With no Ok button to press at the end of the count, the elapsed time itself is reported to the
  // caller.
  EXPECT_EQ(run(id), 0);
  EXPECT_EQ(event.CheckType, kEventTimeOutOrFrame);
  EXPECT_EQ(event.CheckNumber, 1);
  EXPECT_GE(fegetsystemtime(), 2000);
  EXPECT_LE(fegetsystemtime(), 2030);
  grc.EventTimeOut = 0;
}

TEST_F(Loop, KeyboardOverSelectionWindowsInRows) {
  int id = dialog();
  int first = selw.SelwMax + 1;
  for (int k = 0; k < 4; ++k) {
    int g = ++selw.SelwMax;
    quest.QuestSelwTo(id) = g;
    // Even k go into the left column and odd k into the right, so first and first + 1 form the
    // upper row, first + 2 and first + 3 the lower one.
    feselwmake(g, id, 10.f + 70.f * (k % 2), 50.f - 8.f * (k / 2), 60.f, 7.f, "line");
    feselwopen(g, false);
  }
  // Two windows to a row, so Down adds 2 and Right adds 1. The keys below lead to first, first +
  // 1, again first + 1 at the row's end, first + 3, which Space selects, and by Left to first + 2.
  quest.QuestSelwGroup = 2;
  // F1 takes the first; Right moves along the row and stops at its end; Down goes a row
  // down in the same column; Space selects; F1 gives the keyboard back.
  key(KeyF1);
  key(KeyRight);
  key(KeyRight);
  key(KeyDown);
  type(" ");
  key(KeyLeft);
  key(KeyEsc);
  EXPECT_EQ(run(id), 1);
  EXPECT_EQ(quest.QuestSelwFocus, first + 2);
  EXPECT_FALSE(selw.SelwOn(first + 1));
  EXPECT_TRUE(selw.SelwOn(first + 3));
  key(KeyF1);
  key(KeyEsc);
  EXPECT_EQ(run(id, 0), 1);
  // One below the first window stands for no focus. The window that was left is remembered in
  // QuestSelwPrev.
  EXPECT_EQ(quest.QuestSelwFocus, selw.SelwFr - 1);
  EXPECT_EQ(quest.QuestSelwPrev, first + 2);
}

TEST_F(Loop, PointerEventsAreReportedOnRequest) {
  int id = dialog();
  // The same press is played twice. Without the request the loop passes over it and Esc ends the
  // run; with EventReportMouse set it stops the loop.
  dllscriptpress(quest.QuestXMin(id) + 3.f, quest.QuestYMax(id) - 3.f);
  key(KeyEsc);
  EXPECT_EQ(run(id), 1);
  event.EventReportMouse = true;
  dllscriptpress(quest.QuestXMin(id) + 3.f, quest.QuestYMax(id) - 3.f);
  EXPECT_EQ(run(id), 0);
  EXPECT_EQ(event.CheckType, kEventPointer);
  EXPECT_EQ(event.CheckNumber, 1);
}

TEST_F(Loop, DryScriptEndsAsEsc) {
  int id = dialog();
  // Nothing is queued, so the loop has to end by itself instead of waiting for input.
  EXPECT_EQ(run(id), 1);
  EXPECT_EQ(event.CheckType, kCheckEnded);
  // With graphics on nothing is logged as a batch step.
  EXPECT_EQ(console().find("batch mode"), std::string::npos);
}

// Without graphics: the dialog ends as Enter would end it, once; a refused Ok ends it as Esc.
class Batch : public Loop {
 protected:
  void SetUp() override {
    Loop::SetUp();
    // Switched off after the base set-up, so that nothing done there can turn it on again.
    baskeys.GraphicsOn = false;
    units.ErrFlag = 0;
  }
  void TearDown() override {
    // The check hook case below sets ErrFlag, and the flag is shared, so it must not be left
    // standing for later tests.
    units.ErrFlag = 0;
    Loop::TearDown();
  }
  // The title matters because the line logged in batch mode begins with it. A check of 1 makes Ok
  // a check point for the caller, and an ok of -1 leaves the button out.
  int titled(const char* title, int check = 0, int ok = 0) {
    int id = nextquestid();
    fequestcreate(id, -1.f, -1.f, 200.f, 0, 5, title, check, colors.ColorLightGray, 0, ok);
    return id;
  }
};

TEST_F(Batch, DialogEndsWithOkAndItsPresetValues) {
  int id = titled("Cell");
  int w = realwindow(id, 1);
  fequestrealedwopen(w, 2.5f, false, false);
  fequestcrwmake(id, 15.f, 2, 5.f, 2, "%Check", "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
  int box = cross.CrwLastMade;
  fequestcrwopen(box, true);
  int radio[2];
  for (int k = 0; k < 2; ++k) {
    fequestcrwmake(id, 15.f + 60.f * k, 3, 5.f + 60.f * k, 3, k ? "%Two" : "%One", "L", defsize.CrwXd,
                   defsize.CrwYd, 1, 1);
    radio[k] = cross.CrwLastMade;
    fequestcrwopen(radio[k], k == 1);
  }
  int first = selw.SelwMax + 1;
  for (int k = 0; k < 3; ++k) {
    int g = ++selw.SelwMax;
    quest.QuestSelwTo(id) = g;
    feselwmake(g, id, 10.f + 50.f * k, 20.f, 40.f, 7.f, "line");
    // On, off, on: a run that cleared or set the whole list would show in the checks below.
    feselwopen(g, k != 1);
  }
  EXPECT_EQ(run(id), 0);
  EXPECT_EQ(event.CheckType, kCheckEnded);
  EXPECT_FLOAT_EQ(edwrealquest(1, w), 2.5f);
  EXPECT_TRUE(crwlogicquest(box));
  EXPECT_FALSE(crwlogicquest(radio[0]));
  EXPECT_TRUE(crwlogicquest(radio[1]));
  EXPECT_TRUE(selw.SelwOn(first));
  EXPECT_FALSE(selw.SelwOn(first + 1));
  EXPECT_TRUE(selw.SelwOn(first + 2));
  std::string out = console();
  EXPECT_NE(out.find(" Cell: Ok\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("cancelled"), std::string::npos) << out;
}

namespace batchcase {
// The caller's Ok check: accepts, or refuses with a message as a caller does.
bool accept = true;
void okcheck(int id) {
  if (accept) {
    // With QuestCheck cleared, the next call ends the dialog with Ok instead of stopping at the
    // button again.
    quest.QuestCheck(id) = 0;
    return;
  }
  fechybne(-1.f, -1.f, "the cell volume is negative", " ", 0, 2);
  // The refused press is wiped, so the resumed loop does not take it for a new Ok.
  event.EventType = event.EventNumber = event.EventNumberAbs = 0;
}
// A hook that finds the dialog's values wrong.
void failing(QuestCheckArg) {
  fechybne(-1.f, -1.f, "no reflection lies within the limits", " ", 0, 2);
  // The flag marks the values as wrong, which has to turn the ending into Esc. The request is
  // withdrawn next, so the hook is not due again until the caller asks for it.
  units.ErrFlag = 1;
  quest.QuestCheckRequest = 0;
}
}  // namespace batchcase

TEST_F(Batch, RefusedOkEndsAsEscInOnePassWithTheRefusalMessage) {
  struct Case {
    const char* title;
    int check;          // QuestCheck of the dialog
    bool accept;        // what its Ok check does
    const char* text;   // preset text of the real window, "" a valid number
    bool hook;          // a check hook that sets ErrFlag
    int ok;             // 0 the standard Ok button, -1 none
    int ich;
    const char* message;  // the refusal's own message, "" none
  };
  // In the first two rows QuestCheck is 1, so the loop stops at Ok and okcheck() decides:
  // accepting gives 0, refusing gives 1. The others are settled inside the loop, without the
  // caller.
  const Case cases[] = {
      {"Accepting check", 1, true, "", false, 0, 0, ""},
      {"Refusing check", 1, false, "", false, 0, 1, "Error - the cell volume is negative"},
      {"Invalid number", 0, true, "1.5x", false, 0, 1, "illegal real number - try again"},
      {"Check hook", 0, true, "", true, 0, 1, "Error - no reflection lies within the limits"},
      {"Without Ok", 0, true, "", false, -1, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    units.ErrFlag = 0;
    batchcase::accept = c.accept;
    int id = titled(c.title, c.check, c.ok);
    int w = realwindow(id, 1);
    fequestrealedwopen(w, 3.f, false, false);
    // Put in after the opening, so the text no longer matches the stored 3 and is first examined
    // when the dialog tries to end.
    if (*c.text) edw.EdwText(w) = tofield(c.text, 256);
    // A second button beside Ok. The expected endings show that batch mode does not press it, even
    // where there is no Ok.
    fequestbuttonmake(id, 100.f, 2, 30.f, defsize.ButYd, "%Apply");
    fequestbuttonopen(but.ButtonLastMade, 1);
    int ich = -1, flag = 0, calls = 0;
    // The caller protocol; a loop that spins would make many calls.
    for (;;) {
      // With an Ok check the first call stops at the button and the second ends the dialog, so
      // three calls leave one to spare.
      ASSERT_LE(++calls, 3);
      if (c.hook) {
        // Set in each pass, because failing() clears it.
        quest.QuestCheckRequest = 1;
        fequesteventwithcheck(id, flag, ich, batchcase::failing, fevoid);
      } else {
        fequestevent(id, flag, ich);
      }
      flag = 1;
      if (event.CheckType == kCheckEnded) break;
      // CheckNumber is relative and OkButton absolute, so the number is converted before the two
      // are compared.
      if (event.CheckType == kEventButton && but.ButtonFr + event.CheckNumber - 1 == quest.OkButton) {
        batchcase::okcheck(id);
        continue;
      }
      // Reached at a check point that this caller does not handle. The search for "nebyl osetren"
      // below makes sure that none came up.
      nebylosetren();
    }
    EXPECT_EQ(ich, c.ich);
    std::string out = console();
    std::string last = std::string(" ") + c.title + (c.ich == 0 ? ": Ok" : ": cancelled in batch mode");
    EXPECT_NE(out.find(last + "\n"), std::string::npos) << out;
    if (*c.message) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
      // The reason has to be printed before the line that reports the cancelled dialog.
      EXPECT_LT(out.find(c.message), out.find(last)) << out;
    }
    EXPECT_EQ(out.find("nebyl osetren"), std::string::npos) << out;
    fequestremove(id);
  }
}

}  // namespace

// A check point of a window with the check flag comes once per event: Ok, Tab and an arrow of a
// number field, on integer and real windows alike, each end in a few resumed calls.
TEST_F(Loop, CheckFlagWindowsGiveOneCheckPointPerEvent) {
  struct Case {
    const char* what;
    bool integer, arrows;
    int how;  // 0 Ok pressed, 1 Tab, 2 the up arrow
  } cases[] = {{"integer Ok", true, false, 0},    {"integer Tab", true, false, 1},  {"number field Ok", true, true, 0},
               {"number field arrow", true, true, 2}, {"real Tab", false, false, 1}, {"real number field Ok", false, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int id = dialog();
    if (c.arrows) fequesteudmake(id, 5.f, 1, 60.f, 1, " ", "L", 30.f, defsize.EdwYd, 1);
    else fequestedwmake(id, 5.f, 1, 60.f, 1, " ", "L", 50.f, defsize.EdwYd, 1);
    const int w = edw.EdwLastMade;
    if (c.integer) fequestintedwopen(w, 4, false);
    else fequestrealedwopen(w, 4.f, false, false);
    if (c.arrows) fequesteudopen(w, 0, 10, 1, 0.f, 10.f, 1.f);
    // A second open window without the check flag gives Tab another window to go to.
    fequestedwmake(id, 5.f, 2, 60.f, 2, " ", "L", 50.f, defsize.EdwYd, 0);
    fequestintedwopen(edw.EdwLastMade, 1, false);
    const int ok = quest.OkButton;
    const int up = edw.EdwUp(edw.EdwFr + w - 1);
    if (c.how == 1) key(KeyTab);
    if (c.how == 2) click(updownc.UpDownXMin(up), updownc.UpDownXMax(up), updownc.UpDownYMin(up), updownc.UpDownYMax(up));
    if (c.how == 0) click(but.ButtonXMin(ok), but.ButtonXMax(ok), but.ButtonYMin(ok), but.ButtonYMax(ok));
    // Ends the dialog in the Tab and arrow cases, which do not end it themselves.
    key(KeyEsc);
    int calls = 0, ich = 0;
    // The first call starts the dialog and later ones resume it. The limit of 12 stops the test
    // from hanging if the same check point keeps coming back.
    for (int flag = 0; calls < 12; flag = 1) {
      ++calls;
      fequestevent(id, flag, ich);
      if (event.CheckType == kCheckEnded) break;
    }
    // A check point repeated for one event would use up the calls, so fewer than six shows that
    // each event was passed on after its stop.
    EXPECT_LT(calls, 6);
    fequestremove(id);
  }
}
