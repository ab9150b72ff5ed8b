// Tools -> Powder -> Make LeBail from a batch command file on the NaCl pattern of
// tools/ref/lebail_pattern.py: the F^2 of .m91 against cctbx, the profile R factor of .prf.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name) { return std::string(VORN_TEST_DATA) + "/powder/lebail/" + name; }

using Key = std::array<int, 3>;
Key key(int h, int k, int l) {
  Key r = {std::abs(h), std::abs(k), std::abs(l)};
  std::sort(r.begin(), r.end());
  return r;
}

// Cu Ka1, then the Ka1/Ka2 doublet.
class LeBailBatch : public ::testing::TestWithParam<const char*> {};

TEST_P(LeBailBatch, MakeLeBailOnNaCl) {
  const std::string pattern = GetParam();
  testrun::Scratch s("vorn_lebail_", {"spgroup.dat"});
  for (const std::string ext : {"m40", "m41"}) fs::copy_file(fixture("nacl_pwd." + ext), s.work / ("nacl_pwd." + ext));
  fs::copy_file(fixture(pattern + ".m50"), s.work / "nacl_pwd.m50");
  fs::copy_file(fixture(pattern + ".m92"), s.work / "nacl_pwd.m92");
  std::ofstream(s.work / "lebail.cmd") << "Tools->Powder->Make LeBail\n";
  const fs::path log = s.top / "out.txt";
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@lebail.cmd", "nacl_pwd"}, log), 0);
  const std::string out = testrun::slurp(log);
  EXPECT_NE(out.find("LeBail decomposition"), std::string::npos) << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;

  std::map<Key, float> ref;
  {
    std::ifstream in(fixture("nacl_ref.txt"));
    int h, k, l, m;
    float t, f2;
    while (in >> h >> k >> l >> m >> t >> f2) ref[key(h, k, l)] = f2;
  }
  std::istringstream m91(testrun::slurp(s.work / "nacl_pwd.m91"));
  std::string line;
  int n = 0;
  float top = 0.f;
  while (std::getline(m91, line) && line != " 999") {
    std::istringstream r(line);
    int h, k, l, m, n2, p;
    float f2;
    r >> h >> k >> l >> m >> n2 >> p >> f2;
    top = std::max(top, f2);
    const Key kk = key(h, k, l);
    if (kk == Key{1, 1, 5} || kk == Key{3, 3, 3}) continue;  // one position
    ASSERT_TRUE(ref.count(kk)) << line;
    EXPECT_NEAR(f2, ref[kk], 0.02f * ref[kk]) << line;
    ++n;
  }
  EXPECT_GE(n, 9) << out;
  EXPECT_FLOAT_EQ(top, 10000.f);
  EXPECT_FALSE(fs::exists(s.work / "nacl_pwd.l91"));
  // The basic data written back keep the wavelength's digits.
  const auto lambda = [](const std::string& text) {
    std::istringstream r(text.substr(text.find("lambda")));
    std::string key, value = "0";
    r >> key >> value;
    return value;
  };
  EXPECT_NEAR(std::stod(lambda(testrun::slurp(s.work / "nacl_pwd.m50"))),
              std::stod(lambda(testrun::slurp(fixture(pattern + ".m50")))), 1e-7);

  // Rp from the profile records of .prf.
  std::istringstream prf(testrun::slurp(s.work / "nacl_pwd.prf"));
  while (std::getline(prf, line) && line != " 999") {
  }
  double diff = 0., sum = 0.;
  int points = 0;
  while (std::getline(prf, line)) {
    std::istringstream r(line);
    double t, yo = 0, yc = 0;
    r >> t >> yo >> yc;
    if (t == 999.) break;
    ++points;
    diff += std::fabs(yo - yc);
    sum += yo;
  }
  EXPECT_EQ(points, 4001);
  EXPECT_LT(diff / sum, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Patterns, LeBailBatch, ::testing::Values("nacl_ka1", "nacl_doublet"));

}  // namespace

// The profile viewer from a command file after the decomposition: it returns at once and
// leaves .m41 as it was.
TEST(ProfileViewerBatch, ReturnsAndLeavesM41) {
  testrun::Scratch s("vorn_prfview_", {"spgroup.dat"});
  for (const std::string ext : {"m40", "m41"}) fs::copy_file(fixture("nacl_pwd." + ext), s.work / ("nacl_pwd." + ext));
  fs::copy_file(fixture("nacl_ka1.m50"), s.work / "nacl_pwd.m50");
  fs::copy_file(fixture("nacl_ka1.m92"), s.work / "nacl_pwd.m92");
  std::ofstream(s.work / "lebail.cmd") << "Tools->Powder->Make LeBail\n";
  const fs::path log = s.top / "out.txt";
  ASSERT_EQ(testrun::runprogram(s.work, s.inst, {"@lebail.cmd", "nacl_pwd"}, log), 0) << testrun::slurp(log);
  ASSERT_TRUE(fs::exists(s.work / "nacl_pwd.prf"));
  const std::string before = testrun::slurp(s.work / "nacl_pwd.m41");
  std::ofstream(s.work / "viewer.cmd") << "Tools->Powder->Profile viewer\n";
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@viewer.cmd", "nacl_pwd"}, log), 0) << testrun::slurp(log);
  const std::string out = testrun::slurp(log);
  EXPECT_EQ(out.find("not built"), std::string::npos) << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  EXPECT_EQ(testrun::slurp(s.work / "nacl_pwd.m41"), before);
}
