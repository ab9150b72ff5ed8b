// Tools -> Special tools -> Make simulated structure: a copy of the structure with simulated
// single-crystal reflections, calculated by a refinement run without cycles and spoiled by
// normally distributed noise.
#pragma once

namespace vorn {

// The eight limits at each eighth of the sorted values v (n of them): the middle between the
// two values around the k-th eighth, the last the largest value plus margin. With fewer than
// eight values the indices stay inside the list; none leaves the limits as they are.
void eighthlimits(float* v, int n, float margin, float* limits);
void crlmakesimstr();

}  // namespace vorn
