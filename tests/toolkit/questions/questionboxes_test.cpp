// Choice boxes: one among lines, a row of buttons, buttons or Cancel, and one real number;
// with graphics on the scripted source, and their console forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/infow.h"
#include "platform/kit/kitstate.h"
#include "toolkit/questions/fedosomethingorcancel.h"
#include "toolkit/questions/fegetilevel.h"
#include "toolkit/questions/feselectonepossibility.h"
#include "toolkit/questions/fewhattodo.h"
#include "toolkit/questions/feyesnoall.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class Choices : public DialogTest {
 protected:
  void TearDown() override {
    resetinfow();
    DialogTest::TearDown();
  }
  static void setlines(std::vector<std::string> texts) {
    infow.NInfo = static_cast<int>(texts.size());
    for (int i = 1; i <= infow.NInfo; ++i) infow.TextInfo(i) = tofield(texts[i - 1], 75);
  }
  float boxw() const { return quest.QuestXMax(1) - quest.QuestXMin(1); }
  float boxh() const { return quest.QuestYMax(1) - quest.QuestYMin(1); }
};

TEST_F(Choices, SelectOnePossibility) {
  setlines({"Select the radiation", "Mo Kalpha", "Cu Kalpha", "Ag Kalpha with a Pd filter foil"});
  // Centred box: W from the longest choice, H = 10 x 3 + 20 + 16.
  const float w = 31 * 2.1f + 15.f + defsize.CrwXd;
  ASSERT_GT(w, 80.f);  // wider than the least width of every dialog
  const float h = 66.f;
  const float x0 = worksp.XCenGrWin - w / 2, y0 = worksp.YCenGrWin - h / 2;
  struct Case {
    const char* name;
    int press;  // choice to press, 0 none
    int want;
  };
  const Case cases[] = {{"ok keeps the default", 0, 2}, {"third choice", 3, 3}, {"first choice", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.press > 0) {
      const float yb = y0 + h - 15.f - 8.f - 10.f * (c.press - 1);
      press(x0 + 5.f, x0 + 5.f + defsize.CrwXd, yb, yb + defsize.CrwYd);
    }
    key(KeyEnter);
    EXPECT_EQ(feselectonepossibility(-1.f, -1.f, 1, 2), c.want);
    EXPECT_NEAR(boxw(), w, .051f);
    EXPECT_NEAR(boxh(), h, .051f);
    EXPECT_EQ(quest.QuestLast, 0);
    dllscriptreset();
  }
}

TEST_F(Choices, WhatToDo) {
  setlines({"The file exists."});
  const std::vector<std::string> labels = {"%Overwrite", "%Append", "%Quit"};
  // Buttons 10 characters wide plus 5, gaps of 10: the row is wider than the line.
  const float bw = 9 * 2.1f + 5.f, r = 3 * bw + 20.f;
  const float w = r + 5.f, h = 33.f;
  const float x0 = worksp.XCenGrWin - w / 2, y0 = worksp.YCenGrWin - h / 2;
  const float xb2 = x0 + 2.5f + bw + 10.f;
  key(KeyEnter);  // keys do nothing
  press(xb2, xb2 + bw, y0 + 6.f, y0 + 6.f + defsize.ButYd);
  EXPECT_EQ(fewhattodo(-1.f, -1.f, labels.data(), 3, 3), 2);
  EXPECT_NEAR(boxw(), w, .051f);
  EXPECT_NEAR(boxh(), h, .051f);
  // The pointer started on the default button, the third.
  const float xb3 = x0 + 2.5f + 2 * (bw + 10.f);
  EXPECT_NEAR(kit::state.cursorX, xb3 + bw / 2, .2f);
  dllscriptreset();
  // A script that has run dry gives the default.
  EXPECT_EQ(fewhattodo(-1.f, -1.f, labels.data(), 3, 3), 3);
}

