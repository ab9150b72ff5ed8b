// The Contour viewer: the picture window with its button column and the main loop.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// Quest-local numbers of the column buttons, as made (absent ones keep their number).
enum ConButton {
  ConQuit = 1,
  ConPrint,
  ConSave,
  ConNewMap,
  ConMinus,
  ConPlus,
  ConGoTo,
  ConMovie,
  ConContours,
  ConAtomsEdit,
  ConAtoms,
  ConLength,
  ConCurves,
  ConSum,
  ConSearch,
  ConSearchAll,
  ConTMap,
  ConErr,
  ConOptions
};

// Output types of the picture-output word for the map files (100 added for all sections).
constexpr int ConOutAscii = 7;
constexpr int ConOutStf = 8;
constexpr int ConOutDragon = 9;
constexpr int ConOutJmap = 10;

// Precondition: a successful conprelim. Returns after Quit with every window of the viewer
// removed, the map unit closed and the work map files deleted.
void conrightbuttons();
// The action of column button b (as pressed or chosen in the pop-up); false when the viewer
// ends.
bool conaction(int b);
// The items of the pop-up of the right mouse button (buttons 9..19 with their current labels)
// and whether each may be chosen.
void conpopupitems(std::vector<std::string>& items, std::vector<int>& on);
// The current label of column button k (1..19).
const char* conbuttonlabel(int k);
// The run-time format of the point count of the exports, its repeat count NDim - 1.
const char* conpointformat();

}  // namespace vorn
