// Gram-Charlier terms against the full-tensor sums with one-dimensional Hermite polynomials
// of tools/ref/gramcharlier_hermite.py; the correlated deviate and the constraint chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "contour/contour.h"
#include "contour/density/gramcharlier.h"
#include "crystal/model/scal.h"
#include "refine/commands/equation.h"

using namespace vorn;

namespace {

// The generator of the reference script.
struct Lcg {
  std::uint32_t s;
  float u() {
    // Unsigned overflow wraps, which gives the modulus 2^32 without a division.
    s = 1664525u * s + 1013904223u;
    // The division is done in double, so rounding to float happens once; the largest states round
    // up to 1.0.
    return static_cast<float>(static_cast<double>(s) / 4294967296.0);
  }
};

// A symmetric tensor of rank n in three dimensions has (n + 1)(n + 2) / 2 independent components,
// e.g. 4 * 5 / 2 = 10 for rank 3.
constexpr int NComp[7] = {0, 0, 0, 10, 15, 21, 28};

float rank(int n, const float* c) {
  switch (n) {
    case 3: return rank3(c);
    case 4: return rank4(c);
    case 5: return rank5(c);
    default: return rank6(c);
  }
}

// The rank functions take just the coefficients, so the point must be set here first. One call
// with the highest rank n also serves the lower ranks.
void setpoint(const float* w, const float* s, int n) {
  for (int i = 1; i <= 3; ++i) {
    vyrazy.HermArg(i) = w[i - 1];
    vyrazy.HermVar(i) = s[i - 1];
  }
  priprav(n);
}

}  // namespace

TEST(GramCharlier, RanksMatchFullTensorHermiteSums) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/gramcharlier_ref.txt");
  ASSERT_TRUE(in);
  // Seeds are 12345 + n. With a generator per rank, ranks may interleave in the file, but records
  // of one rank must keep their order.
  Lcg g[7] = {{0}, {0}, {0}, {12348}, {12349}, {12350}, {12351}};
  int count[7] = {};
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream rs(l);
    int n = 0;
    double ref = 0, scale = 0;
    rs >> n >> ref >> scale;
    ASSERT_TRUE(n >= 3 && n <= 6);
    float w[3], s[3], c[28];
    // The draws must follow the order w, s, c of the reference; swapping two loops would shift all
    // later values.
    for (float& x : w) x = 4.f * g[n].u() - 2.f;
    for (float& x : s) x = 0.5f + 1.5f * g[n].u();
    for (int k = 0; k < NComp[n]; ++k) c[k] = 2.f * g[n].u() - 1.f;
    setpoint(w, s, n);
    EXPECT_NEAR(rank(n, c), ref, 2e-5 * scale) << "rank " << n << " case " << count[n] + 1;
    ++count[n];
  }
  // Without this count a truncated reference file would pass.
  for (int n = 3; n <= 6; ++n) EXPECT_EQ(count[n], 200) << n;
}

