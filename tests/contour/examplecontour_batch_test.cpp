// The contour example run as its README says: the difference Fourier of a model without C1
// shows C1 (tools/ref/example_contour.py); Run->Contour in batch makes no map, a Warning.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "examplerun.h"

namespace {

// The distance in A between fractional points of the P2(1)/c cell of the example.
double distance(const std::array<double, 3>& p, const std::array<double, 3>& q) {
  const double a = 5.6472, b = 10.608, c = 8.06, beta = 98.25 * M_PI / 180;
  std::array<double, 3> d;
  for (int i = 0; i < 3; ++i) d[i] = (p[i] - q[i]) - std::round(p[i] - q[i]);
  const double x = a * d[0] + c * d[2] * std::cos(beta), y = b * d[1], z = c * d[2] * std::sin(beta);
  return std::sqrt(x * x + y * y + z * z);
}

// The shortest distance from p to the images of q under x y z, -x y+1/2 -z+1/2 and their inverses.
double nearestimage(const std::array<double, 3>& p, const std::array<double, 3>& q) {
  const std::array<std::array<double, 3>, 4> images{{{q[0], q[1], q[2]},
                                                     {-q[0], q[1] + .5, -q[2] + .5},
                                                     {-q[0], -q[1], -q[2]},
                                                     {q[0], -q[1] + .5, q[2] + .5}}};
  double best = 1e9;
  for (const auto& im : images) best = std::min(best, distance(p, im));
  return best;
}

TEST(ExampleContour, TheDifferenceFourierShowsTheMissingAtom) {
  testrun::Example e("contour");
  ASSERT_TRUE(e.ranclean("contour.cmd", "sese", {"Regular end of RODIVA program", "Regular end of FOURIER program"}));
  ASSERT_TRUE(std::filesystem::exists(e.work / "sese.m81"));
  const std::string fou = e.file("sese.fou");
  EXPECT_NE(fou.find("F(obs)-F(cal) - difference Fourier"), std::string::npos) << fou;

  // The reference's highest peak and its height on the grid of the map.
  const std::string ref = testrun::slurp(std::filesystem::path(VORN_TEST_DATA) / "ref/example_contour.txt");
  const std::size_t first = ref.find("peak all 1 ");
  ASSERT_NE(first, std::string::npos);
  std::array<double, 3> c1{};
  std::size_t at = first + 11;
  for (double& v : c1) {
    std::size_t used = 0;
    v = std::stod(ref.substr(at), &used);
    at += used;
  }
  const std::size_t grid = ref.find("at the first peak ");
  ASSERT_NE(grid, std::string::npos);
  const double ongrid = std::stod(ref.substr(grid + 18));
  const double second = std::stod(ref.substr(ref.find("height ", ref.find("peak all 2 ")) + 7));

  // The map's maximum without the weighting, and the first peak at an image of C1.
  const std::size_t unweighted = fou.find("Without the weighting: maximal density :");
  ASSERT_NE(unweighted, std::string::npos) << fou;
  EXPECT_NEAR(std::stod(fou.substr(unweighted + 41)), ongrid, 0.03 * ongrid);
  const std::size_t peaks = fou.find("The list of positive peaks");
  ASSERT_NE(peaks, std::string::npos) << fou;
  const std::size_t p1 = fou.find("\n  1. ", peaks), p2 = fou.find("\n  2. ", peaks);
  ASSERT_NE(p1, std::string::npos) << fou;
  ASSERT_NE(p2, std::string::npos) << fou;
  std::array<double, 3> peak{};
  at = p1 + 6;
  for (double& v : peak) {
    std::size_t used = 0;
    v = std::stod(fou.substr(at), &used);
    at += used;
  }
  EXPECT_LT(nearestimage(peak, c1), 0.1) << fou.substr(p1, 80);
  const double rho1 = std::stod(fou.substr(at)), rho2 = std::stod(fou.substr(p2 + 36));
  EXPECT_NEAR(rho1, ongrid, 0.05 * ongrid) << fou.substr(p1, 80);
  EXPECT_LT(rho2, second) << fou.substr(p2, 80);

  // The viewer draws only in the window: in batch it makes nothing, a Warning and exit 1.
  std::ofstream(e.work / "map.cmd") << "Run->Contour\n";
  EXPECT_EQ(e.run("map.cmd", "sese"), 1) << e.out;
  EXPECT_NE(e.out.find("Warning - \"Run->Contour\" made no map"), std::string::npos) << e.out;
}

}  // namespace
