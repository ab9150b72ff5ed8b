// Map calculation into the work map files: general sections of a stored map (a grid plane,
// the whole cell from a P 1 21/c 1 asymmetric unit against the analytic field, blocks of
// three sections, uncovered points), the size limit, a Monte-Carlo error map of an isotropic
// atom against |dp/dB| sigma(B), and a crenel atom absent for some t.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "contour/maps/concalcgeneral.h"
#include "contour/sections/conmakegensection.h"
#include "contour/contour.h"
#include "contour/sections/trpor.h"
#include "crystal/metrics/setmet.h"
#include "fourier/m81file.h"
#include "contour/multipole_model.h"
#include "platform/blocks/konst.h"
#include "platform/messages/console.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/random.h"
#include "platform/blocks/units.h"
#include "refine/model_scratch.h"
#include "scratchfolder.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

// Calculates maps with concalcgeneral and compares the files it writes with fields or formulas
// known in closed form. A test sets the cell and the operators, then a stored map on unit 81 or
// atoms in the model, and a plane to section. The calculation writes values to the .l81 file and
// Monte Carlo errors to .l82, which readsection reads back. Cell, model, plane and map settings
// are global blocks, so the fixture resets them, and the units are closed before and after each
// test. Where two runs must agree, the whole files are compared byte by byte.
std::string bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CalcGeneral : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vorncalcgen");
    ASSERT_FALSE(dir_.empty());
    unitcloseall();
    modeltest::resetall();
    mptest::resetall();
    resetunits();
    resetrandom();
    // The limit on held sections is a global that one test lowers. It is set to 0 here and again
    // in TearDown so that it cannot reach another test.
    ConHeldSectionsLimit = 0;
    const std::string base = (dir_ / "map").string();
    // The name goes into a blank-filled field, and its true length is kept separately.
    file.StructureName = base + std::string(80, ' ');
    file.StructureNameLen = static_cast<int>(base.size());
    consolecapturestart();
    // Blank lines are supplied in advance for messages that wait for an answer.
    consolesetinput(std::string(40, '\n'));
  }
  void TearDown() override {
    unitcloseall();
    ConHeldSectionsLimit = 0;
    consolecapturestop();
    scratch_.remove();
  }
  // The angles alpha and gamma are fixed at 90 degrees. setmet must follow the cell values, since
  // it works out the metrics from them.
  void cell(float a, float b, float c, float be) {
    const float p[6] = {a, b, c, 90.f, be, 90.f};
    for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = p[i - 1];
    setmet(0);
    for (int i = 1; i <= 6; ++i) mapy.AxisOrder(i) = i;
  }
  // A stored map of f on n1 x n2 x n3 points from (0, 0, 0) with steps d, opened on unit 81.
  void storedmap(const int (&n)[3], const float (&d)[3], const std::function<double(double, double, double)>& f) {
    M81Header h;
    for (int i = 0; i < 3; ++i) {
      h.MapPoints[i] = n[i];
      h.MapFirst[i] = 0.f;
      h.MapStep[i] = d[i];
      // The last point is n - 1 steps from the first. Twelve points 1/12 apart thus end at 11/12,
      // and the repeat at 1 is not stored.
      h.MapLast[i] = d[i] * static_cast<float>(n[i] - 1);
    }
    h.SectionPoints = n[0] * n[1];
    h.SectionCount = n[2];
    h.MapType = 5;
    const std::string name = (dir_ / "map.m81").string();
    m81create(81, name, h);
    ASSERT_EQ(units.ErrFlag, 0);
    std::vector<float> s(h.SectionPoints);
    for (int k = 0; k < n[2]; ++k) {
      for (int j = 0; j < n[1]; ++j)
        for (int i = 0; i < n[0]; ++i) s[i + n[0] * j] = static_cast<float>(f(i * d[0], j * d[1], k * d[2]));
      ASSERT_TRUE(m81writesection(81, k + 1, s.data(), h.SectionPoints));
    }
    // The file is closed after writing and opened again, so the calculation reads what was really
    // stored.
    unitclose(81);
    openmap(name);
  }
  // The written map opened as the density map to section: its grid in mapy.
  void openmap(const std::string& name) {
    M81Header r;
    ASSERT_TRUE(m81open(81, name, r));
    for (int i = 1; i <= 6; ++i) {
      mapy.Nx(i) = r.MapPoints[i - 1];
      mapy.XMin(i) = r.MapFirst[i - 1];
      mapy.XMax(i) = r.MapLast[i - 1];
      mapy.Dx(i) = r.MapStep[i - 1];
    }
    mapy.NPointsSection = r.SectionPoints;
    mapy.MapType = r.MapType;
    // The calculation is to section the map on unit 81; the tests that build a map from atoms set
    // ModelMap to 1 instead.
    zaklc.MapKind = 1;
    zaklc.ModelMap = 0;
  }
  void section(const float (&p)[3][3], float step, const float (&scope)[3], const float (&shift)[3]) {
    for (int k = 1; k <= 3; ++k) {
      // Each row of p is one point in fractional coordinates. The tests give the origin of the
      // plane first, then a point along its first direction, then one that fixes the second.
      for (int i = 1; i <= 3; ++i) conplane.PlanePoint(i, k) = p[k - 1][i - 1];
      conplane.PlaneScope(k) = scope[k - 1];
      conplane.PlaneShift(k) = shift[k - 1];
    }
    // Scope and step are lengths, and both ends are counted: a scope of 5.5 at step 0.5 gives 12
    // points, a scope of 0 a single one.
    conplane.PlaneStep = step;
    ASSERT_TRUE(conmakegensection());
    zaklc.GenSect = 1;
  }
  std::vector<float> readsection(const std::string& ext, int s) {
    M81Header h;
    const std::string name = (dir_ / ("map" + ext)).string();
    // After this call unit 81 is free, so a test that sections a stored map a second time has to
    // open that map again.
    unitclose(81);  // the work map is left open there
    EXPECT_TRUE(m81open(84, name, h));
    std::vector<float> v(h.SectionPoints);
    EXPECT_TRUE(m81readsection(84, s, v.data(), h.SectionPoints));
    unitclose(84);
    return v;
  }
  fs::path dir_;
  scratchtest::ScratchFolder scratch_;
};

