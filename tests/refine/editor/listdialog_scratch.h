// The list-command dialogs of the refine block on the off-screen canvas: a scratch structure
// with atoms C1..C4, H1..H3 and a step runner that calls test code while a dialog is open.
#pragma once
#include <string>
#include <vector>

#include "refine/equation_scratch.h"
#include "files/commands/repeatcommands.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/sbw.h"
#include "platform/window_scratch.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/quest.h"

namespace listtest {

// The steps of one dialog run; each is called while the dialog is open, and the events a step
// queues are taken before the next step. After the last step Esc ends the dialog.
inline std::vector<void (*)()>& steps() {
  static std::vector<void (*)()> s;
  return s;
}
inline std::size_t& stepindex() {
  static std::size_t i = 0;
  return i;
}
inline void nextstep() {
  if (stepindex() < steps().size()) {
    void (*f)() = steps()[stepindex()++];
    f();
    vorn::dllscriptcall(nextstep);
  } else {
    dialogtest::key(vorn::KeyEsc);
  }
}
// Runs the dialog with these steps; false when it did not end.
inline void runsteps(void (*dialog)(), std::vector<void (*)()> s) {
  steps() = std::move(s);
  stepindex() = 0;
  vorn::dllscriptcall(nextstep);
  dialog();
  EXPECT_EQ(stepindex(), steps().size()) << "the dialog ended before its steps";
  EXPECT_EQ(vorn::quest.QuestLast, 0);
  vorn::dllscriptreset();
}

// Clicks line row of the open list editor and loads it into the form (Ctrl+Down).
inline void loadrow(int row) {
  using namespace vorn;
  const int g = sbw.SbwFr + repeatcommands.List - 1;
  const float x = (sbw.SbwXMin(g) + sbw.SbwXMax(g)) / 2, y = sbw.SbwYMax(g) - (row - 0.5f) * sbw.SbwRowYd(g);
  dllscriptpress(x, y);
  dllscriptrelease(x, y);
  dialogtest::key(KeyDown, DllCtrl);
}

// Edit field i shown with text, as if typed.
inline void settext(int i, const std::string& text) { vorn::fequeststringedwopen(i, text); }
inline bool isopen(int i) { return i > 0 && vorn::edwstatequest(i) == 1; }

class ListDialogTest : public dialogtest::DialogTest {
 protected:
  ListDialogTest() : DialogTest(2000) {}
  void SetUp() override {
    DialogTest::SetUp();
    scratch_.start();
    model(3);
  }
  void TearDown() override {
    while (vorn::quest.QuestLast > 0) vorn::fequestremove(vorn::quest.QuestLast);
    vorn::dllscriptreset();
    scratch_.stop();
    DialogTest::TearDown();
  }
  void model(int ndim) {
    scratch_.model({"C1", "C2", "C3", "C4", "H1", "H2", "H3"}, ndim);
    vorn::cm4.NAtCalc = vorn::cm4.NAtAll;  // as the structure reader leaves it
    vorn::units.ErrFlag = 0;
    vorn::baskeys.GraphicsOn = true;  // the model reset switched the graphics off
  }
  // The keyword file of a list command with these lines.
  void listfile(const std::string& keyword, const std::string& text) {
    windowtest::writetext("s_" + keyword + ".tmp", text);
  }
  std::string readlist(const std::string& keyword) { return windowtest::readtext("s_" + keyword + ".tmp"); }
  std::string messages() { return scratch_.messages(); }
  // Reads line with a read routine; true when it was taken. A line that the case expects to be
  // refused (error not empty) must give that error with the read error's second line.
  bool taken(void (*read)(const std::string&, int&), const std::string& line, const char* error) {
    messages();
    int ich = -1;
    read(vorn::tofield(line, 256), ich);
    const std::string shown = messages();
    if (*error == '\0') {
      EXPECT_EQ(ich, 0) << shown;
      return ich == 0;
    }
    EXPECT_EQ(ich, 1);
    EXPECT_TRUE(eqtest::shows(shown, error)) << shown;
    EXPECT_TRUE(eqtest::shows(shown, "Edit or delete the relevant command")) << shown;
    return false;
  }
  eqtest::EquationScratch scratch_;
};

}  // namespace listtest
