// The Gauss-Legendre grid over the crystal polyhedron of the faces, in fractional
// coordinates of the current cell (one A standing for 1 cm of the crystal).
#pragma once

namespace vorn {

// FaceConst of plochy, the points and weights of gauss (GridPt, NGridPt, GridVolume) and the
// face distances of every point (FaceDist), from the faces, NGrid and the current metric.
// False when a grid size lies outside 1 to 128 or the grid exceeds MaxGridPt points.
bool grit();
// The grid sizes of NGrid: 1 to 128 along each axis and 10000 points at most; else the error
// is shown and false.
bool checkgrid();
// The point x lies on the inner side of every face (within 1e-6); hlen(i) = |h*| of face i.
bool inside(const double* x, const double* hlen);

}  // namespace vorn
