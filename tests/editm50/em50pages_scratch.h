// A page of the basic-data editor in a dialog of the page's size, run by scripted events:
// the steps run in order as the script reaches them, each queuing the events that follow.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "editm50/editm50.h"
#include "platform/baskeys.h"
#include "platform/colors.h"
#include "platform/cross.h"
#include "platform/edw.h"
#include "platform/event.h"
#include "platform/worksp.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/fequest.h"
#include "toolkit/quest.h"

namespace pagetest {

inline std::vector<std::function<void()>> steps;
inline std::size_t nextstep = 0;
inline void runstep() {
  if (nextstep < steps.size()) steps[nextstep++]();
}
inline void then() { vorn::dllscriptcall(runstep); }

inline void clickedw(const std::string& label) {
  const int i = dialogtest::findedw(label);
  if (i > 0) dialogtest::click(vorn::edw.EdwXMin(i), vorn::edw.EdwXMax(i), vorn::edw.EdwYMin(i), vorn::edw.EdwYMax(i));
}
inline void clickbox(const std::string& label) {
  const int i = dialogtest::findbox(label);
  if (i > 0) dialogtest::click(vorn::cross.CrwXMin(i), vorn::cross.CrwXMax(i), vorn::cross.CrwYMin(i), vorn::cross.CrwYMax(i));
}
// The text of a field replaced by S.
inline void retype(const std::string& label, const char* s) {
  clickedw(label);
  dialogtest::key(vorn::KeyEnd);
  for (int k = 0; k < 40; ++k) dialogtest::key(vorn::KeyBackspace);
  dialogtest::type(s);
}
// State of the box or edit window labelled LABEL (0 when there is none).
inline int boxstate(const std::string& label) {
  for (int i = vorn::cross.CrwFr; i <= vorn::cross.CrwMax; ++i)
    if (vorn::usedpart(vorn::cross.CrwText(i)) == label) return vorn::cross.CrwState(i);
  return 0;
}
inline int edwstate(const std::string& label) {
  for (int i = vorn::edw.EdwFr; i <= vorn::edw.EdwMax; ++i)
    if (vorn::usedpart(vorn::edw.EdwLabel(i)) == label) return vorn::edw.EdwState(i);
  return 0;
}

class PageTest : public dialogtest::DialogTest {
 protected:
  PageTest() : DialogTest(1600) {}
  void SetUp() override {
    DialogTest::SetUp();
    steps.clear();
    nextstep = 0;
    vorn::resetem50basic();
  }
  void TearDown() override {
    while (vorn::quest.QuestLast > 0) vorn::fequestremove(vorn::quest.QuestLast);
    DialogTest::TearDown();
  }
  // A dialog of the page's size with the page built by MAKE; CHECK dispatches the check
  // points, UPDATE reads it back after Ok. The ich of the loop.
  int runpage(void (*make)(int), void (*refresh)(), void (*check)(), void (*update)()) {
    const int id = vorn::nextquestid();
    vorn::fequestcreate(id, -1.f, -1.f, vorn::em50basic.PageWidth, 0, 13, " ", 0,
                        vorn::colors.ColorLightGray, 0, 0);
    make(id);
    if (refresh) refresh();
    then();
    int ich = 0, cid = id;
    vorn::em50basic.Resume = 0;
    for (;;) {
      vorn::fequestevent(cid, vorn::em50basic.Resume, ich);
      vorn::em50basic.Resume = 1;
      if (vorn::event.CheckType == 0) break;
      check();
    }
    if (ich == 0 && update) update();
    vorn::fequestremove(id);
    return ich;
  }
};

}  // namespace pagetest
