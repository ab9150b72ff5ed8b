/*
 * Reduces a copy of a in ai step by step to the inverse, building the determinant from the pivots.
 * Each step takes the largest element among unused rows and columns, swaps its row onto the
 * diagonal and clears the rest of its column. The swaps kept in indxr and indxc are undone on the
 * columns at the end.
 */
#include "platform/maths/matinv.h"

#include <cmath>

#include "platform/messages/messages.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {
constexpr int nmax = 100;
}

// Gauss-Jordan elimination with full pivoting, without right-hand sides:
// Press et al., Numerical Recipes, 1st ed. (1986), routine GAUSSJ.
void matinv(const float* a, float* ai, float& det, int n) {
  if (n > nmax) {
    fechybne(-1.0f, -1.0f, "MATINV cannot invert the matrix n>nmax", "", 0, 2);
    units.ErrFlag = 1;
    det = 0.0f;
    return;
  }
  // Pivot bookkeeping in fixed storage: nothing is allocated.
  int ipiv[nmax], indxr[nmax], indxc[nmax];
  auto m = [ai, n](int i, int j) -> float& { return ai[(j - 1) * n + (i - 1)]; };
  det = 1.0f;
  for (int i = 0; i < n * n; ++i) ai[i] = a[i];
  for (int j = 0; j < n; ++j) ipiv[j] = 0;
  for (int step = 1; step <= n; ++step) {
    float big = 0.0f;
    int irow = 1, icol = 1;
    for (int j = 1; j <= n; ++j) {
      if (ipiv[j - 1] == 1) continue;
      for (int k = 1; k <= n; ++k) {
        if (ipiv[k - 1] == 0) {
          // Not smaller than: among equal candidates the last one wins.
          if (std::fabs(m(j, k)) >= big) {
            big = std::fabs(m(j, k));
            irow = j;
            icol = k;
          }
        } else if (ipiv[k - 1] > 1) {
          // Reached only when column 1, the default, was taken again because no candidate
          // compared, as with NaN.
          det = 0.0f;
          return;
        }
      }
    }
    ++ipiv[icol - 1];
    if (irow != icol) {
      for (int l = 1; l <= n; ++l) {
        const float t = m(irow, l);
        m(irow, l) = m(icol, l);
        m(icol, l) = t;
      }
      // A row swap reverses the sign: (0 1; 1 0) takes its pivot at (2, 1), swaps once and ends
      // with det = -1.
      det = -det;
    }
    indxr[step - 1] = irow;
    indxc[step - 1] = icol;
    const float pivot = m(icol, icol);
    if (pivot == 0.0f) {
      det = 0.0f;
      return;
    }
    det *= pivot;
    const float pivinv = 1.0f / pivot;
    // The freed pivot column stores the inverse: this 1 becomes pivinv when scaled.
    m(icol, icol) = 1.0f;
    for (int l = 1; l <= n; ++l) m(icol, l) *= pivinv;
    for (int ll = 1; ll <= n; ++ll) {
      if (ll == icol) continue;
      const float dum = m(ll, icol);
      m(ll, icol) = 0.0f;
      for (int l = 1; l <= n; ++l) m(ll, l) -= m(icol, l) * dum;
    }
  }
  // Last swap first, since later swaps acted on rows already exchanged.
  for (int l = n; l >= 1; --l) {
    const int r = indxr[l - 1], c = indxc[l - 1];
    if (r == c) continue;
    for (int k = 1; k <= n; ++k) {
      const float t = m(k, r);
      m(k, r) = m(k, c);
      m(k, c) = t;
    }
  }
}

}  // namespace vorn
