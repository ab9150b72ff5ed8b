// The filtering pass of the refinement file: .m95 (unit 95) into the work file .l90
// (unit 90), corrected, scaled, transformed into the structure's setting and cleared of
// reflections that are not integral or that are systematically absent.
#pragma once
#include <vector>

#include "datred/reflfile/em9nejdoupotvory.h"
#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxTwinNumber = 500;  // twin-domain numbers of the files: -500 .. 500

struct Em9pass {
  // Set by the maker before the first start and kept over restarts.
  float Factor = 1.f;       // common intensity factor
  bool Downscaled = false;  // restarted because an intensity was too large
  // Gathered by one complete reading.
  int Progress = 0;
  Arr1<int, 3> SatMax;      // largest satellite order of each modulation vector
  float ThMin = 9999.f, ThMax = -9999.f;  // degrees
  float RIMax = 0.f;
  int NAllRead = 0, NObsRead = 0;  // processed records, and those observed
  int NObsWritten = 0;
  double SumSigAll = 0., SumIAll = 0., SumSigObs = 0., SumIObs = 0.;  // written reflections
  std::vector<float> SinThLObs, RIObs;  // of each written observed reflection
  Arr1<int, 2 * MaxTwinNumber + 1> SetMaxTwinSlots;  // largest data set of each twin number
  int TwinMin = 1, TwinMax = 0, SetMax = 0;
  bool Hklf5 = false;  // the first imported file is of the HKLF 5 kind
  RejectedList NotIntegral, Absent;

  int& SetMaxTwin(int itw) { return SetMaxTwinSlots(itw + MaxTwinNumber + 1); }
};
extern Em9pass em9pass;
void resetem9pass();

// Runs the pass with .m95 open on unit 95 and .l90 on unit 90; the counts and limits stay in
// em9pass, em9basic (IndMin, IndMax) and m94info (NRef90). ich 1 when the making ends
// (a reported error, a confirmed cancel, or a stop asked for).
void em9filterpass(int& ich);

}  // namespace vorn
