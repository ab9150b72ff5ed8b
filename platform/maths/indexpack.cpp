/*
 * Converts index lists to single integers and back by mixed-radix arithmetic, and transforms index
 * vectors by a matrix. Each unpacking needs the same dimensions and offsets as its packing.
 */
#include "platform/maths/indexpack.h"

#include <cmath>

namespace vorn {

int recpack(const int* ih, const int* ndim, int n) {
  int k = 1, stride = 1;
  for (int i = 0; i < n; ++i) {
    // Indices (2, 3) with dimensions (4, 5) give 1 + 1 + 2 * 4 = 10.
    k += (ih[i] - 1) * stride;
    stride *= ndim[i];
  }
  return k;
}

void recunpack(int k, int* ih, const int* ndim, int n) {
  int m = k - 1;
  for (int i = 0; i < n; ++i) {
    ih[i] = m % ndim[i] + 1;
    m /= ndim[i];
  }
}

int indpack(const int* ih, const int* nd, const int* ioff, int n) {
  int p = ih[0] + ioff[0];
  for (int i = 1; i < n; ++i) p = p * nd[i] + ih[i] + ioff[i];
  return p;
}

void indunpack(int ip, int* ih, const int* nd, const int* ioff, int n) {
  int m = ip;
  for (int i = n - 1; i >= 1; --i) {
    // Gives the index back only if ih(i) + ioff(i) was within 0..nd(i) - 1 when packed.
    ih[i] = m % nd[i] - ioff[i];
    m /= nd[i];
  }
  ih[0] = m - ioff[0];
}

bool indpackbounds(const int* m, int* nd, int n) {
  int prod = 1;
  for (int l = 0; l < n; ++l) {
    nd[l] = 2 * m[l] + 1;
    // Dividing first tests the limit without forming a product that could overflow.
    if (nd[l] > 2147483647 / prod) return false;
    prod *= nd[l];
  }
  return true;
}

void indtr(const int* ih, const float* tr, int* ihp, int n) {
  for (int i = 0; i < n; ++i) {
    float s = 0.0f;
    // Every component reads all of ih, so ihp must be a separate array.
    for (int j = 0; j < n; ++j) s += static_cast<float>(ih[j]) * tr[i * n + j];
    const float r = std::round(s);
    if (std::fabs(s - r) > 0.001f) {
      ihp[0] = 999;
      return;
    }
    ihp[i] = static_cast<int>(r);
  }
}

}  // namespace vorn
