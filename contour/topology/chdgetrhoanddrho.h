// Static multipole density of the model at a point: value, Cartesian gradient and Hessian,
// summed over a neighbour list. Density vectors hold 1, 4 or 10 values for derivative order
// 0, 1 or 2: rho; d/dx, d/dy, d/dz; xx, yy, zz, xy, xz, yz (e/A^3, Cartesian A).
#pragma once
#include "contour/contour.h"

namespace vorn {

// Adds w times the density vector of model atom a at the Cartesian vector v (A) from the atom
// to the point, with the populations pop (P00 first, then 2l + 1 values per order l) in the
// Cartesian frame and in the function convention of spherharm (that of the refinement).
// Nothing is added beyond the cutoff (A); at the cutoff itself the atom counts.
void multipoledensity(const float* v, int a, const float* pop, float w, int nder, float* val,
                      float cutoff);

// Populations of atom a for the image made by the signed operator isym (negative: with the
// inversion, 0 read as 1), turned into the Cartesian frame: pop(1..(LMult - 1)^2).
void chdrotatepop(int a, int isym, float* pop);

// Sums over the list with its PopNeigh. x fractional; ierr always 0.
void chdgetrhoanddrho(const float* x, int nder, float* val, int& ierr, const Pdf& list = pdf);
// Sums over the list, rotating each atom's populations by its operator.
void cpgetrhoanddrho(const float* x, int nder, float* val, int& ierr, Pdf& list = pdf);

// Cartesian points xyz(3, n), A: per point the neighbour list of the generated atoms within
// DenCutoff and the density vector into val (stride 1, 4 or 10).
void chdgetrhoarray(float* val, const float* xyz, int n, int nder, Pdf& list = pdf);
// The same for the points with state(i) = 0 only; the others keep their values.
void chdgetrhoarrayforselected(float* val, const float* xyz, const int* state, int n, int nder,
                               Pdf& list = pdf);

}  // namespace vorn
