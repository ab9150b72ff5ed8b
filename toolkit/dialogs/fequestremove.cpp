/*
 * Takes a dialog off the screen and hands the state back to its parent. fequestremove first
 * removes the controls in the current ranges, then calls fequestremovespect, which restores the
 * picture, brings the parent's ranges and edit focus back and clears the dialog's entries. The
 * controls must go first, because the ranges no longer describe this dialog once the parent has
 * been refreshed.
 */
#include <algorithm>

#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/blocks/kart.h"
#include "platform/dll/pointer.h"
#include "platform/window/screenareas.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/widgets/fecrw.h"
#include "toolkit/widgets/fedrtx.h"
#include "toolkit/widgets/feedw.h"
#include "toolkit/widgets/feselw.h"
#include "toolkit/widgets/feupdown.h"
#include "toolkit/dialogs/fefrtochange.h"
#include "toolkit/dialogs/fekartrefresh.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestfocus.h"
#include "toolkit/dialogs/fequestsbw.h"
#include "toolkit/widgets/fetahbar.h"
#include "toolkit/quest.h"

namespace vorn {

void fequestremove(int id) {
  if (id < 1 || id > MaxQuest) return;
  // The bounds of these loops are clamped to the valid indices; an empty range, with its end one
  // below its start, runs no turn.
  for (int i = std::max(edw.EdwFr, 1); i <= std::min(edw.EdwMax, MaxEdw); ++i) feedwremove(i);
  for (int i = std::max(cross.CrwFr, 1); i <= std::min(cross.CrwMax, MaxCrw); ++i) fecrwremove(i);
  for (int i = std::max(but.ButtonFr, 1); i <= std::min(but.ButtonMax, MaxButtons); ++i) febuttonremove(i);
  for (int i = std::max(selw.SelwFr, 1); i <= std::min(selw.SelwMax, MaxSelw); ++i) feselwremove(i);
  for (int i = std::max(updownc.UpDownFr, 1); i <= std::min(updownc.UpDownMax, MaxUpDown); ++i) feupdownremove(i);
  for (int i = std::max(tahb.TahbFr, 1); i <= std::min(tahb.TahbMax, MaxTahb); ++i) fetahbarremove(i);
  // The card's buttons are listed by global number in KartButt and are removed through that list.
  for (int k = 1; k <= kart.KartNButt && k <= 9; ++k) febuttonremove(kart.KartButt(k));
  // fequestsbwremove expects a dialog-local number: with SbwFr 3, window 4 is passed as 2.
  for (int g = std::max(sbw.SbwFr, 1); g <= std::min(sbw.SbwMax, MaxSbw); ++g) fequestsbwremove(g - sbw.SbwFr + 1);
  sbw.SbwActive = 0;
  fequestremovespect(id);
}

void fequestremovespect(int id) {
  if (id < 1 || id > MaxQuest) return;
  fequestfocusforget(id);
  // A card's page shares the card's buttons, and the card looks after its pictures.
  bool building = kart.KartActive == 1;
  if (!building) {
    febuttonremove(quest.EscButton);
    febuttonremove(quest.OkButton);
  }
  float f = defsize.FrameWidth;
  // The saved background covers the dialog and its frame, hence the margin of f on all four sides.
  feloadimage(quest.QuestXMin(id) - f, quest.QuestXMax(id) + f, quest.QuestYMin(id) - f, quest.QuestYMax(id) + f,
              quest.QuestBackground(id), building ? -2 : 0);
  // The card the dialog belongs to becomes the current one again before it is refreshed; clearing
  // the entry first means it is not brought back a second time for this id.
  if (quest.QuestKartOf(id) > 0) {
    kart.KartId = quest.QuestKartOf(id);
    quest.QuestKartOf(id) = 0;
    fekartrefresh(1);
  }
  // Read now because the dialog's own entry is zeroed further down.
  int parent = quest.QuestParent(id);
  fefrtorefresh(parent);
  // Without a parent no edit window is left to take the focus: the removed one must not be
  // drawn again over the restored screen.
  if (parent == 0) quest.QuestEdwFocus = edwa.CaretEdw = edwa.EdwActive = 0;
  // A parent that asks for it gets the focus on its first edit window in state 1, but only if no
  // window holds the focus already. EdwFr and EdwMax are taken as the parent's here, so this must
  // follow fefrtorefresh.
  if (parent > 0 && quest.QuestEdwFocus == 0 && quest.QuestEdwAutoFocus(parent) != 0) {
    for (int i = std::max(edw.EdwFr, 1); i <= std::min(edw.EdwMax, MaxEdw); ++i) {
      if (edw.EdwState(i) != 1) continue;
      quest.QuestEdwFocus = edwa.CaretEdw = edwa.EdwActive = i;
      break;
    }
  }
  if (quest.QuestEdwFocus > 0) fedrtx(quest.QuestEdwFocus, 0, 1);
  // Only the removal of the last dialog passes QuestLast and QuestActive on to the parent;
  // removing another leaves both alone.
  if (id == quest.QuestLast) quest.QuestLast = quest.QuestActive = parent;
  quest.QuestOpened(id) = quest.QuestCheck(id) = quest.QuestParent(id) = 0;
  grc.EventTimeOut = 0;
  // Below 1 no dialog is left, and the busy cursor is turned on.
  if (quest.QuestLast < 1) {
    event.EventBusyCursor = true;
    femouseshape(3);
  }
  but.ButtonImmediate = 0;
  fedeferoutput();
}

}  // namespace vorn
