/*
 * Draws the tab card from nothing with one page in front: it clears the tab row, fills and frames
 * the page area, draws the tabs and then makes that page's dialog current. The page's stored
 * picture is put into the page area, and a picture of the whole card then replaces it under the
 * same name. feprepnilistek uses that picture, with KartDrawn as the sign that it exists, to bring
 * the page back without drawing.
 */
#include "toolkit/dialogs/femalujkart.h"

#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/kart.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/dialogs/fefrtochange.h"
#include "toolkit/widgets/feikon.h"
#include "toolkit/quest.h"

namespace vorn {

void femalujkart(int page) {
  int n = kart.KartPages;
  if (page < 1 || page > n) return;
  // Before the card is first shown the page made last is the current dialog.
  int previous = kart.KartId > 0 ? kart.KartId : kart.KartLastId;
  float p = worksp.PixelWidth, q = worksp.PixelHeight;
  // The tab row is cleared two pixels beyond its edges because the tab in front is drawn that much
  // larger, and its former outline must disappear.
  fefillrectangle(kart.KartTabXMin(1) - 2 * p, kart.KartTabXMax(n) + 2 * p, kart.KartTabYMin(1) - 2 * q,
                  kart.KartTabYMax(1) + 2 * q, 4, 0, 0, colors.ColorWhiteGray);
  int first = kart.KartFirstId;
  float x1 = quest.QuestXMin(first), x2 = quest.QuestXMax(first);
  float y1 = quest.QuestYMin(first), y2 = quest.QuestYMax(first);
  fefillrectangle(x1, x2, y1, y2, 4, 0, 0, colors.ColorLightGray);
  fedrawframe(x1, y1, x2 - x1, y2 - y1, 2 * p, colors.ColorGray, colors.ColorWhite, colors.ColorBlack, 0);
  for (int k = 1; k <= n; ++k) {
    float g = k == page ? 1.f : 0.f;  // the tab in front stands out by two pixels
    float xa = kart.KartTabXMin(k) - 2 * g * p, xb = kart.KartTabXMax(k) + 2 * g * p;
    float ya = kart.KartTabYMin(k) - 2 * g * q, yb = kart.KartTabYMax(k) + 2 * g * q;
    fedrawswitch(xa, xb, ya, yb, 2);
    feoutst(0, (kart.KartTabXMin(k) + kart.KartTabXMax(k)) / 2,
            (kart.KartTabYMin(k) + kart.KartTabYMax(k)) / 2 + g * q, usedpart(kart.KartTitle(k)), "C",
            colors.ColorBlack);
  }
  kart.KartPage = page;
  // The pages hold consecutive dialog slots: with KartFirstId 3, page 2 is dialog 4.
  kart.KartId = first + page - 1;
  quest.QuestActive = kart.KartId;
  const std::string& picture = quest.QuestBackground(kart.KartId);
  // Loading must come before saving: the name holds the page area alone until the next line stores
  // the full card in it.
  feloadimage(x1, x2, y1, y2, picture, 0);
  fesaveimage(kart.KartXMin, kart.KartXMax, kart.KartYMin, kart.KartYMax, picture);
  kart.KartDrawn(page) = 1;
  fefrtochange(previous, kart.KartId);
}

}  // namespace vorn
