// Means of map sections over leading axes against numpy (tools/ref/contour_mapops_numpy.py).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/maps/sumap.h"
#include "fourier/m81file.h"
#include "contour/mapops_scratch.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

// The bounds are 1-based inclusive grid indices on axes 3 and 4; v holds the mean section with the
// first axis fastest.
struct Mean {
  int from3, to3, from4, to4;
  std::vector<double> v;
};

std::vector<Mean> readmeans() {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/sum4d_ref.txt");
  std::vector<Mean> out;
  std::string l;
  while (std::getline(in, l)) {
    if (l.empty() || l[0] == '#') continue;
    Mean m;
    std::istringstream(l) >> m.from3 >> m.to3 >> m.from4 >> m.to4;
    // Each block is two lines: the four bounds, then all the means on one line. The second line is
    // taken as it comes, so no comment or blank line may stand between them.
    std::getline(in, l);
    std::istringstream s(l);
    for (double x; s >> x;) m.v.push_back(x);
    out.push_back(m);
  }
  return out;
}

class Sumap : public contourtest::MapOps {
 protected:
  // The summation of the fixture with mask and ranges into a fresh .l83 on unit 82.
  void sum(int mask, int f3, int t3, int f4, int t4) {
    // sum() is called repeatedly within one test, and the earlier call leaves both units open.
    unitclose(81);
    unitclose(82);
    openfixture("sum4d.m81", 4);
    M81Header h;
    // The new file starts with the full grid of the source. Reducing the header to the summed grid
    // is left to sumap(), and the reopened header is checked for that.
    for (int i = 0; i < 6; ++i) h.MapPoints[i] = mapy.Nx(i + 1);
    h.SectionPoints = mapy.NPointsSection;
    h.SectionCount = mapy.NSections;
    m81create(82, "pm1.l83", h);
    ASSERT_EQ(units.ErrFlag, 0);
    // The mask is 11 for summing over axes 3 and 4 and 1 for axis 3 alone. Entry 1 of SumFrom and
    // SumTo belongs to axis 3, entry 2 to axis 4.
    mapy.SumAxes = mask;
    mapy.SumFrom(1) = f3;
    mapy.SumTo(1) = t3;
    mapy.SumFrom(2) = f4;
    mapy.SumTo(2) = t4;
    const int order[6] = {1, 2, 3, 4, 5, 6};
    sumap(order);
  }
};

TEST_F(Sumap, MeansOverAxesThreeAndFour) {
  struct Case {
    const char* what;
    int f3, t3, f4, t4, ref;
  } cases[] = {
      {"whole grid", 1, 5, 1, 4, 0},
      {"inner ranges", 2, 4, 2, 3, 1},
      {"reversed ranges", 4, 2, 3, 2, 1},
  };
  // Reversed bounds must give the same means as ordered ones, so the last two cases share
  // reference 1.
  const std::vector<Mean> means = readmeans();
  ASSERT_EQ(means.size(), 2u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sum(11, c.f3, c.t3, c.f4, c.t4);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    const Mean& m = means[c.ref];
    EXPECT_EQ(mapy.NSections, 1);
    EXPECT_EQ(mapy.Nx(3), 1);
    EXPECT_EQ(mapy.Nx(4), 1);
    // The summed axes stand at the middle of their ranges.
    EXPECT_NEAR(mapy.XMin(3), 0.1 + 0.1 * 0.5 * (m.from3 + m.to3 - 2), 1e-6);
    // For indices 2 to 3 this is 0.25 * 0.5 * 3 = 0.375. The whole range 1 to 4 has the same
    // middle, as 1 to 5 and 2 to 4 have on axis 3 (0.3).
    EXPECT_NEAR(mapy.XMin(4), 0.25 * 0.5 * (m.from4 + m.to4 - 2), 1e-6);
    EXPECT_FLOAT_EQ(mapy.XMax(3), mapy.XMin(3));
    const std::vector<float> v = section(82, 1);
    double greatest = -1e30, least = 1e30;
    for (int i = 0; i < 36; ++i) {
      EXPECT_NEAR(v[i], m.v[i], 1e-6) << i;
      greatest = std::max<double>(greatest, v[i]);
      least = std::min<double>(least, v[i]);
    }
    float g = 0.f, l = 0.f;
    ASSERT_TRUE(m81readextremes(82, 1, g, l));
    EXPECT_FLOAT_EQ(g, greatest);
    EXPECT_FLOAT_EQ(l, least);
    EXPECT_FLOAT_EQ(mapy.MapMax, g);
    EXPECT_FLOAT_EQ(mapy.MapMin, l);
    // The header of .l83 says the same.
    unitclose(82);
    // Unit 82 was closed just before, so the header is read back from the file and not taken from
    // mapy.
    M81Header h;
    ASSERT_TRUE(m81open(82, "pm1.l83", h));
    EXPECT_EQ(h.SectionCount, 1);
    EXPECT_EQ(h.MapPoints[2], 1);
    EXPECT_FLOAT_EQ(h.MapFirst[3], mapy.XMin(4));
  }
}

TEST_F(Sumap, OneIndexCopiesTheSections) {
  // Axis 3 is held at its third point, 0.1 + 2 * 0.1 = 0.3, and axis 4 keeps its four points. The
  // mean of one section is that section itself.
  sum(1, 3, 3, 1, 4);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(mapy.NSections, 4);
  EXPECT_NEAR(mapy.XMin(3), 0.3, 1e-6);
  EXPECT_EQ(mapy.Nx(4), 4);
  for (int x4 = 1; x4 <= 4; ++x4) {
    const std::vector<float> got = section(82, x4);
    // Axis 3 runs fastest over its 5 points, so its third point is found in source sections 3, 8,
    // 13 and 18.
    const std::vector<float> want = section(81, 3 + 5 * (x4 - 1));
    for (int i = 0; i < 36; ++i) EXPECT_FLOAT_EQ(got[i], want[i]);
  }
}

}  // namespace
