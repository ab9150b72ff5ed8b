// Geometric restraints of the records of base.l95 as extra observations: checked against the
// starting model (mode 0) and added to the normal equations in a cycle (mode 1).
#pragma once
#include "refine/pass/normalmatrix.h"

namespace vorn {

// The normal equations' entries that the restraints use: the pass's own unless a caller puts
// others in; an empty one answers that it is not built.
float passgoodnessoffit();
struct Restraintslots {
  // Adds the observation of refl (dy, wt) with the derivative vector to the normal equations.
  void (*sumarefine)() = vorn::sumarefine;
  // The goodness of fit S(all) of the current pass.
  float (*goodnessoffit)() = passgoodnessoffit;
};
extern Restraintslots restraintslots;

void loopdistang(int mode);

constexpr int MaxRestrAtoms = 50;

// The observations of one restraint at fractional positions p(1..n) with the direct and the
// reciprocal metric tensor (3 x 3 by columns): their number, the values and, for observation
// o and atom j, the derivatives der[o][j][0..2] with respect to the three coordinates.
// Kind 1 or -1: distance (n 2), angle at atom 2 (n 3), torsion angle (n 4), in A and degrees;
// kind 2: the three coordinates of p2 + r s - p1 (target: the distance to atom 2); kind 3:
// the distance of each atom from the plane of atoms 1 to 3.
int restraintgeometry(int kind, int n, float target, const float (*p)[3], const float* g,
                      const float* grec, float* value, float (*der)[MaxRestrAtoms][3]);

}  // namespace vorn
