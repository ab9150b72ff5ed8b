// The numerical test of the analytic derivatives of one observation ("dertest").
#pragma once
#include <string>
#include <vector>

namespace vorn {

// What the test holds from its first call until the user quits.
struct TestDer {
  int Dialog = 0;  // 0 while no test is open
  float RefValue = 0.f;
  std::vector<float> SavedDer;
  int LastPar = 0;
  std::string AtName, ParName;  // as kdoco names LastPar
  float Value0 = 0.f;
  int Key0 = 0;
  float Difference = 1.0e-4f;
  int EdwPar = 0, EdwDiff = 0, ButCalc = 0, ButQuit = 0;
  std::string AnalyticText, NumericText;  // lines 5 and 6 of the dialog
  std::string Message;                    // the last error shown
  float TwoTheta = 0.f;                   // of the tested profile point, set by the powder pass
};
extern TestDer testderstate;
void resettestder();

// The global index of a parameter typed as "name" (outside the atoms), "name[atom]",
// "name[Mol#p]" or "name[phase]"; 0 after the error was shown (and kept in Message).
int testderparameter(const std::string& typed);

// ih the indices of the observation, value its Fc (I(calc) for powder); mode 0 at the first
// call, 1 after the shifted model was computed; -1 on return when the user quit (also when
// the dialog was closed or no event can come), otherwise 1: the pass computes the same
// observation again with the shifted parameter and calls again.
void testder(const int* ih, float spare, float value, int& mode);

}  // namespace vorn
