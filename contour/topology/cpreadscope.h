// The box of the critical-point search in cell fractions, from the scope of the "fourier"
// command block as its dialog shows it.
#pragma once

namespace vorn {

// xmin, xmax, dx (3 each, fractional); ierr 1 when the scope is not defined or the dialog was
// left with Esc, else 0.
void cpreadscope(float* xmin, float* xmax, float* dx, int& ierr);

}  // namespace vorn
