// Real spherical harmonics of orders 0..7 (64 functions) for the multipole model.
// Order of the functions: l = 0..lmax; within l m = 0, then (m cos, m sin) for m = 1..l;
// function k of (l, m) is l^2 + 1 for m = 0, l^2 + 2m (cosine) or l^2 + 2m + 1 (sine).
#pragma once

namespace vorn {

// y(1..(lmax+1)^2) at the direction of v, lmax 0..7. kind 1 Legendre form, 2 wave-function
// normalisation, 3 density normalisation, other values the bare polynomial forms.
// All values are 0 when |v| < 0.001.
void spherharm(const float* v, float* y, int lmax, int kind);

// The same functions built on the Legendre functions with the factor (-1)^m (odd m opposite
// in sign to spherharm) at the point v, with the derivatives with respect to v: dy(3, k) for
// nder >= 1 and d2y(6, k) in the order xx, yy, zz, xy, xz, yz for nder >= 2 (stored by
// columns; arrays not asked for may be null). kind 2 or 3 normalises values and derivatives
// by the rules of spherharm (integral of Y^2 = 1, integral of |d| = 1 or 2); other kinds leave
// the functions bare.
// Everything is 0 when |v|^2 < 0.00001.
void spherharmn(const float* v, float* y, float* dy, float* d2y, int lmax, int nder, int kind);

// For each order l = 0..lmax the sum over its functions of pop(k) times the functions of
// spherharmn (same kinds, same signs) at v, with its derivatives with respect to v:
// s(10, l + 1) holds the value, the gradient (nder >= 1) and the second derivatives xx, yy,
// zz, xy, xz, yz (nder >= 2); parts not asked for are 0. Faster than summing spherharmn's
// functions, as the projection from the unit sphere is done once per order.
// Everything is 0 when |v|^2 < 0.00001.
void spherharmnsum(const float* v, const float* pop, float* s, int lmax, int nder, int kind);

}  // namespace vorn
