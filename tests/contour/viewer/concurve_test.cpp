// Curves through a map: points from texts through the picture and section transformations,
// the profiles on a synthetic section against tools/ref/concurve_numpy.py, shared segment
// ends, two-signed maps, the error map, the derivative rescaling and a new temperature.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/viewer/concurve.h"
#include "contour/contour.h"
#include "contour/sections/trpor.h"
#include "contour/contour_scratch.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/matinv.h"
#include "crystal/model/modul.h"
#include "platform/blocks/worksp.h"

using namespace vorn;

namespace {

// One row of concurve_ref.txt. Segment and sample count from 1, like the indices of the curvprof
// tables. A pot of 50000 marks an undefined potential; der5 and der8 are the derivatives expected
// after concurvescale(5) and concurvescale(8).
struct RefSample {
  int seg, sample;
  double x, den, pot, der5, der8;
};

// Every test starts from unit picture matrices and the axis order 1, 2, 3, so picture coordinates
// given to points() can be read directly as positions on the grid.
class ConCurve : public contourtest::ContourScratch {
 protected:
  void SetUp() override {
    ContourScratch::SetUp();
    use("");
    modul.NDim = 3;
    // The order has to be in place before trpor(); PointsFromTexts calls trpor() again after
    // changing it.
    for (int i = 1; i <= 3; ++i) mapy.AxisOrder(i) = i;
    zaklc.GenSect = 0;
    trpor();
    unitplot();
    // curvprof is global, so a fresh value keeps samples of an earlier test out of this one.
    curvprof = Curvprof();
    pdf.Temperature = 300.f;
  }
  void unitplot() {
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) worksp.PlotMatrix(i, j) = obrez.PlotMatrixInv(i, j) = i == j ? 1.f : 0.f;
  }
  // The grid of the reference on mapy; returns the values row by row.
  std::vector<float> refgrid() {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/concurve_grid.txt");
    std::vector<float> g;
    for (std::string l; std::getline(in, l);) {
      if (l.empty() || l[0] == '#') continue;
      std::istringstream s(l);
      for (float v; s >> v;) g.push_back(v);
    }
    // Both axes run from 0 to 1: 20 steps of 0.05 and 16 steps of 0.0625. Nx, Dx and XMax must be
    // changed together.
    mapy.Nx(1) = 21;
    mapy.Nx(2) = 17;
    mapy.XMin(1) = mapy.XMin(2) = 0.f;
    mapy.Dx(1) = 0.05f;
    mapy.Dx(2) = 0.0625f;
    mapy.XMax(1) = mapy.XMax(2) = 1.f;
    // The potential is T k ln(MapMax / D), so the maximum has to come from this very grid; a
    // sample at the maximum then has the potential 0.
    mapy.MapMax = *std::max_element(g.begin(), g.end());
    return g;
  }
  std::vector<RefSample> refsamples() {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/concurve_ref.txt");
    std::vector<RefSample> r;
    for (std::string l; std::getline(in, l);) {
      if (l.empty() || l[0] == '#') continue;
      std::istringstream s(l);
      RefSample x{};
      s >> x.seg >> x.sample >> x.x >> x.den >> x.pot >> x.der5 >> x.der8;
      r.push_back(x);
    }
    return r;
  }
  // Sets only the picture coordinates; concurveprofile() fills the fractional CurveX from them.
  // The third coordinate 0 keeps the curve in the drawn plane.
  void points(const std::vector<std::array<float, 2>>& p) {
    concurv.NCurvePoints = static_cast<int>(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
      concurv.CurveXPic(1, i + 1) = p[i][0];
      concurv.CurveXPic(2, i + 1) = p[i][1];
      concurv.CurveXPic(3, i + 1) = 0.f;
    }
  }
};

// Six points give the five segments of the reference table, so changing one needs a new table. The
// second segment runs along y = 0, and the last point, at x = 1.2, lies beyond the map's edge at
// 1.
const std::vector<std::array<float, 2>> RefPoints = {{0.3f, 0.8f}, {0.6f, 0.f},  {0.02f, 0.f},
                                                     {0.55f, 0.45f}, {0.9f, 0.3f}, {1.2f, 0.6f}};

}  // namespace

