// "derprint": the derivatives of one reflection written to .m88 by a batch run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name) { return std::string(VORN_TEST_DATA) + "/" + name; }

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::vector<double> values(const std::string& line) {
  std::vector<double> v;
  for (size_t c = 11; c + 15 <= line.size(); c += 15) v.push_back(std::stod(line.substr(c, 15)));
  return v;
}

TEST(DerivativePrint, OneReflectionGroupedByParameters) {
  testrun::Scratch s("vorn_pisder_");
  {
    std::ofstream m50(s.work / "s.m50");
    m50 << testrun::slurp(fixture("fourier/p21c/s.m50")) << std::string(79, '*')
        << "\nrefine\ntitle\ncycles 1 derprint 5 fsquare 0\nend\n";
  }
  fs::copy_file(fixture("fourier/p21c/s.m40"), s.work / "s.m40");
  fs::copy_file(fixture("refine/refine_p21c.m91"), s.work / "s.m91");
  {
    std::ofstream cmd(s.work / "refine.cmd");
    cmd << "run->refine\n";
  }
  testrun::runprogram(s.work, s.inst, {"@refine.cmd", "s"}, s.top / "out.txt");
  const std::string out = testrun::slurp(s.top / "out.txt");
  ASSERT_TRUE(fs::exists(s.work / "s.m88")) << out;
  const std::vector<std::string> m88 = lines(testrun::slurp(s.work / "s.m88"));
  const std::string dashes(131, '-');
  // The observation, the scales, two extinction lines, a rule, two atoms each with a rule.
  ASSERT_EQ(m88.size(), 9u) << testrun::slurp(s.work / "s.m88");
  // Reflection 5 of the file: -4 1 3.
  std::istringstream obs(m88[0]);
  int h[3], nobs = 0;
  double fo, fc, a, b, dy, sig, wdy;
  obs >> h[0] >> h[1] >> h[2] >> fo >> fc >> a >> b >> dy >> sig >> wdy >> nobs;
  EXPECT_EQ(h[0], -4);
  EXPECT_EQ(h[1], 1);
  EXPECT_EQ(h[2], 3);
  EXPECT_EQ(nobs, 5);
  EXPECT_NEAR(fc, std::hypot(a, b), 2e-4);
  EXPECT_EQ(m88[1].substr(0, 11), "Scale      ");
  const std::vector<double> scale = values(m88[1]);
  ASSERT_EQ(scale.size(), 6u);
  // The scale is 1: dFc/dk = Fc / k; the other scale slots give nothing.
  EXPECT_NEAR(scale[0], fc, 1e-4 * fc);
  for (size_t k = 1; k < 6; ++k) EXPECT_EQ(scale[k], 0.0);
  EXPECT_EQ(m88[2].substr(0, 11), "Extinkce   ");
  EXPECT_EQ(m88[3].substr(0, 11), "Extinkce   ");
  EXPECT_EQ(values(m88[2]).size(), 10u);
  EXPECT_EQ(values(m88[3]).size(), 2u);
  EXPECT_EQ(m88[4], dashes);
  EXPECT_EQ(m88[5].substr(0, 11), "C1       : ");
  EXPECT_EQ(m88[7].substr(0, 11), "O1       : ");
  EXPECT_EQ(m88[6], dashes);
  EXPECT_EQ(m88[8], dashes);
  // An atom's ai derivative is its contribution over ai: the two sum to Fc along the phase
  // of F (ai = 1 for both).
  const std::vector<double> c1 = values(m88[5]), o1 = values(m88[7]);
  ASSERT_EQ(c1.size(), 10u);
  ASSERT_EQ(o1.size(), 10u);
  EXPECT_NEAR(c1[0] + o1[0], fc, 1e-3 * fc);
  // The anisotropic places of isotropic atoms stay 0.
  for (int k = 5; k < 10; ++k) EXPECT_EQ(c1[static_cast<size_t>(k)], 0.0);
}

}  // namespace
