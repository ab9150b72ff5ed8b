// The map picture on the off-screen canvas: contours of a Gaussian on an oblique grid,
// section stepping, the header and section texts, interrupting the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "contour/drawing/condrawatoms.h"
#include "contour/contour.h"
#include "contour/sections/nacticontour.h"
#include "contour/drawing/kreslimapu.h"
#include "contour/maps/settr.h"
#include "contour/sections/trpor.h"
#include "contour/drawing/vrstvy.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/waves.h"
#include "files/reset/vornreset.h"
#include "fourier/m81file.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/file.h"
#include "platform/blocks/event.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/konst.h"
#include "platform/blocks/okno.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/draw/graphwindow.h"

using namespace vorn;

namespace {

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
    unitclose(81);
    M81Header r;
    ASSERT_TRUE(m81open(81, "map.m81", r));
    for (int i = 1; i <= 6; ++i) {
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
  const double a = 6, c = 8, beta = 110 * kPi / 180, sigma = 1.2;
  const float cell[6] = {6.f, 7.f, 8.f, 90.f, 110.f, 90.f};
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = cell[i - 1];
  mapy.AxisOrder(1) = 1;
  mapy.AxisOrder(2) = 3;
  mapy.AxisOrder(3) = 2;
  mapy.AxisLabel(1) = "x ";
  mapy.AxisLabel(2) = "z ";
  mapy.AxisLabel(3) = "y ";
  const double x0 = 0.45, z0 = 0.55;
  makemap(61, 61, 1, [&](int i, int j, int) {
    const double dx = (i - 1) / 60.0 - x0, dz = (j - 1) / 60.0 - z0;
    const double r2 = a * a * dx * dx + c * c * dz * dz + 2 * a * c * dx * dz * std::cos(beta);
    return static_cast<float>(std::exp(-r2 / (2 * sigma * sigma)));
  });
  trpor();
  settr();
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
  const double cx = pc[0] / worksp.PixelWidth, cy = pic.height - 1 - pc[1] / worksp.PixelHeight;
  const double scale = worksp.ScaleX / worksp.PixelWidth;
  ASSERT_NEAR(worksp.ScaleX / worksp.PixelWidth, worksp.ScaleY / worksp.PixelHeight, 1e-3);
  std::vector<double> radius;
  for (float level : levels) radius.push_back(scale * sigma * std::sqrt(-2 * std::log(double(level))));
  int lit = 0;
  for (int row = int(cy - radius[0] - 4); row <= int(cy + radius[0] + 4); ++row)
    for (int col = int(cx - radius[0] - 4); col <= int(cx + radius[0] + 4); ++col) {
      const double d = std::hypot(col - cx, row - cy);
      if (d > radius[0] + 4) continue;
      const std::uint32_t p = pic.pixel(col, row);
      const int g = (p >> 8) & 0xFF;
      if (g < 128) continue;
      ++lit;
      double best = 1e9;
      for (double r : radius) best = std::min(best, std::abs(d - r));
      EXPECT_LE(best, 1.5) << col << " " << row;
    }
  EXPECT_GT(lit, 100);
  for (double r : radius)
    for (int k = 0; k < 24; ++k) {
      const double phi = 2 * kPi * k / 24;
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
    EXPECT_EQ(conwork.Section[0], float(2 + 10 * s.drawn));
  }
  EXPECT_EQ(mapy.SecIndex(1), 1);
  EXPECT_EQ(conheadertext(), "Fourier maps regular section : 1 of 5");
  mapy.SecIndexDrawn(1) = 5;
  kreslimapu(-1);
  EXPECT_NEAR(mapy.XSec(1), 0.5f, 1e-6f);
  EXPECT_EQ(consectiontext(), "z=0.500");
  // A map whose sections all lack values draws nothing.
  conwork.SectionStatus = {2, 2, 2, 2, 2};
  mapy.DrawnSection = -1;
  mapy.MapShown = 0;
  mapy.SecIndex(1) = 1;
  kreslimapu(0);
  EXPECT_EQ(mapy.DrawnSection, -1);
  EXPECT_EQ(mapy.MapShown, 0);
  // A section that cannot be read is reported and leaves the picture as it was.
  conwork.SectionStatus = {0, 0, 0, 0, 0};
  const int drawn = mapy.DrawnSection;
  std::filesystem::resize_file("map.m81", 2 * 36 * 4);  // header and section 1 only
  console();
  mapy.SecIndex(1) = 2;
  kreslimapu(0);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(mapy.DrawnSection, drawn);
  EXPECT_NE(console().find("map.m81"), std::string::npos);
  units.ErrFlag = 0;
  M81Header again;  // the report closed the map
  ASSERT_TRUE(m81open(81, "map.m81", again));
  // A section that could not be computed gets the frame and the message only.
  conwork.SectionStatus = {1, 0, 0, 0, 0};
  mapy.SecIndex(1) = 1;
  kreslimapu(0);
  EXPECT_EQ(mapy.DrawnSection, 1);
  EXPECT_EQ(mapy.MapShown, 1);
}

TEST_F(MapPicture, SectionBeyondTheRoomOfTheMarksIsRefused) {
  makemap(1001, 500, 1, [](int i, int j, int) { return float(i - j); });
  kreslimapu(0);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(mapy.MapShown, 0);
  EXPECT_EQ(mapy.DrawnSection, -1);
  EXPECT_NE(console().find("dimension of the array \"table\" isn't sufficient"), std::string::npos);
}

TEST_F(MapPicture, HeaderAndSectionTexts) {
  struct Case {
    int kind, density, err, cur, total;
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
    for (int l = 1; l <= 5; ++l) conpar.Level(l) = 0.5f * l;
    mapy.CurSection = 2;
    conwork.reserve(mapy.NPointsSection, 3);
    m81readsection(81, 2, conwork.Section.data(), mapy.NPointsSection);
  }
};

TEST_F(Interrupt, EscapeAndYesEndTheDrawing) {
  // Levels 1 and 2 poll a character each; the Escape at level 3 asks, Enter says Yes.
  dllscriptchar('a');
  dllscriptchar('b');
  dialogtest::key(KeyEsc);
  dialogtest::key(KeyEnter);
  felinetype(3);
  vrstvy(1);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(okno.LineType, 1);
  EXPECT_EQ(conquest.InterruptButton, 0);
  // No: the drawing goes on to the end.
  units.ErrFlag = 0;
  dialogtest::key(KeyEsc);
  dialogtest::key(KeyTab);
  dialogtest::key(KeyEnter);
  vrstvy(1);
  EXPECT_EQ(units.ErrFlag, 0);
}

TEST_F(Interrupt, SectionButtonEndsTheDrawingWithoutError) {
  const int id = dialog();
  fequestbuttonmake(id, 10.f, 1, 20.f, 5.f, "M%+");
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

class AtomsInMap : public MapPicture {
 protected:
  // The P-1 structure of the block tests, read as before a command; axes x and y around z = 0.
  void SetUp() override {
    MapPicture::SetUp();
    const std::filesystem::path from = std::filesystem::path(VORN_TEST_DATA) / "contour" / "pm1";
    for (const char* ext : {".m40", ".m50"})
      std::filesystem::copy_file(from / (std::string("pm1") + ext), std::string("pm1") + ext);
    worksp.InstallDir = tofield(std::string(VORN_TEST_DATA) + "/install/", 256);
    file.StructureName = tofield("pm1", 80);
    file.StructureNameLen = 3;
    vornreset();
    units.ErrFlag = 0;
    console();
    for (int i = 1; i <= 2; ++i) {
      mapy.XMin(i) = -0.5f;
      mapy.XMax(i) = 0.5f;
    }
    trpor();
    settr();
  }
  void commands(const std::vector<std::string>& lines) {
    drawatc.NDrawAtom = 0;
    for (const std::string& l : lines) {
      int n = ++drawatc.NDrawAtom;
      conreaddrawatstring(l, n, 80);
      drawatc.NDrawAtom = n;
    }
  }
  // Canvas position of a crystal point of the xy picture.
  static std::pair<float, float> canvas(float x, float y) {
    const float m[3] = {x, y, 0.f};
    float p[3];
    fexf2x(m, p);
    return {p[0], p[1]};
  }
  // Distance by the cell parameters of the fixture (a, b, c, alpha, beta, gamma).
  static double distance(const double* d) {
    const double a[3] = {5.1, 6.2, 7.3}, ang[3] = {81 * kPi / 180, 95 * kPi / 180, 102 * kPi / 180};
    const double cosg[3][3] = {{1, std::cos(ang[2]), std::cos(ang[1])},
                               {std::cos(ang[2]), 1, std::cos(ang[0])},
                               {std::cos(ang[1]), std::cos(ang[0]), 1}};
    double s = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s += d[i] * a[i] * d[j] * a[j] * cosg[i][j];
    return std::sqrt(s);
  }
};

TEST_F(AtomsInMap, CirclesAndBondsWhereTheAtomsLie) {
  // Fe1 (0, 0, 0), O2 (0.1, 0.3, 0.2) and its image one cell along b (outside the picture).
  const double d12[3] = {0.1, 0.3, 0.2};
  const double bond = distance(d12);
  const auto fe = canvas(0.f, 0.f), o2 = canvas(0.1f, 0.3f);
  struct Case {
    float limit2;  // bond limit of the later command
    int model, sametype;
    std::size_t circles, lines;
  } cases[] = {{float(bond + 0.01), 1, 0, 2, 1}, {float(bond - 0.01), 1, 0, 2, 0}, {float(bond + 0.01), 2, 0, 0, 2},
               {float(bond + 0.01), 1, 1, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit2);
    commands({"drawatom Fe1 Red 9", "drawatom O2 Default " + std::to_string(c.limit2), "drawatom O2#t0,1,0 Red 9"});
    drawatc.DrawModel = c.model;
    drawatc.NoSameTypeBonds = c.sametype;
    AtomScene s;
    conatomscene(mapy.XSec.data(), s);
    ASSERT_EQ(s.circles.size(), c.circles);
    ASSERT_EQ(s.lines.size(), c.lines);
    if (c.circles == 2) {
      EXPECT_NEAR(s.circles[0].x, fe.first, 1e-3);
      EXPECT_NEAR(s.circles[0].y, fe.second, 1e-3);
      EXPECT_NEAR(s.circles[1].x, o2.first, 1e-3);
      EXPECT_NEAR(s.circles[1].y, o2.second, 1e-3);
      EXPECT_EQ(s.circles[0].colour, colors.ColorRed);
    }
    if (c.model == 1 && c.lines == 1) {
      // One white line between the two atoms.
      EXPECT_NEAR(s.lines[0].x1, o2.first, 1e-3);
      EXPECT_NEAR(s.lines[0].y2, fe.second, 1e-3);
      EXPECT_EQ(s.lines[0].colour, colors.ColorWhite);
    }
    if (c.model == 2) {
      // Two halves meeting in the middle.
      const float mx = (fe.first + o2.first) / 2, my = (fe.second + o2.second) / 2;
      for (const auto& l : s.lines) {
        EXPECT_NEAR(l.x2, mx, 1e-3);
        EXPECT_NEAR(l.y2, my, 1e-3);
      }
      EXPECT_NEAR(s.lines[1].x1, fe.first, 1e-3);
    }
  }
  // Two atoms of one type: no bond when bonds between identical types are off.
  const double d23[3] = {0.15, -0.175, 0.175};
  for (int same : {0, 1}) {
    commands({"drawatom O1 Red 9", "drawatom O2 Red " + std::to_string(distance(d23) + 0.01)});
    drawatc.DrawModel = 1;
    drawatc.NoSameTypeBonds = same;
    AtomScene s;
    conatomscene(mapy.XSec.data(), s);
    EXPECT_EQ(s.circles.size(), 2u);
    EXPECT_EQ(s.lines.size(), same ? 0u : 1u);
  }
  // A disabled command is not drawn; the drawing itself leaves the error flag alone.
  commands({"drawatom Fe1 Red", "!drawatom O2 Red", "drawatom Nothing Red"});
  AtomScene s;
  conatomscene(mapy.XSec.data(), s);
  EXPECT_EQ(s.circles.size(), 1u);
  condrawatoms(mapy.XSec.data());
  EXPECT_EQ(units.ErrFlag, 0);
}

// A (3+1) structure with one crenel atom Ca1 at (0.2, 0.3, 0.4): q = (0.3, 0, 0), the crenel
// centred at 1/2 with width 1/2, one positional wave along x.
constexpr double CrenelSin = 0.02, CrenelCos = 0.035;
void crenelstructure() {
  // A (3+1) structure with one crenel atom: q = (0.3, 0, 0), one positional wave.
  modul.NDim = 4;
  modul.NDimI = 1;
  modul.NDimQ = 16;
  modul.QVec(1, 1, 1, 1) = 0.3f;
  waves.KWave(1, 1, 1) = 1;
  symm.NSymm = 1;
  symm.NLattVec = 1;
  for (int i = 1; i <= 4; ++i) symm.SymmRot((i - 1) * 4 + i, 1, 1, 1) = 1.f;
  for (int i = 1; i <= 3; ++i) symm.SymmRot3(i, i, 1, 1, 1) = 1.f;
  const float cell[6] = {6.f, 7.f, 8.f, 90.f, 90.f, 90.f};
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = cell[i - 1];
  cm4.NAtInd = cm4.NAtAll = cm4.NAtIndLen = 1;
  cm4.Atom(1) = "Ca1     ";
  cm4.AtType(1) = 1;
  cm4.AtPart(1) = 1;
  cm4.AtPhase(1) = 1;
  cm4.Ai(1) = 1.f;
  cm4.AtX(1, 1) = 0.2f;
  cm4.AtX(2, 1) = 0.3f;
  cm4.AtX(3, 1) = 0.4f;
  cm4.NWave(1, 1) = 1;
  cm4.ModFun(1, 1) = 1;
  cm4.A0(1) = 0.5f;        // crenel width
  cm4.OccSin(1, 1) = 0.5f;  // crenel centre
  cm4.NWave(1, 2) = 1;
  cm4.PosSin(1, 1, 1) = float(CrenelSin);
  cm4.PosCos(1, 1, 1) = float(CrenelCos);
}

TEST_F(MapPicture, CrenelAtomStringInAnX1X4Picture) {
  crenelstructure();
  const double sx = CrenelSin, cx = CrenelCos;
  mapy.AxisOrder(1) = 1;
  mapy.AxisOrder(2) = 4;
  mapy.AxisOrder(3) = 2;
  mapy.AxisOrder(4) = 3;
  mapy.Axes12Real = 0;
  mapy.XMin(1) = 0.f;
  mapy.XMax(1) = 1.f;
  mapy.XMin(2) = 0.f;
  mapy.XMax(2) = 2.f;
  trpor();
  settr();
  drawatc.NDrawAtom = 1;
  int n = 1;
  conreaddrawatstring("drawatom Ca1 Red", n, 80);
  const float xsec[4] = {0.3f, 0.4f, 0.f, 0.f};
  AtomScene s;
  conatomscene(xsec, s);
  ASSERT_EQ(s.strings.size(), 2u);
  for (std::size_t p = 0; p < 2; ++p) {
    const std::vector<float>& v = s.strings[p];
    ASSERT_GE(v.size(), 200u);
    for (std::size_t k = 0; k < v.size(); k += 2) {
      // Picture axis 1 carries x + U(t), axis 2 t + q U(t).
      const double u = v[k] - 0.2, t = v[k + 1] - 0.3 * u;
      EXPECT_NEAR(u, sx * std::sin(2 * kPi * t) + cx * std::cos(2 * kPi * t), 1e-4);
      const double f = t - std::floor(t);
      EXPECT_GE(f, 0.25 - 1e-3);
      EXPECT_LE(f, 0.75 + 1e-3);
    }
    // Each piece spans the occupied half period.
    const double u0 = v[0] - 0.2, u1 = v[v.size() - 2] - 0.2;
    EXPECT_NEAR(v[1] - 0.3 * u0, 0.25 + p, 0.01);
    EXPECT_NEAR(v[v.size() - 1] - 0.3 * u1, 0.75 + p, 0.01);
  }
}

TEST_F(MapPicture, ModulatedAtomAtTheSectionsInternalCoordinate) {
  crenelstructure();
  cm4.AtX4(1, 1) = 0.06f;  // stored q.x
  mapy.Axes12Real = 1;
  for (int i = 1; i <= 2; ++i) {
    mapy.XMin(i) = 0.f;
    mapy.XMax(i) = 1.f;
  }
  trpor();
  settr();
  int n = 1;
  drawatc.NDrawAtom = 1;
  conreaddrawatstring("drawatom Ca1 Red", n, 80);
  struct Case {
    float t;
    int tmap;
    bool shown;
  } cases[] = {{0.5f, 0, true}, {0.375f, 0, true}, {0.1f, 0, false}, {0.9f, 0, false}, {0.5f, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    mapy.TMapOn = c.tmap;
    const float xsec[4] = {0.4f, c.t, 0.f, 0.f};
    AtomScene s;
    conatomscene(xsec, s);
    ASSERT_EQ(s.circles.size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    // With the t-map the wave's argument starts from the stored q.x.
    const double arg = c.t + (c.tmap ? 0.06 : 0.0);
    const double u = CrenelSin * std::sin(2 * kPi * arg) + CrenelCos * std::cos(2 * kPi * arg);
    const float m[3] = {float(0.2 + u), 0.3f, 0.f};
    float p[3];
    fexf2x(m, p);
    EXPECT_NEAR(s.circles[0].x, p[0], 1e-3);
    EXPECT_NEAR(s.circles[0].y, p[1], 1e-3);
  }
}

}  // namespace
