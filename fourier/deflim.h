// The independent part of the cell and the default axis order of every composite part, from
// the diagonal operators of the space group.
#pragma once
#include <array>
#include <vector>

namespace vorn {

// The diagonal operators of deflim: signs (+1/-1, the diagonal of the rotation) and
// translations in [0, 1).
using DiagSigns = std::vector<std::array<int, 3>>;
using DiagTrans = std::vector<std::array<float, 3>>;

// Fills IndFirst, IndLast and IndOrient of `mezefou` for parts 1..NComp.
void deflim();
// Adds the products of the n operators with the inversion through the origin; n in/out.
void nascs(DiagSigns& signs, DiagTrans& trans, int& n);
// Adds the products of the first n operators with the centring vectors of part; m the count.
void nascen(DiagSigns& signs, DiagTrans& trans, int part, int n, int& m);
// The box and orientation of part from the list of n operators.
void setlim(const DiagSigns& signs, const DiagTrans& trans, int n, int part);

}  // namespace vorn
