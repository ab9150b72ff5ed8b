/*
 * Holds the single dialog table and computes item rectangles from it.
 */
#include "toolkit/quest.h"

#include "platform/window/drawing.h"

namespace vorn {

Quest quest;

void resetquest() { quest = Quest{}; }

void questitemrectangle(int id, float x, float y, float width, float height, float& xmin,
                        float& xmax, float& ymin, float& ymax) {
  xmin = fexpixround(x);
  xmax = fexpixround(x + width);
  ymin = feypixround(y);
  ymax = feypixround(y + height);
  // Item and dialog corner are rounded separately, then added, so an item's rounded size does not
  // depend on where its dialog stands.
  if (id > 0 && id <= MaxQuest) {
    const float x0 = fexpixround(quest.QuestXMin(id)), y0 = feypixround(quest.QuestYMin(id));
    xmin += x0;
    xmax += x0;
    ymin += y0;
    ymax += y0;
  }
}

}  // namespace vorn
