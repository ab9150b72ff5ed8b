/*
 * Runs the help mode of a dialog, in which pressing a button explains it instead of carrying it
 * out. The fixture makes a "?" button and a "%Run" button. Each test queues its presses and keys
 * first and then calls fedejhelp, which works through them until a second press on "?" or an
 * Escape ends the mode. The final state of "?" tells the two endings apart: 2 after the press, 1
 * after Escape. Events that the mode does not use itself go to a callback, which is counted here.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/strings/fieldtext.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/messages/fedejhelp.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/messages/feinfowin.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using dialogtest::DialogTest;

namespace {

int actions = 0;
void countaction() { ++actions; }

class Dejhelp : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    actions = 0;
    id = dialog();
    fequestbuttonmake(id, 10.f, 1, 10.f, 5.f, "?");
    // Read at once, because making the next button overwrites it.
    ihelp = but.ButtonLastMade;
    fequestbuttonmake(id, 40.f, 1, 30.f, 5.f, "%Run");
    run = but.ButtonLastMade;
    fequestbuttonopen(ihelp, 2);
    fequestbuttonopen(run, 1);
  }
  // Turns a number within the dialog, counted from 1, into an index of the shared button arrays.
  int g(int i) const { return but.ButtonFr + i - 1; }
  void pressbutton(int i) {
    dialogtest::press(but.ButtonXMin(g(i)), but.ButtonXMax(g(i)), but.ButtonYMin(g(i)), but.ButtonYMax(g(i)));
    // The release is at mid-width just above the lower edge, so it falls on the same button as the
    // press.
    dllscriptrelease(0.5f * (but.ButtonXMin(g(i)) + but.ButtonXMax(g(i))), but.ButtonYMin(g(i)) + 1.f);
  }
  int id = 0, ihelp = 0, run = 0;
};

}  // namespace

TEST_F(Dejhelp, QuestionAgainEndsWithTheButtonPressed) {
  // Switched off beforehand to show that the mode leaves the caller's setting as it was.
  grc.HitTestOn = false;
  pressbutton(ihelp);
  fedejhelp(ihelp, countaction);
  EXPECT_EQ(but.ButtonState(g(ihelp)), 2);
  EXPECT_FALSE(grc.HitTestOn);
  EXPECT_EQ(actions, 0);
}

TEST_F(Dejhelp, EscapeEndsWithoutTouchingTheButton) {
  dialogtest::key(KeyEsc);
  fedejhelp(ihelp, countaction);
  EXPECT_EQ(but.ButtonState(g(ihelp)), 1);
  EXPECT_TRUE(grc.HitTestOn);
  // The hint in the bottom line must go away together with the mode.
  EXPECT_EQ(febottomshown().find("Press \"?\" again"), std::string::npos);
}

TEST_F(Dejhelp, BlankHelpShowsTheEmptyTextAndKeepsIt) {
  // Blanks all fifteen help lines, so the button has no text of its own.
  for (int k = 1; k <= 15; ++k) but.ButtonHelp(k, g(run)) = std::string(60, ' ');
  // The press on "?" closes the help window and is then taken as the end of the mode.
  pressbutton(run);
  pressbutton(ihelp);
  fedejhelp(ihelp, countaction);
  EXPECT_EQ(usedpart(but.ButtonHelp(1, g(run))), "No help available for this button");
  // The "@" line marks the end of the help text.
  EXPECT_EQ(usedpart(but.ButtonHelp(2, g(run))), "@");
  EXPECT_EQ(but.ButtonState(g(ihelp)), 2);
  // The button's own action did not run.
  EXPECT_EQ(but.ButtonState(g(run)), 1);
}

TEST_F(Dejhelp, HelpWindowBesideTheButton) {
  but.ButtonHelp(1, g(run)) = tofield("Runs it.", 60);
  but.ButtonHelp(2, g(run)) = tofield("@", 60);
  pressbutton(run);
  // Static, so that the callback can use them without a capture.
  static bool seen = false;
  static float bx = 0.f, bxr = 0.f, by = 0.f, byt = 0.f;
  seen = false;
  bx = but.ButtonXMin(g(run));
  bxr = but.ButtonXMax(g(run));
  by = but.ButtonYMin(g(run));
  byt = but.ButtonYMax(g(run));
  // Runs after the press on the button, while its help window is still open.
  dllscriptcall([] {
    float x, xr, y, yt;
    feinfowinrect(x, xr, y, yt);
    // Beside the button, not over it.
    seen = feinfowinshown() && (xr <= bx || x >= bxr || yt <= by || y >= byt);
  });
  // The first Escape closes the help window, the second ends the mode.
  dialogtest::key(KeyEsc);
  dialogtest::key(KeyEsc);
  fedejhelp(ihelp, countaction);
  EXPECT_TRUE(seen);
  EXPECT_EQ(usedpart(but.ButtonHelp(1, g(run))), "Runs it.");
  EXPECT_EQ(but.ButtonState(g(ihelp)), 1);
}

TEST_F(Dejhelp, OtherEventsGoToTheAction) {
  // Press, release and the typed letter make three calls of the action; the closing Escape is not
  // passed on.
  dllscriptpress(250.f, 90.f);
  dllscriptrelease(250.f, 90.f);
  dialogtest::type("x");
  dialogtest::key(KeyEsc);
  fedejhelp(ihelp, countaction);
  EXPECT_EQ(actions, 3);
  EXPECT_EQ(but.ButtonState(g(ihelp)), 1);
}
