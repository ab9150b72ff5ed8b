// Looking into the editors' parameter dialogs while they run: the open rows, their labels and
// values, and presses on the number fields' arrows.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/blocks/cross.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/quest.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/printdialog_scratch.h"

namespace em40paredit {

// Labels of the open windows of the current dialog that have a key box (the parameter rows).
inline std::vector<std::string> openrows() {
  std::vector<std::string> out;
  for (int g = vorn::edw.EdwFr; g <= vorn::edw.EdwMax; ++g)
    if (vorn::edw.EdwState(g) == 1 && vorn::edw.EdwUp(g) == 0)
      out.push_back(std::string(vorn::usedpart(vorn::edw.EdwLabel(g))));
  return out;
}

// The text of the open row labelled label.
inline std::string rowtext(const std::string& label) {
  for (int g = vorn::edw.EdwFr; g <= vorn::edw.EdwMax; ++g)
    if (vorn::edw.EdwState(g) == 1 && vorn::usedpart(vorn::edw.EdwLabel(g)) == label)
      return std::string(vorn::usedpart(vorn::edw.EdwText(g)));
  return "no row " + label;
}

// Global index of the open window with up-down arrows labelled label, 0 when none.
inline int numberfield(const std::string& label) {
  for (int g = vorn::edw.EdwFr; g <= vorn::edw.EdwMax; ++g)
    if (vorn::edw.EdwUp(g) != 0 && vorn::usedpart(vorn::edw.EdwLabel(g)) == label) return g;
  return 0;
}

// Presses the up (dir 1) or down arrow of that field.
inline void arrow(const std::string& label, int dir) {
  const int g = numberfield(label);
  if (g == 0) return;
  const int a = dir > 0 ? vorn::edw.EdwUp(g) : vorn::edw.EdwDown(g);
  dialogtest::press(vorn::updownc.UpDownXMin(a), vorn::updownc.UpDownXMax(a), vorn::updownc.UpDownYMin(a),
                    vorn::updownc.UpDownYMax(a));
}

// Retypes the open row labelled label (pressed first, so it takes the focus).
inline void retyperow(const std::string& label, const char* text) {
  for (int g = vorn::edw.EdwFr; g <= vorn::edw.EdwMax; ++g)
    if (vorn::edw.EdwState(g) == 1 && vorn::usedpart(vorn::edw.EdwLabel(g)) == label) {
      dialogtest::click(vorn::edw.EdwXMin(g), vorn::edw.EdwXMax(g), vorn::edw.EdwYMin(g), vorn::edw.EdwYMax(g));
      dialogtest::key(vorn::KeyEnd);
      for (int i = 0; i < 20; ++i) dialogtest::key(vorn::KeyBackspace);
      dialogtest::type(text);
      return;
    }
}

// A script step that comes back until the dialog opened last is waiting with a button
// labelled label made (the dialog is complete), then runs then.
struct WhenReady {
  std::string label;
  std::function<void()> then;
  int left = 5000;
  void operator()() const {
    bool ready = vorn::quest.QuestLast >= 2 && vorn::edw.EdwFr == vorn::quest.QuestEdwFr(vorn::quest.QuestLast);
    bool found = false;
    for (int i = vorn::but.ButtonFr; ready && i <= vorn::but.ButtonMax; ++i)
      found = found || vorn::usedpart(vorn::but.ButtonText(i)) == label;
    if ((ready && found) || left <= 0) {
      then();
      return;
    }
    WhenReady again = *this;
    --again.left;
    printdialogtest::steps.insert(printdialogtest::steps.begin(), again);
  }
};

}  // namespace em40paredit
