/*
 * Builds the frame dialog of a tab card and readies the kart block for its pages. The sizes are
 * worked out first, the frame is made from them, and its actual rectangle is copied back into
 * kart. A slot is then looked up for the first page, which fecreatelistek fills later. If either
 * slot is lacking, fekartabandon takes down what exists.
 */
#include "toolkit/dialogs/fecreatekart.h"

#include <algorithm>

#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/kart.h"
#include "toolkit/dialogs/fedestroykart.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/quest.h"

namespace vorn {

void fekartcreate(float x, float y, float width, int lines, std::string_view title, int esc, int ok) {
  kart.KartMargin = fexpixround(5.f);
  kart.KartTitleYd = feypixround(12.f);
  kart.KartTabYd = feypixround(10.f);
  kart.KartButtYd = feypixround(20.f + 1.25f * defsize.ButYd);
  kart.KartLines = lines;
  float w = fexpixround(std::max(width, 80.f));
  // The line height is rounded to pixels before it is multiplied, so the page area holds exactly
  // LINES whole-pixel lines.
  float h = feypixround(kart.KartButtYd + kart.KartTitleYd + kart.KartTabYd + lines * feypixround(11.f));
  const char* noslot = "FeCreateKart: Neni volne id pro prvni listek";
  int frame = nextquestid();
  if (frame == 0) {
    // Frame 0 tells the teardown that no slot was built, so it only clears the card.
    fekartabandon(0, noslot);
    return;
  }
  fekartquestabscreate(frame, x, y, w, h, " ", 0, colors.ColorWhiteGray, esc, ok);
  quest.QuestTitle(frame) = std::string(usedpart(title));
  kart.KartXMin = quest.QuestXMin(frame);
  kart.KartXMax = quest.QuestXMax(frame);
  kart.KartYMin = quest.QuestYMin(frame);
  kart.KartYMax = quest.QuestYMax(frame);
  fequestabslabelmake(frame, (kart.KartXMax - kart.KartXMin) / 2,
                      (kart.KartYMax - kart.KartYMin) - kart.KartTitleYd / 2, title, "C");
  kart.KartPages = kart.KartPage = kart.KartId = 0;
  kart.KartDrawn.fill(0);
  // This must come after the frame is made, or the frame's own slot would still be free. Other
  // card code finds the frame as KartFirstId - 1.
  kart.KartFirstId = nextquestid();
  // A last page one below the first means no pages yet: with the frame in slot 1 these are 2 and
  // 1, and the first fecreatelistek raises the last to 2.
  kart.KartLastId = kart.KartFirstId - 1;
  if (kart.KartFirstId == 0) {
    fekartabandon(frame, noslot);
    return;
  }
  kart.KartActive = 1;
  kart.KartOk = ok < 0 ? -1 : quest.OkButton;
  kart.KartEsc = quest.EscButton;
  kart.KartButt.fill(0);
  kart.KartButt(1) = kart.KartEsc;
  kart.KartButt(2) = kart.KartOk;
  kart.KartNButt = 2;
}

void fecreatekart(float x, float y, float width, int lines, std::string_view title) {
  fekartcreate(x, y, width, lines, title, 0, 0);
}

void fecreatekartuzky(float x, float y, float width, int lines, std::string_view title) {
  fekartcreate(x, y, width, lines, title, 0, 0);
}

}  // namespace vorn
