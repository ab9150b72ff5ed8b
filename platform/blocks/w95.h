// Shared block `w95`: the screen, the main window, the fonts and the screen-area slots.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

struct W95 {
  // The screen as the kit reports it.
  int DisplayWidth = 0;
  int DisplayHeight = 0;
  int DisplayColors = 0;
  // The room for the window's client area on the screen; a width of 0 stands for the display.
  int UsableX = 0;
  int UsableY = 0;
  int UsableWidth = 0;
  int UsableHeight = 0;
  // The main window: client size in pixels and screen position.
  int WindowWidth = 0;
  int WindowHeight = 0;
  int WindowX = 0;
  int WindowY = 0;
  int WindowXClosed = -1;  // position when the window was last closed, -1 before
  int WindowYClosed = -1;
  int WindowSizeType = 1;  // 1 Normal, 2 Minimal, 3 Fullscreen, 4 Exactly
  // The main window's size on the screen (screen pixels) that the user gave it when it last
  // closed, 0 while it kept the size it opened with.
  int WindowViewWidth = 0;
  int WindowViewHeight = 0;
  // Kit character scales and the measured cell (canvas units) of the two fonts.
  float BasicFontXScale = 0.85f;
  float BasicFontYScale = 0.65f;
  float BasicFontWidth = 0.f;
  float BasicFontHeight = 0.f;
  float BasicFontHeightCorr = 0.f;
  float ViewerFontXScale = 0.59f;
  float ViewerFontYScale = 0.45f;
  float ViewerFontWidth = 0.f;
  float ViewerFontHeight = 0.f;
  float ViewerFontHeightCorr = 0.f;
  // Off-screen copy of the window.
  int CanvasBitmap = 0;
  // Screen-area slots: slot 1 is the window ("Screen1"); a blank name is a free slot.
  Arr1<std::string, 20> BitmapName;
  Arr1<int, 20> BitmapHandle;
  W95() { BitmapName.fill(std::string(256, ' ')); }
};
extern W95 w95;
void resetw95();

}  // namespace vorn
