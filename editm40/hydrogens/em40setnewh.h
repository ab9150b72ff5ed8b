// Placement of the hydrogen atoms of a "keep" "hydro" command on their central atom.
#pragma once
#include <string>

#include "crystal/params.h"

namespace vorn {

// A point of a placement: an atom reference resolved with its positional waves.
struct NewhPoint {
  int ia = 0;  // 0 for a fixed point that is no atom
  float x[3] = {};
  // Sine and cosine amplitudes by wave (3 per wave), turned by the reference's operator.
  float ux[3 * MaxWave] = {}, uy[3 * MaxWave] = {};
  float xp[3] = {};     // internal phase of the reference
  float gamma[9] = {};  // NDimI x NDimI by columns
};

// Command ich of keepc: positions of its hydrogens written into their atom records; slot 7
// and KeepAngle written back for the anchor codes that resolve them. The current phase is
// the same after the call (and recorded as the basic phase).
void em40setnewh(int ich);

// n hydrogens (3 tetrahedral, 2 triangular) on x0 with one neighbour xn (column 1) and the
// anchor point (column 2); tors (deg) the torsion of the first hydrogen from the anchor.
void em40allbutoneh(const float* x0, const float* xn, float* xh, int n, float d, float tors, int isw);
// One hydrogen opposite the nn neighbours xn; false when their directions cancel.
bool em40addapicalh(const float* x0, const float* xn, int nn, float* xh, float d, int isw);
// Two hydrogens on a tetrahedral centre with two neighbours, in the plane bisecting them, the
// H-C-H angle following X-C-Y; false when the neighbours are collinear.
bool em40tetraadd2h(const float* x0, const float* xn, float* xh, float d, int isw);
// The position x of an atom reference (name with optional symmetry part, or a model atom of
// a molecule, then ia = 500 + its number); ich 0 when resolved.
void em40getxfromatname(const std::string& name, int& ia, float* x, int& ich);
// The same with the waves, the internal phase and gamma of a modulated structure (a model
// atom of a molecule: its own waves, its q.x and the unit matrix).
void em40getxfromatname(const std::string& name, NewhPoint& p, int& ich);

// The hydrogens of one placement from the points p[0] (central atom), p[1].. : kind 1 one
// neighbour p[1] and the anchor point p[2] (nh 3 or 2), kind 2 one hydrogen opposite the nn
// neighbours, kind 3 two hydrogens on two neighbours. False when the geometry gives no
// direction.
bool em40newhplace(int kind, const float (*p)[3], int nn, int nh, float d, float tors, int isw, float* xh);

}  // namespace vorn
