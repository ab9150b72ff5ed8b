/*
 * Switches the current dialog by copying between the working blocks, which hold the context in
 * use, and the per-slot arrays in quest. The context is the item ranges, the Esc and Ok buttons,
 * the focus and selection words, the active sbw and the event words. Nothing is drawn here; only
 * the numbers change.
 */
#include "toolkit/dialogs/fefrtochange.h"

#include "platform/fepc.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// Whatever is written here is read back by load, so a word added to one must be added to the
// other.
void save(int id) {
  fequestsaveranges(id);
  quest.QuestEscOf(id) = quest.EscButton;
  quest.QuestOkOf(id) = quest.OkButton;
  quest.QuestEdwOpenOf(id) = quest.QuestEdwOpen;
  quest.QuestEdwFocusOf(id) = quest.QuestEdwFocus;
  quest.QuestSelwFocusOf(id) = quest.QuestSelwFocus;
  quest.QuestSelwPrevOf(id) = quest.QuestSelwPrev;
  quest.QuestSelwGroupOf(id) = quest.QuestSelwGroup;
  quest.QuestSelwAnchorOf(id) = quest.QuestSelwAnchor;
  quest.QuestSbwActiveOf(id) = sbw.SbwActive;
  quest.QuestEventTypeOf(id) = event.EventType;
  quest.QuestEventNumberOf(id) = event.EventNumber;
  quest.QuestEventNumberAbsOf(id) = event.EventNumberAbs;
  quest.QuestCheckTypeOf(id) = event.CheckType;
  quest.QuestCheckNumberOf(id) = event.CheckNumber;
  quest.QuestCheckNumberAbsOf(id) = event.CheckNumberAbs;
  quest.QuestReportMouseOf(id) = event.EventReportMouse;
  quest.QuestReportKeysOf(id) = event.EventReportKeys;
  quest.QuestEventLiveOf(id) = event.EventLive;
  quest.QuestBusyCursorOf(id) = event.EventBusyCursor;
}

// Overwrites the working words without keeping them; a context still needed must be saved first.
void load(int id) {
  but.ButtonFr = quest.QuestButtonFr(id);
  but.ButtonMax = quest.QuestButtonTo(id);
  edw.EdwFr = quest.QuestEdwFr(id);
  edw.EdwMax = quest.QuestEdwTo(id);
  cross.CrwFr = quest.QuestCrwFr(id);
  cross.CrwMax = quest.QuestCrwTo(id);
  selw.SelwFr = quest.QuestSelwFr(id);
  selw.SelwMax = quest.QuestSelwTo(id);
  updownc.UpDownFr = quest.QuestUpDownFr(id);
  updownc.UpDownMax = quest.QuestUpDownTo(id);
  tahb.TahbFr = quest.QuestTahbFr(id);
  tahb.TahbMax = quest.QuestTahbTo(id);
  sbw.SbwFr = quest.QuestSbwFr(id);
  sbw.SbwMax = quest.QuestSbwTo(id);
  quest.EscButton = quest.QuestEscOf(id);
  quest.OkButton = quest.QuestOkOf(id);
  quest.QuestEdwOpen = quest.QuestEdwOpenOf(id);
  quest.QuestEdwFocus = quest.QuestEdwFocusOf(id);
  quest.QuestSelwFocus = quest.QuestSelwFocusOf(id);
  quest.QuestSelwPrev = quest.QuestSelwPrevOf(id);
  quest.QuestSelwGroup = quest.QuestSelwGroupOf(id);
  quest.QuestSelwAnchor = quest.QuestSelwAnchorOf(id);
  sbw.SbwActive = quest.QuestSbwActiveOf(id);
  event.EventType = quest.QuestEventTypeOf(id);
  event.EventNumber = quest.QuestEventNumberOf(id);
  event.EventNumberAbs = quest.QuestEventNumberAbsOf(id);
  event.CheckType = quest.QuestCheckTypeOf(id);
  event.CheckNumber = quest.QuestCheckNumberOf(id);
  event.CheckNumberAbs = quest.QuestCheckNumberAbsOf(id);
  event.EventReportMouse = quest.QuestReportMouseOf(id) != 0;
  event.EventReportKeys = quest.QuestReportKeysOf(id) != 0;
  event.EventLive = quest.QuestEventLiveOf(id) != 0;
  event.EventBusyCursor = quest.QuestBusyCursorOf(id) != 0;
  // The caret words have no copy in the slot. All three follow the focus, so this must come after
  // QuestEdwFocus is loaded; a focus of 0 leaves them all 0.
  edwa.CaretEdw = edwa.EdwActive = edwa.EdwDrawn = quest.QuestEdwFocus;
}

// LAST counts only as zero or not. Ranges run from 1 to the kind's maximum, or from 1 to 0, which
// is empty for a loop from first to last.
void ranges(int last) {
  bool all = last != 0;
  but.ButtonFr = edw.EdwFr = cross.CrwFr = selw.SelwFr = updownc.UpDownFr = tahb.TahbFr = sbw.SbwFr = 1;
  but.ButtonMax = all ? MaxButtons : 0;
  edw.EdwMax = all ? MaxEdw : 0;
  cross.CrwMax = all ? MaxCrw : 0;
  selw.SelwMax = all ? MaxSelw : 0;
  updownc.UpDownMax = all ? MaxUpDown : 0;
  tahb.TahbMax = all ? MaxTahb : 0;
  sbw.SbwMax = all ? MaxSbw : 0;
}

}  // namespace

// Touches only the ranges, so the slot's saved focus, buttons and event words stay as they were.
void fequestsaveranges(int id) {
  quest.QuestButtonFr(id) = but.ButtonFr;
  quest.QuestButtonTo(id) = but.ButtonMax;
  quest.QuestEdwFr(id) = edw.EdwFr;
  quest.QuestEdwTo(id) = edw.EdwMax;
  quest.QuestCrwFr(id) = cross.CrwFr;
  quest.QuestCrwTo(id) = cross.CrwMax;
  quest.QuestSelwFr(id) = selw.SelwFr;
  quest.QuestSelwTo(id) = selw.SelwMax;
  quest.QuestUpDownFr(id) = updownc.UpDownFr;
  quest.QuestUpDownTo(id) = updownc.UpDownMax;
  quest.QuestTahbFr(id) = tahb.TahbFr;
  quest.QuestTahbTo(id) = tahb.TahbMax;
  quest.QuestSbwFr(id) = sbw.SbwFr;
  quest.QuestSbwTo(id) = sbw.SbwMax;
}

// Saving comes before loading, so with OLD equal to NEU the slot gives back what was just stored.
// Numbers outside 1 to MaxQuest are skipped on their own side: (3, 0) only saves slot 3 and (0, 3)
// only loads it.
void fefrtochange(int old, int neu) {
  if (old > 0 && old <= MaxQuest) save(old);
  if (neu > 0 && neu <= MaxQuest) load(neu);
}

// Unlike fefrtochange this saves nothing first. For 0 and negative ids only the ranges change,
// while focus, buttons and event words stay; an id above MaxQuest does nothing.
void fefrtorefresh(int id) {
  if (id == 0) ranges(1);
  else if (id < 0) ranges(0);
  else if (id <= MaxQuest) load(id);
}

}  // namespace vorn
