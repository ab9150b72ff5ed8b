// Placement of the hydrogen atoms of a "keep" "hydro" command on their central atom.
#pragma once
#include <string>

namespace vorn {

// Command ich of keepc: positions of its hydrogens written into their atom records; slot 7
// and KeepAngle written back for the anchor codes that resolve them. The current phase is
// the same after the call (and recorded as the basic phase).
void em40setnewh(int ich);

// n hydrogens (3 tetrahedral, 2 triangular) on x0 with one neighbour xn (column 1) and the
// anchor point (column 2); tors (deg) the torsion of the first hydrogen from the anchor.
void em40allbutoneh(const float* x0, const float* xn, float* xh, int n, float d, float tors, int isw);
// One hydrogen opposite the nn neighbours xn; false when their directions cancel.
bool em40addapicalh(const float* x0, const float* xn, int nn, float* xh, float d, int isw);
// Two hydrogens on a tetrahedral centre with two neighbours; false when they are collinear.
bool em40tetraadd2h(const float* x0, const float* xn, float* xh, float d, int isw);
// The position x of an atom reference (name with optional symmetry part, or a model atom of
// a molecule, then ia = 500 + its number); ich 0 when resolved.
void em40getxfromatname(const std::string& name, int& ia, float* x, int& ich);

}  // namespace vorn
