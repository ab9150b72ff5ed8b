// Motor positions of the KUMA KM4 diffractometer and the test of a scan against the axis
// limits and the collisions of the kappa block. Angles (omega absolute, theta, kappa, phi) in
// radians; positions (omega, 2theta, kappa, phi) in motor steps.
#pragma once

namespace vorn {

// ist = the motor position of ang; omega and phi of ang are folded by one turn in place.
void angleinsteps(float* ang, int* ist);
// The calibrated phi motor position (steps) of phi (degrees).
int inphi(float phi);
// Zone of the kappa block at kappa against the omega-like angle omega (steps): 0 no band,
// -1/-2 below/above the band for kappa beyond -90 degrees, -9 inside it; mirrored for kappa > 0.
void koarea(int& zone, int kappa, int omega);
// The axis limits first (-8 ... -5), then koarea of kappa and omega.
void kotarea(int& zone, const int* ist);
// b, c the zones of the detector arm and of the incident beam; code 4 or 17 when one collides,
// otherwise left alone.
void checkbeam(int& b, int& c, const int* ist, int& code);
// code 0 when the scan about ang is possible, else 3, 4, 5 or 17; ist the position after the
// dispersion shift; ang folded as by angleinsteps.
void checkproblems(float* ang, int* ist, int& code);
// The start s and end e of the scan about the position ist at Bragg angle theta (rad).
void kumascanends(const int* ist, float theta, int* s, int* e);

}  // namespace vorn
