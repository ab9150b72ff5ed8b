// Maps transformed from x4 to t: values against the numpy interpolation of
// tools/ref/contour_mapops_numpy.py, the number of t points, the grid error, the reads per
// group of corner sections.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/maps/rezt.h"
#include "fourier/m81file.h"
#include "contour/mapops_scratch.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

struct Ref {
  int it, iz;
  double mean, least, greatest;
};

std::vector<Ref> readref() {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/tmap_ref.txt");
  std::vector<Ref> out;
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    Ref r;
    s >> r.it >> r.iz >> r.mean >> r.least >> r.greatest;
    out.push_back(r);
  }
  return out;
}

class Rezt : public contourtest::MapOps {
 protected:
  void modulated(float qz) {
    modul.QVec(3, 1, 1, 1) = qz;
  }
};

TEST_F(Rezt, CosineWaveBecomesConstantSections) {
  openfixture("tmap_q037.m81", 4);
  modulated(0.37f);
  const float tmin = 0.f, tmax = 1.f, tstep = 0.05f;
  rezt(&tmin, &tmax, &tstep);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(mapy.Nx(4), 21);
  EXPECT_EQ(mapy.NSections, 4 * 21);
  EXPECT_FLOAT_EQ(mapy.XMin(4), 0.f);
  EXPECT_NEAR(mapy.XMax(4), 1.f, 1e-6);
  EXPECT_EQ(mapy.AxisLabel(4), "t ");
  EXPECT_EQ(mapy.AxisLabel(5), "u ");
  EXPECT_EQ(mapy.DrawnSection, -1);
  EXPECT_EQ(mapy.SecIndex(1), 0);
  EXPECT_EQ(mapy.SumTo(2), 21);
  // d = 1: two sections per corner group.
  EXPECT_GT(reztcount.Groups, 0);
  EXPECT_EQ(reztcount.Reads, 2 * reztcount.Groups);
  // The displayed map is now .l82, with its own header.
  ASSERT_TRUE(exists(".l82"));
  std::string name, form;
  ASSERT_TRUE(unitinquire(81, name, form));
  EXPECT_NE(name.find("pm1.l82"), std::string::npos);
  const std::vector<Ref> ref = readref();
  ASSERT_EQ(ref.size(), 84u);
  float greatest = -1e30f, least = 1e30f;
  // The linear-interpolation bound of cos 2 pi x4 on a grid of 0.05.
  const double bound = std::pow(2 * kPi * 0.05, 2) / 8;
  for (const Ref& r : ref) {
    const int s = r.iz + 4 * (r.it - 1);
    const std::vector<float> v = section(81, s);
    double mean = 0, lo = 1e30, hi = -1e30;
    for (float x : v) {
      mean += x / v.size();
      lo = std::min<double>(lo, x);
      hi = std::max<double>(hi, x);
      greatest = std::max(greatest, x);
      least = std::min(least, x);
    }
    SCOPED_TRACE("t " + std::to_string(r.it) + " z " + std::to_string(r.iz));
    EXPECT_NEAR(mean, r.mean, 2e-6);
    EXPECT_NEAR(lo, r.least, 2e-6);
    EXPECT_NEAR(hi, r.greatest, 2e-6);
    EXPECT_LE(hi - lo, 0.02);
    EXPECT_NEAR(mean, std::cos(2 * kPi * 0.05 * (r.it - 1)), bound);
  }
  float g = 0.f, l = 0.f;
  ASSERT_TRUE(m81readextremes(81, 84, g, l));
  EXPECT_FLOAT_EQ(g, greatest);
  EXPECT_FLOAT_EQ(l, least);
  EXPECT_FLOAT_EQ(mapy.MapMax, greatest);
  EXPECT_FLOAT_EQ(mapy.MapMin, least);
}

TEST_F(Rezt, NumberOfTPoints) {
  struct Case {
    float tmin, tmax, tstep;
    int nt;
  } cases[] = {{0.f, 1.f, 0.1f, 11}, {0.3f, 0.3f, 0.05f, 1}, {0.f, 0.1f, 0.25f, 1}, {0.2f, 0.4f, 0.1f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nt);
    unitclose(81);
    openfixture("tmap_q037.m81", 4);
    modulated(0.37f);
    rezt(&c.tmin, &c.tmax, &c.tstep);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    EXPECT_EQ(mapy.Nx(4), c.nt);
    EXPECT_EQ(mapy.NSections, 4 * c.nt);
    EXPECT_FLOAT_EQ(mapy.XMin(4), c.tmin);
  }
}

