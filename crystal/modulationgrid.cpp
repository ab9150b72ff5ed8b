/*
 * Single-precision grid routines: positions and reduced distances are float, while waveargument
 * accumulates its phase in double. gridpointx4 splits a point number into steps per dimension,
 * then mixes them through m.
 */
#include "crystal/modulationgrid.h"

#include <cmath>
#include <numbers>

#include "crystal/waves.h"

namespace vorn {

int gridpoints(const int* nt, int ndimi) {
  int n = 1;
  for (int i = 0; i < ndimi; ++i) n *= nt[i];
  return n;
}

void gridpointx4(int p, const float* x40, const float* t0, const int* nt, const float* dt,
                 const float* m, int ndimi, float* x4) {
  float tau[3] = {};
  int rest = p - 1;
  for (int i = 0; i < ndimi; ++i) {
    // With nt = (2, 5), p = 4 gives rest 3, so ind is 2 in both dimensions.
    const int ind = rest % nt[i] + 1;
    rest /= nt[i];
    tau[i] = static_cast<float>(ind - 1) * dt[i];
  }
  for (int i = 0; i < ndimi; ++i) {
    float s = x40[i] + t0[i];
    for (int j = 0; j < ndimi; ++j) s += m[j * ndimi + i] * tau[j];
    x4[i] = s;
  }
}

float reducetocentral(float d) {
  float whole = std::trunc(d);
  if (d < 0.f) whole -= 1.f;
  d -= whole;
  // 1.75 has become 0.75 here and ends at -0.25; -0.5 has become 0.5 and stays.
  if (d > 0.5f) d -= 1.f;
  return d;
}

double waveargument(int k, const float* x4, int ndimi) {
  double s = 0.;
  for (int i = 1; i <= ndimi; ++i) s += waves.KWave(i, k, metrics.KPhase) * static_cast<double>(x4[i - 1]);
  return 2. * std::numbers::pi * s;
}

}  // namespace vorn
