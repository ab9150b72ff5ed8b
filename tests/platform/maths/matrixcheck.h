// Small checks of 3 x 3 matrices for the geometry tests.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "platform/maths/products.h"

namespace matrixcheck {

// y = r x for a 3 x 3 matrix r stored by columns.
inline std::vector<float> apply(const float* r, std::vector<float> x) {
  std::vector<float> y(3);
  vorn::multm(r, x.data(), y.data(), 3, 3, 1);
  return y;
}

inline void expectnear(const std::vector<float>& a, const std::vector<float>& b, float tol) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

}  // namespace matrixcheck
