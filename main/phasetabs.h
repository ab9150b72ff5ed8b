// The row of phase tabs under the graph window of a structure with several phases.
#pragma once

namespace vorn {

// Draws the tabs with the current phase raised and remembers it as drawn.
void drawphasetabs();
// The tab under (x, y): 0 off the strip; the last phase right of the last tab's edge.
int phasetab(float x, float y);

}  // namespace vorn
