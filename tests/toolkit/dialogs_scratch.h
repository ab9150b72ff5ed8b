// A dialog on the exact off-screen canvas (one pixel 0.1 unit), with the loop state reset, the
// console captured and helpers that script presses at the centre of items.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/blocks/but.h"
#include "platform/messages/console.h"
#include "platform/blocks/control.h"
#include "platform/blocks/cross.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/sbw.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/widgets/fesbwstring.h"
#include "toolkit_scratch.h"
#include "widgets_scratch.h"

namespace dialogtest {

class DialogTest : public toolkittest::ToolkitTest {
 protected:
  // HEIGHT: the canvas in pixels (0.1 unit each), taller for the larger dialogs. COARSE: a
  // pixel of 0.2 units each way, a quarter of the pixels to draw where no pixel is looked at.
  explicit DialogTest(int height = 1000, bool coarse = false) : height_(height), coarse_(coarse) {}
  void SetUp() override {
    ToolkitTest::SetUp();
    if (coarse_) {
      vorn::kitsetscreensize(1500, height_ / 2 + 100);
      open(1397, height_ / 2);
    } else {
      openexact(height_);
    }
    vorn::worksp.XCenGrWin = 140.f;
    vorn::worksp.YCenGrWin = static_cast<float>(height_) / 20.f;
    vorn::resetquestloop();
    vorn::resetcontrol();
    vorn::consolecapturestart();
  }
  void TearDown() override {
    vorn::consolecapturestop();
    vorn::resetquestloop();
    vorn::resetcontrol();
    ToolkitTest::TearDown();
  }
  // Quest 1, 200 wide with NWID wide lines, the standard buttons unless told otherwise.
  int dialog(int nwid = 5, int esc = 0, int ok = 0, int check = 0) {
    int id = vorn::nextquestid();
    vorn::fequestcreate(id, -1.f, -1.f, 200.f, 0, nwid, " ", check, vorn::colors.ColorLightGray, esc, ok);
    return id;
  }
  // Runs the loop once from the start; returns ich.
  int run(int id, int flag = 0) {
    int ich = -1;
    vorn::fequestevent(id, flag, ich);
    return ich;
  }
  std::string console() {
    std::string s = vorn::consolecapturestop();
    vorn::consolecapturestart();
    return s;
  }

 private:
  int height_;
  bool coarse_;
};

inline void press(float xmin, float xmax, float ymin, float ymax) {
  vorn::dllscriptpress((xmin + xmax) / 2, (ymin + ymax) / 2);
}
// Press and release at the centre of a rectangle.
inline void click(float xmin, float xmax, float ymin, float ymax) {
  const float x = (xmin + xmax) / 2, y = (ymin + ymax) / 2;
  vorn::dllscriptpress(x, y);
  vorn::dllscriptrelease(x, y);
}
// The current button labelled LABEL; 0 (and a failure) when there is none.
inline int findbutton(const std::string& label) {
  for (int i = vorn::but.ButtonFr; i <= vorn::but.ButtonMax; ++i)
    if (vorn::usedpart(vorn::but.ButtonText(i)) == label) return i;
  ADD_FAILURE() << "no button " << label;
  return 0;
}
// The current check or radio box, and edit window, labelled LABEL; 0 (and a failure) when
// there is none.
inline int findbox(const std::string& label) {
  for (int i = vorn::cross.CrwFr; i <= vorn::cross.CrwMax; ++i)
    if (vorn::usedpart(vorn::cross.CrwText(i)) == label) return i;
  ADD_FAILURE() << "no box " << label;
  return 0;
}
inline int findedw(const std::string& label) {
  for (int i = vorn::edw.EdwFr; i <= vorn::edw.EdwMax; ++i)
    if (vorn::usedpart(vorn::edw.EdwLabel(i)) == label) return i;
  ADD_FAILURE() << "no edit window " << label;
  return 0;
}
inline void pressbutton(const std::string& label) {
  const int i = findbutton(label);
  if (i > 0) click(vorn::but.ButtonXMin(i), vorn::but.ButtonXMax(i), vorn::but.ButtonYMin(i), vorn::but.ButtonYMax(i));
}
// Double click on the line of scroll window G that reads NAME (the file manager's directory
// window is sbw.SbwFr, its file window the next).
inline void doubleclickline(int g, const std::string& name) {
  int line = 0;
  for (int k = 1; k <= vorn::sbw.SbwNLines(g) && line == 0; ++k)
    if (vorn::usedpart(vorn::fesbwstring(k, g)) == name) line = k;
  ASSERT_GT(line, 0) << name;
  const float x = (vorn::sbw.SbwXMin(g) + vorn::sbw.SbwXMax(g)) / 2;
  const float y =
      vorn::sbw.SbwYMax(g) - (static_cast<float>(line - vorn::sbw.SbwFirst(g)) + .5f) * vorn::sbw.SbwRowYd(g);
  for (int i = 0; i < 2; ++i) {
    vorn::dllscriptpress(x, y);
    vorn::dllscriptrelease(x, y);
  }
}
inline void key(int k, int mods = 0) { vorn::dllscriptkey(k, mods); }
inline void type(const char* s) {
  for (; *s; ++s) vorn::dllscriptchar(*s);
}

}  // namespace dialogtest
