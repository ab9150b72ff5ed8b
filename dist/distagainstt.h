// The distance component along t for modulated structures: the central atom and the accepted
// neighbour image on the t grid of the central atom's part, the distance at every point with
// its s.u. and occupancies, and the summary over t.
#pragma once
#include <string>
#include <vector>

#include "dist/distimagewaves.h"

namespace vorn {

struct DistImage;
struct DistRecord;

// The central atom and the first atom of an angle along t.
struct DistTArrays {
  DistImageWaves Central, First;
  std::vector<float> Diff;                  // 3 x n: first atom - central atom at t (fractional)
  std::vector<float> Dist, SDist;           // n (A): distance and its s.u. at t
  std::vector<float> SigCentral, SigFirst;  // 3 x n: coordinate s.u.s with the displacement s.u.s
};
extern DistTArrays disttarrays;

// Average, minimum and maximum of a value along t, each with the s.u. that belongs to it;
// a larger value replaces the maximum, a smaller one the minimum (with its point k).
struct DistTSummary {
  float Max = -9999.f, SMax = 0.f, Min = 9999.f, SMin = 0.f, Sum = 0.f, SSum = 0.f;
  int Count = 0, KMin = 0;
  void add(float v, float s, int k) {
    if (v > Max) Max = v, SMax = s;
    if (v < Min) Min = v, SMin = s, KMin = k;
    Sum += v;
    SSum += s;
    ++Count;
  }
  float average() const { return Count > 0 ? Sum / static_cast<float>(Count) : 0.f; }
  float averagesu() const { return Count > 0 ? SSum / static_cast<float>(Count) : 0.f; }
};

// True when the distance routines follow the images along t: a modulated or composite model
// of more than three dimensions with a t grid.
bool distmodulated();

// The internal shift q.T - s4 of an image (T its whole translation, s4 the internal part of
// the operator's and the centring's translation) in part isw.
void distimageshift(const DistImage& im, int isw, float* tz);

// Neighbour j's image im on the grid (for another part in its own t, the coupled dimension
// scaled by 1/A).
void distimagewavesof(int j, const DistImage& im, DistImageWaves& w);
// The image at point k with its waves w: D = image - central atom at t, D0 the same without
// displacements, su the image's coordinate s.u.s with the displacement s.u.s (all in the
// central part's real space).
void distimageatt(const DistImage& im, int k, const DistImageWaves& w, float* D, float* D0, float* su);

// The grid heading lines of the Dist listing.
void distagainsttheading();
// The central atom i on the grid of its part (kliced.TGrid*).
void distcentralagainstt(int i);
// Neighbour j's image im along t; r the image's "#2" record. keep is cleared when the image has
// no point with both atoms present or its minimum exceeds the central type's limit.
void distpairagainstt(int i, int j, const DistImage& im, const DistRecord& r, bool& keep);

}  // namespace vorn
