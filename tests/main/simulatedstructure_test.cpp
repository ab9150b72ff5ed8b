// Tools->Special tools->Make simulated structure in batch runs: intensities from the zero-cycle
// run's listing, the scale and limits of the generation mode (the midpoints recomputed here from
// the new .m91 with the monoclinic metric by hand), the noise sequence, and the chosen phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main/crlmakesimstr.h"
#include "platform/blocks/konst.h"
#include "toolrun.h"

namespace fs = std::filesystem;

namespace {

using toolrun::lines;

// Gives the runs of these tests a folder prefix of their own; start, go, status, out and read come
// from toolrun::Run.
struct SimRun : toolrun::Run {
  SimRun() : Run("vorn_simul_") {}
};

// The test that uses these commands writes its own .m91 first. At level 0 the intensities come out
// as Fc squared, so they can be checked without allowing for noise.
const char* const Indices = "Tools->Special tools->Make simulated structure\n"
                            "Name of the structure = sim\n"
                            "sig(I) level = 0\n"
                            "Ok\n";
const char* const Generate = "Tools->Special tools->Make simulated structure\n"
                             "Name of the structure = sim\n"
                             "Ok\n";

// Collects the values behind key from the lines that begin with it. Several such records run
// together into one list, reading stops at the first word that is not a number, and a missing key
// gives an empty list.
std::vector<double> numbers(const std::string& m50, const std::string& key) {
  std::vector<double> v;
  for (const std::string& l : lines(m50))
    if (l.rfind(key + " ", 0) == 0) {
      std::istringstream in(l.substr(key.size()));
      for (double d; in >> d;) v.push_back(d);
    }
  return v;
}

TEST(SimulatedStructure, IndicesModeAtLevelZeroGivesFcSquared) {
  SimRun r;
  r.start("p21c");
  // The stream is a temporary: it closes at the end of this statement, so the file is complete
  // before it is read back below.
  std::ofstream(r.s.work / "p21c.m91") << "   1   0   0    120.0      2.0 1 0 1  0.0000\n"
                                          "   0   2   1     80.5      1.5 1 0 1  0.0000\n"
                                          "   1   1   1     50.5      1.5 1 0 1  0.0000\n"
                                          "  -1   2   3     30.5      1.5 1 0 1  0.0000\n";
  const std::string m40 = r.read("p21c.m40"), m50 = r.read("p21c.m50"), m91 = r.read("p21c.m91");
  r.go("p21c", Indices);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<std::string> sim = lines(r.read("sim.m91")), m83 = lines(r.read("sim.m83"));
  ASSERT_EQ(sim.size(), 4u) << r.read("sim.m91");
  ASSERT_EQ(m83.size(), 4u) << r.read("sim.m83");
  for (std::size_t k = 0; k < 4; ++k) {
    std::istringstream l(m83[k]);
    int h[3];
    double fo, fc, sf;
    l >> h[0] >> h[1] >> h[2] >> fo >> fc >> sf;
    // Three index columns of four characters: both files must list the same reflections in the
    // same order.
    EXPECT_EQ(sim[k].substr(0, 12), m83[k].substr(0, 12));
    // 0.05 is half a step of one decimal; the second term allows for rounding of fc. With fc = 10
    // the intensity must be 100 within 0.0502.
    EXPECT_NEAR(std::stod(sim[k].substr(12, 9)), fc * fc, 0.05 + 2e-6 * fc * fc) << sim[k];
    // From I = F^2 follows sig(I) = 2 F sig(F): fo = 10 and sf = 0.1 give 2.0, here within 0.15.
    EXPECT_NEAR(std::stod(sim[k].substr(21, 9)), 2 * fo * sf, 0.05 + 0.01 * fo) << sim[k];
    EXPECT_EQ(sim[k].substr(30), " 1 0 1  0.0000");
  }
  // The simulation writes under the new name; the three files of the source structure must keep
  // their bytes.
  EXPECT_EQ(r.read("p21c.m40"), m40);
  EXPECT_EQ(r.read("p21c.m50"), m50);
  EXPECT_EQ(r.read("p21c.m91"), m91);
  // This mode sets no limits: the record is either absent or holds eight zeros.
  EXPECT_TRUE(numbers(r.read("sim.m50"), "slimits").empty() ||
              numbers(r.read("sim.m50"), "slimits") == std::vector<double>(8, 0.0));
}

// sin(theta)/lambda of (h, k, l) in the cell a, b, c, beta of p21c.
double stl(int h, int k, int l) {
  const double a = 7.1, b = 9.3, c = 11.2, beta = 104.5 * vorn::kPi / 180.0, s = std::sin(beta);
  // 1/d^2 for the monoclinic cell with b unique. The k term carries s * s because the whole sum is
  // divided by it: (0, 2, 0) gives 4 / 9.3^2, and the function then returns 1 / 9.3 = 0.1075.
  const double d2 = (h * h / (a * a) + k * k * s * s / (b * b) + l * l / (c * c) - 2.0 * h * l * std::cos(beta) / (a * c)) /
                    (s * s);
  return 0.5 * std::sqrt(d2);
}

TEST(SimulatedStructure, GenerationModeScaleAndLimits) {
  SimRun r;
  r.start("p21c");
  r.go("p21c", Generate);
  ASSERT_EQ(r.status, 0) << r.out;
  // Scale(1) = sqrt(100000 / max Fc^2) of the zero-cycle run at scale 1.
  double fcmax = 0;
  for (const std::string& l : lines(r.read("sim.m83"))) {
    std::istringstream in(l);
    int h[3];
    double fo, fc;
    in >> h[0] >> h[1] >> h[2] >> fo >> fc;
    // Fc is the fifth number of a listing line; h, k, l and fo are read only to reach it.
    fcmax = std::max(fcmax, fc);
  }
  ASSERT_GT(fcmax, 0);
  const std::vector<std::string> m40 = lines(r.read("sim.m40"));
  ASSERT_GT(m40.size(), 2u);
  // The scale brings the strongest Fc^2 to 100000: a largest Fc of 50 would give 316.23 / 50 =
  // 6.32.
  EXPECT_NEAR(std::stod(m40[1].substr(0, 9)), std::sqrt(100000.0) / fcmax, 2e-5 * std::sqrt(100000.0) / fcmax);
  // The limits from the strong reflections of the new .m91.
  std::vector<double> s, f;
  const std::vector<std::string> m91 = lines(r.read("sim.m91"));
  ASSERT_GT(m91.size(), 100u);
  EXPECT_EQ(m91.back(), " 999");
  // Stops one line early, because the last line is the end mark 999 and no reflection.
  for (std::size_t k = 0; k + 1 < m91.size(); ++k) {
    const std::string& l = m91[k];
    const int h = std::stoi(l.substr(0, 4)), kk = std::stoi(l.substr(4, 4)), ll = std::stoi(l.substr(8, 4));
    const double i = std::stod(l.substr(12, 9)), sig = std::stod(l.substr(21, 9));
    // One test fills both lists, so they have the same length n.
    if (i > 3 * sig) {
      s.push_back(stl(h, kk, ll));
      f.push_back(i);
    }
  }
  // The lists are sorted independently; after this, equal positions no longer belong to the same
  // reflection.
  std::sort(s.begin(), s.end());
  std::sort(f.begin(), f.end());
  const std::size_t n = s.size();
  // With n of at least 8, j below runs from 1 to less than n, which keeps both j - 1 and j inside
  // the lists.
  ASSERT_GE(n, 8u);
  const std::string m50 = r.read("sim.m50");
  const std::vector<double> sl = numbers(m50, "slimits"), fl = numbers(m50, "flimits");
  ASSERT_EQ(sl.size(), 8u) << m50;
  ASSERT_EQ(fl.size(), 8u) << m50;
  for (std::size_t k = 1; k <= 7; ++k) {
    // Integer division: n = 100 and k = 1 give j = 12, so the limit is the mean of the 12th and
    // 13th values.
    const std::size_t j = k * n / 8;
    EXPECT_NEAR(sl[k - 1], (s[j - 1] + s[j]) / 2, 2e-5) << k;
    EXPECT_NEAR(fl[k - 1], (f[j - 1] + f[j]) / 2, 0.11 + 1e-5 * f[j]) << k;
  }
  // The eighth limit is no midpoint but lies a little above the largest value, so that this
  // reflection still falls inside.
  EXPECT_NEAR(sl[7], s[n - 1] + 1e-6, 2e-5);
  EXPECT_NEAR(fl[7], f[n - 1] + 0.1, 0.11);
  EXPECT_EQ(numbers(m50, "noofref").at(0) >= static_cast<double>(m91.size() - 1), true);
}

// The noise of a fresh run repeats; a second simulation in the same run draws new numbers.
TEST(SimulatedStructure, NoiseSequence) {
  SimRun a, b;
  a.start("p21c");
  b.start("p21c");
  a.go("p21c", Generate);
  ASSERT_EQ(a.status, 0) << a.out;
  b.go("p21c", std::string(Generate) +
                   "Tools->Special tools->Make simulated structure\n"
                   "Name of the structure = sim2\n"
                   "Generate indices within a specified region = on\n"
                   "Ok\n");
  ASSERT_EQ(b.status, 0) << b.out;
  // The second simulation of run b must not disturb the first one, which equals that of run a byte
  // for byte.
  EXPECT_EQ(a.read("sim.m91"), b.read("sim.m91"));
  const std::vector<std::string> one = lines(b.read("sim.m91")), two = lines(b.read("sim2.m91"));
  ASSERT_EQ(one.size(), two.size());
  int differ = 0;
  for (std::size_t k = 0; k < one.size(); ++k) {
    EXPECT_EQ(one[k].substr(0, 12), two[k].substr(0, 12));
    differ += one[k] != two[k];
  }
  // More than half is enough: the 999 line is the same in both, and noise may round to the same
  // digits.
  EXPECT_GT(differ, static_cast<int>(one.size()) / 2);
}

TEST(SimulatedStructure, ThirdPhaseBecomesTheOnlyOne) {
  SimRun r;
  r.start("three");
  r.go("three", "Tools->Special tools->Make simulated structure\n"
                "Name of the structure = sim\n"
                "Select phase to be simulated = three\n"
                "Ok\n");
  const std::string m50 = r.read("sim.m50");
  // With a single phase left the file has no phase record, and the cell of "three" stands as the
  // main one. The leading newline ties the match to the start of a line.
  EXPECT_EQ(m50.find("\nphase "), std::string::npos) << m50;
  EXPECT_NE(m50.find("\ncell 3.1 3.2 3.3 90 95 90"), std::string::npos) << m50;
  EXPECT_NE(r.read("three.m50").find("\nphase three"), std::string::npos);
}

TEST(SimulatedStructure, RefusedNamesAndEmptyModel) {
  SimRun r;
  r.start("p21c");
  // The refusal leaves the dialog waiting, so the script needs Esc to get out. The missing .m83
  // shows that no calculation ran.
  r.go("p21c", "Tools->Special tools->Make simulated structure\n"
               "Name of the structure = p21c\n"
               "Ok\n"
               "Esc\n");
  EXPECT_NE(r.out.find("the simulated structure needs a name of its own"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(r.s.work / "p21c.m83"));
}

// Esc in the reflection-generation dialog stops the calculation: the tool ends before any
// listing is read and writes no reflections.
TEST(SimulatedStructure, CancelledCalculationEndsIt) {
  SimRun r;
  r.start("p21c");
  r.go("p21c", std::string(Generate) + "Esc\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("no reflections were simulated"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(r.s.work / "sim.m91"));
  EXPECT_FALSE(fs::exists(r.s.work / "sim.m90"));
}

TEST(SimulatedStructureLimits, FewStrongReflections) {
  // Three values: every eighth falls inside the list; none leaves the limits.
  float v[3] = {0.3f, 0.1f, 0.2f};
  // Filled with 9, so an entry left unwritten would miss its expected value.
  float lim[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  // The input is unsorted, while the expected limits follow 0.1, 0.2, 0.3: k = 3 gives j = 1 and
  // 0.15, k = 6 gives j = 2 and 0.25, and the last is 0.3 + 0.1.
  vorn::eighthlimits(v, 3, 0.1f, lim);
  // j = k n / 8 is 0, 0, 1, 1, 1, 2, 2 (0 taken as 1).
  const float want[8] = {0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.25f, 0.25f, 0.4f};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(lim[k], want[k], 1e-6) << k;
  float none[1] = {0};
  float keep[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // With no values the limits already present stay.
  vorn::eighthlimits(none, 0, 0.1f, keep);
  EXPECT_FLOAT_EQ(keep[7], 8.f);
}

}  // namespace
