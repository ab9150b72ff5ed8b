/*
 * Finds the control under event.XPos and event.YPos, which the caller must set first, and writes
 * its type and numbers into the event record. The groups are tried in a fixed order and the search
 * stops at the first that reports a hit, so where rectangles overlap the earlier group wins.
 * Within a group the lowest index wins, except for rows of scroll windows, where the last one
 * does. A hit in an edit window also leaves the clicked text position in edwa.ClickPos.
 */
#include "platform/window/fetestin.h"

#include <algorithm>

#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/edwa.h"
#include "platform/blocks/event.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/ikonc.h"
#include "platform/blocks/kart.h"
#include "platform/blocks/sbw.h"
#include "platform/blocks/selw.h"
#include "platform/blocks/tahb.h"
#include "platform/blocks/updownc.h"
#include "platform/blocks/worksp.h"

namespace vorn {

namespace {

// Edges count as inside, so on a border shared by two controls the one tested first gets the
// press.
bool inside(float xmin, float xmax, float ymin, float ymax) {
  float x = event.XPos, y = event.YPos;
  return xmin <= x && x <= xmax && ymin <= y && y <= ymax;
}

// Returns true so that a scan can record the hit and leave in one statement. Index 6 in a group
// starting at 4 gives EventNumber 3 and EventNumberAbs 6.
bool hit(int type, int index, int first) {
  event.EventType = type;
  event.EventNumber = index - first + 1;
  event.EventNumberAbs = index;
  return true;
}

bool buttons() {
  for (int i = but.ButtonFr; i <= but.ButtonMax; ++i)
    if (but.ButtonState(i) == 1 && inside(but.ButtonXMin(i), but.ButtonXMax(i), but.ButtonYMin(i), but.ButtonYMax(i)))
      return hit(kEventButton, i, but.ButtonFr);
  for (int k = 1; k <= std::min(kart.KartNButt, 2); ++k) {
    int i = kart.KartButt(k);
    // The index comes from the card's own list, so it is checked against the button table before
    // use.
    if (i < 1 || i > MaxButtons) continue;
    if (but.ButtonState(i) == 1 && inside(but.ButtonXMin(i), but.ButtonXMax(i), but.ButtonYMin(i), but.ButtonYMax(i)))
      return hit(kEventButton, i, but.ButtonFr);
  }
  return false;
}

// ClickPos counts the characters before the click, scrolled-off ones included: with EdwFirst 1 and
// a click three character widths into the text it is 1 + 3 - 1 = 3. A click left of the text would
// go negative and is held at 0.
bool editwindows() {
  for (int i = edw.EdwFr; i <= edw.EdwMax; ++i) {
    if (edw.EdwState(i) != 1 || !inside(edw.EdwXMin(i), edw.EdwXMax(i), edw.EdwYMin(i), edw.EdwYMax(i))) continue;
    // Measured from where the text is drawn, 5 caret units right of the left edge.
    edwa.ClickPos = std::max(0, edw.EdwFirst(i) + felengthtx(event.XPos - edw.EdwXMin(i) - 5 * edwa.CaretUnit) - 1);
    return hit(kEventEditWindow, i, edw.EdwFr);
  }
  return false;
}

bool boxes() {
  for (int i = cross.CrwFr; i <= cross.CrwMax; ++i) {
    // Check boxes in state 0 or 4 do not answer; other states do, as in the hot key search of
    // feevent.
    int s = cross.CrwState(i);
    if (s != 0 && s != 4 && inside(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i)))
      return hit(kEventCheckBox, i, cross.CrwFr);
  }
  return false;
}

bool arrows() {
  for (int i = updownc.UpDownFr; i <= updownc.UpDownMax; ++i) {
    int s = updownc.UpDownState(i);
    if ((s == 1 || s == -1) &&
        inside(updownc.UpDownXMin(i), updownc.UpDownXMax(i), updownc.UpDownYMin(i), updownc.UpDownYMax(i)))
      return hit(kEventUpDown, i, updownc.UpDownFr);
  }
  return false;
}

bool selections() {
  for (int i = selw.SelwFr; i <= selw.SelwMax; ++i) {
    int s = selw.SelwState(i);
    if (s != 0 && s != 4 && inside(selw.SelwXMin(i), selw.SelwXMax(i), selw.SelwYMin(i), selw.SelwYMax(i)))
      return hit(kEventSelection, i, selw.SelwFr);
  }
  return false;
}

bool icons() {
  // The range is cut to the table's bounds, so an unset or oversized first or last index reads
  // nothing outside it. Numbers count from 1 here, not from IkonFirst.
  for (int i = std::max(ikonc.IkonFirst, 1); i <= std::min(ikonc.IkonLast, MaxIkon); ++i) {
    int s = ikonc.IkonState(i);
    if (s != 0 && s != 3 && inside(ikonc.IkonXMin(i), ikonc.IkonXMax(i), ikonc.IkonYMin(i), ikonc.IkonYMax(i)))
      return hit(kEventIcon, i, 1);
  }
  return false;
}

bool dragbars() {
  for (int i = tahb.TahbFr; i <= tahb.TahbMax; ++i)
    if (tahb.TahbState(i) == 1 && inside(tahb.TahbRect(1, i), tahb.TahbRect(2, i), tahb.TahbRect(3, i), tahb.TahbRect(4, i)))
      return hit(kEventDragBar, i, tahb.TahbFr);
  return false;
}

// Tabs have no state to check; with KartPages at 0 the loop does not run.
bool tabs() {
  for (int k = 1; k <= std::min(kart.KartPages, MaxKartPages); ++k)
    if (inside(kart.KartTabXMin(k), kart.KartTabXMax(k), kart.KartTabYMin(k), kart.KartTabYMax(k)))
      return hit(kEventTabPage, k, 1);
  return false;
}

bool scrollwindows() {
  // Three pixels are kept free between the paging areas and the arrows or slider, so a press in
  // that gap does not page.
  float q3 = 3 * worksp.PixelHeight;
  bool found = false;
  for (int i = sbw.SbwFr; i <= sbw.SbwMax; ++i) {
    if (sbw.SbwState(i) != 1) continue;
    // Without a slider length the arrows, paging areas and slider are skipped, but rows can still
    // be hit.
    if (sbw.SbwSlLen(i) > 0) {
      if (inside(sbw.SbwArrXMin(1, i), sbw.SbwArrXMax(1, i), sbw.SbwArrYMin(1, i), sbw.SbwArrYMax(1, i)))
        return hit(kEventScrollUp, i, sbw.SbwFr);
      if (inside(sbw.SbwArrXMin(2, i), sbw.SbwArrXMax(2, i), sbw.SbwArrYMin(2, i), sbw.SbwArrYMax(2, i)))
        return hit(kEventScrollDown, i, sbw.SbwFr);
      float bx1 = sbw.SbwBarXMin(1, i), bx2 = sbw.SbwBarXMax(1, i);
      if (inside(bx1, bx2, sbw.SbwSlYMax(i) + q3, sbw.SbwArrYMin(1, i) - q3)) return hit(kEventScrollPageUp, i, sbw.SbwFr);
      if (inside(bx1, bx2, sbw.SbwArrYMax(2, i) + q3, sbw.SbwSlYMin(i) - q3)) return hit(kEventScrollPageDown, i, sbw.SbwFr);
      if (inside(sbw.SbwSlXMin(i), sbw.SbwSlXMax(i), sbw.SbwSlYMin(i), sbw.SbwSlYMax(i))) return hit(kEventScrollSlider, i, sbw.SbwFr);
    }
    // A positive row height is required because the next step divides by it.
    if (sbw.SbwRowYd(i) > 0 && inside(sbw.SbwXMin(i), sbw.SbwXMax(i), sbw.SbwYMin(i), sbw.SbwYMax(i))) {
      // Rows count from the top: with the top at 200, the pointer at 165 and rows of 10, 3.5 is
      // cut to 3 and the line is 4. Window 2 then gives EventNumberAbs 402, line and window in one
      // number, which can be split again as long as window indices stay below 100.
      int line = static_cast<int>((sbw.SbwYMax(i) - event.YPos) / sbw.SbwRowYd(i)) + 1;
      // A later window replaces this hit.
      hit(kEventScrollRow, 100 * line + i, sbw.SbwFr);
      // The scan goes on after a row hit, so an arrow, slider or row of a later window can still
      // take the press.
      found = true;
    }
  }
  return found;
}

}  // namespace

bool fetestin() {
  // Cleared even when hit testing is off, so a false result leaves no earlier event in the record.
  event.EventType = event.EventNumber = event.EventNumberAbs = 0;
  if (!grc.HitTestOn) return false;
  // The chain is used for its short circuit alone; its value is dropped and the result read from
  // the record.
  buttons() || editwindows() || boxes() || arrows() || selections() || icons() || dragbars() || tabs() ||
      scrollwindows();
  return event.EventType != kEventNone;
}

}  // namespace vorn
