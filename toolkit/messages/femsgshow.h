// Message windows 1 to 10: framed lines of TextInfo that a running computation rewrites in
// place.
#pragma once

namespace vorn {

// Lines 1..NInfo of TextInfo in window i. neu true makes the window with its upper-right
// corner at (x, y) (x or y < 0 centres it on the graph window); false rewrites its lines,
// drawing only the characters that changed. Drawing stays deferred after the call. Without
// graphics the lines go to the console.
void femsgshow(int i, float x, float y, bool neu);
// Puts back the screen under window i.
void femsgclear(int i);
// The rectangle of window i with its frame while it is shown (made and not cleared); false
// when it is not.
bool femsgshown(int i, float& xmin, float& xmax, float& ymin, float& ymax);

}  // namespace vorn
