/*
 * Picks the origin by the sign of the number; dialog numbers above MaxQuest also give (0, 0).
 */
#include "toolkit/draw/drawingorigin.h"

#include "toolkit/draw/fecrlbl.h"
#include "toolkit/quest.h"

namespace vorn {

void drawingorigin(int id, float& x0, float& y0) {
  x0 = y0 = 0.f;
  if (id < 0) return lblorigin(-id, x0, y0);
  if (id < 1 || id > MaxQuest) return;
  x0 = quest.QuestXMin(id);
  y0 = quest.QuestYMin(id);
}

}  // namespace vorn
