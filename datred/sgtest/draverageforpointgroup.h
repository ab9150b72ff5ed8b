// The operators of a candidate Laue class in a candidate cell, extended to superspace, put into
// the current phase, and the test reflection set averaged under them.
#pragma once
#include <string>

namespace vorn {

// row: the candidate cell's name in its first 22 characters; symbol: the Laue class; q: the
// NDim - 3 modulation vectors in the candidate cell (column k = vector k); m, minv: the
// orthogonalisation matrix of the candidate cell and its inverse. qirr, qrat: the irrational
// and, with one vector, the rational parts for this candidate. ierr 1 when the class cannot
// carry the modulation (the row then reads "inconsistent with modulation vector").
void draverageforpointgroup(const std::string& row, const std::string& symbol, const float* q, const float* m,
                            const float* minv, float* qirr, float* qrat, int& ierr);

}  // namespace vorn
