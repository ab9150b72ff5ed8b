// Vectors from the zeroing allocator read zero even where the storage held other values
// before, small (reused heap chunks) or large (fresh pages).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/memory/zeroedalloc.h"

using namespace vorn;

namespace {

TEST(ZeroedAlloc, VectorsReadZeroWhateverTheStorageHeld) {
  for (std::size_t n : {std::size_t{7}, std::size_t{1000}, std::size_t{200000}}) {
    for (int round = 0; round < 3; ++round) {
      {
        std::vector<float> dirty(n, 7.f);  // freed just before: its chunk is the likely next one
        ASSERT_EQ(dirty[n - 1], 7.f);
      }
      std::vector<float, ZeroedAlloc<float>> v(n);
      EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](float x) { return x == 0.f; })) << n;
      v[n / 2] = 3.f;
      std::vector<float, ZeroedAlloc<float>> copy = v;  // copies construct their values
      EXPECT_EQ(copy[n / 2], 3.f);
      std::vector<float, ZeroedAlloc<float>> filled(n, 2.5f);
      EXPECT_EQ(filled[n - 1], 2.5f);
    }
  }
}

}  // namespace