TEST_F(ConCurve, ProfileOfARampAndAGaussianAgainstNumpy) {
  const std::vector<float> g = refgrid();
  ASSERT_EQ(g.size(), 21u * 17u);
  points(RefPoints);
  concurveprofile(g.data(), nullptr);
  const std::vector<RefSample> ref = refsamples();
  ASSERT_EQ(ref.size(), 5u * 101u);
  ASSERT_EQ(curvprof.NSeg, 5);
  int undefined = 0;
  for (const RefSample& r : ref) {
    SCOPED_TRACE(std::to_string(r.seg) + "/" + std::to_string(r.sample));
    EXPECT_NEAR(curvprof.CurvX(r.sample, r.seg), r.x, 1e-6);
    EXPECT_NEAR(curvprof.CurvDen(r.sample, r.seg), r.den, 1e-6);
    // 50000 is exact in both float and double, so the mark can be compared with ==.
    if (r.pot == 50000.) {
      ++undefined;
      EXPECT_EQ(curvprof.CurvPot(r.sample, r.seg), 50000.f);
      EXPECT_EQ(curvprof.CurvPotEsd(r.sample, r.seg), 50000.f);
    } else {
      // The tolerance is absolute up to a potential of 1 and relative above it: 3e-4 for a
      // potential of 30.
      EXPECT_NEAR(curvprof.CurvPot(r.sample, r.seg), r.pot, 1e-5 * std::max(1., std::fabs(r.pot)));
    }
  }
  EXPECT_GT(undefined, 20);  // zeros and negative values along y = 0
  // The point outside the map keeps its coordinates; its fractional ones follow them.
  EXPECT_FLOAT_EQ(concurv.CurveXPic(1, 6), 1.2f);
  EXPECT_FLOAT_EQ(concurv.CurveX(1, 6), 1.2f);
  EXPECT_NEAR(curvprof.CurvLength, ref.back().x, 1e-4);

  // The derivative table, then the view's limits twice.
  concurvederivative();
  for (const RefSample& r : ref) {
    const int j = r.sample, i = r.seg;
    // A derivative needs its neighbours within the same segment, so one undefined sample also
    // spoils the samples on either side: a mark at 40 gives -1 at 39, 40 and 41. The tests on j
    // keep the lookup from reaching sample 0 or 102.
    const bool beside = r.pot == 50000. || (j > 1 && curvprof.CurvPot(j - 1, i) >= 49999.f) ||
                        (j < 101 && curvprof.CurvPot(j + 1, i) >= 49999.f);
    if (beside) {
      EXPECT_EQ(curvprof.CurvDer(j, i), -1.f) << i << "/" << j;
    }
  }
  concurvescale(5.f);
  EXPECT_EQ(curvprof.DerMax, 5.f);
  for (const RefSample& r : ref) EXPECT_NEAR(curvprof.CurvDer(r.sample, r.seg), r.der5, 5e-3) << r.seg << "/" << r.sample;
  // Works on the table already scaled to 5, so it shows that a second limit gives the same result
  // as the reference for 8, without a new concurvederivative(). Both tolerances are a thousandth
  // of the limit.
  concurvescale(8.f);
  for (const RefSample& r : ref) EXPECT_NEAR(curvprof.CurvDer(r.sample, r.seg), r.der8, 8e-3) << r.seg << "/" << r.sample;
}

TEST_F(ConCurve, TenPointsShareTheirSegmentEnds) {
  const std::vector<float> g = refgrid();
  std::vector<std::array<float, 2>> p;
  // The angle ends at 5.4, short of a full turn, so the curve doesn't close on itself. The points
  // stay within 0.1 to 0.9 and 0.15 to 0.85, inside the map.
  for (int k = 0; k < 10; ++k)
    p.push_back({0.5f + 0.4f * std::cos(0.6f * k), 0.5f + 0.35f * std::sin(0.6f * k)});
  points(p);
  concurveprofile(g.data(), nullptr);
  ASSERT_EQ(curvprof.NSeg, 9);
  int samples = 0;
  double length = 0.;
  for (int i = 1; i <= 9; ++i) {
    samples += CurveSamples;
    // Segment i runs from p[i - 1] to p[i]. CurvX is the length from the start of the whole curve,
    // not of the segment, hence the running sum.
    length += std::hypot(p[i][0] - p[i - 1][0], p[i][1] - p[i - 1][1]);
    EXPECT_NEAR(curvprof.CurvX(101, i), length, 1e-5) << i;
    if (i < 9) {
      // The shared end must be the same float in both segments; the density there may differ by
      // rounding.
      EXPECT_EQ(curvprof.CurvX(101, i), curvprof.CurvX(1, i + 1)) << i;
      EXPECT_NEAR(curvprof.CurvDen(101, i), curvprof.CurvDen(1, i + 1), 1e-5) << i;
    }
  }
  // 9 x 101: a shared end is stored twice, once in each of its segments.
  EXPECT_EQ(samples, 909);
}

