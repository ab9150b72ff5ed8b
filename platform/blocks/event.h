// Shared block `event`: the event record that every wait fills, and the modifier keys.
#pragma once

namespace vorn {

struct Event {
  int EventType = 0;       // kind of the last event, 0 none
  int EventNumber = 0;     // dialog-local number of the item hit, or the sub-code
  int EventNumberAbs = 0;  // global index of the item hit
  float XPos = 0.f, YPos = 0.f;  // pointer position in canvas units
  bool EventLive = false;        // leave the cursor alone and do not defer after the event
  // Copy of the event words at a check point of the dialog loop, 0 when the dialog ended.
  int CheckType = 0, CheckNumber = 0, CheckNumberAbs = 0;
  bool EventReportMouse = false;
  bool EventReportKeys = false;
  bool EventBusyCursor = false;  // busy pointer after each event of a blocking wait
  bool ShiftDown = false;
  bool ControlDown = false;
};
extern Event event;
void resetevent();

}  // namespace vorn
