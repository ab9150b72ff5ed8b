/*
 * Checks matrix and vector products against small results worked out by hand. Matrices are flat
 * arrays stored by columns, and the three sizes passed to a product are the rows of the first
 * factor, the shared dimension and the columns of the second. The accumulating variants add to
 * what the result already holds, so those checks depend on the call just before them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/maths/products.h"

using namespace vorn;

namespace {
// Copies n elements into a vector so that a whole array can be compared in one expectation.
std::vector<float> vec(const float* a, int n) { return std::vector<float>(a, a + n); }
}  // namespace

TEST(Products, PlainAndAccumulatingProducts) {
  // a = rows (1, 2, 3), (4, 5, 6); b = rows (1, 0), (0, 1), (2, -1): a.b = rows (7, -1), (16, -1).
  const float a[6] = {1, 4, 2, 5, 3, 6}, b[6] = {1, 0, 2, 0, 1, -1};
  float c[4];
  // The result array is uninitialised here, so multm has to overwrite it rather than add to it.
  multm(a, b, c, 2, 3, 2);
  EXPECT_EQ(vec(c, 4), (std::vector<float>{7, 16, -1, -1}));
  // c still holds the product from multm, so adding the same product again doubles each element.
  cultm(a, b, c, 2, 3, 2);
  EXPECT_EQ(vec(c, 4), (std::vector<float>{14, 32, -2, -2}));

  // Matrix times vector, row vector times matrix.
  const float x[3] = {1, 1, 1};
  float y[2];
  multm(a, x, y, 2, 3, 1);
  EXPECT_EQ(vec(y, 2), (std::vector<float>{6, 15}));
  const float row[2] = {1, -1};
  float z[3];
  // The first element is 1 * 1 - 1 * 4 = -3.
  multm(row, a, z, 1, 2, 3);
  EXPECT_EQ(vec(z, 3), (std::vector<float>{-3, -3, -3}));

  // The unit matrix copies.
  const float u[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  float mc[9];
  multm(u, m, mc, 3, 3, 3);
  EXPECT_EQ(vec(mc, 9), vec(m, 9));

  const int ia[4] = {1, 3, 2, 4}, ib[2] = {1, -1};
  int ic[2];
  multmi(ia, ib, ic, 2, 2, 1);
  EXPECT_EQ(ic[0], -1);
  EXPECT_EQ(ic[1], -1);
}

TEST(Products, UncertaintiesCarriedTermByTerm) {
  // c = sqrt((1*3)^2 + (2*2)^2) = 5; then cultmq adds sqrt(5^2 + 5^2).
  const float a[2] = {1, 2}, b[2] = {3, 2};
  float c[1];
  multmq(a, b, c, 1, 2, 1);
  EXPECT_FLOAT_EQ(c[0], 5.0f);
  // The 5 left by multmq enters the sum as a square, giving sqrt(25 + 25).
  cultmq(a, b, c, 1, 2, 1);
  EXPECT_FLOAT_EQ(c[0], std::sqrt(50.0f));
  const float s[2] = {3, 0.6f}, t[2] = {4, 0.8f};
  float q[2];
  addvekq(s, t, q, 2);
  EXPECT_FLOAT_EQ(q[0], 5.0f);
  EXPECT_FLOAT_EQ(q[1], 1.0f);
  float p[2] = {1, 2};
  // The result may be the first operand itself: p[1] becomes 2 + 0.8.
  addvek(p, t, p, 2);
  EXPECT_FLOAT_EQ(p[1], 2.8f);
}

TEST(Products, FiveMatricesAndSign) {
  // Cyclic permutation P (x -> y -> z): P^3 = I, so P.P.P.I.I = I and with isgn < 0 -I.
  const float p[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0}, u[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float r[9];
  multm5(r, p, p, p, u, u, 1);
  EXPECT_EQ(vec(r, 9), vec(u, 9));
  // The four unit matrices leave P unchanged, so only the sign of isgn shows in the result.
  multm5(r, p, u, u, u, u, -1);
  EXPECT_EQ(vec(r, 9), (std::vector<float>{0, -1, 0, 0, 0, -1, -1, 0, 0}));
  // Order matters: D = diag(1, 2, 3); D.P differs from P.D.
  const float d[9] = {1, 0, 0, 0, 2, 0, 0, 0, 3};
  float dp[9], pd[9];
  multm5(dp, d, p, u, u, u, 1);
  multm5(pd, u, u, u, p, d, 1);
  // D on the left scales the rows of P, so the 1 in row 2, column 1 becomes 2.
  EXPECT_EQ(vec(dp, 9), (std::vector<float>{0, 2, 0, 0, 0, 3, 1, 0, 0}));
  // D on the right scales the columns, so that same element stays 1 and the one in column 3
  // becomes 3.
  EXPECT_EQ(vec(pd, 9), (std::vector<float>{0, 1, 0, 0, 0, 2, 3, 0, 0}));
}

TEST(Products, VectorProductsAndNorms) {
  const float e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0};
  float c[3];
  vecmul(e1, e2, c);
  EXPECT_EQ(vec(c, 3), (std::vector<float>{0, 0, 1}));
  const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  vecmul(a, b, c);
  EXPECT_EQ(vec(c, 3), (std::vector<float>{-3, 6, -3}));
  EXPECT_FLOAT_EQ(scalmul(a, b), 32.0f);
  // The length argument limits the sum to two components: 1 * 4 + 2 * 5 = 14.
  EXPECT_FLOAT_EQ(vecortscal(a, b, 2), 14.0f);
  EXPECT_FLOAT_EQ(vecortlen(a, 3), std::sqrt(14.0f));
  float v[2] = {3, 4};
  vecortnorm(v, 2);
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[1], 0.8f);
  float zero[2] = {0, 0};
  // A zero vector has no direction; it must stay zero instead of being divided by its length.
  vecortnorm(zero, 2);
  EXPECT_EQ(zero[0], 0.0f);

  // In a basis with metric diag(4, 1, 1): u = (1, 0, 0) has length 2, ug = G.u = (4, 0, 0).
  float u[3] = {1, 0, 0}, ug[3] = {4, 0, 0};
  // The squared length is u.ug = 4, so both vectors are divided by 2 and their product becomes 0.5
  // * 2 = 1.
  vecnor(u, ug);
  EXPECT_FLOAT_EQ(u[0], 0.5f);
  EXPECT_FLOAT_EQ(ug[0], 2.0f);
  float n0[3] = {0, 0, 0}, g0[3] = {0, 0, 0};
  vecnor(n0, g0);
  EXPECT_FALSE(std::isnan(n0[0]));

  EXPECT_EQ(kroneckerdelta(2, 2), 1.0f);
  EXPECT_EQ(kroneckerdelta(1, 2), 0.0f);
}
