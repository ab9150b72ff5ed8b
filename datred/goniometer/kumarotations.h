// Rotations and angles of the KUMA kappa goniometer.
#pragma once

namespace vorn {

// mode 1: the rotation by angle (deg) about -z; otherwise about the z axis tilted by incl (deg)
// about y: Ry(-incl) Rz(-angle) Ry(incl).
void setrotmatkuma(float angle, float incl, int mode, float* m);
// r = the omega, kappa and phi rotations of the goniometer (radians; omega relative), built from
// the tilted axes of setrotmatkuma.
void setrotkuma(float omega, float kappa, float phi, float* r);
// m = S1(angle) (code 1), S2(angle) (code 2) or S4(angle) (code 4); angle in radians.
void storematrix(float* m, float angle, int code);
// r = S1(omega) S2(kappa) (radians).
void rotationalmatrix(float* r, float kappa, float omega);
// atan2(y, x) (radians) with values below half a motor step of omega taken as zero.
float angkuma(float y, float x);
// The reference setting turned to azimuth psi (rad, PsiOffset added); ang omega (absolute),
// theta, kappa, phi; r the rotation; ierr 2 when the kappa geometry cannot reach it.
void anglesfromrotation(float* ang, float* r, float psi, int& ierr);
// The solving part of anglesfromrotation: omega, kappa, phi of T = S1(omega) S2(kappa) S1(phi1)
// with kappa of the sign of ang[2]; ang[0] = omega, ang[2] = kappa, ang[3] += phi1 folded into
// -pi..pi. ierr 2 (ang unchanged) when no kappa gives T(3,3).
void anglesfromtmatrix(const float* t, float* ang, int& ierr);

}  // namespace vorn
