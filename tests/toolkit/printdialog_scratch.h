// Steps queued from inside a running dialog, where its items' places are known: each step
// runs when the events before it have been taken.
#pragma once
#include <functional>
#include <vector>

#include "dialogs_scratch.h"
#include "platform/cross.h"
#include "platform/edw.h"
#include "platform/updownc.h"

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

}  // namespace printdialogtest
