// Frame and grid of a general section from the three points of its definition in conplane.
#pragma once

namespace vorn {

// Builds the section frame of obrez and the computed grid (axes 1-3) of mapy. A plane that is
// not properly defined is reported and false returned; the frame is then incomplete.
bool conmakegensection();
// Interpolation step proposed for a section: 0.05 A for maps computed from atoms, else the
// smallest of 1 A and (cell edge x map step) over the displayed crystal axes, to one
// significant digit and at least 0.01 A.
float congensectionstep(bool modelmap);

}  // namespace vorn
