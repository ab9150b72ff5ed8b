// Intensity corrections of a powder peak: Lorentz-polarisation, preferred orientation, the
// cosine between a reflection and a crystal direction, and the surface roughness.
#pragma once

namespace vorn {

// The reciprocal of the Lorentz-polarisation factor at the Bragg angle th (radians), for the
// polarisation setting and monochromator of the radiation.
float lpcorrection(float th);
// Preferred-orientation factor P of the reflection ih (NDim integers) in the current phase;
// files (dP/dG1)/P and (dP/dG2)/P in the position table of both components of the current
// slot (a slot 0 becomes 1).
void setpref(const int* ih, float& P);
// h.G*u / sqrt((h.G*h)(u.G*u)) in the current phase, both in the reciprocal basis; 0 when
// either norm is at most 1e-5.
float coshkl(const float* h, const float* u);
// Roughness factor SR at 2theta (radians) and its derivatives with respect to p and q.
void pwdrougness(float th2, float& SR, float* dSR);

}  // namespace vorn
