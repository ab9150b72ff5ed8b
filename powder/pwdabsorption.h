// Absorption factor of the powder sample, by which the calculated profile is divided.
#pragma once

namespace vorn {

// th: 2theta in radians. Cylinder (AbsorType 1, and any type outside 1..3): A* of the table,
// bilinear in mu*r and 2theta, the mu*r = 8 row from 8 on. Symmetrical transmission (2):
// cos(theta)/exp(-mir/cos(theta)), cos(theta) without absorption. Symmetrical reflection (3):
// 1/(1 - exp(-2 mir/sin(theta))). mir <= 0 gives 1 for the cylinder and the reflection.
float pwdabsorption(float th);

}  // namespace vorn
