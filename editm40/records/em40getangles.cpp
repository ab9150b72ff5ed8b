/*
 * Negates a matrix of negative determinant, which makes it a proper rotation, then reads the
 * angles from its elements with acos or asin and atan2. Each convention has its own branch for the
 * positions where phi and psi turn about the same axis.
 */
#include "editm40/records/em40getangles.h"

#include <cmath>

#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"

namespace vorn {

void em40getangles(const float* r, int axial, float* angles) {
  float inverse[9], det = 0.f;
  matinv(r, inverse, det, 3);
  const float s = det < 0.f ? -1.f : 1.f;
  auto R = [&](int i, int j) { return s * r[(j - 1) * 3 + i - 1]; };
  float phi = 0.f, chi = 0.f, psi = 0.f;
  if (axial == 0) {
    // As sin(chi) tends to 0, so do both arguments of each atan2; at this limit it is about 0.01.
    if (std::fabs(R(3, 3)) <= 0.99995f) {
      chi = std::acos(R(3, 3));
      psi = std::atan2(R(3, 1), R(3, 2));
      phi = std::atan2(R(1, 3), -R(2, 3));
    } else {
      // chi at 0 or 180 degrees: only phi + psi (or phi - psi) is defined; psi is taken as 0.
      chi = R(3, 3) > 0.f ? 0.f : konst.Pi;
      phi = std::atan2(R(2, 1), R(1, 1));
    }
  } else {
    if (std::fabs(R(3, 1)) <= 0.99995f) {
      chi = -std::asin(R(3, 1));
      psi = std::atan2(R(3, 2), R(3, 3));
      phi = std::atan2(R(2, 1), R(1, 1));
    } else {
      chi = R(3, 1) > 0.f ? -konst.Pi / 2.f : konst.Pi / 2.f;
      phi = std::atan2(-R(1, 2), R(2, 2));
    }
  }
  angles[0] = phi / konst.ToRad;
  angles[1] = chi / konst.ToRad;
  angles[2] = psi / konst.ToRad;
}

}  // namespace vorn
