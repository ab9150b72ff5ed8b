/*
 * Walks from a start point towards a zero of the density gradient, using the gradient and Hessian
 * at each point. Steps are capped in length and damped when the gradient starts to swing. On
 * convergence the Hessian of the last evaluated point is diagonalised to give rank and signature.
 */
#include "contour/topology/cpnewton.h"

#include <cmath>

#include "contour/topology/chdgetrhoanddrho.h"
#include "contour/topology/topolc.h"
#include "crystal/maths/ql.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"

namespace vorn {

void cpnewton(float* x, float& rho, float& lapl, float& gnorm, float* eig, int& rank, int& sig,
              int& ierr, Pdf& list) {
  ierr = 0;
  float damp = 1.f;
  float gprev1 = 0.f, gprev2 = 0.f;
  const float* oi = &metrics.OrthoMatInv(1, 1, 1, 1);
  for (int it = 1; it <= topolc.MaxIterCP; ++it) {
    float val[10];
    cpgetrhoanddrho(x, 2, val, ierr, list);
    if (ierr != 0) return;
    rho = val[0];
    const float g[3] = {val[1], val[2], val[3]};
    gnorm = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    // xx, yy, zz, xy, xz, yz into a full symmetric matrix by columns
    const float h[9] = {val[4], val[7], val[8], val[7], val[5], val[9], val[8], val[9], val[6]};
    float hi[9], det = 0.f;
    matinv(h, hi, det, 3);
    if (det == 0.f) {
      // No Newton step exists: the search ends unconverged.
      ierr = 1;
      return;
    }
    float s[3];
    for (int i = 0; i < 3; ++i) s[i] = hi[i] * g[0] + hi[i + 3] * g[1] + hi[i + 6] * g[2];
    const float slen = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    // Caps the Cartesian length and keeps the direction: a step of 0.5 with a limit of 0.2 is
    // scaled by 0.4.
    const float c = slen <= topolc.MaxStepCP ? 1.f : topolc.MaxStepCP / slen;
    for (int i = 0; i < 3; ++i)
      x[i] -= damp * c * (oi[i] * s[0] + oi[i + 3] * s[1] + oi[i + 6] * s[2]);
    // The limit is relative to the density, so a point with zero or negative rho cannot converge.
    if (gnorm < topolc.CritCP * rho) {
      lapl = val[4] + val[5] + val[6];
      float packed[6] = {val[4], val[7], val[5], val[8], val[9], val[6]};
      float z[9];
      ql(packed, z, eig, 3);
      rank = 0;
      sig = 0;
      for (int i = 0; i < 3; ++i) {
        if (eig[i] == 0.f) continue;
        // Eigenvalues -6, -4 and 10 give rank 3 and signature -1.
        ++rank;
        sig += eig[i] > 0.f ? 1 : -1;
      }
      return;
    }
    // Gradient norms 0.8, 0.3, 0.7 show a swing: 0.7 is nearer to 0.8 than to 0.3, so later steps
    // are halved.
    if (it >= 3 && std::fabs(gnorm - gprev2) < std::fabs(gnorm - gprev1)) damp *= 0.5f;
    gprev2 = gprev1;
    gprev1 = gnorm;
  }
  ierr = 1;
}

}  // namespace vorn
