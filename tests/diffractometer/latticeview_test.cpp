// The reciprocal-layer viewer on the off-screen canvas: the grid of a triclinic layer against
// gemmi's reciprocal cell, the spots (sizes, colours, White dots, squares, satellites), the
// layer test, the index read-out, the bottom line, the colour bands, the "Intensities" dialog
// and a scripted run of the window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diffractometer/latticeview.h"
#include "diffractometer/latticeviewgrid.h"
#include "diffractometer/latticeviewspots.h"
#include "diffractometer/questint.h"
#include "layerview_scratch.h"
#include "platform/blocks/colors.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/konst.h"
#include "platform/messages/shownerrors.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/draw/graphwindow.h"

using namespace vorn;
using namespace layertest;
using namespace dialogtest;

namespace {

// The colour somewhere within a pixel of (x, y).
bool near(float x, float y, int colour) {
  for (float dx : {-0.1f, 0.f, 0.1f})
    for (float dy : {-0.1f, 0.f, 0.1f})
      if (toolkittest::at(x + dx, y + dy) == toolkittest::rgb(colour)) return true;
  return false;
}
bool is(float x, float y, int colour) { return toolkittest::at(x, y) == toolkittest::rgb(colour); }

struct Spot {
  int h, k, l;
  float value, sigma;
  int m = 0;
};

void load(const std::vector<Spot>& spots) {
  layerlistfree();
  int n = 0;
  for (const Spot& s : spots) {
    LayerRefl r;
    r.ih = {s.h, s.k, s.l, s.m, 0, 0};
    r.value = s.value;
    r.sigma = s.sigma;
    layerlistput(++n, r);
  }
  preces.NRefl = preces.NReflEq = n;
}

void view(int a, int b, int c, int level) {
  preces.LayerDivisors(1) = a;
  preces.LayerDivisors(2) = b;
  preces.LayerDivisors(3) = c;
  preces.ViewDir = preces.LayerDivisors;
  preces.Level = level;
  femakegrwin(2.f, 50.f, 14.f, 2.f);
  latticeviewgrid();
}

// The canvas position of the in-plane node u VecA + v VecB.
void node(float u, float v, float& x, float& y) {
  const Preces& p = preces;
  x = p.OriginX + p.StepA * u + p.StepB * v * std::cos(p.GridAngle(1));
  y = p.OriginY + p.StepB * v * std::sin(p.GridAngle(1));
}

class LatticeView : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    usem50(PmmmM50);
  }
};

struct Seen {
  float scale = 0.f;
  int sizelow = 0;
  std::string bottom;
  int level = 0;
} seen;

}  // namespace

// View along c, level 0, triclinic: the origin node at the area's centre, the rows
// Scale b* sin(gamma*) apart (gemmi: b* 0.149754187, gamma* 75.6177961 deg), the oblique lines
// through the nodes at gamma*.
TEST_F(LatticeView, GridOfATriclinicLayer) {
  usem50(P1M50);
  load({});
  view(0, 0, 1, 0);
  const Preces& p = preces;
  EXPECT_EQ(p.OriginX, worksp.XCenGrWin);
  EXPECT_EQ(p.OriginY, worksp.YCenGrWin);
  const double g = 75.6177961 * kToRad, dy = 100. * 0.149754187 * std::sin(g);
  EXPECT_NEAR(p.StepB * std::sin(p.GridAngle(1)), dy, 1e-3);
  EXPECT_NEAR(p.StepA, 100. * 0.172716169, 1e-3);
  const double cot = std::cos(g) / std::sin(g);
  for (int k = -3; k <= 3; ++k) {
    const float y = static_cast<float>(p.OriginY + k * dy);
    const float x = static_cast<float>(p.OriginX + 0.5 * p.StepA + k * dy * cot);
    EXPECT_TRUE(near(x, y, 240)) << "row " << k;
    EXPECT_TRUE(is(x, static_cast<float>(y + 0.5 * dy), colors.ColorBlack)) << "between rows " << k;
    // The oblique line through node (m, k) at gamma*.
    const float xo = static_cast<float>(p.OriginX + 2 * p.StepA + (k + 0.5) * dy * cot);
    EXPECT_TRUE(near(xo, static_cast<float>(y + 0.5 * dy), 240)) << "oblique " << k;
  }
}

