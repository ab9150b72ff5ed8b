// Commands on groups of atoms and the key dialogs of parameter groups, on scripted events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editm40/atoms/zmgroup.h"
#include "editm40/atoms/zmki.h"
#include "editm40/em40scratch.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "platform/messages/console.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

std::vector<std::string> seen;

void clickbox(const std::string& label) {
  const int g = findbox(label);
  if (g > 0) click(cross.CrwXMin(g), cross.CrwXMax(g), cross.CrwYMin(g), cross.CrwYMax(g));
}
// The boxes %2nd .. %6th as a string of 0 and 1.
std::string anhboxes() {
  std::string s;
  for (const char* l : {"%2nd", "%3rd", "%4th", "%5th", "%6th"})
    s += crwlogicquest(findbox(l) - cross.CrwFr + 1) ? '1' : '0';
  return s;
}
// Notes the key dialog's title and types its keys.
void keytext(const char* t) {
  seen.push_back(std::string(usedpart(quest.QuestTitle(quest.QuestLast))));
  key(KeyEnd);
  for (int k = 0; k < 12; ++k) key(KeyBackspace);
  type(t);
  key(KeyEnter);
}
void selectall() {
  key('A', DllAlt);
  key(KeyEnter);
}

class GroupCommands : public DialogTest {
 protected:
  GroupCommands() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    em40test::resetmodel();
    em40test::cell("5 6 7 90 100 90");
    metrics.KPhase = metrics.NPhase = 1;
    seen.clear();
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
  }
};

TEST_F(GroupCommands, AnharmonicBoxes) {
  em40test::addatom(1, "C1", 2, 0, 0);
  em40test::addatom(2, "C2", 3, 0, 0);
  cm4.NAtIndPart(1) = 2;
  // Orders 2 and 3: only %2nd on; %5th switches 2nd..4th on and 6th off, Ok gives order 5.
  selectall();
  dllscriptcall([] {
    seen.push_back(anhboxes());
    clickbox("%5th");
    dllscriptcall([] {
      seen.push_back(anhboxes());
      key(KeyEnter);
    });
  });
  int ich = -1;
  zmanh(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"10000", "11110"}));
  EXPECT_EQ(cm4.AdpType(1), 5);
  EXPECT_EQ(cm4.AdpType(2), 5);
  EXPECT_EQ(cm4.AtParCount(1), 56);
  EXPECT_EQ(cm4.AtParFirst(2), cm4.AtParFirst(1) + 56);
  // %2nd switched off clears every box: the group becomes isotropic.
  seen.clear();
  selectall();
  dllscriptcall([] {
    clickbox("%2nd");
    dllscriptcall([] {
      seen.push_back(anhboxes());
      key(KeyEnter);
    });
  });
  zmanh(ich);
  EXPECT_EQ(seen, (std::vector<std::string>{"00000"}));
  EXPECT_EQ(cm4.AdpType(1), 1);
  EXPECT_EQ(cm4.AdpType(2), 1);
  EXPECT_EQ(cm4.AtParCount(1), 10);
  // Esc changes nothing.
  selectall();
  dllscriptcall([] {
    clickbox("%3rd");
    dllscriptcall([] { key(KeyEsc); });
  });
  zmanh(ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(cm4.AdpType(1), 1);
}

