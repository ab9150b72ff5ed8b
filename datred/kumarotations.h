// Rotations and angles of the KUMA kappa goniometer.
#pragma once

namespace vorn {

// mode 1: the rotation by angle (deg) about -z; otherwise about the z axis tilted by incl (deg)
// about y: Ry(-incl) Rz(-angle) Ry(incl).
void setrotmatkuma(float angle, float incl, int mode, float* m);
// r = S1(omega) S2(kappa) (radians).
void rotationalmatrix(float* r, float kappa, float omega);
// atan2(y, x) (radians) with values below half a motor step of omega taken as zero.
float angkuma(float y, float x);
// The reference setting turned to azimuth psi (rad, PsiOffset added); ang omega (absolute),
// theta, kappa, phi; r the rotation; ierr 2 when the kappa geometry cannot reach it.
void anglesfromrotation(float* ang, float* r, float psi, int& ierr);

}  // namespace vorn
