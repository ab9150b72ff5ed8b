/*
 * Shows the TextInfo lines above a row of the caller's buttons and returns the number of the one
 * pressed. Without graphics it prints the lines and lets a command record name a button. Otherwise
 * it measures texts and labels, lays out the dialog, puts the pointer on the preselected button
 * and reads events until a button is pressed or no event comes.
 */
#include "toolkit/questions/fewhattodo.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/blocks/colors.h"
#include "platform/messages/console.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/dll/pointer.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestfocus.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

int fewhattodo(float x, float y, const std::string* labels, int n, int defaultbutton) {
  const int ninfo = std::clamp(infow.NInfo, 0, MaxInfo);
  if (!baskeys.GraphicsOn) {
    for (int i = 1; i <= ninfo; ++i) consolewrite(" " + std::string(usedpart(infow.TextInfo(i))));
    // A record naming one of the buttons presses it; without one the preselection stands.
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back(withouthotkey(labels[i - 1]));
    const int k = batchchoicenamed(names);
    if (k >= 0) return k + 1;
    cekejnaenter();
    return defaultbutton;
  }
  float wt = 0.f, bw = 0.f;
  for (int i = 1; i <= ninfo; ++i) wt = std::max(wt, fetxlength(infow.TextInfo(i)));
  for (int i = 1; i <= n; ++i) bw = std::max(bw, fetxlengthunder(labels[i - 1]));
  bw += 5.f;
  // All buttons share the width of the widest label plus 5, with gaps of 10: three buttons 20 wide
  // make a row of 80.
  const float r = static_cast<float>(n) * bw + 10.f * static_cast<float>(n - 1);
  float xrow = 2.5f, xtext = 2.5f;
  // The narrower of the row and the text block is centred on the wider. With text 100 wide and a
  // row of 80 the buttons start at 12.5 and the text at 2.5; a wider row replaces wt so that the
  // box fits it.
  if (r <= wt) {
    xrow = 2.5f + (wt - r) * .5f;
  } else {
    xtext = 2.5f + (r - wt) * .5f;
    wt = r;
  }
  const float w = fexpixround(wt + 5.f);
  const float h = feypixround(25.f + 8.f * static_cast<float>(ninfo));
  int id = nextquestid();
  fequestabscreate(id, x, y, w, h, " ", 0, colors.ColorLightGray, -1, -1);
  for (int i = 1; i <= ninfo; ++i)
    fequestabslabelmake(id, xtext, h - 7.f - 8.f * static_cast<float>(i - 1), infow.TextInfo(i), "L");
  for (int i = 1; i <= n; ++i) {
    fequestabsbuttonmake(id, xrow + static_cast<float>(i - 1) * (bw + 10.f), 6.f, bw, defsize.ButYd,
                         labels[i - 1]);
    // Buttons are addressed by their place in the row, and the same number comes back in
    // EventNumber as the result.
    fequestbuttonopen(i, 1);
  }
  // Only the pointer uses the clamped number. The inner maximum keeps the upper limit from falling
  // below 1, which std::clamp does not allow.
  const int d = std::clamp(defaultbutton, 1, std::max(n, 1));
  femovemouseto((buttonxminquest(d) + buttonxmaxquest(d)) * .5f,
                (buttonyminquest(d) + buttonymaxquest(d)) * .5f);
  int chosen = defaultbutton;
  for (;;) {
    // Events other than a button press or kEventNone are passed over, so the box stays open until
    // one of those two.
    feevent(0);
    // A button's hot key typed as its plain letter presses it.
    fequestkeyasbutton(id);
    if (event.EventType == kEventButton) {
      chosen = event.EventNumber;
      fequestbuttonon(chosen);
      break;
    }
    // A script that has run dry brings no press any more: the preselected button.
    if (event.EventType == kEventNone) break;
  }
  fequestremove(id);
  return chosen;
}

}  // namespace vorn
