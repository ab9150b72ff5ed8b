// Shared block `zakladd`: the basic data of the data collection.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

struct Zakladd {
  float AttFactor = 1.f;
  float SinAlpha = 0.f, SinAlpha2 = 0.f, CosAlpha = 0.f, CosAlpha2 = 0.f;
  int NSkipAfter = 0;
  int Cad4Blank = 0;  // CAD4 records shifted one column left: a blank goes in front
  float TimeLast = 0.f, TimeShift = 0.f, TimeZero = -1.f;
  int RefNumber = 0;
  float TrMin = 0.f, TrMax = 0.f;
  float ScanA = 0.f, ScanB = 0.f, ScanC = 0.f;
  float ThetaOmegaRatio = 0.f;  // 2theta/omega scan ratio of CAD4 files
  int PsiExists = 0;
  int mmax = 0;
  Arr1<float, 3> diffsat;
  Arr1<float, 3> BeamIn, BeamOut;
  int NRefOut = 0;
  Arr2<int, 6, 10> StdInd;
  int NStd = 0;
  int UseCounts = 1;
  int HalfProfile = 0;
  int ProfPresent = 0;
  int ProfMode = 0;
  int KappaData = 0;
  int NIndRead = 0;
  Arr1<int, 36> IndTrans;
  Arr1<float, 4> AngSense;
  int DirCosOn = 0;
  int PsiGeometry = 0;
  int SkipMain = 0;
  // One cell (a, b, c, alpha, beta, gamma) and one set of three vectors per composite part.
  Arr1<float, 6> cell1, cell2, cell3;
  Arr2<float, 3, 3> qvec1, qvec2, qvec3;
  float RintObs = 0.f, RintAll = 0.f;
  std::string DataFile = std::string(256, ' ');
  std::string RecFormat = std::string(80, ' ');
  std::string ProfFormat = std::string(11, ' ');
};
extern Zakladd zakladd;
void resetzakladd();

}  // namespace vorn