// Level 1 along [1 1 0] of the orthorhombic cell: the origin node sits off the centre by
// the projection of the layer point (1,0,0) onto the plane, (a*/2, -b*/2, 0) in index units.
TEST_F(LatticeView, OriginOfAnOffsetLayer) {
  load({});
  view(1, 1, 0, 1);
  const Preces& p = preces;
  const double sx = 0.5 * 0.2, sy = -0.5 * 0.16, len = std::hypot(sx, sy);
  // VecA = (-1, 1, 0) points along (-a*, b*); s = (a*/2, -b*/2) points against it.
  EXPECT_NEAR(std::hypot(p.OriginX - p.AreaXCen, p.OriginY - p.AreaYCen), 100. * len, 1e-3);
  EXPECT_NEAR(p.OriginX - p.AreaXCen, -100. * len, 1e-3);
  EXPECT_NEAR(p.OriginY, p.AreaYCen, 1e-3);
}

// Spot sizes and colours by value; a White dot for |a| <= 3 sigma; a square for a value below
// zero; only reflections of the layer.
TEST_F(LatticeView, SpotsBySizeColourAndSign) {
  load({{1, 0, 0, 1000.f, 1.f},  {0, 1, 0, 500.f, 1.f},    {-1, 0, 0, 100.f, 1.f}, {0, -1, 0, 50.f, 20.f},
        {1, 1, 0, -800.f, 1.f},  {2, 0, 0, 300.f, 1.f},    {-2, 1, 1, 1000.f, 1.f}, {0, 2, 0, 100.f, 1.f}});
  preces.SizeLow = preces.ColourLow = 100;
  preces.SizeHigh = preces.ColourHigh = 500;
  view(0, 0, 1, 0);
  latticeviewspots();
  struct Probe {
    float u, v, radius;
    int colour;
  };
  // f = (a - 100) / 400: above 1 the band, 1 -> 63 - 30 + 30, 0 -> 63 + 2, 0.5 -> 63 - 30 + 15.
  const Probe probes[] = {{1, 0, 3.2f, 63}, {0, 1, 2.9f, 63}, {-1, 0, 0.5f, 65}, {2, 0, 1.7f, 48}};
  for (const Probe& pr : probes) {
    float x, y;
    node(pr.u, pr.v, x, y);
    const float in = (pr.radius - 0.15f) / std::sqrt(2.f), out = (pr.radius + 0.2f) / std::sqrt(2.f);
    EXPECT_TRUE(is(x + in, y + in, pr.colour)) << pr.u << " " << pr.v;
    EXPECT_TRUE(is(x - in, y - in, pr.colour)) << pr.u << " " << pr.v;
    EXPECT_TRUE(is(x + out, y + out, colors.ColorBlack)) << pr.u << " " << pr.v;
  }
  float x, y;
  node(0, -1, x, y);
  EXPECT_TRUE(near(x, y, colors.ColorWhite));
  EXPECT_TRUE(is(x + 0.3f, y + 0.3f, colors.ColorBlack));
  // The square of side sqrt(pi) 3.2: a corner beyond the circle, nothing beyond its side.
  node(1, 1, x, y);
  EXPECT_TRUE(is(x + 2.6f, y + 2.6f, 63));
  EXPECT_TRUE(is(x - 2.6f, y - 2.6f, 63));
  EXPECT_TRUE(is(x + 2.95f, y + 1.f, colors.ColorBlack));
  // (-2, 1, 1) is off the layer, (0, 2, 0) on it with a radius of 0.5.
  node(-2, 1, x, y);
  EXPECT_TRUE(is(x + 1.f, y + 1.f, colors.ColorBlack));
  node(0, 2, x, y);
  EXPECT_TRUE(is(x + 0.2f, y + 0.2f, 65));
  // A value below SizeLow keeps the smallest radius.
  int colour = 0;
  float radius = 0.f;
  EXPECT_TRUE(spotlook(20.f, 1.f, 63, colour, radius));
  EXPECT_EQ(radius, 0.5f);
  EXPECT_EQ(colour, 64);
  EXPECT_FALSE(spotlook(-3.f, 1.f, 63, colour, radius));
  EXPECT_EQ(radius, 3.f / 16.f);
}