TEST_F(Rezt, PointsOutsideTheGridAreRefused) {
  struct Case {
    const char* map;
    float q, tmin;
  } cases[] = {
      {"tmap_half.m81", 0.37f, 0.f},  // x4 beyond 0.5
  };
  for (const Case& c : cases) {
    openfixture(c.map, 4);
    modulated(c.q);
    const float tmax = 1.f, tstep = 0.05f;
    rezt(&c.tmin, &tmax, &tstep);
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_FALSE(exists(".l82"));
    EXPECT_NE(messages().find("Fourier maps don't allow to extrapolate all points"), std::string::npos);
    // The source stays the displayed map.
    std::string name, form;
    ASSERT_TRUE(unitinquire(81, name, form));
    EXPECT_NE(name.find("pm1.m81"), std::string::npos);
  }
}

TEST_F(Rezt, PointsBelowTheFirstPlaneAreRefused) {
  // x4 from 0.2 to 0.95: t = 0 puts the first sections below the grid.
  makem81({6, 6, 2, 16}, [](const int* i) { return static_cast<float>(i[3]); }, {0.f, 0.f, 0.f, 0.2f},
          {1.f / 6, 1.f / 6, 0.5f, 0.05f});
  modulated(0.f);
  const float tmin = 0.f, tmax = 0.f, tstep = 0.1f;
  rezt(&tmin, &tmax, &tstep);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_FALSE(exists(".l82"));
}

TEST_F(Rezt, TwoVectorsReadFourSectionsPerGroupAndWrap) {
  // Values 10 i4 + i5 on a 5 x 5 grid of x4, x5; q1 = (0, 0, 0.3), q2 = (0, 0, 0.1).
  makem81({6, 6, 2, 5, 5}, [](const int* i) { return static_cast<float>(10 * i[3] + i[4]); });
  modul.QVec(3, 1, 1, 1) = 0.3f;
  modul.QVec(3, 2, 1, 1) = 0.1f;
  const float tmin[2] = {0.f, 0.8f}, tmax[2] = {0.4f, 0.8f}, tstep[2] = {0.1f, 0.1f};
  rezt(tmin, tmax, tstep);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_EQ(reztcount.Reads, 4 * reztcount.Groups);
  EXPECT_EQ(mapy.NSections, 2 * 5);
  // z = 1/2, t = 0.1, u = 0.8: x4 = 0.25 (plane 2.25), x5 = 0.85 (plane 5.25, wrapping to
  // plane 1): 10 (2.25) + (5 + 0.25 (1 - 5)).
  const std::vector<float> v = section(81, 2 + 2 * 1);
  EXPECT_NEAR(v[0], 10 * 2.25 + 4.0, 1e-4);
}

}  // namespace

namespace {

TEST_F(Rezt, GeneralSectionsTakeCrystalPositionsFromTheSectionAxes) {
  // Ordinary: x4 = t + 0.37 z. General, the section's third axis along crystal y and
  // q = (0, 0.37, 0): the same x4 at every point, so the same map.
  const float tmin = 0.f, tmax = 0.5f, tstep = 0.1f;
  std::vector<std::vector<float>> plain;
  openfixture("tmap_q037.m81", 4);
  modulated(0.37f);
  rezt(&tmin, &tmax, &tstep);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  for (int s = 1; s <= mapy.NSections; ++s) plain.push_back(section(81, s));
  unitclose(81);
  openfixture("tmap_q037.m81", 4);
  modul.QVec(3, 1, 1, 1) = 0.f;
  modul.QVec(2, 1, 1, 1) = 0.37f;
  zaklc.GenSect = 1;
  obrez.SecToCryst.fill(0.f);
  obrez.SecToCryst(1, 1) = obrez.SecToCryst(2, 3) = obrez.SecToCryst(3, 2) = 1.f;
  obrez.SecOrigin.fill(0.f);
  mapy.XMinCalc.fill(0.f);
  rezt(&tmin, &tmax, &tstep);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  ASSERT_EQ(static_cast<std::size_t>(mapy.NSections), plain.size());
  for (int s = 1; s <= mapy.NSections; ++s) {
    const std::vector<float> v = section(81, s);
    for (std::size_t i = 0; i < v.size(); ++i) ASSERT_FLOAT_EQ(v[i], plain[s - 1][i]) << s << " " << i;
  }
}

}  // namespace

namespace {

TEST_F(Rezt, UnreadableSourceLeavesNoL82) {
  openfixture("tmap_q037.m81", 4);
  modulated(0.37f);
  unitclose(81);
  // The header and the first ten sections only.
  std::filesystem::resize_file(dir_ / "pm1.m81", 11 * 48 * 4);
  M81Header h;
  ASSERT_TRUE(m81open(81, "pm1.m81", h));
  const float tmin = 0.f, tmax = 1.f, tstep = 0.05f;
  rezt(&tmin, &tmax, &tstep);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_FALSE(exists(".l82"));
  EXPECT_NE(messages().find("pm1.m81"), std::string::npos);
}

}  // namespace
