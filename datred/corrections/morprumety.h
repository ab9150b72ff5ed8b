// The picture of the crystal: the view matrix and its changes, the turning of vertices, normals
// and axes, hidden edges, the fit into the drawing area, the drawing, and the face under the
// mouse pointer.
#pragma once
#include <string_view>

namespace vorn {

// ViewMatrix := M ViewMatrix, M the right-handed turn by angle (degrees) about the unit axis.
void mordelejrotmat(float angle, const float* axis);
// The vertices, face normals and crystal axes turned by ViewMatrix.
void morrotujkrystal();
// ViewMatrix so that v (crystal frame) points towards the viewer; then morrotujkrystal.
void mornatochkl(const float* v);
// Hidden edges, the fit (ViewScale lowered while the picture would pass the half-width), the
// projection and the drawing of edges and, with the axes box ticked, of the crystal axes.
void morprumety();
// One vector of the screen frame, dashed from the centre, with a one-character label.
void morshowvect(const float* v, std::string_view label, int colour);
// The front face under the pointer into FaceUnderCursor; its indices into the output-only
// edit window display (dialog-local) when it changed.
void morshowfaceind(int display);
// The front face (turned normal z >= 0.0001) that contains the screen point, 0 for none.
int morfaceat(float x, float y);

}  // namespace vorn
