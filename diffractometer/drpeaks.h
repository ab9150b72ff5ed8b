// The held peak list of the indexing tool and the quantities derived from each peak.
#pragma once
#include <vector>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxPeaks = 2000;
constexpr float KumaLambda = 0.71073f;  // mean Mo K-alpha of the tube table (A)

struct Drpeaks {
  int NPeak = 0;
  Arr2<float, 4, MaxPeaks> PeakX;  // reciprocal vector (1/A) and the table's fourth value
  Arr1<int, MaxPeaks> PeakInt, PeakState, PeakIndexed, PeakFlag;
  Arr2<float, 3, MaxPeaks> PeakHkl;
  Arr1<float, MaxPeaks> PeakLen;
  Arr2<float, 4, MaxPeaks> PeakAngles;  // theta, 2theta, elevation, azimuth (deg)
  std::vector<float> PeakCos;            // MaxPeaks x MaxPeaks by columns, made on demand
  Arr2<float, 3, 3> TableUB;
  int HaveTableUB = 1;
  float SinThLMin = 0.f, SinThLMax = 1.f, LimLow = 0.f, LimHigh = 1e6f;
  float& cosine(int i, int j) { return PeakCos[static_cast<size_t>(j - 1) * MaxPeaks + (i - 1)]; }
};
extern Drpeaks drpeaks;

// Appends a peak with state 1, not indexed; false when the list already holds MaxPeaks.
bool drpeakadd(const float* x4, int intensity, const float* hkl);
// Length, angles and the cosines between all held peaks.
void drpeakderived();

}  // namespace vorn
