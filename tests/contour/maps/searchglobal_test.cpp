// Extrema of the whole map: the boxes read from the peak records of .m40, and the peak search
// on a map of the P-1 fixture with .m40 kept unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/maps/searchglobal.h"
#include "contour/sections/trpor.h"
#include "fourier/m81file.h"
#include "contour/mapops_scratch.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

std::vector<std::pair<std::string, std::vector<std::string>>> shown;

// A peak record pair as the peak search writes it; waves > 0 adds waves + 1 wave lines.
void peak(std::vector<std::string>& m40, const char* name, double x, double y, double z, const char* height,
          int waves = 0) {
  char l[100];
  std::snprintf(l, sizeof l, "%-8s%3d%3d    %9.6f%9.6f%9.6f%9.6f      000%3d%3d%3d", name, 1, 1, 1.0, x, y, z, 0,
                waves, 0);
  m40.push_back(l);
  m40.push_back(height);
  for (int w = 0; w <= waves && waves > 0; ++w) m40.push_back(" 0.100000 0.200000 0.000000 0.000000 0.000000 0.000000");
}

class SearchGlobal : public contourtest::MapOps {
 protected:
  void SetUp() override {
    MapOps::SetUp();
    shown.clear();
  }
};

TEST_F(SearchGlobal, BoxesOfTenFromThePeakRecords) {
  for (int i = 1; i <= 6; ++i) mapy.AxisOrder(i) = i;
  mapy.AxisOrder(1) = 2;  // map axes y, x, z
  mapy.AxisOrder(2) = 1;
  modul.NDim = 3;
  trpor();
  std::vector<std::string> m40 = {"Fe1  ...", std::string(79, '*'), "    1    1"};
  for (int k = 1; k <= 23; ++k)
    peak(m40, ("max" + std::to_string(k)).c_str(), 0.01 * k, 0.5, 0.25, k == 2 ? "0.123E+09" : "    12.50",
         k == 3 ? 2 : 0);
  m40.push_back(std::string(79, '*'));
  m40.push_back("    1    1");
  peak(m40, "min1", 0.3, 0.2, 0.1, "    -4.25");
  const auto maxima = searchglobalboxes(m40, 1);
  ASSERT_EQ(maxima.size(), 3u);
  EXPECT_EQ(maxima[0].size(), 11u);
  EXPECT_EQ(maxima[1].size(), 11u);
  EXPECT_EQ(maxima[2].size(), 4u);
  const std::string header = "          Local                  Fractional            Rho";
  for (const auto& b : maxima) EXPECT_EQ(b[0], header);
  // Map coordinates first (y, x, z), then the crystal ones.
  EXPECT_EQ(maxima[0][1], "   0.500   0.010   0.250    0.0100  0.5000  0.2500     12.50");
  EXPECT_EQ(maxima[0][2], "   0.500   0.020   0.250    0.0200  0.5000  0.2500**********");
  // The wave lines of max3 are passed over.
  EXPECT_EQ(maxima[0][4].substr(26, 8), "  0.0400");
  EXPECT_EQ(maxima[2][3].substr(26, 8), "  0.2300");
  const auto minima = searchglobalboxes(m40, 2);
  ASSERT_EQ(minima.size(), 1u);
  EXPECT_EQ(minima[0][1], "   0.200   0.300   0.100    0.3000  0.2000  0.1000     -4.25");
  // An empty list, and a file without the separator.
  const std::vector<std::string> empty = {std::string(79, '*'), "    1    1", std::string(79, '*'), "    1    1"};
  EXPECT_EQ(searchglobalboxes(empty, 1), (std::vector<std::vector<std::string>>{{"No maxima found in whole region"}}));
  EXPECT_EQ(searchglobalboxes(empty, 2), (std::vector<std::vector<std::string>>{{"No minima found in whole region"}}));
  EXPECT_TRUE(searchglobalboxes({"Fe1"}, 1).empty());
}

TEST_F(SearchGlobal, PeakSearchOfTheMapKeepsM40) {
  use("");
  const std::string before = file(".m40");
  // Two Gaussians and their images under the inversion, periodic over the cell.
  const double at[2][3] = {{0.25, 0.125, 0.375}, {0.1, 0.3, 0.2}};
  auto rho = [&](const int* i) {
    double s = 0;
    for (const auto& a : at)
      for (int sign = -1; sign <= 1; sign += 2)
        for (int c1 = -1; c1 <= 1; ++c1)
          for (int c2 = -1; c2 <= 1; ++c2)
            for (int c3 = -1; c3 <= 1; ++c3) {
              const double d[3] = {(i[0] - 1) / 16.0 - sign * a[0] - c1, (i[1] - 1) / 16.0 - sign * a[1] - c2,
                                   (i[2] - 1) / 16.0 - sign * a[2] - c3};
              s += 10 * std::exp(-(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / (2 * 0.07 * 0.07));
            }
    return static_cast<float>(s);
  };
  makem81({16, 16, 16}, rho);
  mapy.AxisLabel(1) = "x ";
  searchglobal();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(file(".m40"), before);
  EXPECT_FALSE(exists(".s45"));
  EXPECT_TRUE(exists("_peaks.lst"));
  // Without graphics the boxes go to the console: the title, then the lines.
  const std::vector<std::string> out = contourtest::lines(messages());
  std::size_t box = 0;
  while (box < out.size() && out[box] != " Maxima") ++box;
  ASSERT_LT(box + 3, out.size()) << file("_peaks.lst");
  EXPECT_EQ(out[box + 1], "           Local                  Fractional            Rho");
  shown.push_back({"Maxima", {out[box + 1].substr(1), out[box + 2].substr(1), out[box + 3].substr(1)}});
  // The two highest maxima sit at an atom or its image.
  for (int k = 1; k <= 2; ++k) {
    float x[3];
    ASSERT_EQ(std::sscanf(shown[0].second[k].c_str() + 26, "%8f%8f%8f", &x[0], &x[1], &x[2]), 3);
    double best = 1e9;
    for (const auto& a : at)
      for (int sign = -1; sign <= 1; sign += 2) {
        double d2 = 0;
        for (int c = 0; c < 3; ++c) {
          double d = x[c] - sign * a[c];
          d -= std::round(d);
          d2 += d * d;
        }
        best = std::min(best, std::sqrt(d2));
      }
    EXPECT_LT(best, 0.01) << shown[0].second[k];
  }
}

TEST_F(SearchGlobal, FailedPeakSearchKeepsM40) {
  use("");
  const std::string before = file(".m40");
  makem81({6, 6, 2}, [](const int* i) { return static_cast<float>(i[0]); });
  // A map whose first axis is not a crystal axis is refused by the peak search.
  unitclose(81);
  {
    M81Header h;
    ASSERT_TRUE(m81open(81, "pm1.m81", h));
  }
  unsigned char b[M81HeaderWords * 4];
  M81Header h;
  ASSERT_EQ(unitreaddirect(81, 1, b, sizeof b), UnitOk);
  ASSERT_TRUE(m81headerfromwords(b, h));
  h.MapAxis[0] = 4;
  h.MapAxis[3] = 1;
  m81headerwords(h, b);
  unitclose(81);
  {
    std::fstream f("pm1.m81", std::ios::in | std::ios::out | std::ios::binary);
    f.write(reinterpret_cast<const char*>(b), sizeof b);
  }
  openm81(3);
  searchglobal();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(file(".m40"), before);
  EXPECT_FALSE(exists(".s45"));
  EXPECT_EQ(messages().find("Maxima"), std::string::npos);
}

}  // namespace
