// The main window's menu bar, the toolbar of the nine Run icons and the phase tabs, as last
// drawn by the main menu.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

struct Menubar {
  Arr1<float, 6> Edge;  // left edge of each title; the sixth is the right end of the last
  float Bottom = 0.f, Top = 0.f, Height = 0.f;
  Arr1<int, 5> TitleState;  // 0 flat, -1 raised, 1 sunk
  std::string TitleHot = std::string(5, ' ');
  // Lower-case hot letters of Run lines 1..9 for the Ctrl keys; 14 characters.
  std::string ToolHotKeys = std::string(14, ' ');
  // Phase tabs: x range of each tab and the y range of the strip; the phase drawn, -1 none.
  Arr1<float, 5> TabLeft, TabRight;
  float TabBottom = 0.f, TabTop = 0.f;
  int TabPhase = -1;
  Menubar() {
    Edge.fill(0.f);
    TitleState.fill(0);
    TabLeft.fill(0.f);
    TabRight.fill(0.f);
  }
};
extern Menubar menubar;
void resetmenubar();

// The bar with the five titles, all flat, their hot letters recorded.
void drawmenubar();
// The title under (x, y), 0 when the point is off the bar.
int menubartitle(float x, float y);
// Draws title t in STATE (fetoolbarbutton).
void menubarbutton(int t, int state);

}  // namespace vorn
