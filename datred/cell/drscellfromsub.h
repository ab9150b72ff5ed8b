// Standard uncertainties of the cell and its volume from those of the orientation matrix.
#pragma once

namespace vorn {

// ub, sub 3 x 3 by columns; scell: s.u. of a, b, c (A) and alpha, beta, gamma (deg); vol and
// svol in A^3; gstar = UB^T UB and sgstar the s.u. of its elements. Errors are independent.
void drscellfromsub(const float* ub, const float* sub, float* scell, float& vol, float& svol, float* gstar,
                    float* sgstar);

}  // namespace vorn
