/*
 * Goes from indices through UB to the scattering vector, from its length to theta and from its
 * direction to omega, kappa and phi. A turn to another azimuth starts from the reference that
 * setting has just stored in kumaconst, so the reference step has to run first.
 */
#include "datred/goniometer/kumaangles.h"

#include <cmath>

#include "crystal/model/atomy.h"
#include "datred/goniometer/kumarotations.h"
#include "datred/goniometer/setting.h"
#include "files/reflfiles/ormat.h"
#include "platform/maths/products.h"

namespace vorn {

void anglesxyz(float* x, float* ang, int& ierr) {
  const float l = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  if (l < 1e-7f) {
    x[0] = 0.f;
    x[1] = 1.f;
    x[2] = 0.f;
    ang[1] = 0.f;
    return;
  }
  for (int i = 0; i < 3; i++) x[i] /= l;
  // Bragg's law with |x| = 1/d.
  ang[1] = std::asin(atomy.LamAve * l * 0.5f);
  float work[9];
  setting(x, ang, work, ierr);
  // setting returns omega relative to theta; the sum makes it absolute.
  ang[0] += ang[1];
}

void anglesfromxyz(float* x, float psi, float* ang, float* r, int& ierr) {
  anglesxyz(x, ang, ierr);
  if (psi != 0.f) {
    ang[0] -= ang[1];
    anglesfromrotation(ang, r, psi, ierr);
  }
  rotationalmatrix(r, ang[2], ang[0] - ang[1]);
}

void anglesfromhkl(const float* h, float psi, float* ang, float* r, int& ierr) {
  float x[3];
  multm(ormat.UB.data(), h, x, 3, 3, 1);
  anglesfromxyz(x, psi, ang, r, ierr);
}

}  // namespace vorn
