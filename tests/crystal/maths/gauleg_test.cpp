/*
 * Compares the nodes and weights from gauleg with reference values read from a file, then with
 * one- and two-point rules known in closed form and with the integral of a polynomial.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/maths/gauleg.h"
#include "platform/blocks/units.h"

using namespace vorn;

TEST(Gauleg, AgreesWithNumpyLeggauss) {
  std::ifstream in(VORN_TEST_DATA "/ref/gauleg.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  std::getline(in, line);  // heading
  int cases = 0;
  resetunits();
  // Each case takes three lines: the order with both limits, the nodes, and the weights. The loop
  // condition reads the first and the body the other two.
  while (std::getline(in, line)) {
    std::istringstream head(line);
    int n = 0;
    double x1 = 0, x2 = 0;
    head >> n >> x1 >> x2;
    std::vector<double> rx(n), rw(n);
    std::getline(in, line);
    std::istringstream nodes(line);
    for (double& v : rx) nodes >> v;
    std::getline(in, line);
    std::istringstream weights(line);
    for (double& v : rw) weights >> v;
    std::vector<float> x(n), w(n);
    gauleg(float(x1), float(x2), x.data(), w.data(), n);
    const double length = std::fabs(x2 - x1);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(x[i], rx[i], 2e-7 * std::fmax(1.0, std::fabs(rx[i]))) << "n " << n << " node " << i + 1;
      // Weights scale with the interval, so the small absolute allowance is multiplied by its
      // length.
      EXPECT_NEAR(w[i], rw[i], 1e-6 * std::fabs(rw[i]) + 1e-9 * length) << "n " << n << " weight " << i + 1;
      if (i > 0) { EXPECT_LT(x[i - 1], x[i]); }
    }
    ++cases;
  }
  EXPECT_EQ(cases, 20);  // 18 orders, and the two grids of a refinement run on 0..1
  EXPECT_EQ(units.ErrFlag, 0);
}

TEST(Gauleg, LowOrdersAndExactness) {
  float x[5], w[5];
  gauleg(-1.0f, 1.0f, x, w, 1);
  EXPECT_NEAR(x[0], 0.0f, 1e-15);
  EXPECT_FLOAT_EQ(w[0], 2.0f);
  gauleg(-1.0f, 1.0f, x, w, 2);
  EXPECT_FLOAT_EQ(x[0], -1.0f / std::sqrt(3.0f));
  EXPECT_FLOAT_EQ(x[1], 1.0f / std::sqrt(3.0f));
  EXPECT_FLOAT_EQ(w[0], 1.0f);
  EXPECT_FLOAT_EQ(w[1], 1.0f);

  // Five points on [0, 1] integrate polynomials up to degree 9 exactly.
  gauleg(0.0f, 1.0f, x, w, 5);
  EXPECT_EQ(x[2], 0.5f);
  double sum = 0, ninth = 0;
  for (int i = 0; i < 5; ++i) {
    sum += w[i];
    ninth += w[i] * std::pow(double(x[i]), 9);
  }
  // The weights sum to the length of the interval, 1, and the integral of x^9 over 0..1 is 1/10.
  EXPECT_NEAR(sum, 1.0, 3e-7);
  EXPECT_NEAR(ninth, 0.1, 3e-7);
}
