// The "Set font" dialog: the preview follows the fields, and only Ok with a change of more
// than 0.001 counts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "toolkit/dialogs_scratch.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/w95.h"
#include "toolkit/settings/fesetfont.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// Columns of the sample line that hold a dark pixel, and the text of the X field.
struct Look {
  int columns = 0;
  std::string x;
};
Look look[2];
int looks = 0;

void lookatsample() {
  widgettest::Canvas c = widgettest::snap();
  const int id = quest.QuestLast;
  const float y = quest.QuestYMin(id) + questyposition(id, 4);
  int n = 0;
  for (float x = quest.QuestXMin(id) + 3.f; x < quest.QuestXMax(id) - 3.f; x += 0.1f) {
    bool dark = false;
    for (float dy = -3.f; dy <= 3.f && !dark; dy += 0.1f) dark = c.at(x, y + dy) == widgettest::Black;
    n += dark;
  }
  if (looks < 2) look[looks++] = {n, std::string(usedpart(edw.EdwText(edw.EdwFr)))};
}

class SetFont : public DialogTest {
 protected:
  SetFont() : DialogTest(1400) {}
  void SetUp() override {
    DialogTest::SetUp();
    looks = 0;
  }
};

TEST_F(SetFont, PreviewFollowsTheFieldAndOkTakesTheScales) {
  const float width = fetxlength("abcdef");
  dllscriptcall([] {
    lookatsample();
    key('X', DllAlt);
    for (int i = 0; i < 10; ++i) key(KeyUp);
    key('Y', DllAlt);  // leaving the X field redraws the sample
    key(KeyDown);
    dllscriptcall([] {
      lookatsample();
      key(KeyEnter);
    });
  });
  bool changed = false;
  fesetfont(changed);
  ASSERT_EQ(looks, 2);
  EXPECT_EQ(std::stof(look[0].x), 0.85f);
  EXPECT_NEAR(std::stof(look[1].x), 0.95f, 1e-5f);
  // A wider cell draws the 30 characters across more columns.
  EXPECT_GT(look[1].columns, look[0].columns);
  EXPECT_TRUE(changed);
  EXPECT_NEAR(w95.BasicFontXScale, 0.95f, 1e-5f);
  EXPECT_NEAR(w95.BasicFontYScale, 0.64f, 1e-5f);
  // The kit's size went back to the scales in force while the dialog ran.
  EXPECT_EQ(fetxlength("abcdef"), width);
  EXPECT_EQ(quest.QuestLast, 0);
}

TEST_F(SetFont, EscAndSmallChangesLeaveTheScales) {
  struct Case {
    const char* name;
    float x;
    int steps;  // up presses in the X field
    int end;
    bool changed;
    float want;
  };
  const Case cases[] = {
      {"esc after trying", 0.85f, 5, KeyEsc, false, 0.85f},
      // The field shows 0.850 and holds 0.8504; a step adds 0.01 to what it holds.
      {"ok within 0.001", 0.8504f, 0, KeyEnter, false, 0.8504f},
      {"ok one step up", 0.8504f, 1, KeyEnter, true, 0.8604f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w95.BasicFontXScale = c.x;
    w95.BasicFontYScale = 0.65f;
    key('X', DllAlt);
    for (int i = 0; i < c.steps; ++i) key(KeyUp);
    key(c.end);
    bool changed = !c.changed;
    fesetfont(changed);
    EXPECT_EQ(changed, c.changed);
    EXPECT_NEAR(w95.BasicFontXScale, c.want, 1e-5f);
    EXPECT_EQ(w95.BasicFontYScale, 0.65f);
    dllscriptreset();
  }
}

// What the X field held after its value was left with Tab, and where the focus was.
std::string lefttext;
int leftfocus = 0;

// The field shows the number WANT (in any number of decimals), or the text itself.
bool shows(const std::string& text, const std::string& want) {
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end), w = std::strtof(want.c_str(), nullptr);
  if (end == text.c_str() || *end != 0) return text == want;
  return std::fabs(v - w) < 1e-5f;
}

void noteleft() {
  lefttext = std::string(usedpart(edw.EdwText(edw.EdwFr)));
  leftfocus = quest.QuestEdwFocus - edw.EdwFr + 1;
}

TEST_F(SetFont, AValueOutsideTheRangeOrNoNumberNeverLoops) {
  struct Case {
    const char* typed;
    const char* shown;  // the X field after Tab
    int focus;          // 1 X, 2 Y
    float scale;        // after Enter
  };
  const Case cases[] = {
      {"1.7", "1", 2, 1.f},
      {"-1", "0.2", 2, 0.2f},
      {"0.5", "0.5", 2, 0.5f},
      {"abc", "abc", 1, 0.85f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    w95.BasicFontXScale = 0.85f;
    w95.BasicFontYScale = 0.65f;
    key('X', DllAlt);
    key(KeyEnd);
    for (int i = 0; i < 8; ++i) key(KeyBackspace);
    type(c.typed);
    key(KeyTab);
    dllscriptcall([] {
      noteleft();
      // Text that is no number keeps the focus: Esc ends the dialog then.
      key(leftfocus == 1 ? KeyEsc : KeyEnter);
    });
    // A loop would never return: the dialog runs in a child given one second.
    std::cout.flush();
    const pid_t child = fork();
    if (child == 0) {
      bool changed = false;
      fesetfont(changed);
      const bool ok = shows(lefttext, c.shown) && leftfocus == c.focus && std::fabs(w95.BasicFontXScale - c.scale) < 1e-5f;
      _exit(ok ? 0 : 2);
    }
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "Set font did not return within 1 s";
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // The same run here, now known to end, tells what differed.
    bool changed = false;
    if (done != 0) {
      fesetfont(changed);
      EXPECT_TRUE(shows(lefttext, c.shown)) << lefttext;
      EXPECT_EQ(leftfocus, c.focus);
      EXPECT_NEAR(w95.BasicFontXScale, c.scale, 1e-5f);
      // Text that is no number is refused with the field's message, once.
      const std::string shown = console();
      size_t messages = 0;
      for (size_t at = shown.find("illegal real number"); at != std::string::npos;
           at = shown.find("illegal real number", at + 1))
        ++messages;
      EXPECT_EQ(messages, c.focus == 1 ? 1u : 0u) << shown;
    }
    dllscriptreset();
  }
}

}  // namespace