// The coefficients of x, y and z are whole numbers, so the field repeats with the cell. The phase
// shifts keep it from having a symmetry that could hide swapped or inverted axes.
double field(double x, double y, double z) {
  const double t = 2 * kPi;
  return std::cos(t * (x + 0.1)) + 0.6 * std::sin(t * (2 * y + z + 0.2)) + 0.4 * std::cos(t * (x - 3 * y + 2 * z));
}

}  // namespace

TEST_F(CalcGeneral, SectionOnAGridPlaneIsThatSection) {
  cell(6.f, 8.f, 5.f, 90.f);
  mptest::setoperators({{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}, 2);
  storedmap({12, 16, 8}, {1.f / 12, 1.f / 16, 1.f / 8}, field);
  // Steps of 0.5 along the edges of 6 and 8 give 12 and 16 points, the stored grid itself, and z =
  // 0.25 is the third stored section. The result can therefore be compared to 1e-5, without
  // interpolation errors.
  section({{0.f, 0.f, 0.25f}, {1.f, 0.f, 0.25f}, {0.f, 1.f, 0.25f}}, 0.5f, {5.5f, 7.5f, 0.f}, {0.f, 0.f, 0.f});
  concalcgeneral();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(mapy.MapUnit, 81);
  EXPECT_EQ(mapy.NSections, 1);
  EXPECT_EQ(mapy.Nx(1), 12);
  EXPECT_EQ(mapy.Nx(2), 16);
  const auto v = readsection(".l81", 1);
  ASSERT_EQ(v.size(), 192u);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 12; ++i)
      EXPECT_NEAR(v[i + 12 * j], static_cast<float>(field(i / 12., j / 16., 0.25)), 1e-5f) << i << " " << j;
}

