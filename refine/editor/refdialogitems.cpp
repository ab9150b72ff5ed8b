/*
 * Places check boxes, radio boxes and labelled edit windows on a dialog line and returns the
 * number the toolkit recorded for the item just made, by which callers query it later. The other
 * functions adjust the shared event for the dialog loop and reach the refine keyword copy in
 * nactic by slot.
 */
#include "refine/editor/refdialogitems.h"

#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/blocks/nactic.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"

namespace vorn {

int refbox(int id, float x, int line, std::string_view label, int check, int group) {
  const float d = group == 0 ? defsize.CheckXd : defsize.CrwXd;
  const float yd = group == 0 ? defsize.CheckYd : defsize.CrwYd;
  fequestcrwmake(id, x + d + 3.f, line, x, line, label, "L", d, yd, check, group);
  return cross.CrwLastMade;
}

int refradiounder(int id, float x, int line, std::string_view label, int group) {
  // Shifting the box by half its width makes x the centre of box and label alike: a box 10 wide at
  // x = 50 starts at 45.
  fequestcrwmake(id, x, line - 1, x - defsize.CrwXd / 2.f, line, label, "C", defsize.CrwXd, defsize.CrwYd, 1, group);
  return cross.CrwLastMade;
}

int reffield(int id, float x, int line, std::string_view label, float w, int check, bool updown) {
  const float xe = x + fetxlengthunder(label) + 5.f;
  if (updown)
    fequesteudmake(id, x, line, xe, line, label, "L", w, defsize.EdwYd, check);
  else
    fequestedwmake(id, x, line, xe, line, label, "L", w, defsize.EdwYd, check);
  return edw.EdwLastMade;
}

float refafter(float x, std::string_view label, float w, bool updown) {
  // Room for the arrows of a number field.
  return x + fetxlengthunder(label) + 5.f + w + (updown ? 12.f : 3.f);
}

int refselected(int first, int n) {
  for (int i = 0; i < n; ++i)
    if (crwlogicquest(first + i)) return i;
  // With no box selected the result is 0 as well, the same as for the first box.
  return 0;
}

void reffocus(int w) {
  event.EventType = kEventEditWindow;
  event.EventNumber = w;
  // Absolute numbers count from EdwFr: with EdwFr = 21, window 3 is 23.
  event.EventNumberAbs = edw.EdwFr + w - 1;
}

void refhandled() {
  if (event.CheckType == kEventCheckBox) event.EventType = event.EventNumber = event.EventNumberAbs = 0;
}

int& refint(int slot) { return nactic.KeyValue(slot).i; }
float& refreal(int slot) { return nactic.KeyValue(slot).r; }

void refdefault(int slot) { nactic.KeyValue(slot) = nactic.KeyDefault(slot); }

}  // namespace vorn
