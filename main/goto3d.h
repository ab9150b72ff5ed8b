// Tools -> Transformations -> Go to basic-3d structure: the average three-dimensional structure
// of a modulated one, with its main reflections, under a new name.
#pragma once

namespace vorn {

// The model of the current phase made three-dimensional: 3 x 3 operator blocks, centring
// vectors without the repeats that three dimensions leave, occupancies times a0, no waves.
void goto3dmodel();
void goto3d();

}  // namespace vorn
