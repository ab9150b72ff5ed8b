// The normalised profile of the peak last prepared in `pwdr`: the symmetric pseudo-Voigt and
// the profile with its asymmetry, with the derivatives the pass needs.
#pragma once

namespace vorn {

// Symmetric profile f at x (radians of 2theta from the peak centre); the derivatives with
// respect to x, sigmaG^2 and GammaL are written only when the pass forms derivatives.
void pvoigt(float x, float& f, float& dfdx, float& dfds2, float& dfdgl);
// Profile value at dx = point 2theta - reflection 2theta (radians); the derivative fields of
// `pwdr` are written when the pass forms derivatives.
float prfl(float dx);

}  // namespace vorn
