// Coincidence tests: the reference cell of a point, the first point or atom with an image
// near a point, and whether one atom is a symmetry image of another.
// Distances in A with the metric of part isw of the current phase; tolerances inclusive.
#pragma once

namespace vorn {

// mode 0 records the cell of x (t = x); otherwise x is moved by whole lattice translations
// into the recorded cell and t is the translation applied.
void bunka(float* x, float* t, int mode);
// First k of i1..i2 with an image of xs(., k) (xs by columns of three) within dmax of x,
// d its distance; 0 and d = -1 when none.
int koinc(const float* x, const float* xs, int i1, int i2, float dmax, float& d, int isw);
// The same over the atoms 1..NAtAll of the current phase.
int koincm40(const float* x, float dmax, float& d, int isw);
// True when an image of one of the n points xs lies within dmax of x.
bool pointalreadypresent(const float* x, const float* xs, int n, float dmax, int isw);
// True when atom i is a symmetry image of atom j, their modulation waves included; makes the
// atoms' phase current. A wave set that the operators do not close is an error (ErrFlag 1).
bool identicalatoms(int i, int j, float dmax);
// For many pairs in the current phase: the images sigma R x + s of atom j under the operator
// variants 1..variantcount() into y (IdenticalImageWords each: the image and 1, or 0 for one
// that is not a site operator), and whether one of them, centred, lies within a*_k dmax of
// atom i along every axis. When it does not, identicalatoms(i, j, dmax) is false.
constexpr int IdenticalImageWords = 4;
void identicalimages(int j, float* y);
bool identicalreach(int i, int j, const float* y, float dmax);

}  // namespace vorn
