// The map picture on the off-screen canvas: contours of a Gaussian on an oblique grid,
// section stepping, the header and section texts, interrupting the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/kreslimapu.h"
#include "contour/settr.h"
#include "contour/trpor.h"
#include "contour/vrstvy.h"
#include "fourier/m81file.h"
#include "platform/event.h"
#include "platform/metrics.h"
#include "platform/modul.h"
#include "platform/okno.h"
#include "platform/symm.h"
#include "platform/units.h"
#include "platform/worksp.h"
#include "toolkit/commhc.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/fequestbutton.h"
#include "toolkit/graphwindow.h"

using namespace vorn;

namespace {

// Draws maps on an off-screen canvas and checks the lit pixels, the choice of section, the texts
// and the ways a drawing can be interrupted. The fixture writes a map file, opens it again and
// copies its header into the global blocks that the drawing code reads. Tests that draw then call
// trpor and settr before kreslimapu or vrstvy. Because this state is global, it is reset before
// each test and unit 81 is closed after it.
constexpr double Pi = 3.14159265358979323846;

// Holds no data of its own: makemap leaves its result in mapy, in conwork and on unit 81.
class MapPicture : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    resetcontour();
    resetmetrics();
    resetmodul();
    resetsymm();
    resetcommhc();
    femakegrwin(10.f, 10.f, 10.f, 10.f);
    femakeacwin(15.f, 15.f, 15.f, 15.f);
  }
  void TearDown() override {
    unitclose(81);
    DialogTest::TearDown();
  }
  // A map of nx x ny points per section over x from..to along axes 1 and 2 and ns sections
  // along axis 3, the values from f(i, j, section), written and opened on unit 81.
  template <class F>
  void makemap(int nx, int ny, int ns, F f) {
    M81Header h;
    h.MapPoints[0] = nx;
    h.MapPoints[1] = ny;
    h.MapPoints[2] = ns;
    h.SectionPoints = nx * ny;
    h.SectionCount = ns;
    h.MapType = 4;
    const int n[3] = {nx, ny, ns};
    for (int i = 0; i < 3; ++i) {
      h.MapFirst[i] = 0.f;
      // The points include both ends of 0..1, so 61 points are 1/60 apart. An axis with a single
      // point gets step 0, which also avoids a division by zero.
      h.MapStep[i] = n[i] > 1 ? 1.f / (n[i] - 1) : 0.f;
      h.MapLast[i] = n[i] > 1 ? 1.f : 0.f;
    }
    m81create(81, "map.m81", h);
    ASSERT_EQ(units.ErrFlag, 0);
    std::vector<float> v(nx * ny);
    for (int s = 1; s <= ns; ++s) {
      for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) v[i - 1 + nx * (j - 1)] = f(i, j, s);
      ASSERT_TRUE(m81writesection(81, s, v.data(), nx * ny));
    }
    // The map is closed and opened again so that mapy is filled from the header as it was stored,
    // not from the values set above.
    unitclose(81);
    M81Header r;
    ASSERT_TRUE(m81open(81, "map.m81", r));
    for (int i = 1; i <= 6; ++i) {
      // The header arrays count from 0 and the accessors of mapy from 1.
      mapy.Nx(i) = r.MapPoints[i - 1];
      mapy.XMin(i) = r.MapFirst[i - 1];
      mapy.XMax(i) = r.MapLast[i - 1];
      mapy.Dx(i) = r.MapStep[i - 1];
    }
    mapy.NPointsSection = r.SectionPoints;
    mapy.NSections = r.SectionCount;
    mapy.MapType = r.MapType;
    mapy.MapUnit = 81;
    conwork.reserve(r.SectionPoints, r.SectionCount);
  }
};

