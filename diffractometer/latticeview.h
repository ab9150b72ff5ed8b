// The reciprocal-layer viewer: its window, controls, the index read-out under the pointer and
// the bottom line.
#pragma once
#include <string>

namespace vorn {

// Mode 1 offers the choice of the displayed value in the view definition.
void latticeview(int mode);
// The read-out of edit window ITEM for the pointer position of the last event.
void showactindices(int item);
// The text of the read-out at canvas position (x, y); empty outside the graph window.
std::string actindicestext(float x, float y);
void makebottominfo();
// The text after "plane: " of the bottom line.
std::string bottominfotext();

}  // namespace vorn
