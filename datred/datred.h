// The Datred component: its menu of data-reduction tools; and the shared block `sgtest`, the
// state of the space-group test, with its reflection set.
#pragma once
#include <string>
#include <vector>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxRefSg = 550000;

struct Sgtest {
  Arr1<float, 6> SgCell;     // a, b, c, alpha, beta, gamma of the current test setting
  Arr1<float, 36> SgTrMat;   // NDim x NDim by columns, from the setting of the test set
  Arr2<float, 3, 3> SgQu;    // modulation vectors, column k = vector k
  Arr1<float, 3> SgQuRat;    // with one vector its rational part
  bool SgReduceCell = true;
  int SgCrSystem = 0;        // 1..11, see the Laue step
  int SgLaue = 0;            // 1..13
  int SgCentring = 0;
  float SgTolLength = 0.02f;  // A
  float SgTolAngle = 0.2f;    // degrees
  std::string SgQSymbol = std::string(15, ' ');
  int SgPointGroup = 0;
  int SgNumber = 0;
  int SgCrSystemCode = 0;
  float SgIsigCentring = 10.f;
  float SgIsigExtinct = 20.f;
  std::string SgSymbol = std::string(60, ' ');
};
extern Sgtest sgtest;
// Back to the start-up values, tolerances included.
void resetsgtest();

// The test reflection set: m94info.NRefSg reflections, indices in the start setting of the test.
struct SgRefl {
  Arr2<int, 6, MaxRefSg> IhSg;
  Arr1<float, MaxRefSg> RiSg, RsSg;
};
extern SgRefl sgrefl;

// The Datred menu for the current structure; at its end the offer to make .m91 or to complete
// .m50 when the reflections changed.
void datred();
// The items of the menu that may be chosen (12 flags, item 1 first).
std::vector<int> datredenabled();

}  // namespace vorn
