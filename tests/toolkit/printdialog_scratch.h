// Steps queued from inside a running dialog, where its items' places are known: each step
// runs when the events before it have been taken.
#pragma once
#include <functional>
#include <vector>

#include "dialogs_scratch.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/updownc.h"

namespace printdialogtest {

inline std::vector<std::function<void()>> steps;

inline void nextstep() {
  if (steps.empty()) return;
  auto step = steps.front();
  steps.erase(steps.begin());
  step();
  if (!steps.empty()) vorn::dllscriptcall(nextstep);
}
inline void script(std::vector<std::function<void()>> s) {
  steps = std::move(s);
  vorn::dllscriptcall(nextstep);
}

// Items of the current dialog counted from 1.
inline int crw(int k) { return vorn::cross.CrwFr + k - 1; }
inline int edwg(int k) { return vorn::edw.EdwFr + k - 1; }
inline void pressarrow(int k = 1) {
  const int g = vorn::updownc.UpDownFr + k - 1;
  dialogtest::press(vorn::updownc.UpDownXMin(g), vorn::updownc.UpDownXMax(g), vorn::updownc.UpDownYMin(g),
                    vorn::updownc.UpDownYMax(g));
}
inline void presscrw(int k) {
  const int g = crw(k);
  dialogtest::press(vorn::cross.CrwXMin(g), vorn::cross.CrwXMax(g), vorn::cross.CrwYMin(g), vorn::cross.CrwYMax(g));
}
inline void pressedw(int k) {
  const int g = edwg(k);
  dialogtest::press(vorn::edw.EdwXMin(g), vorn::edw.EdwXMax(g), vorn::edw.EdwYMin(g), vorn::edw.EdwYMax(g));
}
// The k-th name of a menu opened on its first item.
inline void menuchoose(int k) {
  for (int i = 1; i < k; ++i) dialogtest::key(vorn::KeyDown);
  dialogtest::key(vorn::KeyEnter);
}

// Answers the next yes/no box once it waits: a chain of calls, each followed by a pointer
// move so that a wait without a box (the Esc poll of the document) takes one pair at a time.
struct Answer {
  bool yes = true;
  bool asked = false;
  float width = 0.f;  // of the box, which follows its question
  float x = 10.f;
};
inline Answer answer;
inline void answerstep() {
  const int b = vorn::but.ButtonFr, id = vorn::quest.QuestLast;
  if (id != 0 && b <= vorn::but.ButtonMax && vorn::usedpart(vorn::but.ButtonText(b)) == "Yes") {
    answer.asked = true;
    answer.width = vorn::quest.QuestXMax(id) - vorn::quest.QuestXMin(id);
    if (!answer.yes) dialogtest::key(vorn::KeyTab);
    dialogtest::key(vorn::KeyEnter);
    return;
  }
  answer.x = answer.x == 10.f ? 11.f : 10.f;
  vorn::dllscriptpointer(answer.x, 5.f);
  vorn::dllscriptcall(answerstep);
}
// To be queued only where a question or the end of the work comes next.
inline void answerwith(bool yes) {
  answer = Answer{};
  answer.yes = yes;
  answerstep();
}

}  // namespace printdialogtest
