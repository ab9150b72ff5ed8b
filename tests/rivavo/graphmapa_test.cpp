// The two-dimensional displacement map of tests/data/dist/com31: the sections of the t cuts,
// the points of a point file against tools/ref/graphmapa_points.py, and the tool run with
// scripted events.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "platform/blocks/but.h"
#include "platform/kit/kit.h"
#include "platform/blocks/w95.h"
#include "rivavo_scratch.h"
#include "toolkit/dialogs/fequestbutton.h"

using namespace rivavotest;
using namespace dialogtest;

namespace {

class GraphMapa : public RivavoTest {
 protected:
  void SetUp() override {
    RivavoTest::SetUp();
    structure("dist/com31", "com31");
  }
};

TEST_F(GraphMapa, FilePointsAsTheReferenceComputesThem) {
  std::ofstream(dir_ / "com31.xyz") << "A 0.10 0.20 0.05\nB 0.40 0.55 0.30 1.5 Red\nC 0.75 0.90 0.62\n\nD 0.1 0.1 0.1\n";
  std::vector<std::vector<double>> ref;
  for (const std::string& l : lines(readtext(fs::path(VORN_TEST_DATA) / "ref" / "graphmapa_points.txt"))) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    std::vector<double> r(4);
    for (double& v : r) s >> v;
    ref.push_back(r);
  }
  ASSERT_EQ(ref.size(), 18u);
  // Coordinate 1, the first call's default: the reference rows of c = 1.
  const std::vector<vorn::GraphMapaPoint> p = vorn::graphmapafilepoints();
  ASSERT_EQ(p.size(), 6u);  // three lines before the blank one, two images each
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_NEAR(p[i].x, ref[i][1], 1e-5) << i;
    EXPECT_NEAR(p[i].y, ref[i][2], 1e-5) << i;
    const int shape = static_cast<int>(ref[i][3]);
    // Size 1.5 (line B) gets the outline: a negative shape.
    const bool big = i == 2 || i == 3;
    EXPECT_EQ(p[i].shape, big ? -shape : shape) << i;
    EXPECT_FLOAT_EQ(p[i].size, big ? 1.5f : 1.f);
    // Line C has no colour and keeps Red of line B.
    EXPECT_EQ(p[i].colour, i < 2 ? vorn::colors.ColorWhite : 31) << i;
  }
}

TEST_F(GraphMapa, SectionsInViewForTheCoordinates) {
  // q along x3 is 1/3, along x1 0; t0 0.1 and dt 1/3; ranges 0..1.
  int k1 = 0, k2 = 0;
  float t0 = 0.f, dt = 0.f;
  vorn::graphmapasections(k1, k2, t0, dt);
  EXPECT_FLOAT_EQ(t0, 0.1f);
  EXPECT_NEAR(dt, 1.f / 3.f, 1e-6);
  EXPECT_EQ(k1, 0);
  EXPECT_EQ(k2, 2);
}

std::vector<std::uint32_t> snapcanvas() {
  int w = 0, h = 0;
  return vorn::kitsnapshot(vorn::w95.CanvasBitmap, w, h);
}


// A run of the tool: OK in its New map dialog, then the canvas as drawn; Quit when the
// script has run dry.
std::vector<std::uint32_t> runtool() {
  std::vector<std::uint32_t> px;
  later([&px] {
    const int i = vorn::quest.OkButton;
    click(vorn::but.ButtonXMin(i), vorn::but.ButtonXMax(i), vorn::but.ButtonYMin(i), vorn::but.ButtonYMax(i));
    later([&px] { px = snapcanvas(); });
  });
  vorn::graphmapa();
  return px;
}

TEST_F(GraphMapa, PictureIsTheSameAfterAContourRunInBetween) {
  steps.clear();
  std::ofstream(dir_ / "com31.xyz") << "A 0.10 0.20 0.05\n";
  const std::vector<std::uint32_t> first = runtool();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(vorn::mapy.MapShown, 1);
  EXPECT_EQ(vorn::quest.QuestLast, 0);
  // What a Contour run leaves in the records it shares with the tool.
  vorn::mapy.AxisOrder(2) = 2;
  vorn::mapy.AxisLabel(2) = "y ";
  vorn::mapy.Axes12Real = 1;
  vorn::mapy.TMapOn = 1;
  vorn::zaklc.GenSect = 1;
  vorn::mapy.AxisLength(1) = 3.f;
  vorn::mapy.FlipVertical = 0;
  vorn::mapy.XMin(1) = -4.f;
  const std::vector<std::uint32_t> second = runtool();
  EXPECT_TRUE(first == second);
}

}  // namespace
