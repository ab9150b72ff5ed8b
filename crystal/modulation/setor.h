// Orthonormal functions of the crenel interval of an atom or a molecular position: the
// lower-triangular matrix A with phi_p = sum_{l <= p} A(p, l) f_l over the used harmonic
// functions f_l, and its inverse.
//
// Harmonic function 1 is the constant, 2w is sin 2 pi m_w x4 and 2w + 1 cos 2 pi m_w x4,
// m_w = KWave(1, w) of the current phase. A function is carried by its frequency code:
// 1 the constant, 2m for sin 2 pi m x, 2m + 1 for cos 2 pi m x.
#pragma once

namespace vorn {

// Advances i (in/out, 0 to start) to the next of the 65 flags use(1..65) that is set, and
// gives its code c (isc = i mod 2, iw = i div 2 for i > 1). False when no flag is left.
bool seldal(const int* use, int& i, int& c, int& isc, int& iw);

// Inner product of the functions of codes c1 and c2 over [xa, xb]: the closed-form integral,
// or with ICommen < 0 and ia > 0 the sum over the supercell points of atom ia.
float csprod(int c1, int c2, float xa, float xb, int ia);

// a, ainv: n x n by columns for the interval of centre x40 and width delta. False, with
// nothing built, when use marks fewer than n functions.
bool mator(float x40, float delta, const int* use, int n, float* a, float* ainv, int ia);

// Builds every ortho definition and the selectors OrthoSel and PosOrthoSel. k = 0 reports
// each omitted definition as a warning (tolisting as for fechybne); other k work silently.
void setor(int k, int tolisting);

}  // namespace vorn
