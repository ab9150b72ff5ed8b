// Set-up of one powder peak: position, widths, mixing, range and asymmetry terms in `pwdr`,
// with the derivative tables of the current ring slot.
#pragma once

namespace vorn {

// h: real three-dimensional indices; m: satellite indices (one per modulation vector);
// theta: Bragg angle of the wavelength component (radians). Derivatives are filed when the
// pass wants them and the component of `pwdr` is not 0.
void setproffun(const float* h, const int* m, float theta);

}  // namespace vorn
