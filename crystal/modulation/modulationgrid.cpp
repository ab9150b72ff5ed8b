/*
 * Maps a point number to internal coordinates and gives the wave phases there, in double
 * precision; reducetocentral is independent of the grid and folds a distance along x4.
 */
#include "crystal/modulation/modulationgrid.h"

#include <cmath>

#include "crystal/model/waves.h"
#include "platform/blocks/konst.h"

namespace vorn {

int gridpoints(const int* nt, int ndimi) {
  int n = 1;
  for (int i = 0; i < ndimi; ++i) n *= nt[i];
  return n;
}

void gridpointx4(int p, const float* x40, const float* t0, const int* nt, const float* dt,
                 const float* m, int ndimi, double* x4) {
  double tau[3] = {};
  int rest = p - 1;
  for (int i = 0; i < ndimi; ++i) {
    // Mixed-radix digits of p - 1: with nt = (4, 3), p = 6 gives rest 5, so ind is 2 in both
    // dimensions.
    const int ind = rest % nt[i] + 1;
    rest /= nt[i];
    tau[i] = (ind - 1) * static_cast<double>(dt[i]);
  }
  for (int i = 0; i < ndimi; ++i) {
    double s = static_cast<double>(x40[i]) + t0[i];
    for (int j = 0; j < ndimi; ++j) s += m[j * ndimi + i] * tau[j];
    x4[i] = s;
  }
}

double reducetocentral(double d) {
  double whole = std::trunc(d);
  // The extra step makes d positive: -0.3 becomes 0.7 and then -0.3, while -1 becomes 1 and then
  // 0.
  if (d < 0.) whole -= 1.;
  d -= whole;
  if (d > 0.5) d -= 1.;
  return d;
}

double waveargument(int k, const double* x4, int ndimi) {
  double s = 0.;
  for (int i = 1; i <= ndimi; ++i) s += waves.KWave(i, k, metrics.KPhase) * x4[i - 1];
  return kTwoPi * s;
}

}  // namespace vorn
