// Gram-Charlier terms of the p.d.f. (tensor Hermite polynomials of ranks 3 to 6 in the
// principal frame), correlated normal deviates from a packed Cholesky factor, and one
// constraint equation applied to the current parameter values.
#pragma once
#include "contour/contour.h"
#include "platform/memory/array1.h"

namespace vorn {

// Shared expressions of one point: the caller sets HermArg (w_i = s_i y_i) and HermVar (s_i,
// the eigenvalues of the inverse displacement matrix); priprav fills the rest.
struct Vyrazy {
  Arr1<float, 3> HermArg, HermSquare, HermCross, HermTwo, HermThree, HermFour, HermFive;
  Arr1<float, 9> HermSix;  // three factors per axis
  Arr1<float, 3> HermVar;
};
extern Vyrazy vyrazy;

// Fills vyrazy for terms up to rank n.
void priprav(int n);
// Sum over the components (non-decreasing index tuples, last index fastest; already in the
// principal frame and multiplied by their multiplicities) of coefficient times Hermite
// polynomial: 10, 15, 21 and 28 coefficients.
float rank3(const float* c);
float rank4(const float* d);
float rank5(const float* e);
float rank6(const float* f);

// (L z)_n with L packed by rows in covar.CholFactor and z in covar.MCDeviate; reads z(1..n).
float fsum(int n);
// Constraint equation k: the dependent parameter = constant + sum of value x coefficient.
// Nothing happens for an equation without terms.
void apeqc(int k);

}  // namespace vorn
