// The picture of the profile viewer: frame, strips, scales and axes, then the excluded regions,
// the curves, the component curves, the difference curve and the Bragg ticks.
#pragma once
#include <string>

namespace vorn {

// mode -1: first drawing after new data (statistics), -2: quick redraw of the curves, other:
// full redraw. th1, th2: requested 2theta range (negative: the ends), on return the range
// shown; ymax <= 0 asks for the automatic top; j1, j2: the points shown.
void pwdprfkresli(int id, int mode, float& th1, float& th2, float& ymax, int& j1, int& j2);

// The 2theta axis of the range th1..th2 on a frame width wide: major step s, n minor steps
// per major one, d decimals of the labels.
void pwdprfthaxis(float th1, float th2, float width, float& s, int& n, int& d);

// The label of the intensity axes at i hundredths of the top: one decimal at the major
// ticks (i a multiple of 10), two at the others.
std::string pwdprfylabel(int i);
// The room left of the frame for the intensity labels, and their right end.
float pwdprflabelmargin();
float pwdprfylabelright();

// Number of polygons filled for the excluded regions by the last drawing.
int pwdprfexclpolygons();

}  // namespace vorn
