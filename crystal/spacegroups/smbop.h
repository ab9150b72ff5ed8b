// The symmetry element of one operator as a Hermann-Mauguin symbol names it.
#pragma once
#include <string>

namespace vorn {

// Rot: NDim x NDim by columns (as SymmRot); Trans: NDim components. Sign -1 names the operator
// times the inversion. UseCentr 0 tries only the zero centring vector, otherwise all of part
// Part. Symbol gets two characters ("21", "m ", "-4", "? " ...), SsChar the superspace phase
// letter for NDim = 4 (blank otherwise), Axis the integral axis or plane normal with its first
// non-zero component positive, Order the order of Sign * R, Det its determinant.
void smbop(const float* Rot, const float* Trans, int Part, float Sign, int UseCentr,
           std::string& Symbol, std::string& SsChar, int* Axis, int& Order, float& Det);

}  // namespace vorn
