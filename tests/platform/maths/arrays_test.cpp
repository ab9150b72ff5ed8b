/*
 * Checks the fill, copy, negate, unit-matrix, block and transpose helpers on small arrays with
 * exact expected values. Matrices are flat arrays stored by columns, and most calls pass an
 * explicit element count or matrix order. Several fills stop one element short, so the untouched
 * last value shows that the count is respected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/maths/arrays.h"

using namespace vorn;

TEST(Arrays, FillCopyAndNegate) {
  float a[4];
  setrealarrayto(a, 3, 2.5f);
  a[3] = 9.0f;
  EXPECT_EQ(std::vector<float>(a, a + 4), (std::vector<float>{2.5f, 2.5f, 2.5f, 9.0f}));
  int ia[3] = {0, 0, 7};
  setintarrayto(ia, 2, -4);
  EXPECT_EQ(std::vector<int>(ia, ia + 3), (std::vector<int>{-4, -4, 7}));
  bool l[3] = {false, false, false}, l1[2] = {true, true};
  setlogicalarrayto(l, 2, true);
  setlogical1arrayto(l1, 1, false);
  EXPECT_TRUE(l[0] && l[1] && !l[2]);
  EXPECT_TRUE(!l1[0] && l1[1]);
  double d[2];
  setdoublerealarrayto(d, 2, 0.1f);
  // The fill value is a float, so the double holds 0.1f widened, which is not the same number as
  // the double literal 0.1.
  EXPECT_EQ(d[1], static_cast<double>(0.1f));

  // Copying first element first moves a run towards the front of the same array.
  float run[5] = {1, 2, 3, 4, 5};
  // Copying from the last element down would spread the 5 over the whole run.
  copyvek(run + 1, run, 4);
  EXPECT_EQ(std::vector<float>(run, run + 5), (std::vector<float>{2, 3, 4, 5, 5}));
  int ib[2];
  copyveki(ia, ib, 2);
  EXPECT_EQ(ib[1], -4);
  const float m[4] = {1, 2, 3, 4};
  float mc[4];
  copymat(m, mc, 2);
  EXPECT_EQ(std::vector<float>(mc, mc + 4), std::vector<float>(m, m + 4));

  // In place is allowed for the negations.
  float v[3] = {1, -2, 0};
  realvectortoopposite(v, v, 3);
  // This comparison treats -0.0f and 0.0f as equal, so it does not pin the sign of the negated
  // zero.
  EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{-1, 2, -0.0f}));
  int iv[2] = {3, -5};
  intvectortoopposite(iv, iv, 2);
  EXPECT_EQ(iv[0], -3);
  EXPECT_EQ(iv[1], 5);
  float mm[4] = {1, 2, 3, 4};
  realmatrixtoopposite(mm, mm, 2);
  EXPECT_EQ(mm[3], -4.0f);
}

TEST(Arrays, UnitMatricesBlocksAndTranspose) {
  float u[9];
  unitmat(u, 3);
  EXPECT_EQ(std::vector<float>(u, u + 9), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  int ui[4];
  unitmati(ui, 2);
  EXPECT_EQ(std::vector<int>(ui, ui + 4), (std::vector<int>{1, 0, 0, 1}));

  // 4x4 by columns, element (i, j) = 10 i + j.
  float a[16];
  // Indices i and j count from 1, so (2, 3) lies at offset 2 * 4 + 1 = 9.
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) a[(j - 1) * 4 + i - 1] = 10.0f * i + j;
  float b[9];
  matblock3(a, b, 4);
  EXPECT_EQ(std::vector<float>(b, b + 9), (std::vector<float>{11, 21, 31, 12, 22, 32, 13, 23, 33}));
  float big[16];
  // The column stride changes from 3 to 4: element (2, 3) moves from b[7] to big[9]. big starts
  // uninitialised, so the border zeros and the corner 1 must be written by the call.
  matfromblock3(b, big, 4);
  EXPECT_EQ(big[0], 11.0f);   // (1, 1)
  EXPECT_EQ(big[9], 23.0f);   // (2, 3)
  EXPECT_EQ(big[3], 0.0f);    // (4, 1)
  EXPECT_EQ(big[12], 0.0f);   // (1, 4)
  EXPECT_EQ(big[15], 1.0f);   // (4, 4)

  // 2x3 (rows (1, 2, 3), (4, 5, 6)) to 3x2.
  const float r[6] = {1, 4, 2, 5, 3, 6};
  float t[6];
  // The 4 at row 2, column 1 moves from r[1] to t[3], because a column of t has three elements.
  trmat(r, t, 2, 3);
  EXPECT_EQ(std::vector<float>(t, t + 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));
}
