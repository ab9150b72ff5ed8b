/*
 * Checks the matrices that genpg writes for a point-group symbol. Each table symbol,
 * Hermann-Mauguin and Schoenflies, is expanded and the list tested for its order, orthogonal
 * matrices and closure under multiplication. Further tests pin the generators to their axes and
 * slots and cover blank and unknown symbols. Matrices are nine consecutive floats stored by
 * columns, so matrix i, counted from 0, starts at element 9 * i.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "crystal/spacegroups/genpg.h"

using namespace vorn;

namespace {
float det3(const float* m) {
  return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
         m[6] * (m[1] * m[5] - m[4] * m[2]);
}
// Computes c = a b. c must not overlap a or b, because it is written while they are still being
// read.
void product(const float* a, const float* b, float* c) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      c[j * 3 + i] = a[i] * b[j * 3] + a[3 + i] * b[j * 3 + 1] + a[6 + i] * b[j * 3 + 2];
}
// The result counts from 1, so that 0 can mean not found.
int find(const float* rm, int n, const float* m, float tol) {
  for (int l = 0; l < n; ++l) {
    bool same = true;
    for (int k = 0; k < 9; ++k) same = same && std::fabs(rm[9 * l + k] - m[k]) < tol;
    if (same) return l + 1;
  }
  return 0;
}
void expectmatrix(const float* got, const float* want) {
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(got[k], want[k], 1e-5) << "element " << k;
}
}  // namespace

TEST(Genpg, OrderOfEveryTableEntryAndGroupProperties) {
  // Orders of the point groups (International Tables A, Table 10.1.2.2; five-fold groups by hand).
  const int orders[MaxPointGroups] = {1,  2,  2,  2,  4,  4,  4,  8,  4,  4,  8,  8,  8,
                                      8,  16, 3,  6,  6,  6,  12, 6,  6,  12, 6,  6,  12,
                                      6,  6,  12, 12, 12, 12, 24, 12, 24, 24, 24, 48, 5,
                                      10, 10, 10, 20, 10, 20, 10, 10, 20, 60, 120};
  // Room for 120 matrices, the largest order in the list above.
  static float rm[9 * 120];
  for (int k = 1; k <= MaxPointGroups; ++k) {
    for (const std::string& s : {pointgroupssymbols.PGSymbolHM(k), pointgroupssymbols.PGSymbolSF(k)}) {
      SCOPED_TRACE(s);
      // The starting -1 shows that genpg itself writes the 0.
      int n = 0, ierr = -1;
      genpg(s, rm, n, ierr);
      ASSERT_EQ(ierr, 0);
      // A Schoenflies symbol standing more than once means its first row.
      int row = k;
      for (int l = 1; l < k; ++l)
        if (pointgroupssymbols.PGSymbolSF(l) == s) {
          row = l;
          break;
        }
      EXPECT_EQ(n, orders[row - 1]);
      const float unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      expectmatrix(rm, unit);
      for (int i = 0; i < n; ++i) {
        const float* m = rm + 9 * i;
        EXPECT_NEAR(std::fabs(det3(m)), 1.f, 1e-4);
        float mt[9], mmt[9];
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) mt[c * 3 + r] = m[r * 3 + c];
        // A matrix times its transpose must be the unit matrix, which makes it a rotation, with or
        // without inversion.
        product(m, mt, mmt);
        for (int e = 0; e < 9; ++e) EXPECT_NEAR(mmt[e], unit[e], 1e-4);
        // Closure is enough here: a finite set of invertible matrices that is closed under
        // multiplication also holds the inverses.
        for (int j = 0; j < n; ++j) {
          float p[9];
          product(m, rm + 9 * j, p);
          EXPECT_NE(find(rm, n, p, 1e-3f), 0) << "not closed: " << i + 1 << " x " << j + 1;
        }
      }
    }
  }
}

TEST(Genpg, GeneratorsAlongTheirAxes) {
  static float rm[9 * 120];
  int n, ierr;
  const float mirrorz[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1}, mirrorx[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float twox[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1}, twoy[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
  // By columns, this takes x to y and y to -x, a quarter turn about z.
  const float fourz[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  genpg("4/MMM", rm, n, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(n, 16);
  // Slot 1 is the unit matrix; the generators follow in the order of the symbol: 4, then the
  // mirror normal to z, then the one normal to x.
  expectmatrix(rm + 9, fourz);
  expectmatrix(rm + 18, mirrorz);
  expectmatrix(rm + 27, mirrorx);

  genpg("-4m2", rm, n, ierr);
  const float minusfourz[9] = {0, -1, 0, 1, 0, 0, 0, 0, -1};
  expectmatrix(rm + 9, minusfourz);
  expectmatrix(rm + 18, mirrorx);

  genpg("312", rm, n, ierr);
  // 312 and 321 differ in the axis of the twofold operator in slot 3, along y here and along x for
  // 321.
  expectmatrix(rm + 18, twoy);
  genpg("321", rm, n, ierr);
  expectmatrix(rm + 18, twox);
  static float rm2[9 * 120];
  int n2;
  genpg("D3", rm2, n2, ierr);  // first match of the Schoenflies list: 321
  ASSERT_EQ(n2, n);
  for (int k = 0; k < 9 * n; ++k) EXPECT_EQ(rm2[k], rm[k]);

  genpg("-102m", rm, n, ierr);
  expectmatrix(rm + 18, twox);
  EXPECT_NEAR(rm[9 + 8], -1.f, 1e-6);  // -10 along z turns z over

  genpg("c2h", rm, n, ierr);
  genpg("2/m", rm2, n2, ierr);
  ASSERT_EQ(n, 4);
  ASSERT_EQ(n2, 4);
  // Two notations of one group must agree exactly, element by element and in the same order.
  for (int k = 0; k < 36; ++k) EXPECT_EQ(rm2[k], rm[k]);

  genpg("235", rm, n, ierr);
  const float twoz[9] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
  expectmatrix(rm + 9, twoz);
}

TEST(Genpg, BlankTrivialAndUnknownSymbols) {
  static float rm[9 * 120];
  for (const char* s : {"", "        ", "1", "C1"}) {
    int n = 0, ierr = -1;
    genpg(s, rm, n, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(n, 1) << s;
  }
  int n = 0, ierr = -1;
  genpg("-1", rm, n, ierr);
  ASSERT_EQ(n, 2);
  const float minus[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
  expectmatrix(rm + 9, minus);
  // A marker value: with an unknown symbol genpg sets ierr to 1 and leaves n alone.
  n = -7;
  for (const char* s : {"7", "m3m", "xyz"}) {
    genpg(s, rm, n, ierr);
    EXPECT_EQ(ierr, 1) << s;
    EXPECT_EQ(n, -7);
  }
}
