// Shared blocks of the maker of the refinement reflection file: `em9basic`, its basic values,
// and `em9ave`, the statistics of the averaging and of the common scales.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

// Data-set numbers that the maker keeps statistics for (the i2 field of a record).
constexpr int MaxDataSets = 99;
// Classes of the averaging statistics: 1 all reflections, c >= 2 satellite index c - 2.
constexpr int AveClasses = 11;

struct Em9basic {
  float ObsLevel = 3.f;  // I > ObsLevel sig(I): observed
  Arr1<int, 6> IndMin, IndMax;
  float ThFull = 0.f;    // degrees
  float CovFull = 0.f;   // per cent; 111 = below 95 % everywhere
  int TwinKind = 0;      // 0 none, 1 integral, 2 rational, 3 irrational twin matrices
  std::string IndHeadFormat = "(6(3x,a1))";
  std::string IndFormat = "(6i4)";
};
extern Em9basic em9basic;
void resetem9basic();

struct Em9ave {
  Arr1<float, AveClasses> RintNumAll, RintDenAll, RintNumObs, RintDenObs;
  Arr1<float, AveClasses> SumIAll, SumSigAll, SumIObs, SumSigObs;
  Arr1<int, AveClasses> NAvAll, NAvObs, NFromAll, NFromObs;
  int RintFlag = 0;
  int NAveClass = 0;
  int NCulled = -1;  // -1: culling off
  Arr1<int, MaxDataSets> SetNAll, SetNCommon;
  Arr1<float, MaxDataSets> SetScale, SetScaleSU;
  std::string AveTableHeader;
};
extern Em9ave em9ave;
void resetem9ave();

// Observed as the files print I and sig(I), to one decimal.
bool em9observed(float ri, float rs);

}  // namespace vorn
