// Edit windows, by global index: making, opening, the editing step and loop, closing,
// removing, the selection mark and the empty box.
#pragma once

namespace vorn {

// The box (relative to dialog ID when ID > 0) and its visible span; state 4, nothing drawn,
// the text untouched.
void feedwmake(int i, int id, float x, float y, float width, float height);
// Draws the window with its current text, caret at the end and not shown; state 1.
void feedwopen(int i);
// Applies the current event to window I.
void feedwmakeaction(int i);
// Edits window I, waiting for events itself, until an event that is not an editing event
// arrives; that event stays in the event record.
void feedwedit(int i);
// Erases the window (state 4) and closes its arrows.
void feedwclose(int i);
// Erases the window (state 0), removes its arrows and forgets them.
void feedwremove(int i);
// Black triangles in the four corners.
void feedwselected(int i);
// Selects the whole text of window i (the caret at its end): the next character typed replaces
// it.
void feedwselecttext(int i);
// The empty sunken box.
void feedwbasic(int i);

// Filled Black right-angled triangles with legs of 2 units in the corners of a rectangle.
void drawcornermarks(float xmin, float xmax, float ymin, float ymax);

}  // namespace vorn
