// Shared block `morf`: the convex polyhedron bounded by the crystal faces (vertices, edges and
// the edges of every face) and the view state of the crystal-shape viewer.
#pragma once
#include "files/reflfiles/plochy.h"
#include "platform/memory/array1.h"

namespace vorn {

constexpr int MorfMaxFaces = 100;
// Room for what 64 faces can bound: 2F - 4 vertices, and F - 1 edges on one face.
constexpr int MorfMaxVertex = 124;
constexpr int MorfMaxFaceEdges = 63;

struct Morf {
  Arr2<float, 4, MorfMaxFaces> FacePlane;     // unit outward normal n and d: n.x <= d inside
  Arr2<float, 4, MorfMaxFaces> FacePlaneRot;  // the normals turned by ViewMatrix
  Arr2<float, 3, MorfMaxVertex> VertexXyz;
  Arr2<float, 3, MorfMaxVertex> VertexXyzRot;
  // For i < j: 0 no edge, 1 edge, 2 edge of the highlighted face, 3 and 4 the same hidden.
  Arr2<int, MorfMaxVertex, MorfMaxVertex> EdgeState;
  Arr2<int, MorfMaxVertex, MorfMaxFaces> VertexOnFace;
  int NVertex = 0;
  int NEdge = 0;
  Arr1<float, MorfMaxVertex> VertexScreenX, VertexScreenY;
  int HighlightedFace = 0;
  // Edge k of face f joins FaceEdgeFrom(f, k) < FaceEdgeTo(f, k); the list ends with 0.
  Arr2<int, MorfMaxFaces, MorfMaxFaceEdges + 1> FaceEdgeFrom, FaceEdgeTo;
  Arr2<float, 3, 3> CrystalAxisXyz;     // column i: the unit vector along axis i
  Arr2<float, 3, 3> CrystalAxisXyzRot;
  Arr2<float, 3, 3> ViewMatrix;         // crystal frame -> screen frame
  Arr1<float, 3> RotationAxis;
  float ViewScale = 1.f;
  int FaceUnderCursor = 0;
  int ShowAxesCheck = 0;  // item number of the "Sho%w axes" box
};
extern Morf morf;
void resetmorf();

// mode 0: v a direction [u v w] of the direct lattice; otherwise a reciprocal vector (h k l).
// v becomes its unit vector in the Cartesian crystal frame of the current phase (zero stays
// zero).
void mortransvec(int mode, float* v);
// FacePlane(f) = (mortransvec(1, h k l), d) for every face of plochy.
void morfillplanes();
// True when the n faces hold the faces of plochy: the same count, each d within 0.0001 and
// each index closer than indextol.
bool morsamefaces(int n, const Arr2<float, 4, MaxFaces>& faces, float indextol);

}  // namespace vorn
