// Decay and Lorentz-polarisation correction of the structure's .m95.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// One standard reflection: its measurements in file order and the fitted curve.
struct DecayStandard {
  int ih[6] = {};
  std::vector<float> t, ri;
  double sum = 0., imax = 0., imin = 1e8;
  double a = 0., b = 0.;
  int cursor = 1;  // step-like search, 1-based
};

// Least squares of I (model 2: ln I) against t; model 2 keeps a e^(b t), the others a (1 + b t).
// A degenerate fit (all times equal, or a non-positive I under model 2) gives b 0, a the mean.
void decayfit(int model, DecayStandard& s);
// The fitted intensity of the standard at time t; model 3 follows its measurements forward
// from the cursor.
double decayvalue(int model, DecayStandard& s, double t);
// sin 2theta / P for the Bragg angle theta (deg) and cos 2alpha_m, cos^2 2alpha_m.
double lpinverse(double theta, int difcode, double cm, double c2m);
// The text of the fitted function, as I=1234*(1-0.000120*t).
std::string decayfunctiontext(int model, double a, double b);

// The menu, the fits and their plots, and the rewrite of .m95 with new CorrLp95; ErrFlag 1
// when the run ends without correction.
void korstlp();

}  // namespace vorn
