/*
 * Checks two searches that return positions counted from 1: locate brackets a value in an
 * ascending array, while locateinarray scans unsorted values and returns 0 when nothing matches.
 */
#include <gtest/gtest.h>

#include "platform/maths/locate.h"

using namespace vorn;

TEST(Locate, BisectionInAscendingArrays) {
  const float xx[4] = {1, 2, 3, 4};
  struct Case {
    float x;
    int j;
  };
  // Values outside the array are clamped: 0.5 gives 1 and 9 gives 4.
  const Case cases[] = {{0.5f, 1}, {1, 1}, {1.5f, 1}, {2, 2}, {2.5f, 2}, {3.999f, 3}, {4, 4}, {9, 4}};
  for (const Case& c : cases) {
    int j = -1;
    locate(xx, 4, c.x, j);
    EXPECT_EQ(j, c.j) << c.x;
  }
  // Equal neighbours: the last of them that is <= x.
  const float eq[5] = {1, 2, 2, 2, 3};
  int j = -1;
  locate(eq, 5, 2.0f, j);
  EXPECT_EQ(j, 4);
  const float single[1] = {5};
  locate(single, 1, 7.0f, j);
  EXPECT_EQ(j, 1);
}

TEST(Locate, LocateinarrayFirstWithinTolerance) {
  const float a[4] = {0.5f, 1.0f, 1.05f, 1.0f};
  // Position 3 (1.05) is nearer to 1.04, but position 2 comes first within the tolerance.
  EXPECT_EQ(locateinarray(1.04f, a, 4, 0.05f), 2);
  EXPECT_EQ(locateinarray(1.0f, a, 4, 0.0f), 2);
  EXPECT_EQ(locateinarray(0.55f, a, 4, 0.1f), 1);
  EXPECT_EQ(locateinarray(2.0f, a, 4, 0.5f), 0);
  EXPECT_EQ(locateinarray(1.0f, a, 0, 1.0f), 0);
}