TEST(GramCharlier, ZeroArgumentAndZeroVariance) {
  const float w0[3] = {0.f, 0.f, 0.f}, s[3] = {0.7f, 1.3f, 2.1f};
  float c[28];
  for (int k = 0; k < 28; ++k) c[k] = 0.1f * static_cast<float>(k + 1) - 1.3f;
  setpoint(w0, s, 6);
  EXPECT_EQ(rank3(c), 0.f);
  EXPECT_EQ(rank5(c), 0.f);
  // 3 (d1111 s1^2 + d2222 s2^2 + d3333 s3^2) + d1122 s1 s2 + d1133 s1 s3 + d2233 s2 s3
  const float r4 = 3.f * (c[0] * s[0] * s[0] + c[10] * s[1] * s[1] + c[14] * s[2] * s[2]) +
                   c[3] * s[0] * s[1] + c[5] * s[0] * s[2] + c[12] * s[1] * s[2];
  // Nine of the fifteen components have an index occurring an odd number of times and vanish at w
  // = 0. Mixed terms are positive, as (-s1)(-s2) = s1 s2.
  EXPECT_NEAR(rank4(c), r4, 1e-5f * std::fabs(r4));
  // s = 0: the plain contraction with w; only (3,3,3) set in rank 3.
  const float w[3] = {0.4f, -1.2f, 0.9f}, s0[3] = {0.f, 0.f, 0.f};
  // Components enter without multiplicities: c[4], the (1,2,3) term, is multiplied by w1 w2 w3
  // once, not six times.
  setpoint(w, s0, 4);
  EXPECT_NEAR(rank3(c), c[0] * 0.064f + c[1] * 0.16f * -1.2f + c[2] * 0.16f * 0.9f +
                            c[3] * 0.4f * 1.44f + c[4] * 0.4f * -1.2f * 0.9f +
                            c[5] * 0.4f * 0.81f + c[6] * -1.728f + c[7] * 1.44f * 0.9f +
                            c[8] * -1.2f * 0.81f + c[9] * 0.729f,
              1e-5f);
  float c333[10] = {};
  c333[9] = 2.5f;
  setpoint(w, s, 3);
  // The third Hermite polynomial is w^3 - 3 w s, here 0.9 * (0.81 - 6.3) = -4.941, times 2.5.
  EXPECT_NEAR(rank3(c333), 2.5f * 0.9f * (0.81f - 3.f * 2.1f), 1e-5f);
}

TEST(GramCharlier, DeviateIsRowOfCholeskyTimesZ) {
  resetcontour();
  // L = ((2), (1, 2), (0.5, -1, 3)), z = (1, -2, 0.5): L z = (2, -3, 4)
  const float l[6] = {2.f, 1.f, 2.f, 0.5f, -1.f, 3.f};
  // The lower triangle is packed by rows, so row 3 starts at element 4.
  for (int i = 0; i < 6; ++i) covar.CholFactor(i + 1) = l[i];
  covar.MCDeviate(1) = 1.f;
  covar.MCDeviate(2) = -2.f;
  covar.MCDeviate(3) = 0.5f;
  // A NaN would spread into any sum that touched this element.
  covar.MCDeviate(4) = std::numeric_limits<float>::quiet_NaN();  // not read
  EXPECT_FLOAT_EQ(fsum(1), 2.f);
  EXPECT_FLOAT_EQ(fsum(2), -3.f);
  EXPECT_FLOAT_EQ(fsum(3), 4.f);
}

TEST(GramCharlier, EquationChainReadsEarlierResult) {
  resetscal();
  resetequation();
  scal.Scale(1) = 2.f;
  // The 99s expose a stale read: equation 2 would then give 0.5 * 99 + 6 = 55.5 instead of 8.5.
  scal.Scale(2) = 99.f;
  scal.Scale(3) = 99.f;
  scal.Scale(4) = 7.f;
  equation.NEq = 3;
  // scale2 = 1 + 2 scale1; scale3 = 0.5 scale2 + 3 scale1; equation 3 has no terms.
  equation.EqDep(1) = 2;
  equation.EqConst(1) = 1.f;
  equation.EqNInd(1) = 1;
  equation.EqInd(1, 1) = 1;
  equation.EqCoef(1, 1) = 2.f;
  equation.EqDep(2) = 3;
  equation.EqConst(2) = 0.f;
  equation.EqNInd(2) = 2;
  equation.EqInd(1, 2) = 2;
  equation.EqCoef(1, 2) = 0.5f;
  equation.EqInd(2, 2) = 1;
  equation.EqCoef(2, 2) = 3.f;
  equation.EqDep(3) = 4;
  equation.EqConst(3) = 100.f;
  // With no terms the constant 100 is not stored either, and scale 4 stays 7.
  equation.EqNInd(3) = 0;
  for (int k = 1; k <= 3; ++k) apeqc(k);
  EXPECT_FLOAT_EQ(scal.Scale(2), 5.f);
  EXPECT_FLOAT_EQ(scal.Scale(3), 8.5f);
  EXPECT_FLOAT_EQ(scal.Scale(4), 7.f);
  EXPECT_FLOAT_EQ(scal.Scale(1), 2.f);
}
