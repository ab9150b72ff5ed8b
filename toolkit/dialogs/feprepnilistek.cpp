/*
 * Switches the tab card to another page by storing a picture of the card as it stands and loading
 * the one kept for the new page. A page not yet drawn goes to femalujkart, which draws it and
 * makes its dialog current itself.
 */
#include "toolkit/dialogs/feprepnilistek.h"

#include "platform/blocks/edwa.h"
#include "platform/blocks/kart.h"
#include "platform/window/screenareas.h"
#include "toolkit/widgets/fedrtx.h"
#include "toolkit/dialogs/fefrtochange.h"
#include "toolkit/dialogs/femalujkart.h"
#include "toolkit/quest.h"

namespace vorn {

void feprepnilistek(int page) {
  if (page < 1 || page > kart.KartPages || page == kart.KartPage) return;
  // The picture of the page left must not carry the caret.
  if (quest.QuestEdwFocus > 0 && edwa.CaretEdw > 0) {
    fezmenkurzor();
    edwa.CaretEdw = 0;
  }
  int old = kart.KartId;
  bool open = old >= 1 && old <= MaxQuest && quest.QuestOpened(old) == 1;
  // Saved while the old page is still on the screen and KartId still names it, so that what was
  // entered there is seen again on return.
  if (open) fesaveimage(kart.KartXMin, kart.KartXMax, kart.KartYMin, kart.KartYMax, quest.QuestBackground(old));
  if (kart.KartDrawn(page) != 1) {
    femalujkart(page);
    return;
  }
  kart.KartPage = page;
  kart.KartId = kart.KartFirstId + page - 1;
  quest.QuestActive = kart.KartId;
  feloadimage(kart.KartXMin, kart.KartXMax, kart.KartYMin, kart.KartYMax, quest.QuestBackground(kart.KartId), 0);
  fefrtochange(old, kart.KartId);
}

}  // namespace vorn