TEST_F(CalcGeneral, WholeCellFromTheAsymmetricUnitOfP21c) {
  cell(6.f, 12.f, 7.f, 104.f);
  // Each operator is the rotation row by row, followed by the three translations.
  const std::vector<std::vector<float>> ops = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                                               {-1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0.5f, 0.5f},
                                               {-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0},
                                               {1, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0.5f, 0.5f}};
  mptest::setoperators(ops, 2);
  // f = sum over the operators of g(R x + s): invariant under the group
  auto f = [&](double x, double y, double z) {
    // The sum runs over a whole group and the field repeats with the cell, so applying an operator
    // only reorders the terms.
    double s = 0.;
    for (const auto& o : ops) {
      const double p[3] = {o[0] * x + o[1] * y + o[2] * z + o[9], o[3] * x + o[4] * y + o[5] * z + o[10],
                           o[6] * x + o[7] * y + o[8] * z + o[11]};
      s += field(p[0], p[1], p[2]);
    }
    return s;
  };
  // x and z a whole period, y from 0 to 7/24
  storedmap({12, 8, 12}, {1.f / 12, 1.f / 24, 1.f / 12}, f);
  // The section asks for 24 points along y while only 8 are stored, so the rest have to come
  // through the operators. The point y = 1/2, z = 1/4, for example, is taken by the second
  // operator to y = 1, the same as 0, and z = 1/4.
  section({{0.f, 0.f, 0.25f}, {1.f, 0.f, 0.25f}, {0.f, 1.f, 0.25f}}, 0.5f, {5.5f, 11.5f, 0.f}, {0.f, 0.f, 0.f});
  concalcgeneral();
  ASSERT_EQ(units.ErrFlag, 0);
  const auto v = readsection(".l81", 1);
  ASSERT_EQ(v.size(), 288u);
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 12; ++i)
      EXPECT_NEAR(v[i + 12 * j], static_cast<float>(f(i / 12., j / 24., 0.25)), 1e-4f) << i << " " << j;
}