TEST_F(MapPicture, GaussianCirclesOnAMonoclinicGrid) {
  // Axes x and z of a cell with beta 110 degrees: a Gaussian isotropic in Cartesian space
  // has circular contours in the picture.
  const double a = 6, c = 8, beta = 110 * Pi / 180, sigma = 1.2;
  const float cell[6] = {6.f, 7.f, 8.f, 90.f, 110.f, 90.f};
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = cell[i - 1];
  // The map runs along x, then z, with y as the section axis, so the oblique angle beta lies in
  // the plane of the picture.
  mapy.AxisOrder(1) = 1;
  mapy.AxisOrder(2) = 3;
  mapy.AxisOrder(3) = 2;
  mapy.AxisLabel(1) = "x ";
  mapy.AxisLabel(2) = "z ";
  mapy.AxisLabel(3) = "y ";
  const double x0 = 0.45, z0 = 0.55;
  makemap(61, 61, 1, [&](int i, int j, int) {
    const double dx = (i - 1) / 60.0 - x0, dz = (j - 1) / 60.0 - z0;
    // The squared distance in an oblique cell needs the cross term with cos(beta). Without it the
    // contours would be ellipses in the picture.
    const double r2 = a * a * dx * dx + c * c * dz * dz + 2 * a * c * dx * dz * std::cos(beta);
    return static_cast<float>(std::exp(-r2 / (2 * sigma * sigma)));
  });
  trpor();
  settr();
  // Ascending levels mean descending radii, so radius[0] below belongs to the outermost circle.
  const std::vector<float> levels = {0.15f, 0.35f, 0.55f, 0.75f, 0.95f};
  conpar.ExplicitLevels = 1;
  conpar.NLevels = static_cast<int>(levels.size());
  for (std::size_t l = 0; l < levels.size(); ++l) conpar.Level(static_cast<int>(l) + 1) = levels[l];
  mapy.SignMode = 1;
  mapy.PictureFile = tofield("map_map.bmp", 80);
  kreslimapu(0);
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(mapy.MapShown, 1);
  EXPECT_EQ(okno.LineType, 1);
  // One closed line per level.
  TracedLines t;
  for (float level : levels) {
    // This traces the section that kreslimapu has left in conwork, so it has to come after the
    // drawing.
    ASSERT_TRUE(tracelevel(conwork.Section.data(), 61, 61, level, conwork.Marks.data(), t));
    ASSERT_EQ(t.lines(), 1);
    EXPECT_EQ(t.closed[0], 1);
  }
  // Every lit pixel near the centre lies within 1.5 pixels of a circle, and every circle is
  // drawn all round.
  const widgettest::Canvas pic = widgettest::snap();
  const float centre[3] = {float(x0), float(z0), 0.f};
  float pc[3];
  fexf2x(centre, pc);
  // Picture coordinates run upwards and canvas rows downwards, hence the flip by the height.
  const double cx = pc[0] / worksp.PixelWidth, cy = pic.height - 1 - pc[1] / worksp.PixelHeight;
  const double scale = worksp.ScaleX / worksp.PixelWidth;
  // The circle test needs the same number of pixels per length in both directions.
  ASSERT_NEAR(worksp.ScaleX / worksp.PixelWidth, worksp.ScaleY / worksp.PixelHeight, 1e-3);
  std::vector<double> radius;
  // Solving exp(-r^2 / (2 sigma^2)) = level for r gives the radius: level 0.15 lies about 2.34
  // from the centre, level 0.95 about 0.38, before scaling to pixels.
  for (float level : levels) radius.push_back(scale * sigma * std::sqrt(-2 * std::log(double(level))));
  int lit = 0;
  for (int row = int(cy - radius[0] - 4); row <= int(cy + radius[0] + 4); ++row)
    for (int col = int(cx - radius[0] - 4); col <= int(cx + radius[0] + 4); ++col) {
      const double d = std::hypot(col - cx, row - cy);
      if (d > radius[0] + 4) continue;
      const std::uint32_t p = pic.pixel(col, row);
      const int g = (p >> 8) & 0xFF;
      // Only the green channel is looked at; a pixel counts as lit from half brightness up.
      if (g < 128) continue;
      ++lit;
      double best = 1e9;
      for (double r : radius) best = std::min(best, std::abs(d - r));
      EXPECT_LE(best, 1.5) << col << " " << row;
    }
  // Guards against an empty picture, which would pass the distance check above without testing a
  // pixel.
  EXPECT_GT(lit, 100);
  for (double r : radius)
    for (int k = 0; k < 24; ++k) {
      // The circle is sampled every 15 degrees, and one lit pixel in the 3 x 3 block around the
      // sample is enough, which allows for rounding to whole pixels.
      const double phi = 2 * Pi * k / 24;
      const int col = int(std::lround(cx + r * std::cos(phi))), row = int(std::lround(cy + r * std::sin(phi)));
      int found = 0;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) found += ((pic.pixel(col + dc, row + dr) >> 8) & 0xFF) >= 128;
      EXPECT_GT(found, 0) << r << " " << k;
    }
}

