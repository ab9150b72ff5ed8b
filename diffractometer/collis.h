// Angles of the CAD4 kappa goniometer: folding, integer angle units (262144 units are 180
// degrees) and the collision rules of the kappa block.
#pragma once

namespace vorn {

// x + 2 pi k in (-pi, pi].
float uvnitr(float x);
// The nearest integer to 262144 x / pi, halves away from zero.
int iangle(float x);
// a folded into [-h, h) (h > 0).
int ibetw(int a, int h);
// The rules for one kappa (k1 = k2): theta range t1..t2, omega range w1..w2 (w1 the low end);
// icoll 0 free, 1 a collision.
void collis(int t1, int t2, int w1, int w2, int k1, int k2, int& icoll);
// 0 when the omega scan at the kappa setting (kappa, omega) and Bragg angle theta is free, 1 on
// a collision; the scan width from the CAD4 constants of zakladd. Radians.
int kolize(float kappa, float omega, float theta);

}  // namespace vorn
