// Settings of the KUMA kappa goniometer for a scattering vector or a reflection at an azimuth.
#pragma once

namespace vorn {

// The reference setting of the scattering vector x (normalised in place; zero gives (0, 1, 0)
// and theta 0 with the rest left alone): ang = omega (absolute), theta, kappa, phi (rad).
// Writes RefSetting and PsiOffset; ierr 2 when the kappa geometry cannot reach x.
void anglesxyz(float* x, float* ang, int& ierr);
// anglesxyz turned to azimuth psi (rad); r = S1(omega - theta) S2(kappa) of the result.
void anglesfromxyz(float* x, float psi, float* ang, float* r, int& ierr);
// The same for the (real) indices h, x = UB h of the orientation matrix in ormat.
void anglesfromhkl(const float* h, float psi, float* ang, float* r, int& ierr);

}  // namespace vorn