TEST_F(MapPicture, SectionSteppingSkipsSectionsWithoutValues) {
  mapy.AxisLabel(3) = "z ";
  makemap(4, 3, 5, [](int i, int j, int s) { return float(i + j + 10 * s); });
  trpor();
  settr();
  conpar.StepPos = conpar.StepNeg = 1.f;
  conpar.CutPos = 100.f;
  // Status 2 marks sections 2 and 4 as lacking values, so steps go 1, 3, 5 and back. A step beyond
  // either end stays where it is.
  conwork.SectionStatus = {0, 2, 0, 2, 0};
  struct Step {
    int step, section, drawn;
  } steps[] = {{0, 1, 1}, {1, 3, 3}, {1, 5, 5}, {1, 5, 5}, {-1, 3, 3}, {-1, 1, 1}, {-1, 1, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.step);
    kreslimapu(s.step);
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(mapy.CurSection, s.section);
    EXPECT_EQ(mapy.DrawnSection, s.drawn);
    EXPECT_EQ(mapy.SecIndexDrawn(1), s.drawn);
    // The first point has i = j = 1, so its value names the section really loaded: section 3 gives
    // 32.
    EXPECT_EQ(conwork.Section[0], float(2 + 10 * s.drawn));
  }
  EXPECT_EQ(mapy.SecIndex(1), 1);
  EXPECT_EQ(conheadertext(), "Fourier maps regular section : 1 of 5");
  // Stepping starts from the drawn index. One step back from 5 skips section 4 and lands on 3,
  // whose coordinate is 2 x 0.25 = 0.5.
  mapy.SecIndexDrawn(1) = 5;
  kreslimapu(-1);
  EXPECT_NEAR(mapy.XSec(1), 0.5f, 1e-6f);
  EXPECT_EQ(consectiontext(), "z=0.500");
  // A map whose sections all lack values draws nothing.
  conwork.SectionStatus = {2, 2, 2, 2, 2};
  // These are set to values a drawing would change, so finding them again proves that nothing was
  // drawn.
  mapy.DrawnSection = -1;
  mapy.MapShown = 0;
  mapy.SecIndex(1) = 1;
  kreslimapu(0);
  EXPECT_EQ(mapy.DrawnSection, -1);
  EXPECT_EQ(mapy.MapShown, 0);
  // A section that could not be computed gets the frame and the message only.
  conwork.SectionStatus = {1, 0, 0, 0, 0};
  mapy.SecIndex(1) = 1;
  kreslimapu(0);
  EXPECT_EQ(mapy.DrawnSection, 1);
  EXPECT_EQ(mapy.MapShown, 1);
}