TEST_F(ConCurve, TwoSignedMapsErrorMapsAndTemperature) {
  const std::vector<float> g = refgrid();
  points(RefPoints);
  // A two-signed map gets no potential.
  zaklc.DensityKind = 2;
  // The 7 is a sentinel: finding it in all five segments afterwards proves that nothing was
  // written there.
  curvprof.CurvPot.fill(7.f);
  concurveprofile(g.data(), nullptr);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 101; ++j) ASSERT_EQ(curvprof.CurvPot(j, i), 7.f);

  // An error map of 0.02 and an offset of 0.5: the density's uncertainty 0.02, the
  // potential's T k 0.02 / D with D offset.
  zaklc.DensityKind = 0;
  zaklc.ValueOffset = 0.5f;
  covar.MCOn = 1;
  const std::vector<float> err(g.size(), 0.02f);
  concurveprofile(g.data(), err.data());
  const float tk = 300.f * pdf.Boltzmann;
  const std::vector<RefSample> ref = refsamples();
  for (const RefSample& r : ref) {
    const float d = curvprof.CurvDen(r.sample, r.seg);
    // The offset is added to each sample, so a reference density of 0 reads 0.5 here and has a
    // defined potential. MapMax is used below as it stands, without the offset.
    EXPECT_NEAR(d, r.den + 0.5, 1e-6);
    EXPECT_FLOAT_EQ(curvprof.CurvDenEsd(r.sample, r.seg), 0.02f);
    if (d > 0.f) {
      // The derivative of T k ln(MapMax / D) with respect to D has the size T k / D, which
      // multiplies the density's uncertainty of 0.02.
      EXPECT_NEAR(curvprof.CurvPotEsd(r.sample, r.seg), tk * 0.02f / d, 1e-5);
      EXPECT_NEAR(curvprof.CurvPot(r.sample, r.seg), tk * std::log(mapy.MapMax / d), 1e-4);
    }
  }
  EXPECT_EQ(concurveerrors(), 0);  // the error map gave them: no Monte Carlo

  // A new temperature rescales both tables; the marks of undefined values stay.
  zaklc.ValueOffset = 0.f;
  // Run again without the offset so that densities at or below 0 bring the undefined marks back
  // for the check below.
  concurveprofile(g.data(), err.data());
  // A copy, because concurvetemperature() rewrites the tables in place.
  const Curvprof before = curvprof;
  concurvetemperature(150.f);
  EXPECT_EQ(pdf.Temperature, 150.f);
  int marks = 0;
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 101; ++j) {
      if (before.CurvPot(j, i) >= 49999.f) {
        ++marks;
        EXPECT_EQ(curvprof.CurvPot(j, i), 50000.f);
        EXPECT_EQ(curvprof.CurvPotEsd(j, i), 50000.f);
      } else {
        // The potential is proportional to T, so 150 / 300 halves it. A mark halved in the same
        // way would become 25000 and pass for a real potential.
        EXPECT_FLOAT_EQ(curvprof.CurvPot(j, i), 0.5f * before.CurvPot(j, i));
        EXPECT_FLOAT_EQ(curvprof.CurvPotEsd(j, i), 0.5f * before.CurvPotEsd(j, i));
      }
    }
  EXPECT_GT(marks, 20);
}