// With "Use colors" off every main reflection has the band 63 and every satellite 95; a
// satellite sits at its node plus m q projected onto the layer.
TEST_F(LatticeView, BandsWithColoursOffAndSatellites) {
  modul.NDim = 4;
  modul.NDimI = 1;
  modul.QVec(1, 1, 1, 1) = 0.3f;
  modul.QVec(3, 1, 1, 1) = 0.45f;  // along the view: projected away
  load({{1, 0, 0, 1000.f, 1.f, 1}, {-1, 0, 0, 120.f, 1.f}, {0, 1, 0, 1000.f, 1.f, -1}});
  preces.SizeLow = preces.ColourLow = 100;
  preces.SizeHigh = preces.ColourHigh = 500;
  preces.UseColours = 0;
  preces.ShowSat = 1;
  view(0, 0, 1, 0);
  latticeviewspots();
  float x, y;
  node(1.3f, 0, x, y);
  EXPECT_TRUE(is(x + 1.f, y + 1.f, 95));
  node(1, 0, x, y);
  EXPECT_TRUE(is(x + 1.f, y + 1.f, colors.ColorBlack));
  node(-1, 0, x, y);
  EXPECT_TRUE(is(x + 0.3f, y + 0.3f, 63));
  node(-0.3f, 1, x, y);
  EXPECT_TRUE(is(x + 1.f, y + 1.f, 95));
  // Satellites off: nothing at the satellite's place.
  preces.ShowSat = 0;
  drawlattice();
  latticeviewspots();
  node(1.3f, 0, x, y);
  EXPECT_TRUE(is(x + 1.f, y + 1.f, colors.ColorBlack));
  modul.NDim = 3;
  modul.NDimI = 0;
}

// Along a, level 2: exactly the reflections with h = 2.
TEST_F(LatticeView, ViewAlongALevelTwo) {
  load({{2, 1, 0, 1000.f, 1.f}, {1, 2, 1, 1000.f, 1.f}, {3, -1, 1, 1000.f, 1.f}, {2, -2, -1, 1000.f, 1.f}});
  preces.SizeLow = preces.ColourLow = 100;
  preces.SizeHigh = preces.ColourHigh = 500;
  view(1, 0, 0, 2);
  latticeviewspots();
  EXPECT_EQ(preces.VecA(2), 1.f);
  EXPECT_EQ(preces.VecB(3), 1.f);
  float x, y;
  node(1, 0, x, y);
  EXPECT_TRUE(is(x + 1.f, y + 1.f, 63));
  node(-2, -1, x, y);
  EXPECT_TRUE(is(x + 1.f, y + 1.f, 63));
  node(2, 1, x, y);
  EXPECT_TRUE(is(x + 1.f, y + 1.f, colors.ColorBlack));
  node(-1, 1, x, y);
  EXPECT_TRUE(is(x + 1.f, y + 1.f, colors.ColorBlack));
}

// The read-out rounds half away from zero to the nearest node; a node without a main
// reflection ends in "-------"; outside the graph window the read-out is empty.
TEST_F(LatticeView, IndexReadOut) {
  load({{1, 0, 0, 1234.4f, 1.f}, {0, 1, 0, 2.5f, 1.f}});
  preces.ValueKind = 1;
  view(0, 0, 1, 0);
  float x, y;
  node(1.4f, -0.45f, x, y);
  EXPECT_EQ(actindicestext(x, y), "   1   0   0 /    1234");
  node(2.6f, 2.5f, x, y);
  EXPECT_EQ(actindicestext(x, y), "   3   3   0 / -------");
  preces.ValueKind = 2;
  node(0, 1, x, y);
  EXPECT_EQ(actindicestext(x, y), "   0   1   0 /   2.500");
  EXPECT_EQ(actindicestext(worksp.XMaxGrWin + 5.f, y), "");
}

TEST_F(LatticeView, BottomLineAndBands) {
  preces.ViewDir(1) = 0;
  preces.ViewDir(2) = 1;
  preces.ViewDir(3) = 0;
  preces.Level = -12;
  preces.ValueKind = 3;
  EXPECT_EQ("plane: " + bottominfotext(), "plane: 0 1 0  level:-12  value:Fc");
  preces.ViewDir(1) = -12;
  preces.ViewDir(3) = 99;
  preces.Level = 7;
  preces.ValueKind = 5;
  EXPECT_EQ("plane: " + bottominfotext(), "plane: -12 1 99  level:7  value:100*(Fo-Fc)/Fc");
  struct Step {
    int band, dir, result;
  };
  for (const Step& s : {Step{191, 1, 31}, {31, -1, 191}, {63, -1, 31}, {63, 1, 95}, {159, 1, 191}, {200, 1, 31}})
    EXPECT_EQ(nextband(s.band, s.dir), s.result) << s.band << " " << s.dir;
}