TEST_F(MapPicture, HeaderAndSectionTexts) {
  struct Case {
    int kind, density, err, cur, total;
    // Map kind 4 shows the name of the density in place of the section count, an unknown kind
    // shows the count alone, and a current section of 0 gives an empty text.
    const char* text;
  } cases[] = {
      {0, 0, 0, 3, 12, "Fourier maps regular section : 3 of 12"},
      {0, 0, 1, 3, 12, "Fourier maps regular section : 3 of 12 - error map"},
      {1, 0, 0, 10, 240, "Fourier maps general section : 10 of 240"},
      {2, 0, 0, 1, 1, "p.d.f. : 1 of 1"},
      {3, 0, 1, 2, 5, "j.p.d.f. : 2 of 5 - error map"},
      {4, 3, 0, 2, 5, "Total density Laplacian"},
      {4, 6, 0, 2, 5, "gradient vector"},
      {5, 0, 0, 2, 5, "Generation of *.ent file"},
      {99, 0, 0, 7, 9, "7 of 9"},
      {0, 0, 0, 0, 9, ""},
  };
  for (const Case& c : cases) {
    zaklc.MapKind = c.kind;
    zaklc.DensityKind = c.density;
    covar.ErrShown = c.err;
    mapy.CurSection = c.cur;
    mapy.NSections = c.total;
    EXPECT_EQ(conheadertext(), c.text);
  }
  // A fourth dimension adds a second section coordinate, joined by a comma and written with three
  // decimals.
  modul.NDim = 4;
  mapy.AxisLabel(3) = "z ";
  mapy.AxisLabel(4) = "x4";
  mapy.XSec(1) = 0.25f;
  mapy.XSec(2) = -0.125f;
  EXPECT_EQ(consectiontext(), "z=0.250,x4=-0.125");
}

class Interrupt : public MapPicture {
 protected:
  void SetUp() override {
    MapPicture::SetUp();
    makemap(30, 20, 3, [](int i, int j, int) { return float(i * i + j * j) / 100.f; });
    trpor();
    settr();
    conpar.ExplicitLevels = 1;
    conpar.NLevels = 5;
    // The values go up to (900 + 400) / 100 = 13, so all five levels, 0.5 to 2.5, have lines to
    // draw.
    for (int l = 1; l <= 5; ++l) conpar.Level(l) = 0.5f * l;
    // The middle of three sections has a neighbour on both sides, so a section button has
    // somewhere to go.
    mapy.CurSection = 2;
    conwork.reserve(mapy.NPointsSection, 3);
    // vrstvy is called directly here, without kreslimapu, so the section has to be loaded by hand.
    m81readsection(81, 2, conwork.Section.data(), mapy.NPointsSection);
  }
};

TEST_F(Interrupt, EscapeAndYesEndTheDrawing) {
  // Levels 1 and 2 poll a character each; the Escape at level 3 asks, Enter says Yes.
  dllscriptchar('a');
  dllscriptchar('b');
  dialogtest::key(KeyEsc);
  dialogtest::key(KeyEnter);
  // A line type other than 1 is set first, so the check below shows that an interrupted drawing
  // puts it back to 1.
  felinetype(3);
  vrstvy(1);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(okno.LineType, 1);
  EXPECT_EQ(conquest.InterruptButton, 0);
  // No: the drawing goes on to the end.
  units.ErrFlag = 0;
  dialogtest::key(KeyEsc);
  // Tab moves from Yes to the No button before Enter presses it.
  dialogtest::key(KeyTab);
  dialogtest::key(KeyEnter);
  vrstvy(1);
  EXPECT_EQ(units.ErrFlag, 0);
}

TEST_F(Interrupt, SectionButtonEndsTheDrawingWithoutError) {
  const int id = dialog();
  fequestbuttonmake(id, 10.f, 1, 20.f, 5.f, "M%+");
  // The number has to be taken before the next button is made, as that overwrites ButtonLastMade.
  const int b = but.ButtonLastMade;
  fequestbuttonopen(b, 1);
  fequestbuttonmake(id, 40.f, 1, 20.f, 5.f, "M%-");
  const int m = but.ButtonLastMade;
  fequestbuttonopen(m, 1);
  conquest.MainButton(5) = m;
  conquest.MainButton(6) = b;
  dialogtest::press(but.ButtonXMin(b), but.ButtonXMax(b), but.ButtonYMin(b), but.ButtonYMax(b));
  vrstvy(1);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(conquest.InterruptButton, b);
  // On the last section M+ has nowhere to go: the drawing ends normally.
  mapy.CurSection = 3;
  dialogtest::press(but.ButtonXMin(b), but.ButtonXMax(b), but.ButtonYMin(b), but.ButtonYMax(b));
  vrstvy(1);
  EXPECT_EQ(conquest.InterruptButton, 0);
}

}  // namespace
