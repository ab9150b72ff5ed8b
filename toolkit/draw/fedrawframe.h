// Three-dimensional frames around a box, and the dotted frame of the keyboard focus.
#pragma once

namespace vorn {

// A frame W wide around x..x+dx, y..y+dy: the lower and right band in COLOUR1, the upper and
// left band in COLOUR2, and with OUTLINE non-zero the outer rectangle in COLOUR3.
void fedrawframe(float x, float y, float dx, float dy, float w, int colour1, int colour2, int colour3,
                 int outline);
// The dotted rectangle xmin..xmax, ymin..ymax (rounded to pixels) in COLOUR: the focus mark.
void fedrawfocusframe(float xmin, float xmax, float ymin, float ymax, int colour);

}  // namespace vorn
