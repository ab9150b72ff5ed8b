/*
 * Puts a question with n labelled buttons and a Cancel button, and returns the button's number
 * from 1 to n, or 0 for Cancel. Without graphics the title goes to the console and batch records
 * give the answer; otherwise a centred dialog runs until a button is pressed or the dialog ends.
 */
#include "toolkit/questions/fedosomethingorcancel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/messages/console.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

namespace {
constexpr std::string_view CancelText = "%Cancel";
constexpr float MaxWidth = 260.f;

// Without graphics a record naming one of the buttons chooses it; with buttons Yes and No the
// question is answered as any other; without a record it is cancelled.
int batchchoice(std::string_view title, const std::string* labels, int n) {
  std::vector<std::string> names;
  int yes = 0, no = 0;
  for (int i = 1; i <= n; ++i) {
    names.push_back(withouthotkey(labels[i - 1]));
    if (batchlabelmatches(names.back(), "Yes")) yes = i;
    if (batchlabelmatches(names.back(), "No")) no = i;
  }
  names.push_back(withouthotkey(CancelText));
  if (yes > 0 && no > 0) {
    // The -1 marks that no answer was found; the search by button name below then still gets its
    // turn.
    const int a = batchanswer(usedpart(title), -1);
    if (a >= 0) return a == 1 ? yes : no;
  }
  const int k = batchchoicenamed(names);
  // names counts from 0 with Cancel last: for two labels, 0 and 1 give 1 and 2, and 2 gives 0.
  if (k >= 0) return k < n ? k + 1 : 0;
  cekejnaenter();
  batchnote("Answer: Cancel (preselection)");
  return 0;
}
}  // namespace

int fedosomethingorcancel(std::string_view title, const std::string* labels, int n) {
  if (!baskeys.GraphicsOn) {
    consolewrite(" " + std::string(usedpart(title)));
    return batchchoice(title, labels, n);
  }
  // All buttons share the width of the widest label, Cancel included.
  float bw = fetxlengthunder(CancelText);
  for (int i = 1; i <= n; ++i) bw = std::max(bw, fetxlengthunder(labels[i - 1]));
  bw += 10.f;
  // n + 1 buttons have n gaps of 5: two labels at a width of 40 take 10 + 120 = 130.
  const float r = 5.f * static_cast<float>(n) + bw * static_cast<float>(n + 1);
  const float w = std::min(MaxWidth, std::max(fetxlength(title), r) + 10.f);
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, w, 0, 0, title, 0, colors.ColorLightGray, -1, -1);
  for (int i = 1; i <= n + 1; ++i) {
    // Half of what the row leaves free goes to the left of it, which centres the buttons.
    fequestbuttonmake(id, (w - r) * .5f + static_cast<float>(i - 1) * (bw + 5.f), 1, bw, defsize.ButYd,
                      i <= n ? std::string_view(labels[i - 1]) : CancelText);
    // The loop index serves as the button's number in the dialog, so the buttons must be made in
    // label order with nothing before them; the event loop reads CheckNumber the same way.
    fequestbuttonopen(i, 1);
  }
  int ich = 0, chosen = 0;
  for (int flag = 0;; flag = 1) {
    fequestevent(id, flag, ich);
    // Ending the dialog without a button leaves chosen at 0, the same result as Cancel.
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventButton && event.CheckNumber >= 1 && event.CheckNumber <= n + 1) {
      chosen = event.CheckNumber <= n ? event.CheckNumber : 0;
      break;
    }
    nebylosetren();
  }
  fequestremove(id);
  return chosen;
}

}  // namespace vorn
