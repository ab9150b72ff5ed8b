// The search for the best triplet of the selected peaks.
#pragma once

namespace vorn {

// Over the selected peaks (PeakState != 0) in the order i < j < k, with the held cosines and
// lengths: G = 1 - cik^2 - cjk^2 - cij^2 + 2 cij cik cjk, W = G |xi| |xj| |xk| >= 1/volmax,
// V = 1/W; mode 1 needs G >= angvolmin and scores V, mode 2 needs V >= volmin and scores G.
// A strictly greater score wins. False (t untouched) when no triple qualifies.
bool drkumaoptimaltriplet(int mode, float volmin, float volmax, float angvolmin, int* t);

}  // namespace vorn
