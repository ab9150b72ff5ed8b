// The polyhedron of morf built from the face planes: vertices, edges, the edges of every face,
// the closedness check and the repair of faces that do not touch the polyhedron.
#pragma once
#include <string>

namespace vorn {

// From FacePlane of the faces of plochy (morfillplanes first). ich 0 when the polyhedron is
// complete and closed, else 1; iesc 1 when the caller should give up, 0 when faces were
// repaired in the dialog and the planes are to be filled again for another call.
void morfillarray(int& ich, int& iesc);
// The distance proposed for face f that does not touch the polyhedron.
float getmaxd(int f);
// Euler's relation F + V = E + 2; on failure "wrong crystal shape", ich and iesc 1.
void moruzavreny(int& ich, int& iesc);
// h k l of face f of plochy in their shortest form, one blank apart ("1 -1 0").
std::string morfaceindices(int f);

}  // namespace vorn
