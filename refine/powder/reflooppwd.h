// The powder profile pass: the reflections of the powder reflection file held in a ring of
// slots while the profile passes them, the calculated profile point by point with its
// derivatives, the profile R factors, and in the closing pass the result files.
#pragma once

namespace vorn {

// One least-squares pass over the powder profile (arguments as refloop): result 1 the pass
// ended by error, break or failed preparation, 2 the derivative print ended the run.
void reflooppwd(int& stopflag, int& listunit, int& result);

// The extracted intensity of one reflection the profile has passed, into the reflection list
// (listunit > 0), and in the closing pass into .m90 and .m80. svf2 comes back as sigma1.
// Leaves Fo, Fc and Fo - Fc in refl.
void pwdwritereflst(int& listunit, const int* ih, double& sve, float& fsq, double& sve2, float& npts,
                    double& sv, double& svf2, float& ac, float& bc, float& a0q, float& b0q, float& mp1,
                    float& mp2, float& mp3, float& mp4, float& mp5, float& mp6, int& nlisted, int& phase,
                    float& sinthl, float& extfactor);

}  // namespace vorn
