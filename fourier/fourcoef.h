// The Fourier coefficients: reading .m80 (or .m91), the coefficient of the map type,
// weighting and sharpening, the expansion by symmetry into the half of reciprocal space whose
// first non-zero index (in map-axis order) is positive, and the merging of coincident images.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// One independent coefficient: indices in map-axis order, A and B times 2/V.
struct FourCoef {
  int h[6];
  float a, b;
  float ua, ub;  // A and B without the weighting of the reflections
};
// What the second pass wrote to the scratch file, in the same order; the summation sums these.
extern std::vector<FourCoef> fourcoefs;

// The unit and record format of the reflection input, chosen by the preparation.
struct FourInput {
  int unit = 80;          // 80 (.m80) or 91 (.m91)
  std::string format;     // record format of unit 80 (and of the reference file)
  bool powder = false;    // .m91 of powder data
  int refunit = 0;        // the reference .m80 of map type 9, 0 when none is open
};
extern FourInput fourinput;

// The .m80 record format for the second record of the file (an "e" in it: exponent form).
std::string m80format(const std::string& second);

// |f(s)| of atom type t of the current phase, f' and f'' included.
float fourformfactor(int t, float s);
// Sum over the formula types of count |f(s)|; 1 for other radiations or an empty formula.
float formulascattering(float s);
// The sharpening reference S0.
float sharpreference();

// The first and second pass over the input. ErrFlag 1 after a failure or cancel.
void fourcoefpasses(float s0);

}  // namespace vorn
