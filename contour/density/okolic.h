// Atom images of the current phase around a point.
#pragma once
#include "contour/contour.h"

namespace vorn {

// Refills the neighbour list of pdf with the images within rmax (A) of the fractional point x,
// the 500 nearest when there are more, with their symmetry texts; weights and populations are
// left as they are. mode 1 keeps only images inside the map box in crystal coordinates widened
// by DenCutoff (in fractions of each axis), mode 2 inside the box in section coordinates
// widened by DenCutoff; selonly 1 takes only the atoms selected in AtomSelected.
void okolic(const float* x, float rmax, int mode, int selonly);

}  // namespace vorn
