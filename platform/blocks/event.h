// Shared block `event`: the event record that every wait fills, the modifier keys, and the event kinds.
#pragma once

namespace vorn {

// Kinds of event (EventType). CheckType holds the kind of the event that made a check point,
// or kCheckEnded when the dialog has ended.
enum EventKind : int {
  kEventNone = 0,
  kCheckEnded = 0,
  kEventButton = 1,       // push button
  kEventEditWindow = 2,
  kEventCheckBox = 3,     // check or radio box
  kEventUpDown = 4,       // up-down arrow of a number field
  kEventSelection = 5,    // selection window
  kEventIcon = 6,         // toolbar icon
  kEventDragBar = 8,
  kEventRepaint = 9,      // the window was repainted
  kEventTabPage = 10,     // tab of a tab card; as a check point, the page being left
  kEventViewerClose = 13,  // close request while the program runs as the listing viewer
  // The parts of a scroll window.
  kEventScrollUp = 14,        // up arrow
  kEventScrollDown = 15,      // down arrow
  kEventScrollPageUp = 16,    // bar above the slider
  kEventScrollPageDown = 17,  // bar below the slider
  kEventScrollSlider = 18,
  kEventScrollRow = 19,          // a row: EventNumber 100 row + window
  kEventScrollDoubleClick = 20,  // double click on a row of a menu scroll window (the dialog loop)
  // Platform events.
  kEventKey = 101,      // a key of the key table, EventNumber its sub-code (Enter 3, Esc 13, ...)
  kEventPointer = 102,  // 1 left press, 2 left release, 3 right press, 4 right release, 5 move, 6 double click
  kEventChar = 103,     // printable character, EventNumber its code
  kEventAltKey = 104,   // Alt + a key that matched no hot key
  kEventCtrlKey = 105,  // Ctrl + letter, EventNumber the capital letter's code
  kEventTimeOutOrFrame = 106,  // time-out of a timed wait (1) or pointer over the window frame (2)
  kEventWheel = 107,           // the mouse wheel, EventNumber its steps (away from the user positive)
};

struct Event {
  int EventType = kEventNone;  // kind of the last event
  int EventNumber = 0;     // dialog-local number of the item hit, or the sub-code
  int EventNumberAbs = 0;  // global index of the item hit
  float XPos = 0.f, YPos = 0.f;  // pointer position in canvas units
  bool EventLive = false;        // leave the cursor alone and do not defer after the event
  // Copy of the event words at a check point of the dialog loop, 0 when the dialog ended.
  int CheckType = kCheckEnded, CheckNumber = 0, CheckNumberAbs = 0;
  bool EventReportMouse = false;
  bool EventReportKeys = false;
  bool EventBusyCursor = false;  // busy pointer after each event of a blocking wait
  bool ShiftDown = false;
  bool ControlDown = false;
};
extern Event event;
void resetevent();

}  // namespace vorn
