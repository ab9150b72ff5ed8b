// Transformation of multipole populations under a rotation or rotoinversion.
#pragma once

namespace vorn {

// Wigner function d^l_{m1,m2}(beta) for s = sin(beta/2), c = cos(beta/2).
float dtrcoef(int l, int m1, int m2, float s, float c);

// t receives one (2l+1) x (2l+1) block per order l = 0..lmax, one after the other (block l
// starts after sum over l' < l of (2l'+1)^2 elements, so the 1 x 1 block of l = 0 comes first),
// each stored by columns in the function order of spherharm with density normalisation.
// With r the 3x3 matrix (by columns), sum P . y(r u) = sum (T P) . y(u) for every order: P
// are populations referred to the coordinates r u (such as an atom's local axes, r taking the
// Cartesian coordinates there), T P the same density in the coordinates u. An improper r is
// allowed.
// t needs sum over l = 0..lmax of (2l+1)^2 elements (680 for lmax 7).
void setpopultrans(const float* r, int lmax, float* t);

}  // namespace vorn
