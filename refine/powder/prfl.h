// The normalised profile of the peak last prepared in `pwdr`: the symmetric pseudo-Voigt and
// the profile with its asymmetry, with the derivatives the pass needs.
#pragma once

#include "refine/powder/pwdr.h"

namespace vorn {

// What the profile of a peak reads of its phase.
struct PrflPhase {
  int phase = 1;  // for the asymmetry parameters of the phase
  int proffun = 1, asymm = 0, nasympar = 0;
  bool deriv = false;  // the pass forms derivatives
};
// The current phase's, as the pass stands.
PrflPhase prflphase();

// Symmetric profile f at x (radians of 2theta from the peak centre); the derivatives with
// respect to x, sigmaG^2 and GammaL are written only when the pass forms derivatives.
void pvoigt(float x, float& f, float& dfdx, float& dfds2, float& dfdgl);
// Profile value at dx = point 2theta - reflection 2theta (radians); the derivative fields of
// `pwdr` are written when the pass forms derivatives.
float prfl(float dx);

// The same on the peak r and for the phase ph: threads of the pass each have their own peak.
void pvoigt(const PwdrPeak& r, const PrflPhase& ph, float x, float& f, float& dfdx, float& dfds2, float& dfdgl);
float prfl(PwdrPeak& r, const PrflPhase& ph, float dx);

}  // namespace vorn
