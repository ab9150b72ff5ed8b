// Shared block `gauss`: the integration grid of the absorption correction over the crystal
// faces, and the tables of the exponential.
#pragma once
#include <vector>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxGridPt = 10000;   // points of the whole grid
constexpr int MaxGridAxis = 128;   // points along one axis

struct Gauss {
  Arr1<int, 3> NGrid;  // grid points along the three directions
  // exp(-x) for x = 0, 0.1, ... (0 from 70 on) and exp(-y) for y = 0, 0.0001, ...
  float ExpTab1[3000] = {};
  float ExpTab2[1000] = {};
  int NGridPt = 0;
  double GridVolume = 0.;  // volume of the polyhedron in fractional units
  // The points (x1, x2, x3, weight), axis 1 outermost.
  std::vector<float> GridPt;
  // FaceConst(j) - h_j.p of every face j and point p, face by face; rows padded to a multiple
  // of 16 with zero distances (the padding has weight 0).
  std::vector<float> FaceDist;
  std::vector<float> GridWeight;  // the weights, padded alike
  int NGridPad = 0;  // points per row of FaceDist
};
extern Gauss gauss;
void resetgauss();

}  // namespace vorn
