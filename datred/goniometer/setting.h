// Setting angles of the KUMA kappa goniometer.
#pragma once

namespace vorn {

// x: the scattering vector, a unit vector in the laboratory frame; ang (rad): theta in
// ang[1] given, omega, kappa, phi returned; m and ich from anglesfromrotation. ich 2 when the
// vector cannot be reached with the kappa geometry.
void setting(const float* x, float* ang, float* m, int& ich);
// The azimuth (rad) of the setting omega, kappa, phi (rad).
float rpsi(float omega, float kappa, float phi);

}  // namespace vorn