TEST_F(CalcGeneral, BlocksOfThreeSectionsGiveTheSameFile) {
  cell(6.f, 8.f, 5.f, 90.f);
  mptest::setoperators({{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}, 2);
  storedmap({12, 16, 8}, {1.f / 12, 1.f / 16, 1.f / 8}, field);
  // a volume of six sections 0.5 A apart, between the stored ones, tilted
  section({{0.1f, 0.05f, 0.2f}, {0.9f, 0.2f, 0.3f}, {0.2f, 0.8f, 0.25f}}, 0.5f, {5.f, 6.f, 2.5f}, {0.f, 0.f, 0.f});
  concalcgeneral();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(mapy.NSections, 6);
  // The file is kept as bytes now, because the second calculation writes to the same name.
  const std::string all = bytes(dir_ / "map.l81");
  const auto first = readsection(".l81", 3);
  // Six sections with at most three held at a time need two blocks, which must join without a
  // trace in the file.
  ConHeldSectionsLimit = 3;
  M81Header h;
  // readsection has closed unit 81 and the first calculation has put the grid of its result into
  // mapy. Both the map and its grid have to be restored before the second run.
  ASSERT_TRUE(m81open(81, (dir_ / "map.m81").string(), h));
  for (int i = 1; i <= 6; ++i) {
    mapy.Nx(i) = h.MapPoints[i - 1];
    mapy.XMin(i) = h.MapFirst[i - 1];
    mapy.XMax(i) = h.MapLast[i - 1];
    mapy.Dx(i) = h.MapStep[i - 1];
  }
  mapy.NPointsSection = h.SectionPoints;
  concalcgeneral();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(bytes(dir_ / "map.l81"), all);
  // trilinear values of a smooth field stay close to it
  float x[3];
  // Two steps along the first direction, three along the second and two along the third make this
  // point 2 + 11 * 3 of section 3, with 11 points to a row.
  const float local[3] = {1.f, 1.5f, 1.f};
  // Turns the position in the plane's own axes into fractional coordinates, where the field can be
  // evaluated.
  prevod(1, local, x);
  EXPECT_NEAR(first[2 + 11 * 3], static_cast<float>(field(x[0], x[1], x[2])), 0.15f);
}

TEST_F(CalcGeneral, UncoveredPointsAndTheSizeLimitFail) {
  cell(6.f, 8.f, 5.f, 90.f);
  mptest::setoperators({{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}, 2);
  storedmap({12, 16, 5}, {1.f / 12, 1.f / 16, 1.f / 8}, field);  // z from 0 to 0.5 only
  // The plane at z = 0.75 lies outside the stored range, and with the identity as the sole
  // operator no image of it falls inside.
  section({{0.f, 0.f, 0.75f}, {1.f, 0.f, 0.75f}, {0.f, 1.f, 0.75f}}, 0.5f, {5.5f, 7.5f, 0.f}, {0.f, 0.f, 0.f});
  // Capturing starts afresh so that the text holds the messages of this one call.
  consolecapturestart();
  consolesetinput(std::string(10, '\n'));
  concalcgeneral();
  std::string out = consolecapturestop();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(out.find("Fourier maps don't allow to extrapolate all points"), std::string::npos) << out;
  // A failed calculation must leave neither the stored map nor a work map open.
  EXPECT_FALSE(unitopened(81));
  EXPECT_FALSE(unitopened(82));
  // 500,001 points in a section
  mapy.NxCalc(1) = 500001;
  mapy.NxCalc(2) = 1;
  consolecapturestart();
  consolesetinput(std::string(10, '\n'));
  concalcgeneral();
  out = consolecapturestop();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(out.find("dimension of the array \"table\" isn't sufficient"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir_ / "map.l81") && fs::file_size(dir_ / "map.l81") > 10000000);
}

namespace {

// An isotropic atom at (0.4, 0.3, 0.2) of B = 8 pi^2 0.03; its B the only refined parameter.
struct IsoAtom {
  int offset = -1;
  float b = kEightPiSqF * 0.03f;
};

IsoAtom isoatom() {
  IsoAtom s;
  modeltest::AtomSpec a{"C1", 1};
  const int i = modeltest::addatom(a);
  cm4.AtType(i) = 1;
  cm4.AtPart(i) = 1;
  cm4.Ai(i) = 1.f;
  const float x[3] = {0.4f, 0.3f, 0.2f};
  for (int k = 1; k <= 3; ++k) cm4.AtX(k, i) = x[k - 1];
  // An unlikely value is planted in the displacement, and the atom's parameters are searched for
  // it. This finds the place of B without relying on the order of the parameters; the real value
  // is put back afterwards.
  cm4.Beta(1, i) = 12345.f;
  for (int o = 0; o < cm4.AtParCount(i); ++o) {
    std::string at, par;
    float v = 0.f, sg = 0.f;
    kdoco(cm4.AtParFirst(i) + o, at, par, 1, v, sg);
    if (v == 12345.f) s.offset = o;
  }
  cm4.Beta(1, i) = s.b;
  // Marks B as refined, which is what ties the single variance written by the error test to it.
  if (s.offset >= 0) keys.Key(cm4.AtParFirst(i) + s.offset) = 1;
  pdf.NItems = 1;
  pdf.ItemAtom(1) = i;
  pdf.ItemSymm(1) = 1;
  pdf.ItemWeight(1) = 1.f;
  for (int k = 1; k <= 5; ++k) pdf.ItemTerms(k, 1) = 1;
  // The map is built from the list in pdf, so the position is needed there as well as in the atom
  // itself.
  for (int k = 1; k <= 3; ++k) pdf.ItemX(k, 1) = x[k - 1];
  pdf.AtomUsed = {1};
  pdf.AtomCutoff = 3.f;
  return s;
}

}  // namespace

TEST_F(CalcGeneral, MonteCarloErrorMapOfTheIsotropicDisplacement) {
  cell(6.f, 7.f, 8.f, 90.f);
  mptest::setoperators({{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}, 2);
  const IsoAtom atom = isoatom();
  ASSERT_GE(atom.offset, 0);
  const float sigma = 0.02f * atom.b;
  {
    std::ofstream f(dir_ / "map.m85", std::ios::binary);
    // Each record is framed by its length in bytes before and after the data, the layout of
    // unformatted sequential Fortran files.
    auto rec = [&](const void* d, int32_t n) {
      f.write(reinterpret_cast<const char*>(&n), 4);
      f.write(static_cast<const char*>(d), n);
      f.write(reinterpret_cast<const char*>(&n), 4);
    };
    const int32_t neq = 0;
    rec(&neq, 4);
    // With one refined parameter the matrix is a single number, the square of sigma, where sigma
    // is 2 percent of B.
    const float var = sigma * sigma;
    rec(&var, 4);
  }
  // a plane through the atom, 5 x 5 points 0.25 A apart, the atom in the middle
  section({{0.4f, 0.3f, 0.2f}, {0.5f, 0.3f, 0.2f}, {0.4f, 0.4f, 0.2f}}, 0.25f, {1.f, 1.f, 0.f}, {0.5f, 0.5f, 0.f});
  zaklc.MapKind = 2;
  zaklc.ModelMap = 1;
  covar.MCOn = 1;
  covar.MCCycles = 1000;
  covar.MCErrLimit = 0.f;
  concalcgeneral();
  ASSERT_EQ(units.ErrFlag, 0);
  const std::string first = bytes(dir_ / "map.l82");
  const auto s = readsection(".l82", 1), p = readsection(".l81", 1);
  const double u = 0.03;
  struct Pt {
    int i1, i2;
  } pts[] = {{3, 3}, {4, 3}, {5, 3}, {4, 4}, {4, 5}};  // variances well above the 1.2e-7 steps
  for (const Pt& q : pts) {
    const double dx = (q.i1 - 3) * 0.25, dy = (q.i2 - 3) * 0.25, r2 = dx * dx + dy * dy;
    // The density of an isotropic Gaussian in three dimensions. At the centre it is (2 pi
    // 0.03)^-1.5, about 12.2.
    const double pd = std::pow(2 * kPi * u, -1.5) * std::exp(-r2 / (2 * u));
    EXPECT_NEAR(p[(q.i1 - 1) + 5 * (q.i2 - 1)], pd, 1e-4 * pd) << q.i1 << q.i2;
    // dp/dU = p (r^2 / (2 U^2) - 3 / (2 U)), dB = 8 pi^2 dU
    const double dpdb = pd * (r2 / (2 * u * u) - 1.5 / u) / kEightPiSq;
    // First-order error propagation from the one parameter. At the centre the slope is about -7.74
    // and sigma about 0.047, so the expected error is about 0.37.
    const double expected = std::fabs(dpdb) * sigma;
    // The tolerance of 10 percent leaves room for the scatter of 1000 random samples, about 2
    // percent, and for what the first-order formula neglects.
    EXPECT_NEAR(s[(q.i1 - 1) + 5 * (q.i2 - 1)], expected, 0.1 * expected) << q.i1 << q.i2;
  }
  EXPECT_EQ(cm4.Beta(1, 1), atom.b);  // the model comes back as refined
  // the same run again gives the same file
  unitcloseall();
  // The random numbers are not reset here, so equal files show that the calculation does not
  // depend on where the previous run left the sequence.
  concalcgeneral();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(bytes(dir_ / "map.l82"), first);
}

TEST_F(CalcGeneral, CrenelAtomIsAbsentOutsideItsInterval) {
  cell(6.f, 7.f, 8.f, 90.f);
  mptest::setoperators({{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}, 2);
  // Called for the atom it sets up; the parameter offset is not needed here.
  isoatom();
  section({{0.4f, 0.3f, 0.2f}, {0.5f, 0.3f, 0.2f}, {0.4f, 0.4f, 0.2f}}, 0.25f, {1.f, 1.f, 0.f}, {0.5f, 0.5f, 0.f});
  modul.NDim = 4;
  modul.NDimI = 1;
  cm4.NWave(1, 1) = 1;
  cm4.ModFun(1, 1) = 1;
  // Width 0.4 around 0.5 means that the atom is present for t from 0.3 to 0.7.
  cm4.A0(1) = 0.4f;         // crenel width
  cm4.OccSin(1, 1) = 0.5f;  // and centre; q = 0, so x4 = t
  zaklc.MapKind = 2;
  zaklc.ModelMap = 1;
  pdf.TMin = 0.f;
  pdf.TMax = 0.8f;
  // Five values from 0 to 0.8 are 0.2 apart. Only 0.4 and 0.6 fall inside the interval, so
  // sections 3 and 4 get status 0 and the others 2.
  pdf.NT = 5;
  concalcgeneral();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(mapy.NSections, 5);
  EXPECT_EQ(mapy.TMapOn, 1);
  const int status[5] = {2, 2, 0, 0, 2};
  for (int s = 0; s < 5; ++s) {
    EXPECT_EQ(conwork.SectionStatus[s], status[s]) << s;
    const auto v = readsection(".l81", s + 1);
    // Element 12 is the middle of the 5 x 5 section, where the atom sits, so it is positive
    // exactly when the atom is present.
    EXPECT_EQ(v[12] > 0.f, status[s] == 0) << s;
  }
}

TEST_F(CalcGeneral, GradientMapsHoldTheLengthOfTheSummedGradient) {
  cell(6.f, 7.f, 8.f, 90.f);
  mptest::setoperators({{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}, 2);
  atomy.NAtFormula = 1;
  cm4.NAtAll = cm4.NAtInd = 2;
  mptest::setcubictables(1, 3.f, 3.f);
  for (int l = 1; l <= 8; ++l) {
    atomy.ZSlater(l, 1, 1) = 3.f;
    atomy.NSlater(l, 1, 1) = 2;
  }
  const float xs[2][3] = {{0.4f, 0.3f, 0.2f}, {0.5f, 0.35f, 0.22f}};
  pdf.NItems = 2;
  for (int a = 1; a <= 2; ++a) {
    cm4.AtType(a) = 1;
    cm4.AtPart(a) = cm4.AtPhase(a) = 1;
    cm4.MultOrder(a) = 3;
    cm4.Kappa(a) = cm4.KappaP(a) = 1.f;
    cm4.A0(a) = 2.f;
    cm4.Phason(a) = 3.f;
    cm4.MultPop(2, a) = 0.2f;  // a dipole
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) cm4.AtLocMat(i, j, a) = metrics.OrthoMat(i, j, 1, 1);
    for (int i = 1; i <= 3; ++i) pdf.ItemX(i, a) = cm4.AtX(i, a) = xs[a - 1][i - 1];
    pdf.ItemAtom(a) = a;
    pdf.ItemSymm(a) = 1;
    // The second atom counts half, so the two contributions differ in weight as well as in
    // position.
    pdf.ItemWeight(a) = a == 1 ? 1.f : 0.5f;
  }
  pdf.AtomCutoff = 3.f;
  section({{0.4f, 0.3f, 0.2f}, {0.5f, 0.3f, 0.2f}, {0.4f, 0.4f, 0.2f}}, 0.25f, {1.f, 1.f, 0.f}, {0.5f, 0.5f, 0.f});
  zaklc.MapKind = 4;
  zaklc.ModelMap = 1;
  // the gradient of kind 6 by differences of the total density map, along e1
  zaklc.DensityKind = 0;
  concalcgeneral();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(mapy.TwoSigned, 0);
  const auto rho = readsection(".l81", 1);
  zaklc.DensityKind = 6;
  concalcgeneral();
  ASSERT_EQ(units.ErrFlag, 0);
  const auto g6 = readsection(".l81", 1);
  zaklc.DensityKind = 5;
  concalcgeneral();
  ASSERT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(mapy.TwoSigned, 1);
  EXPECT_EQ(mapy.SignMode, 0);
  const auto g5 = readsection(".l81", 1);
  for (int p = 0; p < 25; ++p) {
    EXPECT_GE(g6[p], 0.f);
    // Kind 5 is a falling function of the gradient length: a zero gradient gives 1000, a length of
    // 9 gives 100. The tolerance is relative for that reason.
    EXPECT_NEAR(g5[p], 1000.f / (g6[p] + 1.f), 1e-3f * g5[p]) << p;
  }
  // |grad| is at least the slope along e1 (0.25 A steps), which differences estimate
  for (int i1 = 2; i1 <= 4; ++i1) {
    const int p = (3 - 1) * 5 + i1 - 1;
    // A central difference along the middle row, through the first atom: the two neighbours are
    // 0.5 apart.
    const float slope = std::fabs(rho[p + 1] - rho[p - 1]) / 0.5f;
    // A slope in one direction cannot exceed the length of the gradient. The factor 1.2 allows for
    // the error of so coarse a difference.
    EXPECT_GE(g6[p] * 1.2f, slope) << i1;
  }
}

TEST_F(CalcGeneral, ModulatedMapTakesEachSectionFromItsInternalCoordinate) {
  cell(6.f, 8.f, 5.f, 90.f);
  modul.NDim = 4;
  modul.NDimI = 1;
  modul.NDimQ = 16;
  modul.NoModWaves = 0;
  mptest::setoperators({{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}, 2);
  // Element 16 is the last diagonal element of a 4 x 4 matrix, so the identity also keeps the
  // fourth coordinate.
  symm.SymmRot(16, 1, 1, 1) = 1.f;
  auto f = [](double x, double y, double z, double t) {
    // The added wave depends on t and on x, so a section taken from the wrong internal coordinate
    // gives clearly different values.
    return field(x, y, z) + 2.0 * std::cos(2 * kPi * (t + 0.5 * x));
  };
  // 12 x 16 x 8 x 4 points, whole periods
  M81Header h;
  const int n[4] = {12, 16, 8, 4};
  for (int i = 0; i < 4; ++i) {
    h.MapPoints[i] = n[i];
    h.MapStep[i] = 1.f / static_cast<float>(n[i]);
    h.MapLast[i] = h.MapStep[i] * static_cast<float>(n[i] - 1);
  }
  h.SectionPoints = 12 * 16;
  h.SectionCount = 8 * 4;
  h.MapType = 5;
  h.SatellitesPresent = true;
  h.NoModWaves = false;
  const std::string name = (dir_ / "map.m81").string();
  m81create(81, name, h);
  std::vector<float> s(192);
  for (int e = 0; e < 4; ++e)
    for (int k = 0; k < 8; ++k) {
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 12; ++i) s[i + 12 * j] = static_cast<float>(f(i / 12., j / 16., k / 8., e / 4.));
      // Sections count z first and then the internal coordinate: the third z of the second
      // internal value is section 3 + 8 = 11.
      ASSERT_TRUE(m81writesection(81, k + 1 + 8 * e, s.data(), 192));
    }
  unitclose(81);
  // A failed assertion inside a helper leaves only the helper, so the test has to be stopped here
  // itself.
  ASSERT_NO_FATAL_FAILURE(openmap(name));
  zaklc.MapModulated = 1;
  section({{0.f, 0.f, 0.25f}, {1.f, 0.f, 0.25f}, {0.f, 1.f, 0.25f}}, 0.5f, {5.5f, 7.5f, 0.f}, {0.f, 0.f, 0.f});
  concalcgeneral();
  ASSERT_EQ(units.ErrFlag, 0);
  // The plane has one section in space, so the four sections are the four internal coordinates. At
  // z = 0.25 they correspond to the stored sections 3, 11, 19 and 27.
  EXPECT_EQ(mapy.NSections, 4);
  for (int e = 0; e < 4; ++e) {
    const auto v = readsection(".l81", e + 1);
    for (int j = 0; j < 16; j += 5)
      for (int i = 0; i < 12; i += 5)
        EXPECT_NEAR(v[i + 12 * j], static_cast<float>(f(i / 12., j / 16., 0.25, e / 4.)), 1e-5f)
            << e << " " << i << " " << j;
  }
}
