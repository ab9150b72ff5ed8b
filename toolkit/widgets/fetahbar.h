// Drag bars by global number 1..4: a window of NVis consecutive items out of N.
#pragma once

namespace vorn {

// Sets up and draws bar N over the canvas rectangle x1..x2, y1..y2 with orientation ORIENT
// (TahbVertical or TahbHorizontal), NITEMS items, NVIS visible, STEP per arrow and FIRST first
// visible; it can move only when NVIS < NITEMS.
void fetahbarcreate(int n, float x1, float x2, float y1, float y2, int orient, int nitems, int nvis, int step,
                    int first);
// Makes bar N inert; draws nothing.
void fetahbarremove(int n);
// Handles the current event for bar N, waiting for more events itself, until a move was made or
// the pointer released. ICH 1 after a step of a thumb drag (call again for the same event), else
// 0. FLAG other than 1 passes the changed region to the display hook.
void fetahbarcheck(int n, int& ich, int flag);

}  // namespace vorn
