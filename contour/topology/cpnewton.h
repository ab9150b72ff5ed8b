// Critical point of the model density by damped Newton steps, classified by the Hessian.
#pragma once
#include "contour/contour.h"

namespace vorn {

// x (fractional) in: the start; out: the point after the last step. rho and gnorm at the last
// evaluated point; lapl, eig (ascending), rank and sig only on convergence. ierr 0 converged,
// 1 not converged within MaxIterCP iterations or a singular Hessian.
void cpnewton(float* x, float& rho, float& lapl, float& gnorm, float* eig, int& rank, int& sig,
              int& ierr, Pdf& list = pdf);

}  // namespace vorn
