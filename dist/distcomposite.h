// The relation of two composite parts for the distance routines: the matrix M that carries
// superspace coordinates of the neighbour's part into the central atom's part, the internal
// dimension that couples them, and the images of a neighbour along the coupling.
#pragma once

namespace vorn {

struct DistCompRelation {
  int C = 1;    // the coupled internal dimension
  float M[36] = {}, MInv[36] = {};  // NDim x NDim by columns
  float V[3] = {};                  // real rows of M's internal column C
  int L[3] = {0, 0, 0};             // the lattice direction of the coupling in the neighbour's part
  int F1[3] = {0, 0, 0}, F2[3] = {0, 0, 0};  // the lattice axes completing it
  float A = 1.f;                    // M(3 + C, 3 + C) - q_C . V
  float TFirst = 0.f, TLast = 0.f;  // the t window of dimension C
};
extern DistCompRelation distcomprelation;

// Prepares the relation of the central part p and the neighbour part q (again only for a new
// pair: its key 10 p + q is disuhl.CompPairKey). False, with the Error and ErrFlag, when M couples the real space of the parts to no or
// to more than one internal coordinate.
bool distcompprepare(int p, int q);

// The neighbour's position in the central part's real space: spatial part of
// M (x, q.x + t/A e_C), x in the neighbour's part at the central atom's t (dimension C).
void distcompposition(const float* x, float t, float* X);
// The spatial part of M (u, q.u) for a displacement u of the neighbour's part.
void distcompdisplacement(const float* u, float* U);

}  // namespace vorn
