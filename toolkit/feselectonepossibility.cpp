/*
 * Lets the user pick one of the texts in infow, the first nheader of which are shown as headings.
 * It builds a dialog with a box for each choice, waits for it to be closed and returns the number
 * of the ticked box, counted from 1 after the headings. Without graphics the texts are written to
 * the console and the default is returned.
 */
#include "toolkit/feselectonepossibility.h"

#include <algorithm>
#include <string>

#include "platform/baskeys.h"
#include "platform/colors.h"
#include "platform/console.h"
#include "platform/cross.h"
#include "platform/defsize.h"
#include "platform/drawing.h"
#include "platform/event.h"
#include "platform/fieldtext.h"
#include "platform/infow.h"
#include "platform/messages.h"
#include "toolkit/fequest.h"
#include "toolkit/fequestcrw.h"
#include "toolkit/fequestevent.h"
#include "toolkit/fequestlabel.h"

namespace vorn {

int feselectonepossibility(float x, float y, int nheader, int defaultchoice) {
  // Clamping both counts keeps the loops below within the entries of TextInfo.
  const int n = std::clamp(infow.NInfo, 0, MaxInfo);
  nheader = std::clamp(nheader, 0, n);
  if (!baskeys.GraphicsOn) {
    for (int i = 1; i <= n; ++i) consolewrite(" " + std::string(usedpart(infow.TextInfo(i))));
    cekejnaenter();
    return defaultchoice;
  }
  float w = 0.f;
  for (int i = 1; i <= n; ++i)
    w = std::max(w, fetxlength(infow.TextInfo(i)) + (i <= nheader ? 5.f : 15.f + defsize.CrwXd));
  // Ten units for each choice and eight for each heading: five texts with two headings give 30 +
  // 20 + 24 = 74.
  const float h = 10.f * static_cast<float>(n - nheader) + 20.f + 8.f * static_cast<float>(nheader + 1);
  int id = nextquestid();
  fequestabscreate(id, x, y, w, h, " ", 0, colors.ColorLightGray, -1, 0);
  for (int i = 1; i <= nheader; ++i)
    fequestabslabelmake(id, 2.5f, h - 5.f - 8.f * static_cast<float>(i - 1), infow.TextInfo(i), "L");
  float yc = h - 18.f;
  if (nheader > 0) {
    fequestabslinemake(id, h - 2.f - 8.f * static_cast<float>(nheader));
    // For that height of 74 the first box is placed at 43, and the next ones at 33 and 23.
    yc = h - 15.f - 8.f * static_cast<float>(nheader);
  }
  int first = 0;
  for (int i = nheader + 1; i <= n; ++i, yc -= 10.f) {
    fequestabscrwmake(id, 10.f + defsize.CrwXd, yc + 3.f, 5.f, yc, infow.TextInfo(i), "L", defsize.CrwXd,
                      defsize.CrwYd, 0, 1);
    // Just the first number is kept; choice j is addressed as first + j - 1, so no other box may
    // be made between these.
    if (first == 0) first = cross.CrwLastMade;
  }
  for (int j = 1; j <= n - nheader; ++j) fequestcrwopen(first + j - 1, j == defaultchoice);
  int ich = 0;
  for (;;) {
    fequestevent(id, 0, ich);
    if (event.CheckType == 0) break;
    nebylosetren();
  }
  // The default is the answer when no box is ticked, as when there are no choices.
  int chosen = defaultchoice;
  for (int j = 1; j <= n - nheader; ++j)
    if (crwlogicquest(first + j - 1)) {
      chosen = j;
      break;
    }
  fequestremove(id);
  return chosen;
}

}  // namespace vorn
