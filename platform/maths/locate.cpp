/*
 * Finds a value's place in a table, by bisection in ordered data or by a linear scan within a
 * tolerance, with positions counted from 1.
 */
#include "platform/maths/locate.h"

#include <cmath>

namespace vorn {

// Bisection: Press et al., Numerical Recipes, 1st ed. (1986), routine LOCATE.
void locate(const float* xx, int n, float x, int& j) {
  if (n < 1) {
    j = 0;
    return;
  }
  auto at = [xx](int i) { return xx[i - 1]; };
  const bool ascending = at(n) >= at(1);
  // The bounds start one outside the table, so jm stays within 1..n.
  int jl = 0, ju = n + 1;
  while (ju - jl > 1) {
    const int jm = (ju + jl) / 2;
    if ((x >= at(jm)) == ascending)
      jl = jm;
    else
      ju = jm;
  }
  if (x <= at(1))
    j = 1;
  else if (x >= at(n))
    j = n;
  else
    j = jl;
}

int locateinarray(float x, const float* a, int n, float tol) {
  // The first match wins, even if a later element is closer.
  for (int i = 0; i < n; ++i)
    if (std::fabs(x - a[i]) <= tol) return i + 1;
  return 0;
}

}  // namespace vorn
