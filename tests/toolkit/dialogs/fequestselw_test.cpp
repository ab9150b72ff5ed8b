/*
 * Checks the selection windows of a dialog: how they are counted and placed, and how opening,
 * closing, switching and changing the text affect their state. Number 1 in the dialog-level calls
 * is the table row SelwFr. The last test is apart from these and covers the search for a free
 * up-down arrow slot.
 */
#include <gtest/gtest.h>

#include "toolkit/widgets/fenextupdown.h"
#include "toolkit/dialogs/fequestselw.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using dialogtest::DialogTest;

namespace {

class QuestSelw : public DialogTest {};

}  // namespace

TEST_F(QuestSelw, OnlyLineOneIsCounted) {
  int id = dialog();
  for (int k = 0; k < 3; ++k) fequestselwmake(id, 10.f + 30.f * k, 1, "a", 25.f, 4.f, 0, 0);
  for (int line = 2; line <= 5; ++line) fequestselwmake(id, 10.f, line, "b", 25.f, 4.f, 0, 0);
  EXPECT_EQ(quest.QuestSelwGroup, 3);
  EXPECT_EQ(selw.SelwLastMade, 7);
  EXPECT_EQ(quest.QuestSelwTo(id), selw.SelwMax);
  fequestremove(id);
  id = dialog();
  for (int k = 0; k < 3; ++k) fequestabsselwmake(id, 10.f + 30.f * k, 20.f, "a", 25.f, 4.f, 1, 2);
  EXPECT_EQ(quest.QuestSelwGroup, 0);
  EXPECT_EQ(selw.SelwCheck(selw.SelwFr), 1);
  EXPECT_EQ(selw.SelwGroup(selw.SelwFr + 2), 2);
  EXPECT_NEAR(selw.SelwYMin(selw.SelwFr), quest.QuestYMin(id) + 20.f, 1e-4);
}

TEST_F(QuestSelw, ChangeTextKeepsTheSelection) {
  int id = dialog();
  fequestselwmake(id, 10.f, 1, "old", 40.f, 4.f, 0, 0);
  fequestselwmake(id, 10.f, 2, "other", 40.f, 4.f, 0, 0);
  struct Case {
    const char* name;
    bool on;
    bool closed;
  } cases[] = {{"selected", true, false}, {"not selected", false, false}, {"closed, selected", true, true},
               {"closed, not selected", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fequestselwopen(1, c.on);
    if (c.closed) fequestselwclose(1);
    fequestselwchangetext(1, std::string("new ") + c.name);
    EXPECT_EQ(selwlogicquest(1), c.on);
    // Changing the text of a closed window opens it again with its earlier selection: state 2 if
    // selected, 1 if not.
    EXPECT_EQ(selw.SelwState(selw.SelwFr), c.on ? 2 : 1);
    EXPECT_EQ(selwtextquest(1).substr(0, 4), "new ");
    // The stored text is padded with blanks to 80 characters, hence the comparison by prefix.
    EXPECT_EQ(selwtextquest(1).size(), 80u);
  }
  EXPECT_EQ(selwtextquest(2).substr(0, 6), "other ");
}

TEST_F(QuestSelw, OnOffChangeAndCloseZero) {
  int id = dialog();
  fequestselwmake(id, 10.f, 1, "x", 40.f, 4.f, 0, 0);
  fequestselwopen(1, false);
  fequestselwon(1);
  EXPECT_TRUE(selwlogicquest(1));
  fequestselwchange(1);
  EXPECT_FALSE(selwlogicquest(1));
  fequestselwoff(1);
  EXPECT_FALSE(selwlogicquest(1));
  // Number 0 is ignored, so the window stays open in state 1.
  fequestselwclose(0);
  EXPECT_EQ(selw.SelwState(selw.SelwFr), 1);
  fequestselwclose(1);
  EXPECT_EQ(selw.SelwState(selw.SelwFr), 4);
}

TEST_F(QuestSelw, NextFreeArrow) {
  // There are 50 slots; with all of them used the answer is 0.
  struct Case {
    int used;
    int want;
  } cases[] = {{0, 1}, {4, 5}, {49, 50}, {50, 0}};
  for (const Case& c : cases) {
    resetupdownc();
    for (int i = 1; i <= c.used; ++i) updownc.UpDownState(i) = 1;
    EXPECT_EQ(fenextupdown(), c.want) << c.used;
  }
  resetupdownc();
  updownc.UpDownState(1) = 4;
  updownc.UpDownState(3) = 2;
  // A slot is free when its state is 0, whatever the other values are, and the lowest free one
  // wins: 2, between the taken 1 and 3.
  EXPECT_EQ(fenextupdown(), 2);
}
