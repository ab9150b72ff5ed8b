// The modulation of an atom image along the t grid of the distance component: occupancy,
// positional displacement and its s.u. at every point of the grid of one composite part.
#pragma once
#include <vector>

namespace vorn {

struct DistImageWaves {
  int NPoints = 0;
  std::vector<float> Occ;  // NPoints
  std::vector<float> U;    // 3 x NPoints, fractional
  std::vector<float> SU;   // 3 x NPoints
};

// Atom ia under the operator isym (negative: combined with the inversion), tz (NDimI) the
// internal shift q.s - s4 of the image's whole translation s (as atsym gives it): its position
// waves rotated with the operator (negated with the inversion) and their s.u.s carried; the
// parameters of a special positional function (the second vector of the last wave) copied as
// they are. The point t of the grid of part isw (t = x4 - q.x of the image) is the parent's
// x4 = q.x + Gamma^-1 (t + tz), Gamma the internal block of the operator.
void distimagewaves(int ia, int isym, const float* tz, int isw, DistImageWaves& w);
// The same on the grid given by its start, step and number of points per internal dimension.
void distimagewaves(int ia, int isym, const float* tz, int isw, const float* first, const float* step,
                    const int* n, DistImageWaves& w);

}  // namespace vorn
