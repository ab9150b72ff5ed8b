// The repeated-commands editor run with scripted events on the off-screen canvas, with a
// component form of one edit window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/commands/repeatcommands.h"
#include "platform/dll/dllmessages.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/blocks/tmpfiles.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/draw/fevoid.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

const char* const listfile = "s_restric.tmp";
const std::string three = "restric a\n!restric b\nrestric c\n";

// Shared by the two callbacks below, which get only the command and the return code; open sets it
// for each dialog.
int form = 0;  // the component's edit window
std::string loaded;

void readform(const std::string& command, int& ich) {
  loaded = std::string(usedpart(command));
  // The form shows the command without its "!".
  fequeststringedwopen(form, command[0] == '!' ? usedpart(command.substr(1)) : usedpart(command));
  ich = 0;
}

void writeform(std::string& command, int& ich) {
  // The command goes back padded to 256 characters and without any exclamation mark; for a loaded
  // disabled line the editor itself has to keep the mark. A nonzero ich reports that there is no
  // command to store.
  command = tofield(usedpart(edwstringquest(form)), 256);
  ich = idel(command) == 0 ? 1 : 0;
  if (ich != 0) fechybne(-1.f, -1.f, "the command is empty", "", 0, 2);
}

void nothing(QuestCheckArg) {}

class Editor : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    loaded.clear();
  }
  void TearDown() override {
    // Removes a dialog that a failed test has left open, so that the next test starts without one.
    if (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
  }
  void open(const std::string& text) {
    windowtest::writetext(listfile, text);
    int next = 0;
    repeatcommandsprolog(id, listfile, 200.f, 10, next, 0);
    // The prolog returns in next the last line it has used itself; the component's edit window
    // goes on the line after it.
    EXPECT_EQ(next, 8);
    fequestedwmake(id, 5.f, next + 1, 40.f, next + 1, "Command", "L", 140.f, defsize.EdwYd, 0);
    form = edw.EdwLastMade;
    // List counts from 1 within the dialog, while the sbw arrays are indexed over all windows:
    // List 1 is SbwFr itself.
    g = sbw.SbwFr + repeatcommands.List - 1;
  }
  // The component's loop, until the dialog ends; returns the outcomes seen.
  std::vector<int> run() {
    // Outcome 1 stands for a load, 2 for an added or rewritten command, and 0 for anything else,
    // including the end. The form is emptied at the start and after each 2, as the component has
    // to do; after a 1 it must keep what readform has put there.
    std::vector<int> outcomes;
    int resume = 0, ich = 0;
    for (int guard = 0; guard < 50; ++guard) {
      if (outcomes.empty() || outcomes.back() == 2) fequeststringedwopen(form, "");
      resume = 0;
      int outcome = -1;
      repeatcommandsevent(id, resume, ich, outcome, readform, writeform, nothing, fevoid);
      outcomes.push_back(outcome);
      // Outcome 0 alone does not end the loop. Only together with kCheckEnded is the dialog closed
      // by the epilog; otherwise the event is passed on and the loop waits for the next.
      if (outcome == 0 && event.CheckType == kCheckEnded) {
        ich_ = ich;
        repeatcommandsepilog(id, ich);
        return outcomes;
      }
      if (outcome == 0) nebylosetren();
    }
    ADD_FAILURE() << "the dialog did not end";
    return outcomes;
  }
  void pressbutton(int b) {
    const float x = (buttonxminquest(b) + buttonxmaxquest(b)) / 2, y = (buttonyminquest(b) + buttonymaxquest(b)) / 2;
    dllscriptpress(x, y);
    dllscriptrelease(x, y);
  }
  // Rows count from 1 at the top and y grows upwards, so the half aims at the middle of a row: row
  // 2 lies 1.5 row heights below the upper edge.
  float rowy(int r) const { return sbw.SbwYMax(g) - (r - 0.5f) * sbw.SbwRowYd(g); }
  float rowx() const { return (sbw.SbwXMin(g) + sbw.SbwXMax(g)) / 2; }
  void clickrow(int r) {
    dllscriptpress(rowx(), rowy(r));
    dllscriptrelease(rowx(), rowy(r));
  }
  std::string file() const { return windowtest::readtext(listfile); }
  // The copy that Esc restores from is registered as a temporary file while the dialog is open;
  // afterwards no slot may still name it.
  static bool backupregistered() {
    for (int i = 1; i <= MaxTmpFiles; ++i)
      if (tmpfiles.TmpFileName(i).find("vcmd") != std::string::npos) return true;
    return false;
  }
  int id = 0, g = 0, ich_ = -1;
};

