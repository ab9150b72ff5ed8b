// Shared block `quest`: the dialog table (slots 1 to 10) and the current dialog's words.
#pragma once
#include <string>
#include <vector>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxQuest = 10;

// A text a dialog drew with its label routines: where it stands (absolute, the anchor of its
// justification) and what it says, for the batch road to name a field by the text before it;
// its justification, "L", "C" or "R".
struct QuestText {
  float X = 0.f, Y = 0.f;
  std::string Text;
  char Just = 'L';
};

struct Quest {
  Arr1<float, MaxQuest> QuestXMin, QuestXMax, QuestYMin, QuestYMax;  // rounded; frame outside
  Arr1<int, MaxQuest> QuestOpened;
  Arr1<int, MaxQuest> QuestCheck;
  Arr2<int, 2, MaxQuest> QuestLines;  // narrow and wide lines
  Arr1<float, MaxQuest> QuestLinesHeight;
  Arr1<int, MaxQuest> QuestButtonFr, QuestButtonTo;
  Arr1<int, MaxQuest> QuestEdwFr, QuestEdwTo;
  Arr1<int, MaxQuest> QuestCrwFr, QuestCrwTo;
  Arr1<int, MaxQuest> QuestSelwFr, QuestSelwTo;
  Arr1<int, MaxQuest> QuestUpDownFr, QuestUpDownTo;
  Arr1<int, MaxQuest> QuestTahbFr, QuestTahbTo;
  Arr1<int, MaxQuest> QuestSbwFr, QuestSbwTo;
  int QuestLast = 0;    // created last and not yet removed, 0 none
  int QuestActive = 0;  // whose context is loaded
  int QuestCheckRequest = 0;
  int EscButton = 0, OkButton = 0;  // global indices, 0 none
  int QuestEdwChecked = 0;
  Arr1<int, MaxQuest> QuestEscOf, QuestOkOf;
  Arr1<int, MaxQuest> QuestParent;
  Arr1<int, MaxQuest> QuestReportMouseOf, QuestReportKeysOf;
  Arr1<int, MaxQuest> QuestEdwAutoFocus;
  Arr1<int, MaxQuest> QuestKartOf;
  Arr1<int, MaxQuest> QuestEdwOpenOf, QuestEdwFocusOf;
  int QuestEdwOpen = 0;
  int QuestEdwFocus = 0;  // edit window with the keyboard focus, 0 none
  Arr1<int, MaxQuest> QuestEventTypeOf, QuestEventNumberOf, QuestEventNumberAbsOf;
  Arr1<int, MaxQuest> QuestCheckTypeOf, QuestCheckNumberOf, QuestCheckNumberAbsOf;
  Arr1<int, MaxQuest> QuestSbwActiveOf;
  Arr1<int, MaxQuest> QuestSelwAnchorOf;
  int QuestSelwAnchor = 0;
  Arr1<int, MaxQuest> QuestSelwFocusOf, QuestSelwGroupOf, QuestSelwPrevOf;
  int QuestSelwFocus = 0;  // SelwFr - 1: none
  int QuestSelwPrev = 0;
  int QuestSelwGroup = 0;
  Arr1<int, MaxQuest> QuestBusyCursorOf, QuestEventLiveOf;
  Arr1<std::string, MaxQuest> QuestBackground;  // 80 characters: image of the screen under it
  Arr1<std::string, MaxQuest> QuestTitle;       // named in the batch log; a card's pages take the card's
  // Without graphics: 1 once the dialog was given its Enter; ErrFlag when it was made.
  Arr1<int, MaxQuest> QuestBatchEnter, QuestBatchErrFlag;
  Arr1<std::vector<QuestText>, MaxQuest> QuestTexts;  // drawn and not erased, in order
  Quest() { QuestBackground.fill(std::string(80, ' ')); }
};
extern Quest quest;
void resetquest();
// The rounded rectangle of an item made at (x, y) with its size, in the dialog id (1..10:
// relative to the dialog's lower-left corner; otherwise absolute).
void questitemrectangle(int id, float x, float y, float width, float height, float& xmin,
                        float& xmax, float& ymin, float& ymax);

}  // namespace vorn