TEST_F(ConCurve, PointsFromTexts) {
  // Map axes z, x, y; a plotting matrix with a sheared, stretched picture.
  mapy.AxisOrder(1) = 3;
  mapy.AxisOrder(2) = 1;
  mapy.AxisOrder(3) = 2;
  trpor();
  // The columns are the pictures of the section axes: the second shears x by 0.5, the third shifts
  // x and y with depth. The determinant is 2 x 3 x 4 = 24, so the inverse exists.
  const float m[9] = {2.f, 0.f, 0.f, 0.5f, 3.f, 0.f, 0.2f, 0.1f, 4.f};  // by columns
  float inv[9], det = 0.f;
  std::copy(m, m + 9, worksp.PlotMatrix.data());
  matinv(worksp.PlotMatrix.data(), inv, det, 3);
  std::copy(inv, inv + 9, obrez.PlotMatrixInv.data());
  // For O1 the section coordinates are (0.375, 0.25, 0.125), which gives the picture point (0.9,
  // 0.7625, 0.5).
  auto pic = [&](const float* sec, int k) { return m[k] * sec[0] + m[3 + k] * sec[1] + m[6 + k] * sec[2]; };
  struct Case {
    const char* what;
    int kind;
    const char* text;
    // Not the returned code, which must be 0 for every row: -1 marks a text naming an atom, whose
    // fractional coordinates are checked even with kind 1.
    int ierr;
    const char* stored;
    float frac[3];  // expected fractional coordinates (kind 2 and atoms)
    float local[3];  // expected picture coordinates (kind 1)
  } cases[] = {
      {"two numbers as picture coordinates", 1, "0.5 0.25", 0, "", {}, {0.5f, 0.25f, 0.f}},
      {"three numbers, the third dropped", 1, "1 1/2 7", 0, "", {}, {1.f, 0.5f, 0.f}},
      {"two fractional numbers", 2, "0.5 0.25", 0, "", {0.5f, 0.25f, 0.f}, {}},
      {"an atom", 1, "o1", -1, "O1", {0.25f, 0.125f, 0.375f}, {}},
      {"an atom image", 2, "o2#s-1t1,0,0", -1, "O2#s-1t1,0,0", {0.9f, -0.3f, -0.2f}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    concurv.CurveKind = c.kind;
    // Numbers must clear this old text, while an atom must replace it with its name in the stored
    // spelling. The 5 in ierr likewise has to be overwritten.
    concurv.CurveText(1) = "Old";
    int ierr = 5;
    consetpointcurve(c.text, 1, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(usedpart(concurv.CurveText(1)), c.stored);
    const bool local = c.kind == 1 && c.ierr == 0;
    float sec[3], frac[3], xp[3];
    if (local) {
      for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(concurv.CurveXPic(k + 1, 1), c.local[k]);
      for (int k = 1; k <= 3; ++k)
        sec[k - 1] = inv[k - 1] * c.local[0] + inv[k + 2] * c.local[1] + inv[k + 5] * c.local[2];
      // map axes z, x, y: fractional x = section 2, y = section 3, z = section 1
      frac[0] = sec[1], frac[1] = sec[2], frac[2] = sec[0];
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(concurv.CurveX(k + 1, 1), frac[k], 1e-6);
    } else {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(concurv.CurveX(k + 1, 1), c.frac[k], 1e-6);
      sec[0] = c.frac[2], sec[1] = c.frac[0], sec[2] = c.frac[1];
      for (int k = 0; k < 3; ++k) xp[k] = pic(sec, k);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(concurv.CurveXPic(k + 1, 1), xp[k], 1e-6);
    }
  }
  // Blank and unreadable texts leave the point.
  concurv.CurveText(1) = "O1";
  const float before = concurv.CurveX(1, 1);
  int ierr = 0;
  consetpointcurve("   ", 1, ierr);
  // A blank text counts as no change rather than as an error; the two texts below must report one.
  EXPECT_EQ(ierr, 0);
  consetpointcurve("0.5 abc", 1, ierr);
  EXPECT_GT(ierr, 0);
  consetpointcurve("nosuchatom", 1, ierr);
  EXPECT_GT(ierr, 0);
  // Checked after all three calls, so the readable 0.5 before "abc" must not have been stored
  // either.
  EXPECT_EQ(usedpart(concurv.CurveText(1)), "O1");
  EXPECT_EQ(concurv.CurveX(1, 1), before);
}
