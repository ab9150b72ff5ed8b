// The range of reflection indices that the reflection files hold.
#pragma once
#include <cmath>

namespace vorn {

// The index fields hold four digits with the sign, and a first index from 900 up marks the
// end of a reflection file: an index of a reader's record is usable within +-899.
constexpr int MaxReflIndex = 899;

inline bool reflindicesusable(const int* ih, int n) {
  for (int i = 0; i < n; ++i)
    if (ih[i] < -MaxReflIndex || ih[i] > MaxReflIndex) return false;
  return true;
}

// Intensities and their sigmas as a reader takes them: finite numbers.
inline bool finitevalues(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

}  // namespace vorn
