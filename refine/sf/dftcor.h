// Correction factor and end coefficients of equidistant Fourier integrals with cubic
// interpolation (Press, Teukolsky, Vetterling & Flannery, Numerical Recipes, 2nd ed., 13.9).
#pragma once

namespace vorn {

// For theta = delta |w|: corfac = W(theta), a0r..a3r and a0i..a3i the end coefficients
// alpha_0..alpha_3, x = alpha_0r + W. Arguments with b <= a or theta outside [0, 3.1416]
// give the error box "bad arguments to dftcor" and ErrFlag 1; the outputs are then left as
// they were.
void dftcor(float& w, float& delta, float& a, float& b, float& corfac, float& a0r, float& a1r,
            float& a2r, float& a3r, float& a0i, float& a1i, float& a2i, float& a3i, float& x);

}  // namespace vorn
