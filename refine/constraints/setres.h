// The "restric" commands on the model (setres) and on the derivatives of one observation
// (dsetres).
#pragma once

namespace vorn {

// mode 1: the names resolved into members, the occupancy sums, the listing, then the
// application; mode 0: the application only. ErrFlag set when a warning is answered Break.
void setres(int mode);
// The derivative vector derivs.DA carried from the dependent members onto their references,
// the last command first.
void dsetres();

}  // namespace vorn