TEST_F(Editor, EscapePutsTheFileBack) {
  open(three);
  EXPECT_TRUE(backupregistered());
  // Clicks and keys are only queued here and are played when run starts the event loop. Delete,
  // Clone and Add each change the list, so getting the old file back means that all three were
  // undone.
  clickrow(2);
  pressbutton(repeatbutt.Delete);
  pressbutton(repeatbutt.Clone);
  type("restric new");
  key(KeyUp, DllCtrl);  // Add
  key(KeyEsc);
  run();
  EXPECT_NE(ich_, 0);
  EXPECT_EQ(file(), three);
  EXPECT_FALSE(backupregistered());
  EXPECT_EQ(quest.QuestLast, 0);
}

TEST_F(Editor, LineButtons) {
  struct Case {
    const char* name;
    int row;  // clicked before the buttons
    // Pointers to members, because the table of cases is built before open has made the buttons
    // and their numbers are known.
    std::vector<int RepeatButt::*> buttons;
    std::string want;
    int selected;
  };
  // Disabling twice adds only one mark. A clone goes below its original and becomes the selected
  // line, a moved line takes the selection with it, and after a deletion the selection stays on
  // the same row, now holding the next command.
  const Case cases[] = {
      {"disable twice", 1, {&RepeatButt::Disable, &RepeatButt::Disable}, "!restric a\n!restric b\nrestric c\n", 1},
      {"enable an enabled line", 3, {&RepeatButt::Enable}, three, 3},
      {"enable", 2, {&RepeatButt::Enable}, "restric a\nrestric b\nrestric c\n", 2},
      {"clone", 2, {&RepeatButt::Clone}, "restric a\n!restric b\n!restric b\nrestric c\n", 3},
      {"up", 2, {&RepeatButt::Up}, "!restric b\nrestric a\nrestric c\n", 1},
      {"up on the first line", 1, {&RepeatButt::Up}, three, 1},
      {"down", 2, {&RepeatButt::Down}, "restric a\nrestric c\n!restric b\n", 3},
      {"down on the last line", 3, {&RepeatButt::Down}, three, 3},
      {"delete", 2, {&RepeatButt::Delete}, "restric a\nrestric c\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(three);
    clickrow(c.row);
    for (auto b : c.buttons) pressbutton(repeatbutt.*b);
    int selected = 0;
    // The lambda captures nothing, so it reaches the locals through statics, which are set again
    // in each pass.
    static int* seen;
    seen = &selected;
    static int gs;
    gs = g;
    // Queued between the buttons and Enter, so the selection is read while the list window still
    // exists.
    dllscriptcall([] { *seen = sbw.SbwSel(gs); });
    key(KeyEnter);  // Ok; the empty form gives no command and no question
    run();
    EXPECT_EQ(ich_, 0);
    EXPECT_EQ(file(), c.want);
    EXPECT_EQ(selected, c.selected);
    EXPECT_FALSE(backupregistered());
    // Drops what is left of the script, so that the next case does not start with old events.
    dllscriptreset();
  }
}

TEST_F(Editor, DisablingAFullLengthLineIsRefused) {
  // Eight characters and 248 make the full 256, so a mark in front would push the last character
  // out.
  const std::string full = "restric " + std::string(248, 'x');
  open(full + "\n");
  pressbutton(repeatbutt.Disable);
  key(KeyEnter);
  run();
  EXPECT_EQ(file(), full + "\n");
  EXPECT_NE(console().find("the command is too long to be disabled"), std::string::npos);
}

TEST_F(Editor, ClonesScrollTheCopyIntoView) {
  std::string nine;
  for (int i = 1; i <= 9; ++i) nine += "restric " + std::to_string(i) + "\n";
  open(nine);
  clickrow(9);
  pressbutton(repeatbutt.Clone);
  static int first, sel, gs;
  gs = g;
  dllscriptcall([] {
    first = sbw.SbwFirst(gs);
    sel = sbw.SbwSel(gs);
  });
  key(KeyEnter);
  run();
  EXPECT_EQ(first, 2);  // 9 >= 1 + 9 - 1: shown from 9 - 9 + 2
  EXPECT_EQ(sel, 10);
}

TEST_F(Editor, AddAfterLoadRewritesTheLoadedLine) {
  open(three);
  clickrow(2);
  pressbutton(repeatbutt.Load);
  clickrow(3);
  type(" x");
  pressbutton(repeatbutt.Add);
  key(KeyEnter);
  const auto outcomes = run();
  EXPECT_EQ(loaded, "!restric b");
  ASSERT_GE(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0], 1);
  EXPECT_EQ(outcomes[1], 2);
  // The loaded line keeps its "!", and line 3, selected at the time, stays.
  EXPECT_EQ(file(), "restric a\n!restric b x\nrestric c\n");
}

