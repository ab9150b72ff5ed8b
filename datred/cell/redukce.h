// Reduction of a cell to its Niggli-reduced form.
#pragma once

namespace vorn {

// cell a, b, c, alpha, beta, gamma (in/out); trans NDim x NDim by columns, multiplied on the
// right by the reducing transformation widened to NDim.
void redukce(float* cell, float* trans);
// The same, and the NDimI modulation vectors (columns of qvec) and, with one vector, qone
// become q.T.
void redukceq(float* cell, float* qvec, float* qone, float* trans);

}  // namespace vorn
