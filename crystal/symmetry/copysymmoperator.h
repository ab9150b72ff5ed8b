// Copies of operators and their change of basis.
#pragma once

namespace vorn {

// Operator From of composite part Part goes to slot To of the same part of the current phase,
// with its 3 x 3 block and its text remade; NSymm is not changed.
void copysymmoperator(int From, int To, int Part);
// Rot := A Rot C, Trans := normcentr(A Trans); all N x N and N.
void trsymmop(const float* A, float* Rot, const float* C, float* Trans, int N);

}  // namespace vorn
