// Search for a supercell of 2 to 6 times the volume whose reduced cell has a higher symmetry.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace vorn {

struct SupercellCandidate {
  float cell[6];  // reduced supercell
  float tr[36];   // NDim x NDim, from the start cell
  int key;        // -10 (system + 1) + multiplicity
};

// The lower triangular matrices (3 x 3 by columns) of the sublattices of index n, 2 to 6.
std::vector<std::array<float, 9>> drsupercellmatrices(int n);
// At most ten candidates with the smallest keys, in ascending key order (ties in the order found).
std::vector<SupercellCandidate> drsupercellcandidates(const float* cell);
// The row of the dialog "Select supercell" for a candidate; v0 the volume of the start cell.
std::string drsupercellrow(const SupercellCandidate& c, float v0);
// cell (a, b, c, alpha, beta, gamma) and tr (NDim x NDim) replaced by the supercell the user
// picks; unchanged without a candidate, for "continue with the basic cell" and for Esc.
void drsgtestsupercell(float* cell, float* tr);

}  // namespace vorn
