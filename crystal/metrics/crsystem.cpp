/*
 * Classifies a cell by counting the angles off 90 degrees and then comparing axis lengths, and
 * tells whether a cell's code can serve a group's. crsystemfromcell takes its tolerances from the
 * caller, while checksystem has its own and a coarser set of codes. Both put the class in the last
 * decimal digit, which crsystemdiff extracts and compares.
 */
#include "crystal/metrics/crsystem.h"

#include <cmath>

namespace vorn {

int crsystemfromcell(const float* cell, float dtol, float atol) {
  int notright = 0, k = 0;
  for (int i = 1; i <= 3; ++i) {
    if (std::fabs(cell[2 + i] - 90.f) >= atol) {
      ++notright;
      k = i;
    }
  }
  const float a = cell[0], b = cell[1], c = cell[2];
  if (notright == 1) {
    const float angle = cell[2 + k];
    const bool obtuse = std::fabs(angle - 120.f) < atol;
    const bool acute = std::fabs(angle - 60.f) < atol;
    if (!obtuse && !acute) return 10 * k + 2;
    // The two axes enclosing angle k, taken cyclically: k = 3 gives 1 and 2, k = 2 gives 3 and 1.
    const int i1 = k % 3 + 1, i2 = (k + 1) % 3 + 1;
    if (std::fabs(cell[i1 - 1] - cell[i2 - 1]) >= dtol) return 10 * k + 2;
    const int code = 10 * (k == 3 ? 0 : k) + 6;
    return obtuse ? code : -code;
  }
  if (notright == 0) {
    // True means the lengths differ, the reverse of the flags in checksystem. Lengths 5, 7, 7 set
    // ab and ac but not bc, so a is the unique axis and the code is 14.
    const bool ab = std::fabs(a - b) > dtol, ac = std::fabs(a - c) > dtol,
               bc = std::fabs(b - c) > dtol;
    if (ab && ac && bc) return 3;
    if (ab && ac) return 14;
    if (ab) return 24;
    if (ac) return 4;
    return 7;
  }
  if (notright == 3) {
    if (std::fabs(a - b) <= dtol && std::fabs(a - c) <= dtol &&
        std::fabs(cell[3] - cell[4]) <= atol && std::fabs(cell[3] - cell[5]) <= atol)
      return -5;
    return 1;
  }
  return 1;
}

void checksystem(const float* cell, int& iaxis, int& isystem) {
  constexpr float atol = 0.001f, dtol = 0.0001f;
  int notright = 0;
  iaxis = 0;
  for (int i = 1; i <= 3; ++i) {
    if (std::fabs(cell[2 + i] - 90.f) >= atol) {
      ++notright;
      iaxis = i;
    }
  }
  if (notright == 1) {
    isystem = std::fabs(cell[2 + iaxis] - 120.f) < atol ? 6 : 10 * iaxis + 2;
    return;
  }
  // With two or three odd angles iaxis holds just the last one found, so it is cleared.
  iaxis = 0;
  isystem = 1;
  const float a = cell[0], b = cell[1], c = cell[2];
  const bool ab = std::fabs(a - b) <= dtol, ac = std::fabs(a - c) <= dtol;
  if (notright == 0) {
    isystem = ab && ac ? 7 : ab ? 4 : 3;
  } else if (notright == 3) {
    if (ab && ac && std::fabs(cell[3] - cell[4]) <= dtol && std::fabs(cell[3] - cell[5]) <= dtol)
      isystem = -5;
  }
}

bool crsystemdiff(int isys1, int isys2) {
  // C++ remainder keeps the sign of the dividend: -16 gives -6, -5 stays -5.
  const int k1 = isys1 % 10, k2 = isys2 % 10;
  switch (k2) {
    case 2:
      if (k1 == 1 || k1 == 5 || k1 == -5) return true;
      if (k1 == 2 && isys1 != isys2) return true;
      // A hexagonal cell passes here for unique axis c alone: (6, 32) gives false, (6, 12) true.
      if (k1 == 6 && isys2 != 32) return true;
      return false;
    case 3:
      return k1 != 7 && k1 != 4 && k1 != 3;
    case 4:
      return k1 != 7 && k1 != 4;
    case 5:
      return k1 != 6 && k1 != 5;
    case 1:
      return false;
    default:
      return k1 != k2;
  }
}

}  // namespace vorn
