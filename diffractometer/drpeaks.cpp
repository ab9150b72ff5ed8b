/*
 * Holds the peak list shared by the table readers and the indexing tool. drpeakadd stores only
 * what was read, so drpeakderived has to run after the vectors change, before lengths, angles or
 * cosines are used.
 */
#include "diffractometer/drpeaks.h"

#include <cmath>

#include "platform/blocks/konst.h"

namespace vorn {

Drpeaks drpeaks;

bool drpeakadd(const float* x4, int intensity, const float* hkl) {
  Drpeaks& p = drpeaks;
  if (p.NPeak >= MaxPeaks) return false;
  const int i = ++p.NPeak;
  for (int k = 1; k <= 4; k++) p.PeakX(k, i) = x4[k - 1];
  for (int k = 1; k <= 3; k++) p.PeakHkl(k, i) = hkl ? hkl[k - 1] : 0.f;
  p.PeakInt(i) = intensity;
  p.PeakState(i) = 1;
  p.PeakIndexed(i) = 0;
  p.PeakFlag(i) = 0;
  return true;
}

void drpeakderived() {
  Drpeaks& p = drpeaks;
  for (int i = 1; i <= p.NPeak; i++) {
    const double x = p.PeakX(1, i), y = p.PeakX(2, i), z = p.PeakX(3, i);
    const double len = std::sqrt(x * x + y * y + z * z);
    p.PeakLen(i) = static_cast<float>(len);
    // sin(theta) = lambda.|x|/2, so a length of 1.0 gives 0.355 and theta about 20.8 degrees;
    // values above 1 are cut to give 90.
    const double s = KumaLambda * len / 2.;
    const double th = std::asin(s > 1. ? 1. : s) * kToDeg;
    p.PeakAngles(1, i) = static_cast<float>(th);
    p.PeakAngles(2, i) = static_cast<float>(2. * th);
    p.PeakAngles(3, i) = static_cast<float>(std::atan2(-z, std::sqrt(x * x + y * y)) * kToDeg);
    // Azimuth runs from 0 to 360 and is set to 90 along z, where it is undefined. For x = 1, y = 0
    // the -90 becomes 270.
    double az = x == 0. && y == 0. ? 90. : std::atan2(-x, y) * kToDeg;
    if (az < 0.) az += 360.;
    p.PeakAngles(4, i) = static_cast<float>(az);
  }
  if (p.PeakCos.empty()) p.PeakCos.assign(static_cast<size_t>(MaxPeaks) * MaxPeaks, 0.f);
  for (int i = 1; i <= p.NPeak; i++) {
    p.cosine(i, i) = 0.f;
    for (int j = 1; j < i; j++) {
      double d = 0.;
      for (int k = 1; k <= 3; k++) d += double(p.PeakX(k, i)) * p.PeakX(k, j);
      const double c = d / (double(p.PeakLen(i)) * p.PeakLen(j));
      p.cosine(i, j) = p.cosine(j, i) = static_cast<float>(c);
    }
  }
}

}  // namespace vorn
