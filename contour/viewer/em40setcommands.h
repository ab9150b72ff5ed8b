// The command blocks of the hydrogen-placement map: a refinement that only computes structure
// factors and calls a difference Fourier map, and the section of the contour program through
// the ring of hydrogen positions of keep command 1.
#pragma once

namespace vorn {

// "cycles" 0, "callfour" 1, "selsat" 0 and no keep commands, written without questions.
void em40setcommandsrefine();
// The Fourier defaults with a weighted difference map, step 0.1 A, sin(th)/lambda to 0.5, no
// peak search; internal coordinates at 0 only.
void em40setcommandsfourier();
// The contour preparation, the drawing commands of the group and the section: its centre
// the hydrogens' centroid, its points on the cone of hydrogen directions at 0 and 90 deg.
// ErrFlag set after a reported failure.
void em40setcommandscontour();

}  // namespace vorn
