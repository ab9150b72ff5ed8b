/*
 * Matches the focused edit field against the field numbers in the shared keepquest, records which
 * group of atoms it belongs to, and relabels or disables the selection button accordingly.
 */
#include "platform/blocks/edw.h"
#include "refine/editor/refkeepcommand.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/quest.h"

namespace vorn {

Keepquest keepquest;

void resetkeepquest() { keepquest = Keepquest(); }

void refkeepupdatequest() {
  Keepquest& q = keepquest;
  // The focused field by its number in the current dialog.
  const int active = quest.QuestEdwFocus > 0 ? quest.QuestEdwFocus - edw.EdwFr + 1 : 0;
  const char* label = nullptr;
  int what = 0;
  // Without a focus active is 0, and so is the number of an absent item; the test active > 0 keeps
  // the two from matching.
  if (active > 0 && active == q.KeepEdwCentral) {
    label = "Se%lect central";
    what = 1;
  } else if (active > 0 && active >= q.KeepEdwNeighFirst && active <= q.KeepEdwNeighLast) {
    label = "Se%lect neighbors";
    what = 2;
  } else if (active > 0 && active >= q.KeepEdwHFirst && active <= q.KeepEdwHLast) {
    label = "Se%lect hydrogens";
    what = 3;
  } else if (active > 0 && active == q.KeepEdwAnchor) {
    label = "Se%lect anchor";
    what = 4;
  }
  // Set before the button test, so it is current even in a dialog without the button.
  q.KeepSelectWhat = what;
  const int b = q.KeepButtSelect;
  if (b <= 0) return;
  const int state = buttonstatequest(b);
  if (label != nullptr) {
    fequestbuttonlabelchange(b, label);
    if (state != 1) fequestbuttonoff(b);
  } else if (state != 4) {
    fequestbuttondisable(b);
  }
}

}  // namespace vorn
