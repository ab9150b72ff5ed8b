// Shared block `prfr`: the scan profile of the loaded reflection, the profile options and
// the store of edited profiles.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxPrf = 100;    // points of a scan profile
constexpr int MaxPrfEd = 1000; // profiles in the edited-profile store

struct Prfr {
  float PrfScale = 1.f;
  Arr1<float, 2> PrfLimA, PrfLimB;
  // Rows 0 (scan position), 1 (measured), 2 (edited), 3 (pixel x), 4, 5 (pixel y of 1, 2);
  // row r is column r + 1, reached through prf().
  Arr2<float, MaxPrf, 6> Prf;
  float PrfSinThL = 0.f;
  float PrfTheta = 0.f;
  Arr1<std::string, 2> PrfIText, PrfIShown;
  Arr1<float, 2> PrfInt, PrfSig;
  float PrfBkgRatio = 0.333333f;
  float PrfSigLevel = 6.f;
  float PrfBkgMean = 0.f;
  float PrfMaxDOmega = 0.2f;
  float PrfPeakRatio = 0.5f;
  Arr1<int, MaxPrf> PrfCounts, PrfCountsEd;
  int NPrf = 0;
  int NPrfBkg = 0;
  int NPrfRows = 0;  // count rows in the .m95 record: 0, 1 measured, 2 measured and edited
  Arr1<int, MaxPrfEd> PrfEdRec;
  Arr2Block<int, MaxPrf, MaxPrfEd> PrfEdCounts;
  int NPrfEd = 0;
  bool PrfSuspectOnly = true;
  bool PrfCheckSplit = true;
  bool PrfCheckBroad = true;
  bool PrfCheckShift = true;
  float PrfTextY = 0.f;
  Arr1<float, 2> PrfTextX;
  float PrfMsgX = 0.f;
  Arr1<float, 2> PrfMark;

  // Point i (1..NPrf) of row r (0..5).
  float& prf(int i, int r) { return Prf(i, r + 1); }
  float prf(int i, int r) const { return Prf(i, r + 1); }
};
extern Prfr prfr;
void resetprfr();

}  // namespace vorn
