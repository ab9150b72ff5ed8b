// Integration data of a refinement run: the shared block `cm4sup` (the point weight of each
// composite part and the record positions of the atoms in the integration tables) and the
// abscissas and weights of the integration grid (`intgrid`, filled by the run set-up).
#pragma once
#include "crystal/params.h"

namespace vorn {

constexpr int MaxGridPoints = 100;  // integration points per internal coordinate

struct Cm4sup {
  Arr2<float, MaxComp, MaxPhase> PointWeight;  // 1/(N1 N2 N3) of a commensurate part, else 1
  Arr1<int, MaxAtom> AtRecFirst;               // first record word of the atom slot
  Arr1<int, MaxAtom> AtRecLength;              // words per point; 0 for an atom without points
  Cm4sup() { PointWeight.fill(1.f); }
};
extern Cm4sup cm4sup;
void resetcm4sup();

// Abscissas X(k, j, phase) and weights W(k, j, phase) on [0, 1] of internal coordinate j.
struct IntGrid {
  Arr3<float, MaxGridPoints, 3, MaxPhase> X, W;
};
extern IntGrid intgrid;
void resetintgrid();

}  // namespace vorn
