// Signs and shared translations of the generators of a tabulated (3+1)-dimensional group.
#pragma once
#include <string>

namespace vorn {

// eps(1..4) the derived signs, order(1..4) the place of each generator in the symbol;
// epsgiven and tau may change, and gen (with its sign and lattice letter) is cut to the two
// generators that an orthorhombic group needs. p point group 1..32, sg the group number,
// axis the two-fold axis of an mm2 record. Arrays by pointer to element 1.
void em50seteps(int* eps, int* order, int* epsgiven, float* tau, int ngen, int p, int sg,
                int axis, std::string& gen);
// Exchanges entries i and j of eps, epsgiven and tau; order(i) = j, order(j) = i.
void em50chngorder(int* eps, int* epsgiven, float* tau, int* order, int i, int j);

}  // namespace vorn