// A limit edited in "Intensities" is stored at once; Esc restores every setting exactly.
TEST_F(LatticeView, IntensitiesEscRestores) {
  preces.SizeLow = 11;
  preces.SizeHigh = 222;
  preces.ColourLow = 33;
  preces.ColourHigh = 444;
  preces.UseColours = 1;
  seen = Seen{};
  dllscriptcall([] {
    const int g = findedw("and less");
    click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
    key(KeyEnd);
    for (int i = 0; i < 6; ++i) key(KeyBackspace);
    type("7");
    key(KeyTab);
    dllscriptcall([] {
      seen.sizelow = preces.SizeLow;
      pressbutton("next");
      const int b = findbox("Use %colors");
      click(cross.CrwXMin(b), cross.CrwXMax(b), cross.CrwYMin(b), cross.CrwYMax(b));
      key(KeyEsc);
    });
  });
  questint();
  EXPECT_EQ(seen.sizelow, 7);
  EXPECT_EQ(preces.SizeLow, 11);
  EXPECT_EQ(preces.SizeHigh, 222);
  EXPECT_EQ(preces.ColourLow, 33);
  EXPECT_EQ(preces.ColourHigh, 444);
  EXPECT_EQ(preces.ColourBase(1), 63);
  EXPECT_EQ(preces.UseColours, 1);
}

// The window run by script: the view definition confirmed, "%Default" and three "+" give
// 100 x 1.05^3, "%Fit all" brings the outermost reflection of the whole list (projected) to
// the top less 3, and a level step beyond 99 is refused.
TEST_F(LatticeView, ScriptedWindow) {
  writem95({{0, 4, 0, 100.f, 1.f}, {3, 0, 7, 200.f, 1.f}, {1, 1, 0, 300.f, 1.f}});
  seen = Seen{};
  key(KeyEnter);
  when("%Default", [] {
    pressbutton("%Default");
    for (int i = 0; i < 3; ++i) pressbutton("+");
    dllscriptcall([] {
      seen.scale = preces.Scale;
      seen.bottom = std::string(usedpart(febottomshown()));
      pressbutton("%Fit all");
      dllscriptcall([] {
        // Projected along c, (3, 0, 7) is 3 a* = 0.6 long and (0, 4, 0) 4 b* = 0.64.
        EXPECT_NEAR(preces.Scale, (worksp.YMaxGrWin - worksp.YCenGrWin - 3.f) / 0.64f, 1e-3);
        const int g = findedw("");
        click(edw.EdwXMin(g), edw.EdwXMax(g), edw.EdwYMin(g), edw.EdwYMax(g));
        key(KeyEnd);
        for (int i = 0; i < 4; ++i) key(KeyBackspace);
        type("99");
        int b = 0;
        for (int i = but.ButtonFr; i <= but.ButtonMax; ++i)
          if (usedpart(but.ButtonText(i)) == "+") b = i;
        click(but.ButtonXMin(b), but.ButtonXMax(b), but.ButtonYMin(b), but.ButtonYMax(b));
        key(KeyEnter);
        dllscriptcall([] {
          seen.level = preces.Level;
          seen.bottom = std::string(usedpart(febottomshown()));
          pressbutton("%Exit");
        });
      });
    });
  });
  const long before = shownerrors().count;
  latticeview(1);
  EXPECT_NEAR(seen.scale, 100.f * 1.05f * 1.05f * 1.05f, 1e-3);
  EXPECT_EQ(seen.bottom, "plane: 0 0 1  level:99  value:I");
  EXPECT_EQ(seen.level, 99);
  EXPECT_EQ(shownerrors().count, before + 1);
  EXPECT_NE(shownerrors().line1.find("Level specification too large"), std::string::npos);
  EXPECT_TRUE(layerlist.refl.empty()) << "the list lives for one call";
}
