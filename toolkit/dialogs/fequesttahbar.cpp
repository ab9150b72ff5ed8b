/*
 * Creates and removes the tahb controls of a dialog, turning positions relative to the dialog into
 * screen coordinates and local numbers into global indices.
 */
#include "toolkit/dialogs/fequesttahbar.h"

#include "platform/blocks/tahb.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/widgets/fetahbar.h"
#include "toolkit/quest.h"

namespace vorn {

void fequestabstahbarmake(int id, float x, float y, float width, float height, int orient, int n, int nvis,
                          int step, int first) {
  if (id < 1 || id > MaxQuest) return;
  const float x1 = quest.QuestXMin(id) + x, y1 = quest.QuestYMin(id) + y;
  // A full table is reported by a message and ErrFlag; the return comes before the range is
  // touched, so the existing entries stay as they were.
  if (tahb.TahbMax >= MaxTahb) {
    femsgout(-1.f, -1.f, "zrada mxtahb");
    units.ErrFlag = 1;
    return;
  }
  ++tahb.TahbMax;
  // The dialog's range is extended to the new entry.
  quest.QuestTahbTo(id) = tahb.TahbMax;
  fetahbarcreate(tahb.TahbMax, x1, x1 + width, y1, y1 + height, orient, n, nvis, step, first);
}

void fequesttahbarmake(int id, float x, int line, float width, float height, int orient, int n, int nvis,
                       int step, int first) {
  fequestabstahbarmake(id, x, questyposition(id, line), width, height, orient, n, nvis, step, first);
}

// With TahbFr 3, local number 1 removes entry 3.
void fequesttahbarremove(int i) { fetahbarremove(i + tahb.TahbFr - 1); }

}  // namespace vorn
