// Searches in sorted and unsorted real arrays.
#pragma once

namespace vorn {

// Bisection in the ascending xx(1..n): j = 1 when x <= xx(1), n when x >= xx(n), otherwise
// the largest j with xx(j) <= x.
void locate(const float* xx, int n, float x, int& j);
// First i with abs(x - a(i)) <= tol; 0 when none.
int locateinarray(float x, const float* a, int n, float tol);

}  // namespace vorn
