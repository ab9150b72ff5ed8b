// The anomalous-scattering table: the shipped table against xraylib away from edges, and the
// window rules and rounding on small tables.
#include "editm50/em50readanom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "crystal/atomdata_scratch.h"
#include "platform/strings/fieldtext.h"

using namespace vorn;

namespace {

class Anom : public atomdatatest::InstallTest {
 protected:
  void table(const std::string& text) { install("anom.dat", text); }
  std::pair<float, float> at(const char* el, double energy) {
    atomy.LamAve = static_cast<float>(12.39852 / energy);
    float f1 = -99.f, f2 = -99.f;
    em50readanom(el, f1, f2);
    return {f1, f2};
  }
};

TEST_F(Anom, ShippedTableAgreesWithXraylib) {
  worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  std::ifstream in(std::string(VORN_TEST_DATA) + "/ref/anom_xraylib.txt");
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string el;
    float lambda = 0.f, fp = 0.f, fpp = 0.f;
    s >> el >> lambda >> fp >> fpp;
    atomy.LamAve = lambda;
    float f1 = 0.f, f2 = 0.f;
    em50readanom(el, f1, f2);
    EXPECT_NEAR(f1, fp, 0.02f) << el << " at " << lambda;
    EXPECT_NEAR(f2, fpp, 0.02f) << el << " at " << lambda;
    // Rounded to 0.0001.
    EXPECT_NEAR(f1 * 1e4f, std::round(f1 * 1e4f), 1e-2f);
    ++n;
  }
  EXPECT_EQ(n, 24);
  EXPECT_TRUE(unitsclosed());
}

TEST_F(Anom, WindowOfFourPoints) {
  // f' linear in E, f'' constant: the cubic through any four of them is exact.
  const std::string lin = "Xx\nE f' f''\n5 -1 2.5\n10 -2 2.5\n15 -3 2.5\n20 -4 2.5\n";
  struct Case {
    std::string text;
    const char* el;
    double energy;
    float f1, f2;
  };
  const Case cases[] = {
      {"# header\n" + lin, "Xx", 12.5, -2.5f, 2.5f},  // four lines, E0 between 2nd and 3rd
      {lin, "xX", 12.5, -2.5f, 2.5f},                 // no header line; case ignored
      {"# h\n" + lin, "Xx", 14.9, -2.98f, 2.5f},
      {"# h\n" + lin, "Xx", 17., 0.f, 0.f},    // one point above E0: the window never fills
      {"# h\n" + lin, "Yy", 12.5, 0.f, 0.f},   // no such element
      {"# h\nXx\nE f f\n5 1 1\n10 1 1\n15 1 1\nYy\nE f f\n20 1 1\n", "Xx", 7., 0.f, 0.f},
      {"# h\nXx\nE f f\n5 1 1\n10 1 1\n15 1\n20 1 1\n", "Xx", 7., 0.f, 0.f},  // a pair only
      {"# h\n" + lin, "Xx", 7., -1.4f, 2.5f},  // between the first two: the first four points
      {"# h\n" + lin, "Xx", 4., 0.f, 0.f},     // below the table
      {"# h\nXx\nE f f\n5 1.234567 -1.234567\n10 1.234567 -1.234567\n15 1.234567 -1.234567\n"
       "20 1.234567 -1.234567\n",
       "Xx", 12., 1.2346f, -1.2346f},
  };
  for (const Case& c : cases) {
    table(c.text);
    auto [f1, f2] = at(c.el, c.energy);
    EXPECT_NEAR(f1, c.f1, 1e-5f) << c.text << " at " << c.energy;
    EXPECT_NEAR(f2, c.f2, 1e-5f) << c.text << " at " << c.energy;
  }
  // A tabulated energy equal to E0 (LamAve 0.5) belongs to the lower pair.
  const std::string at24 = "# h\nXx\nE f f\n14.79704 0 1\n19.79704 0 1\n24.79704 0 1\n";
  table(at24 + "29.79704 0 1\n");
  atomy.LamAve = 0.5f;
  float f1 = -1.f, f2 = -1.f;
  em50readanom("Xx", f1, f2);
  EXPECT_EQ(f2, 0.f);
  table(at24 + "29.79704 0 1\n34.79704 0 1\n");
  em50readanom("Xx", f1, f2);
  EXPECT_EQ(f2, 1.f);
  std::remove((dir_ + "/source/data/anom.dat").c_str());
  EXPECT_EQ(at("Xx", 12.5), std::make_pair(0.f, 0.f));
  table("");
  EXPECT_EQ(at("Xx", 12.5), std::make_pair(0.f, 0.f));
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_TRUE(unitsclosed());
}

}  // namespace
