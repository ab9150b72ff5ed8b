/*
 * Lets the user pick one of the choices that the caller has put into TextInfo and returns its
 * number, counted from 1 after the header. Without graphics the lines are printed and a command
 * record may name the choice. Otherwise a dialog is sized to the lines, gets a label for each
 * header line and a radio button for each choice, and runs until it ends; the button that is on
 * then gives the result.
 */
#include "toolkit/questions/feselectonepossibility.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/blocks/colors.h"
#include "platform/messages/console.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

int feselectonepossibility(float x, float y, int nheader, int defaultchoice) {
  const int n = std::clamp(infow.NInfo, 0, MaxInfo);
  // Keeps both loops, over the header and over the choices, inside the filled lines; a header as
  // long as the text leaves no choices.
  nheader = std::clamp(nheader, 0, n);
  if (!baskeys.GraphicsOn) {
    std::vector<std::string> choices;
    for (int i = 1; i <= n; ++i) {
      consolewrite(" " + std::string(usedpart(infow.TextInfo(i))));
      if (i > nheader) choices.push_back(withouthotkey(usedpart(infow.TextInfo(i))));
    }
    // A record naming one of the choices takes it; without one the preselection stands.
    const int k = batchchoicenamed(choices);
    if (k >= 0) return k + 1;
    cekejnaenter();
    return defaultchoice;
  }
  float w = 0.f;
  for (int i = 1; i <= n; ++i)
    w = std::max(w, fetxlength(infow.TextInfo(i)) + (i <= nheader ? 5.f : 15.f + defsize.CrwXd));
  const float h = 10.f * static_cast<float>(n - nheader) + 20.f + 8.f * static_cast<float>(nheader + 1);
  int id = nextquestid();
  fequestabscreate(id, x, y, w, h, " ", 0, colors.ColorLightGray, -1, 0);
  for (int i = 1; i <= nheader; ++i)
    fequestabslabelmake(id, 2.5f, h - 5.f - 8.f * static_cast<float>(i - 1), infow.TextInfo(i), "L");
  float yc = h - 18.f;
  if (nheader > 0) {
    fequestabslinemake(id, h - 2.f - 8.f * static_cast<float>(nheader));
    yc = h - 15.f - 8.f * static_cast<float>(nheader);
  }
  int first = 0;
  for (int i = nheader + 1; i <= n; ++i, yc -= 10.f) {
    fequestabscrwmake(id, 10.f + defsize.CrwXd, yc + 3.f, 5.f, yc, infow.TextInfo(i), "L", defsize.CrwXd,
                      defsize.CrwYd, 0, 1);
    // Later code reaches choice j as first + j - 1, so the radio buttons must be made one after
    // another with nothing of their kind between them.
    if (first == 0) first = cross.CrwLastMade;
  }
  for (int j = 1; j <= n - nheader; ++j) fequestcrwopen(first + j - 1, j == defaultchoice);
  int ich = 0;
  for (;;) {
    fequestevent(id, 0, ich);
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  // The states must be read before the dialog is removed. If no button is on, the preselection is
  // returned.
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