TEST_F(GroupCommands, MultipoleOrderAndNone) {
  em40test::addatom(1, "C1", 2, 0, 0);
  em40test::addatom(2, "C2", 2, 0, 0);
  cm4.NAtIndPart(1) = 2;
  selectall();
  dllscriptcall([] {
    seen.push_back(edwstatequest(1) == 1 ? "open" : "closed");
    clickbox("o%rder");
    dllscriptcall([] {
      seen.push_back((edwstatequest(1) == 1 ? "open:" : "closed:") + std::string(usedpart(edwstringquest(1))));
      key(KeyEnd);
      key(KeyBackspace);
      type("7");
      key(KeyEnter);
    });
  });
  int ich = -1;
  zmmultgroup(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"closed", "open:0"}));
  EXPECT_EQ(cm4.MultOrder(1), 9);
  EXPECT_EQ(cm4.MultOrder(2), 9);
  // Preset from the highest level: o%rder on with 7; "n%one" removes the multipoles.
  seen.clear();
  selectall();
  dllscriptcall([] {
    seen.push_back(std::string(usedpart(edwstringquest(1))));
    clickbox("n%one");
    dllscriptcall([] {
      seen.push_back(edwstatequest(1) == 1 ? "open" : "closed");
      key(KeyEnter);
    });
  });
  zmmultgroup(ich);
  EXPECT_EQ(seen, (std::vector<std::string>{"7", "closed"}));
  EXPECT_EQ(cm4.MultOrder(1), 0);
  EXPECT_EQ(cm4.AtParCount(1), 10);
}

