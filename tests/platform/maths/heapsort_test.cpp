/*
 * Compares heap and iheap with std::sort for lengths 0 to 40, and checks that indexx yields a
 * permutation of 1..n that orders the keys. Hand-traced cases then pin the order given to equal
 * keys, which a plain comparison of sorted values cannot show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/maths/heapsort.h"

using namespace vorn;

TEST(Heapsort, SortsLikeStdSort) {
  for (int n = 0; n <= 40; ++n) {
    // The extra element holds 99, above every generated key, as a guard behind the n sorted ones.
    // It also keeps data() usable for n = 0.
    std::vector<float> a(n + 1, 99.0f);
    std::vector<int> ia(n + 1, 99);
    unsigned seed = 17u * n + 3;
    for (int i = 0; i < n; ++i) {
      // Unsigned arithmetic wraps around on overflow, so the sequence is well defined and
      // repeatable for each n.
      seed = seed * 1103515245u + 12345u;
      ia[i] = static_cast<int>((seed >> 16) % 11) - 5;  // many equal keys
      a[i] = 0.5f * ia[i] + 0.001f * i;
    }
    std::vector<float> ra(a.begin(), a.begin() + n);
    std::vector<int> ri(ia.begin(), ia.begin() + n);
    std::sort(ra.begin(), ra.end());
    std::sort(ri.begin(), ri.end());
    // iheap sorts ia in place, so indexx needs the keys in their original order from this copy.
    std::vector<int> keys = ia;
    heap(n, a.data());
    iheap(n, ia.data());
    EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + n), ra) << n;
    EXPECT_EQ(std::vector<int>(ia.begin(), ia.begin() + n), ri) << n;
    EXPECT_EQ(a[n], 99.0f);  // nothing past n is touched
    std::vector<int> indx(n + 1, 0);
    indexx(n, keys.data(), indx.data());
    std::vector<int> perm(indx.begin(), indx.begin() + n);
    std::sort(perm.begin(), perm.end());
    for (int i = 0; i < n; ++i) EXPECT_EQ(perm[i], i + 1) << "not a permutation, n " << n;
    // Entries of indx count from 1, hence the inner - 1. Only the key order is checked here, not
    // the order among equal keys.
    for (int i = 1; i < n; ++i) EXPECT_LE(keys[indx[i - 1] - 1], keys[indx[i] - 1]) << n;
  }
}

// The tie rules (left child on a tie, stop when the child is not larger) traced by hand.
TEST(Heapsort, TieRules) {
  const int iarr[3] = {30, 10, 20};
  int indx[3];
  indexx(3, iarr, indx);
  EXPECT_EQ(std::vector<int>(indx, indx + 3), (std::vector<int>{2, 3, 1}));
  const int equal[3] = {5, 5, 5};
  indexx(3, equal, indx);
  // Equal keys do not keep their input order: the sort is not stable.
  EXPECT_EQ(std::vector<int>(indx, indx + 3), (std::vector<int>{2, 3, 1}));
  const int one[1] = {8};
  indexx(1, one, indx);
  EXPECT_EQ(indx[0], 1);

  // -0 and +0 compare equal; where each ends up shows which child was taken.
  float z[3] = {-1.0f, 0.0f, -0.0f};
  // On the tie the left child +0 rises to the root and is stored last, which leaves -0 in the
  // middle.
  heap(3, z);
  EXPECT_EQ(z[0], -1.0f);
  EXPECT_TRUE(std::signbit(z[1]));
  EXPECT_FALSE(std::signbit(z[2]));
  float s[3] = {3, 1, 2};
  heap(3, s);
  EXPECT_EQ(std::vector<float>(s, s + 3), (std::vector<float>{1, 2, 3}));
  float single[1] = {4};
  heap(1, single);
  EXPECT_EQ(single[0], 4.0f);
}
