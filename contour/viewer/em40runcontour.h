// The hydrogen-placement map: a section of the difference map through the ring of hydrogen
// positions of keep command 1, on which the group is turned by buttons, by dragging or to the
// torsion of greatest density.
#pragma once

namespace vorn {

// angle: the torsion taken (KeepAngle(1) on entry, replaced by %Apply); ich 0 after %Apply,
// 1 after %Escape, Esc or a map that could not be shown. KeepAngle(1) and the hydrogens
// keep the last angle tried.
void em40runcontour(float& angle, int& ich);
// The density of the displayed section summed over the hydrogens of keep command 1,
// interpolated bilinearly at their in-plane section coordinates.
float em40hdensity();
// An angle brought into (-180, 180].
float em40normangle(float a);
// The hydrogens of keep command 1 placed at its present torsion.
void em40placegroup();

}  // namespace vorn