TEST_F(Editor, KeysForAddAndLoad) {
  open(three);
  clickrow(3);
  key(KeyDown, DllCtrl);  // Load
  key(KeyUp, DllCtrl);    // Add: rewrites it unchanged
  type("restric d");
  // The first Add has used up the loaded line, so this one appends. The text is typed into an
  // empty form because run clears it after outcome 2.
  key(KeyUp, DllCtrl);  // Add: appended
  key(KeyEnter);
  const auto outcomes = run();
  EXPECT_EQ(loaded, "restric c");
  EXPECT_EQ(outcomes, (std::vector<int>{1, 2, 2, 0}));
  EXPECT_EQ(file(), three + "restric d\n");
}

TEST_F(Editor, EmptyListGreysTheLineButtons) {
  open("");
  static int states[3];
  dllscriptcall([] {
    states[0] = buttonstatequest(repeatbutt.Delete);
    states[1] = buttonstatequest(repeatbutt.Load);
    states[2] = buttonstatequest(repeatbutt.Add);
  });
  // An empty list has no line to load, and the key must not get round the greyed button.
  key(KeyDown, DllCtrl);  // Load of nothing does nothing
  type("restric first");
  pressbutton(repeatbutt.Add);
  key(KeyEnter);
  run();
  // State 3 is a greyed button and 1 an enabled one; Add stays enabled because it needs no
  // selected line.
  EXPECT_EQ(states[0], 3);
  EXPECT_EQ(states[1], 3);
  EXPECT_EQ(states[2], 1);
  EXPECT_EQ(file(), "restric first\n");
}

TEST_F(Editor, OkWithAnUnsavedCommand) {
  struct Case {
    const char* name;
    int answer;  // hot key of the question's button
    std::string want;
    // Number of outcomes run collects. It is 1 even for cancel, so the question and the return to
    // the dialog are handled within a single call of the event routine.
    std::size_t calls;
  };
  const Case cases[] = {
      {"yes appends and ends", 'Y', three + "restric new\n", 1},
      {"no ends without it", 'N', three, 1},
      {"cancel goes back", 'C', three, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(three);
    type("restric new");
    key(KeyEnter);
    dllscriptkey(c.answer, DllAlt);
    if (c.answer == 'C') {
      key(KeyEsc);  // back in the dialog: Esc leaves it
    }
    const auto outcomes = run();
    EXPECT_EQ(file(), c.want);
    EXPECT_EQ(outcomes.size(), c.calls);
    // Cancel keeps the dialog open, and it is the Esc after it that gives 1; both yes and no end
    // as Ok.
    EXPECT_EQ(ich_, c.answer == 'C' ? 1 : 0);
    dllscriptreset();
  }
}

TEST_F(Editor, OkAfterLoadAsksOnlyWhenTheCommandChanged) {
  for (bool change : {false, true}) {
    SCOPED_TRACE(change);
    open(three);
    clickrow(2);
    pressbutton(repeatbutt.Load);
    if (change) type("x");
    key(KeyEnter);
    if (change) dllscriptkey('Y', DllAlt);
    run();
    // Unasked, Enter ends the dialog with Ok; a question would have taken the script's end as
    // Cancel and the dialog would have run dry as after Esc.
    EXPECT_EQ(ich_, 0);
    EXPECT_EQ(file(), change ? "restric a\n!restric bx\nrestric c\n" : three);
    dllscriptreset();
  }
}

TEST_F(Editor, RepeatedClickLoads) {
  // The two waits lie on either side of the time within which a second click on the same row
  // counts as a repeated one.
  for (int wait : {200, 400}) {
    SCOPED_TRACE(wait);
    open(three);
    clickrow(2);
    dllscriptwait(wait);
    clickrow(2);
    key(KeyEnter);
    // Emptied in each pass, since otherwise the command loaded in the first would still be there
    // in the second.
    loaded.clear();
    const auto outcomes = run();
    EXPECT_EQ(loaded, wait < 300 ? "!restric b" : "");
    // The slow second click only selects, so the first outcome seen is already the 0 of the end.
    // After a load the unchanged form lets Enter end the dialog without a question.
    EXPECT_EQ(outcomes.front(), wait < 300 ? 1 : 0);
    dllscriptreset();
  }
}

}  // namespace
