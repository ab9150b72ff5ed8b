/*
 * Makes up-down arrows and opens or closes them by dialog-local number. The widget table is
 * shared, so local number i is entry i + UpDownFr - 1: with UpDownFr 4, new entry 6 is local 3.
 */
#include "toolkit/dialogs/fequestupdown.h"

#include "platform/blocks/updownc.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/widgets/feupdown.h"
#include "toolkit/quest.h"

namespace vorn {

void fequestabsupdownmake(int id, float x, float y, float w, float h, std::string_view kind) {
  // When the table is full the call returns without a message, and UpDownLastMade keeps its
  // earlier value.
  if (updownc.UpDownMax >= MaxUpDown) return;
  const int g = ++updownc.UpDownMax;
  updownc.UpDownLastMade = g - updownc.UpDownFr + 1;
  quest.QuestUpDownTo(id) = g;
  updownc.UpDownEdw(g) = 0;
  feupdownmake(g, id, x, y, w, h, kind);
}

void fequestupdownmake(int id, float x, int line, float w, float h, std::string_view kind) {
  fequestabsupdownmake(id, x, questyposition(id, line) - h / 2, w, h, kind);
}

void fequestupdownopen(int i, int state) { feupdownopen(i + updownc.UpDownFr - 1, state); }

void fequestupdownoff(int i) { feupdownoff(i + updownc.UpDownFr - 1); }

}  // namespace vorn
