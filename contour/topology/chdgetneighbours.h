// Neighbour list of a point from the symmetry-generated multipole atoms.
#pragma once
#include "contour/contour.h"

namespace vorn {

// Refills the list with the images of the generated atoms within rmax (A) of the fractional
// point x, the 500 nearest when there are more; every field but the symmetry texts.
void chdgetneighbours(const float* x, float rmax, Pdf& list = pdf);

}  // namespace vorn
