#include "platform/maths/eighthlimits.h"

#include "platform/maths/heapsort.h"

namespace vorn {

void eighthlimits(std::vector<float>& v, float top, float* lim) {
  const int n = static_cast<int>(v.size());
  heap(n, v.data());
  lim[7] = v[n - 1] + top;
  // The eighths accumulated in single precision, so the group edges fall as the files expect.
  float acc = 0.f;
  for (int j = 1; j <= 7; ++j) {
    acc += 0.125f * n;
    const int k = static_cast<int>(acc);
    lim[j - 1] = 0.5f * (v[k - 1] + v[k]);
  }
}

}  // namespace vorn
