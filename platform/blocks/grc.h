// Shared block `grc`: font metrics, typing mode, countdown, deferred drawing and hit-test switch.
#pragma once

namespace vorn {

struct Grc {
  // Character cell of the current font in canvas units.
  float CharWidth = 0.f;
  float CharHeight = 0.f;
  float CharHeightCorr = 0.f;
  // Timed waits and double clicks.
  int EventTimeOut = 0;    // milliseconds, 0 = none
  int EventTimeLeft = 0;   // milliseconds left of a timed wait
  int EventTimeStart = 0;  // clock reading at the start of a timed wait
  bool DoubleClickOn = false;
  bool DoubleClickArmed = false;
  int SbwDoubleClickOn = 0;
  int SelwDoubleClickOn = 0;
  // Drawing goes to CanvasBitmap only while true.
  bool OutputDeferred = false;
  bool HitTestOn = true;
  // Edit windows: 1 insert, 0 overwrite.
  int InsertMode = 1;
  // Listings in the built-in viewer (true) or the outside editor.
  bool UseViewer = true;
};
extern Grc grc;
void resetgrc();

}  // namespace vorn
