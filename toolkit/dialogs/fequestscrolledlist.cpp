/*
 * Pages through a list by moving first in steps of rows. The dialog calls makearrows once count
 * and rows are set, openarrows for the arrow states of the page, and turn at its check points.
 */
#include "toolkit/dialogs/fequestscrolledlist.h"

#include "platform/blocks/event.h"
#include "platform/blocks/updownc.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequestupdown.h"

namespace vorn {

void ScrolledList::makearrows(int id, float x, int upline, int downline, float w, float h) {
  if (count <= rows) return;
  fequestupdownmake(id, x, upline, w, h, "up");
  // UpDownLastMade must be read after each make, as the second arrow overwrites it.
  up = updownc.UpDownLastMade;
  fequestupdownmake(id, x, downline, w, h, "down");
  down = updownc.UpDownLastMade;
}

void ScrolledList::openarrows() const {
  if (up == 0) return;
  fequestupdownopen(up, first > 0 ? 1 : 3);
  // With 25 lines in rows of 10, first 20 is the last page: 30 is not below 25, so the arrow gets
  // state 3.
  fequestupdownopen(down, first + rows < count ? 1 : 3);
}

bool ScrolledList::turn(int type, int number) {
  if (type != kEventUpDown || up == 0) return false;
  // A press that cannot turn the page returns false with first unchanged and the event left in
  // place.
  if (number == up && first > 0) first -= rows;
  else if (number == down && first + rows < count) first += rows;
  else return false;
  eventdone();
  return true;
}

}  // namespace vorn