TEST_F(GroupCommands, AdpMenuStartsAtTheMeanKind) {
  em40test::addatom(1, "C1", 2, 0, 0);
  em40test::addatom(2, "C2", 1, 0, 0);
  em40test::addatom(3, "C3", 3, 0, 0);
  cm4.NAtIndPart(1) = 3;
  cm4.Beta(1, 1) = 0.01f;
  cm4.Beta(2, 1) = 0.01f;
  cm4.Beta(3, 1) = 0.01f;
  // Mean of min(order, 2) = 5/3: harmonic to isotropic, on the harmonic atom only.
  selectall();
  key(KeyEnter);
  int ich = -1;
  zmtf(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(cm4.AdpType(1), 1);
  EXPECT_EQ(cm4.AdpType(2), 1);
  EXPECT_EQ(cm4.AdpType(3), 3);
  // Now mean 4/3: isotropic to harmonic first.
  selectall();
  key(KeyEnter);
  zmtf(ich);
  EXPECT_EQ(cm4.AdpType(1), 2);
  EXPECT_EQ(cm4.AdpType(2), 2);
  EXPECT_EQ(cm4.AdpType(3), 3);
  // The TLS items are disabled for a selection in the atomic part: their hot key does nothing.
  selectall();
  key('t');
  key(KeyEsc);
  zmtf(ich);
  EXPECT_EQ(ich, 1);
  EXPECT_EQ(cm4.AdpType(1), 2);
}

TEST_F(GroupCommands, DeletionAnswers) {
  em40test::addatom(1, "C1", 1, 0, 0, {}, 0);
  em40test::addatom(2, "C2", 2, 0, 0, {}, 0);
  em40test::addatom(3, "C3", 1, 0, 0, {0, 1, 0, 0, 0, 0, 0}, 1);
  cm4.NAtIndPart(1) = 3;
  const int first = cm4.AtParFirst(1), count3 = cm4.AtParCount(3);
  // "No to all" at the first question: nothing is deleted, yet the command counts as done.
  selectall();
  dllscriptcall([] { pressbutton("No to all"); });
  int ich = -1;
  zmdel(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(cm4.NAtInd, 3);
  // No, Yes, No: the third atom moves to slot 2 with its keys.
  selectall();
  dllscriptcall([] {
    pressbutton("No");
    dllscriptcall([] {
      pressbutton("Yes");
      dllscriptcall([] { pressbutton("No"); });
    });
  });
  zmdel(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(cm4.NAtInd, 2);
  EXPECT_EQ(cm4.NAtIndLen, 2);
  EXPECT_EQ(cm4.NAtIndPart(1), 2);
  EXPECT_EQ(usedpart(cm4.Atom(2)), "C3");
  EXPECT_EQ(cm4.AtParFirst(2), first + 10);
  EXPECT_EQ(cm4.AtParCount(2), count3);
  EXPECT_EQ(em40test::keysof(2), std::vector<int>(static_cast<std::size_t>(count3), 1));
  EXPECT_EQ(keys.Key(first + 10 + count3), 0);
  // Esc in the group choice: cancelled.
  key(KeyEsc);
  zmdel(ich);
  EXPECT_EQ(ich, 1);
}

TEST_F(GroupCommands, KeyDialogsOfAnAtom) {
  modul.NDim = 4;
  em40test::addatom(1, "C1", 4, 0, 0, {1, 2, 1, 0, 0, 0, 0});
  const auto g = atomkeydialogs(1);
  std::vector<std::string> titles, letters;
  int next = cm4.AtParFirst(1);
  for (const auto& d : g) {
    titles.push_back(d.title);
    letters.push_back(d.letters);
    EXPECT_EQ(d.first, next) << d.title;
    EXPECT_EQ(static_cast<int>(d.letters.size()), d.count);
    next += d.count;
  }
  const std::vector<std::string> want = {"Basic parameters",
                                         "Anharmonic tensor 3rd order",
                                         "Anharmonic tensor 4th order",
                                         "Occupational modulation absolute term",
                                         " 1st harmonics - occupational modulation",
                                         " 1st harmonics - positional modulation",
                                         " 2nd harmonics - positional modulation",
                                         " 1st harmonics - modulation of ADP harmonic parameters",
                                         " 1st harmonics - modulation of ADP harmonic parameters",
                                         "Phason"};
  EXPECT_EQ(titles, want);
  EXPECT_EQ(letters[1], std::string(10, 'C'));
  EXPECT_EQ(letters[2], std::string(15, 'D'));
  EXPECT_EQ(letters[7], "ssssss");
  EXPECT_EQ(letters[8], "cccccc");
  // The dialogs cover the whole stretch.
  EXPECT_EQ(next, cm4.AtParFirst(1) + cm4.AtParCount(1));
  // Without waves: the basic parameters only.
  em40test::addatom(2, "C2", 1, 0, 0);
  ASSERT_EQ(atomkeydialogs(2).size(), 1u);
  EXPECT_EQ(atomkeydialogs(2)[0].letters, "oxyztttttt");
}

TEST_F(GroupCommands, KeysCopiedToTheGroup) {
  modul.NDim = 4;
  em40test::addatom(1, "C1", 2, 0, 0, {0, 1, 0, 0, 0, 0, 0});
  em40test::addatom(2, "C2", 2, 0, 0, {0, 1, 0, 0, 0, 0, 0});
  em40test::addatom(3, "O1", 2, 0, 0, {1, 1, 0, 0, 0, 0, 0}, 1);
  cm4.NAtIndPart(1) = 3;
  // All three differ in their occupation waves: refused; then C1 and C2.
  key(KeyDown);
  key(KeyEnter);  // the atomic item
  selectall();
  dllscriptcall([] {
    std::string out = consolecapturestop();
    consolecapturestart();
    seen.push_back(out.find("group of atoms has different set of parameters") != std::string::npos ? "error" : "-");
    type("c*");
    key(KeyEnter);
    dllscriptcall([] {
      keytext("1011111111");
      dllscriptcall([] {
        keytext("110110");
        dllscriptcall([] { keytext("1"); });
      });
    });
  });
  int ich = -1;
  zmki(ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"error", "Basic parameters", " 1st harmonics - positional modulation",
                                            "Phason"}));
  const std::vector<int> want = {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1};
  EXPECT_EQ(em40test::keysof(1), want);
  EXPECT_EQ(em40test::keysof(2), want);
  EXPECT_EQ(em40test::keysof(3), std::vector<int>(static_cast<std::size_t>(cm4.AtParCount(3)), 1));
  // Esc in a key dialog: cancelled, nothing copied.
  key(KeyDown);
  key(KeyEnter);
  key('A', DllAlt);
  type("c1");
  key(KeyEnter);
  key(KeyEsc);
  zmki(ich);
  EXPECT_EQ(ich, 1);
}

}  // namespace
