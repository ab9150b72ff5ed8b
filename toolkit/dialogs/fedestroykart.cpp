#include "toolkit/dialogs/fedestroykart.h"

#include <algorithm>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/kart.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/dialogs/feprepnilistek.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// A page's picture is given up with its page, so no slot or file outlives the card. Drawing it
// does no harm: the frame's removal puts back the screen under the whole card.
void droppicture(int slot) {
  feloadimage(kart.KartXMin, kart.KartXMax, kart.KartYMin, kart.KartYMax, quest.QuestBackground(slot), 0);
}

void clearcard() {
  kart.KartActive = 0;
  kart.KartPages = kart.KartPage = kart.KartNButt = kart.KartId = 0;
  kart.KartFirstId = kart.KartLastId = 0;
  kart.KartKept = 0;
  kart.KartDrawn.fill(0);
}

// Pages from the last made down to the first, each the current dialog in turn, then the frame.
void teardown(int frame) {
  if (frame >= 1 && frame <= MaxQuest) {
    for (int s = std::min(kart.KartLastId, MaxQuest); s > frame; --s) {
      if (quest.QuestOpened(s) == 0) continue;
      fequestremove(s);
      droppicture(s);
    }
    kart.KartActive = 0;
    if (quest.QuestOpened(frame) != 0) fequestremove(frame);
  }
  clearcard();
}

}  // namespace

void fedestroykart() {
  if (kart.KartFirstId < 2) return;
  int frame = kart.KartFirstId - 1;
  if (kart.KartPage < 1) {
    teardown(frame);
    return;
  }
  for (int k = kart.KartPages; k >= 1; --k) {
    int slot = kart.KartFirstId + k - 1;
    feprepnilistek(k);
    fequestremove(slot);
    droppicture(slot);
  }
  kart.KartActive = 0;
  fequestremove(frame);
  clearcard();
}

void fekartabandon(int frame, std::string_view message) {
  teardown(frame);
  // Every slot may be taken by the card's caller; the box needs one.
  if (!baskeys.GraphicsOn || nextquestid() > 0) femsgout(-1.f, -1.f, message);
  else consolewrite(" " + std::string(usedpart(message)));
  units.ErrFlag = 1;
}

}  // namespace vorn
