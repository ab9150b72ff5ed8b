/*
 * Appends one page to a card begun by fekartcreate, as long as no page is in front yet. It takes
 * the next slot, saves the picture of the previous page, shares the tab row out again and opens
 * the page's dialog, which uses the card's Esc and Ok buttons.
 */
#include "toolkit/dialogs/fecreatelistek.h"

#include <algorithm>

#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/kart.h"
#include "platform/window/screenareas.h"
#include "toolkit/dialogs/fedestroykart.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/quest.h"

namespace vorn {

void fecreatelistek(std::string_view title, int check) {
  if (kart.KartActive != 1 || kart.KartFirstId < 2 || kart.KartPage != 0) return;
  int s = ++kart.KartLastId;
  if (s > MaxQuest || kart.KartPages >= MaxKartPages) {
    // The count is taken back first because the teardown starts from KartLastId, and this slot was
    // never made.
    --kart.KartLastId;
    fekartabandon(kart.KartFirstId - 1, "FeCreateListek: presazeno mxquest");
    return;
  }
  // The page just filled keeps its own picture until it is first shown.
  if (s != kart.KartFirstId)
    fesaveimage(quest.QuestXMin(s - 1), quest.QuestXMax(s - 1), quest.QuestYMin(s - 1), quest.QuestYMax(s - 1),
                quest.QuestBackground(s - 1));
  int n = ++kart.KartPages;
  kart.KartDrawn(n) = 0;
  kart.KartTitle(n) = tofield(title.substr(0, std::min<std::size_t>(title.size(), 60)), 60);
  // Tabs proportional to their titles, filling the width of the page area.
  float sum = 0.f;
  // Widths start again from the titles for each new page, as the stored ones were already
  // stretched. Natural widths of 20 and 40 in an area of 120 give f = 2, so tabs of 40 and 80.
  for (int k = 1; k <= n; ++k) {
    kart.KartTabWidth(k) = fexpixround(2.f + fetxlength(usedpart(kart.KartTitle(k))));
    sum += kart.KartTabWidth(k);
  }
  float f = (kart.KartXMax - kart.KartXMin - 2 * kart.KartMargin) / sum;
  // Rounding each tab can leave the row some pixels off; fecompletekart evens that out.
  for (int k = 1; k <= n; ++k) kart.KartTabWidth(k) = fexpixround(f * kart.KartTabWidth(k));
  int esc = kart.KartEsc > 0 ? kart.KartEsc : -1;
  int ok = kart.KartOk > 0 ? kart.KartOk : -1;
  fekartquestcreate(s, 0.f, 0.f, 0.f, 0, kart.KartLines, " ", check, colors.ColorLightGray, esc, ok);
}

}  // namespace vorn
