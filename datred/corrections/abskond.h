// Absorption data of the data reduction: the correction A* of a cylinder and of a sphere, and
// the tabulated cross sections of the formula's atom types.
#pragma once

namespace vorn {

// A* = 1/T of a cylinder: row i for mu*r = 0.1 i (i = 0..80), column j for 2theta = 10 j
// degrees (j = 0..18); 1 at mu*r = 0.
extern const float AStarCylinder[81][19];
// A* = 1/T of a sphere: row i for mu*r = 0.1 i (i = 0..100), column j for 2theta = 10 j degrees.
extern const float AstarSph[101][19];
// Tabulated absorption cross section (barn) of each atom type of the formula, as the
// absorption coefficient was last computed.
extern float XsecTab[20];

}  // namespace vorn