// The underlined letters answer: typed plainly or with Alt in the button row, Y and N in the
// question with four answers.
TEST_F(Choices, LettersAnswerTheQuestions) {
  setlines({"The file exists."});
  const std::vector<std::string> labels = {"%Overwrite", "%Append", "%Quit"};
  const struct Case {
    const char* what;
    bool four;  // the yes/no question with its two long answers, else the button row
    int letter, mods;
    bool typed;
    int want;
  } cases[] = {
      {"a typed presses Append", false, 'a', 0, true, 2},  {"Q typed presses Quit", false, 'Q', 0, true, 3},
      {"Alt+O presses Overwrite", false, 'O', DllAlt, false, 1}, {"y answers Yes", true, 'y', 0, true, 1},
      {"N answers No", true, 'N', 0, true, 2},             {"Alt+Y answers Yes", true, 'Y', DllAlt, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.typed) dllscriptchar(c.letter);
    else key(c.letter, c.mods);
    key(KeyEnter);
    int answer = 0;
    if (c.four) feyesnoall(-1.f, -1.f, "Rewrite the file?", 4, answer);
    else answer = fewhattodo(-1.f, -1.f, labels.data(), 3, 3);
    EXPECT_EQ(answer, c.want);
    EXPECT_EQ(quest.QuestLast, 0);
    dllscriptreset();
  }
}

TEST_F(Choices, DoSomethingOrCancel) {
  const std::vector<std::string> labels = {"%Refine", "%Fourier"};
  struct Case {
    const char* name;
    int hotkey;
    int want;
  };
  const Case cases[] = {{"cancel", 'C', 0}, {"second", 'F', 2}, {"first", 'R', 1}, {"escape", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.hotkey) dllscriptkey(c.hotkey, DllAlt);
    else key(KeyEsc);
    EXPECT_EQ(fedosomethingorcancel("What next?", labels.data(), 2), c.want);
    EXPECT_EQ(quest.QuestLast, 0);
    // bw = "Fourier" + 10; R = 5 x 2 + 3 bw.
    EXPECT_NEAR(boxw(), 10.f + 3 * (7 * 2.1f + 10.f) + 10.f, .051f);
    dllscriptreset();
  }
  const std::vector<std::string> wide(6, tofield("%A rather long label", 20));
  dllscriptkey('A', DllAlt);
  fedosomethingorcancel("Too many", wide.data(), 6);
  EXPECT_NEAR(boxw(), 260.f, .051f);
}

TEST_F(Choices, GetIlevel) {
  struct Case {
    const char* name;
    const char* typed;  // nullptr: Escape
    float want;
    bool ok;
  };
  const Case cases[] = {{"escape keeps the value", nullptr, 3.f, false}, {"typed", "5.5", 5.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float value = 3.f;
    int ich = -1;
    if (c.typed) {
      key(KeyBackspace);
      type(c.typed);
      key(KeyEnter);
    } else {
      key(KeyEsc);
    }
    fegetilevel("Limit", "Reflections I>", "*sig(I) will be used in the process", " ", value, ich);
    EXPECT_EQ(ich == 0, c.ok);
    EXPECT_FLOAT_EQ(value, c.want);
    EXPECT_EQ(quest.QuestLast, 0);
    // One line: lw + width of the text after + 27.
    EXPECT_NEAR(boxw(), 14 * 2.1f + 7.f + 35 * 2.1f + 27.f, .051f);
    dllscriptreset();
  }
}

TEST_F(Choices, ConsoleFormsTakeThePreselection) {
  fegrquit();
  baskeys.GraphicsOn = false;
  setlines({"Select", "one", "two"});
  EXPECT_EQ(feselectonepossibility(-1.f, -1.f, 1, 2), 2);
  const std::vector<std::string> labels = {"%Yes", "%No"};
  EXPECT_EQ(fewhattodo(-1.f, -1.f, labels.data(), 2, 2), 2);
  EXPECT_EQ(fedosomethingorcancel("What next?", labels.data(), 2), 0);
  float value = 3.f;
  int ich = -1;
  fegetilevel("Limit", "Reflections I>", "*sig(I) will be used", " ", value, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(value, 3.f);
  const std::string out = console();
  EXPECT_NE(out.find(" Select\n one\n two\n Press enter"), std::string::npos) << out;
  EXPECT_NE(out.find(" What next?\n Press enter"), std::string::npos) << out;
  EXPECT_NE(out.find(" Limit\n Reflections I> 3 *sig(I) will be used\n Press enter"), std::string::npos)
      << out;
}

}  // namespace
