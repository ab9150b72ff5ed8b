// Absorption of one reflection by the crystal polyhedron: the transmission integrated over the
// grid of grit, the path lengths from the planes of the faces.
#pragma once

namespace vorn {

// Over the grid: s2 = sum w exp(-10 mi t), s1 = sum w exp(-10 mi t) t, t the path of the
// incident beam up to the point and of the diffracted beam from it (cm). beamin, beamout:
// the two directions as fractional components of unit vectors; mi in 1/mm. Reads only the
// faces and gauss, so that records may be integrated side by side.
void length2sums(const float* beamin, const float* beamout, float mi, double& s1, double& s2);
// The record of m95refl: CorrAbs95 = A* and TBar95 = the mean path (cm) for BeamIn and BeamOut
// of zakladd and mi of m94info.
void length2();
// ExpTab1 and ExpTab2 of gauss.
void fillexptables();

}  // namespace vorn
