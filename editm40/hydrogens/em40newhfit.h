// Average positions and positional waves of riding hydrogens in a modulated structure: the
// hydrogens placed over a grid of t and a Fourier series fitted to them.
#pragma once
#include "editm40/hydrogens/em40setnewh.h"

namespace vorn {

// One resolved placement of em40setnewh: points 0 (central atom) to m, for "#asitis" point 3
// is the first hydrogen and the anchor follows it.
struct NewhFit {
  int kind = 0;  // as em40newhplace
  int m = 0, nn = 0, nh = 0, isw = 1;
  bool asitis = false;
  float d = 0.f, tors = 0.f;
};

// Writes x and the positional waves of the hydrogen slots h[0..nh-1] (current phase, that of
// the central atom); false (nothing written) when the normal matrix is singular.
bool em40newhfit(const NewhFit& f, const NewhPoint* pts, const int* h);

}  // namespace vorn
