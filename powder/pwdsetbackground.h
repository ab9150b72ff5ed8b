// Background of the powder profile: the function background of bckgtype/bckgnum/bckg plus,
// when switched on, the manual background interpolated between the points of the profile file.
#pragma once

namespace vorn {

// Maps the measured range onto the variable of the basis from the first and the last point
// with a positive count: -1..1 for Legendre and Chebyshev, 0..pi for the orthogonal cosines;
// the GSAS cosines take 2theta in radians. No positive point or a zero range gives x = 0.
void pwdsetbackground();
// Background bkg at 2theta th (degrees); f[0..BckgNum-1] gets the basis values, which are the
// derivatives of bkg with respect to the coefficients. Other types give no function part and
// leave f alone; the manual background adds to bkg only.
void pwdgetbackground(float th, float& bkg, float* f);
// The manual background at th: straight segments between the points, the end segments
// extended; 0 with fewer than two points.
float pwdmanualbackground(float th);
// pwdsetbackground, then YbPwd(i) = background at DegPwd(i) for every point.
void pwdgetallbackground();

}  // namespace vorn
