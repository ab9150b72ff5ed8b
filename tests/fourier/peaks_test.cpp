// The peak search on maps made here from Gaussians at known positions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fourier/fouprelim.h"
#include "fourier/m81file.h"
#include "fourier/peaks.h"
#include "fourier_scratch.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "crystal/model/cm4.h"
#include "dist/inclat.h"
#include "dist/nactidist.h"
#include "files/m40/iom40.h"

using namespace vorn;
using namespace fourtest;

namespace {

// The four operators of P21/c (unique axis b).
void images(const double* x, double out[4][3]) {
  // Each pair is a sign and a shift for one coordinate. The second operator, for example, takes
  // (x, y, z) to (-x, y + 1/2, 1/2 - z).
  const double ops[4][3][2] = {{{1, 0}, {1, 0}, {1, 0}},
                               {{-1, 0}, {1, 0.5}, {-1, 0.5}},
                               {{-1, 0}, {-1, 0}, {-1, 0}},
                               {{1, 0}, {-1, 0.5}, {1, 0.5}}};
  // The images are not brought back into the cell, so a coordinate may be negative or above 1.
  // Callers take differences modulo whole cells instead.
  for (int o = 0; o < 4; ++o)
    for (int i = 0; i < 3; ++i) out[o][i] = ops[o][i][0] * x[i] + ops[o][i][1];
}

// The position is in fractions of the cell. The height is the value one isolated image has at its
// centre; where images overlap, their values add up.
struct Gauss {
  double x[3];
  double height;
};

// A whole-cell map (x fastest) of periodic Gaussians of 0.45 A at every image of the atoms.
std::vector<float> gaussmap(const std::vector<Gauss>& atoms, const int* n, const double* cell) {
  // The cast makes the whole product run in size_t, not in int.
  std::vector<float> v(static_cast<std::size_t>(n[0]) * n[1] * n[2]);
  for (int k = 0; k < n[2]; ++k)
    for (int j = 0; j < n[1]; ++j)
      for (int i = 0; i < n[0]; ++i) {
        // The points run from 0 to (n - 1)/n. The point at 1 would repeat the one at 0 and is not
        // stored.
        const double p[3] = {double(i) / n[0], double(j) / n[1], double(k) / n[2]};
        double sum = 0;
        for (const Gauss& g : atoms) {
          double im[4][3];
          images(g.x, im);
          for (auto& c : im) {
            double d2 = 0;
            for (int a = 0; a < 3; ++a) {
              double d = p[a] - c[a];
              // Takes the nearest periodic copy along this axis: 0.95 against 0.05 gives 0.9,
              // which becomes -0.1.
              d -= std::round(d);
              // The axes are scaled by their lengths and taken as orthogonal; the cell angle does
              // not enter. This shapes the Gaussians but leaves their centres where they are.
              d2 += (d * cell[a]) * (d * cell[a]);
            }
            sum += g.height * std::exp(-d2 / (2 * 0.45 * 0.45));
          }
        }
        // One z section is a contiguous run of n[0] * n[1] values, which writemap() relies on when
        // it passes pointers into this vector.
        v[(static_cast<std::size_t>(k) * n[1] + j) * n[0] + i] = static_cast<float>(sum);
      }
  return v;
}

// Writes v as s.m81 for the next call of fourier(). With more than one block along the fourth and
// fifth axes, the same three-dimensional map is repeated in each. The function returns void
// because ASSERT_EQ leaves through a plain return.
void writemap(const std::vector<float>& v, const int* n, int blocks4 = 1, int blocks5 = 1, int maptype = 4) {
  M81Header h;
  for (int i = 0; i < 3; ++i) {
    h.MapPoints[i] = n[i];
    h.MapFirst[i] = 0.f;
    h.MapStep[i] = 1.f / n[i];
    // The last stored point, not the cell edge: 0.95 for 20 points, and 0 for a single one.
    h.MapLast[i] = static_cast<float>(n[i] - 1) / n[i];
  }
  h.MapPoints[3] = blocks4;
  h.MapPoints[4] = blocks5;
  h.SectionPoints = n[0] * n[1];
  // Sections are counted over all blocks: 1 section along z with 5 and 15 blocks makes 75.
  h.SectionCount = n[2] * blocks4 * blocks5;
  h.MapType = maptype;
  m81create(81, "s.m81", h);
  ASSERT_EQ(units.ErrFlag, 0);
  // Both start at zero, so a map without negative values has 0 as its least value.
  float greatest = 0, least = 0;
  for (int s = 0; s < h.SectionCount; ++s) {
    // v holds n[2] sections only. The remainder starts again at the first of them when a new block
    // begins.
    const float* sec = &v[static_cast<std::size_t>(s % n[2]) * h.SectionPoints];
    // Section records are numbered from 1, while s runs from 0.
    m81writesection(81, s + 1, sec, h.SectionPoints);
  }
  for (float x : v) {
    greatest = std::max(greatest, x);
    least = std::min(least, x);
  }
  m81writeextremes(81, h.SectionCount, greatest, least);
  unitclose(81);
}

struct Found {
  std::string name;
  double x[3];
  double height;
};

// The records after the last peaks separator of .m40.
std::vector<Found> peaksofm40() {
  const std::string text = readbytes("s.m40");
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::vector<Found> out;
  std::size_t i = 0;
  while (i < lines.size() && lines[i].compare(0, 10, std::string(10, '*')) != 0) ++i;
  // Steps over the line of asterisks and the one after it, then takes two lines per peak until
  // another line of asterisks or the end. Without any such line i is already past the end, and the
  // result is empty.
  for (i += 2; i + 1 < lines.size() && lines[i].compare(0, 10, std::string(10, '*')) != 0; i += 2) {
    Found f;
    f.name = lines[i].substr(0, lines[i].find(' '));
    // The coordinates are cut out by column, because nine-character fields can touch when a value
    // is negative.
    f.x[0] = std::stod(lines[i].substr(27, 9));
    f.x[1] = std::stod(lines[i].substr(36, 9));
    f.x[2] = std::stod(lines[i].substr(45, 9));
    f.height = std::stod(lines[i + 1]);
    out.push_back(f);
  }
  return out;
}

// Distance in grid steps from p to the nearest image of x.
double gridsteps(const double* p, const double* x, const int* n) {
  // The search may report any of the equivalent positions, so all four images are tried and the
  // smallest distance counts.
  double im[4][3];
  images(x, im);
  double best = 1e9;
  for (auto& c : im) {
    double d2 = 0;
    for (int a = 0; a < 3; ++a) {
      double d = p[a] - c[a];
      d -= std::round(d);
      // Scaling by the number of points instead of the cell length gives steps: 0.005 along x with
      // 20 points is 0.1 step.
      d2 += (d * n[a]) * (d * n[a]);
    }
    best = std::min(best, std::sqrt(d2));
  }
  return best;
}

class Peaks : public FourierTest {};

TEST_F(Peaks, GaussiansAreFoundAtTheirPositions) {
  usefixture("p21c", "maptype 4 calc 0 peaks 1 positive 3 negative 0\n");
  // With this cell the steps are 0.265, 0.254 and 0.257 A, a little over half the Gaussian width
  // of 0.45 A.
  const int n[3] = {20, 24, 28};
  const double cell[3] = {5.3, 6.1, 7.2};
  // Listed by falling height, so that peak i can be compared directly with atom i below.
  const std::vector<Gauss> atoms = {{{0.1234, 0.2711, 0.0833}, 10.0}, {{0.3617, 0.1188, 0.2941}, 6.0},
                                    {{0.75, 0.45, 0.85}, 3.0}};
  writemap(gaussmap(atoms, n, cell), n);
  control.FourierFromRefine = 1;
  fourier();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::vector<Found> f = peaksofm40();
  // The loop below indexes three peaks, so a wrong count has to end the test here.
  ASSERT_EQ(f.size(), 3u) << readbytes("s.m40");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f[i].name, "max" + std::to_string(i + 1));
    EXPECT_LT(gridsteps(f[i].x, atoms[i].x, n), 0.1) << f[i].x[0] << " " << f[i].x[1] << " " << f[i].x[2];
    // Parabolas through a sampled Gaussian stay a little below its top.
    EXPECT_NEAR(f[i].height, atoms[i].height, 0.1 * atoms[i].height);
    if (i > 0) {
      EXPECT_GT(f[i - 1].height, f[i].height);
    }
  }
  // The model stays ahead of the peaks section.
  EXPECT_EQ(readbytes("s.m40").find(readbytes(datafile("p21c/s.m40"))), 0u);
  // Peaks on model atoms are named after them.
  const std::string listing = readbytes("s.fou");
  EXPECT_NE(listing.find(" =C1"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" =O1"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Searching for positive peaks - maximum number of peaks to be found :   3"),
            std::string::npos);
}

TEST_F(Peaks, CloseMaximaThroughSymmetryKeepTheStronger) {
  usefixture("p21c", "maptype 4 calc 0 peaks 1 positive 5 negative 0\n");
  const int n[3] = {20, 24, 28};
  const double cell[3] = {5.3, 6.1, 7.2};
  // The second atom's inversion image lies 0.26 A (within the merge distance) from the first.
  const double a[3] = {0.2, 0.3, 0.1}, b[3] = {-0.2 - 0.05, -0.3, -0.1};
  std::vector<Gauss> atoms = {{{a[0], a[1], a[2]}, 8.0}, {{b[0], b[1], b[2]}, 5.0}};
  writemap(gaussmap(atoms, n, cell), n);
  control.FourierFromRefine = 1;
  fourier();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::vector<Found> f = peaksofm40();
  ASSERT_GE(f.size(), 1u);
  EXPECT_GT(f[0].height, 7.0);
  // The stronger atom and the image of the weaker one are 0.05 * 20 = 1 step apart along x, so 0.5
  // is halfway between them. A peak drawn further towards the weaker atom fails.
  for (const Found& p : f) EXPECT_GT(gridsteps(p.x, atoms[1].x, n), 0.5) << p.name;
}

TEST_F(Peaks, APlateauGivesItsLastPoint) {
  usefixture("p21c", "maptype 4 calc 0 peaks 1 positive 5 negative 0\n");
  const int n[3] = {10, 10, 5};
  // 10 * 10 * 5 points, all zero. No symmetry images are added to this map, unlike those of
  // gaussmap().
  std::vector<float> v(500, 0.f);
  // Two equal neighbours along x at (4,5,2) and (5,5,2), 0-based.
  v[(2 * 10 + 5) * 10 + 4] = 1.f;
  v[(2 * 10 + 5) * 10 + 5] = 1.f;
  writemap(v, n);
  control.FourierFromRefine = 1;
  fourier();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::vector<Found> f = peaksofm40();
  // With 1, 1, 0 at steps -1, 0, 1 the vertex lies at 0.5 * (1 - 0) / (1 - 2 + 0) = -0.5, so x is
  // (5 - 0.5) / 10 = 0.45.
  ASSERT_EQ(f.size(), 1u);
  // The parabola through 1, 1, 0 puts the vertex half a step back from the last point.
  EXPECT_NEAR(f[0].x[0], 0.45, 1e-5);
  // Along y and z both neighbours are zero, so the vertex stays on the grid point: 5/10 here and
  // 2/5 for z.
  EXPECT_NEAR(f[0].x[1], 0.5, 1e-6);
  EXPECT_NEAR(f[0].x[2], 0.4, 1e-6);
}

TEST_F(Peaks, AtMostFiftySectionsAlongTheInternalAxes) {
  struct Case {
    int b4, b5;
    // The limit is inclusive: 5 * 15 = 75 sections bring the warning, 5 * 10 = 50 do not.
    bool warned;
  } cases[] = {{5, 15, true}, {5, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b4 * c.b5);
    // Gives each case a fresh fixture. The pair is called in this order because the framework has
    // already run SetUp() before the body and runs TearDown() after it.
    TearDown();
    SetUp();
    usefixture("p21c", "maptype 4 calc 0 peaks 1 positive 5 negative 0\n");
    const int n[3] = {8, 8, 1};
    writemap(std::vector<float>(64, 0.f), n, c.b4, c.b5);
    control.FourierFromRefine = 1;
    messages();
    fourier();
    const std::string out = messages();
    EXPECT_EQ(out.find("sections for peak search exceeded") != std::string::npos, c.warned) << out;
    // The separator is expected even though the flat map has no peak; it is missing only when the
    // search was refused.
    EXPECT_EQ(readbytes("s.m40").find(std::string(79, '*')) != std::string::npos, !c.warned);
  }
}

}  // namespace

namespace {

// Distance to the nearest lattice point, in the metric of a = 5.3, b = 6.1, c = 7.2 A,
// beta = 101 deg: the images of the origin under the Patterson symmetry 2/m, which has no
// translations.
double originDistance(const double* x) {
  const double a = 5.3, b = 6.1, c = 7.2, beta = 101.0 * kPi / 180.0;
  const double origins[1][3] = {{0, 0, 0}};
  double best = 1e9;
  for (const auto& o : origins)
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j)
        for (int k = -1; k <= 1; ++k) {
          // All 27 surrounding lattice points are tried, because rounding each axis is not enough
          // in an oblique cell. The offset (0.45, 0, -0.45) is 4.37 A from the point it rounds to,
          // but 3.92 A from the next one along a.
          const double d[3] = {x[0] - o[0] - i, x[1] - o[1] - j, x[2] - o[2] - k};
          const double d2 = a * a * d[0] * d[0] + b * b * d[1] * d[1] + c * c * d[2] * d[2] +
                            2 * a * c * std::cos(beta) * d[0] * d[2];
          best = std::min(best, std::sqrt(d2));
        }
  return best;
}

}  // namespace

TEST_F(Peaks, PattersonPeaksListTheirDistanceToTheOrigin) {
  usefixture("p21c", "maptype 1 calc 0 peaks 1 positive 3 negative 0\n");
  const int n[3] = {20, 24, 28};
  const double cell[3] = {5.3, 6.1, 7.2};
  const std::vector<Gauss> atoms = {{{0.1234, 0.2711, 0.0833}, 10.0}, {{0.3617, 0.1188, 0.2941}, 6.0},
                                    {{0.21, 0.02, 0.41}, 3.0}};
  // The last argument puts map type 1 in the header, to agree with maptype 1 in the commands; the
  // default is 4.
  writemap(gaussmap(atoms, n, cell), n, 1, 1, 1);
  control.FourierFromRefine = 1;
  fourier();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::string listing = readbytes("s.fou");
  std::istringstream in(listing);
  int checked = 0;
  bool list = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("rel  to origin") != std::string::npos) {
      list = true;
      continue;
    }
    if (!list) continue;
    // A listing line carries up to two entries, starting at columns 0 and 65.
    for (std::size_t at : {std::size_t(0), std::size_t(65)}) {
      // An entry has a point after its three-character number. The length is tested first, so that
      // a line with only the left entry is never indexed past its end.
      if (line.size() <= at + 4 || line[at + 3] != '.') continue;
      // 61 characters reach from column 4 of an entry to the start of the next, 4 + 61 = 65, so
      // the right entry is not read into the left one.
      std::istringstream e(line.substr(at + 4, 61));
      double x[3], h = 0, rel = 0, d = 0;
      e >> x[0] >> x[1] >> x[2] >> h >> rel >> d;
      ASSERT_FALSE(e.fail()) << line;
      // The expected distance is computed from the printed coordinates, so the tolerance has to
      // cover their rounding.
      EXPECT_NEAR(d, originDistance(x), 1e-3) << line;
      ++checked;
    }
  }
  // Without this count the test would pass when no entry was recognised at all.
  EXPECT_EQ(checked, 3) << listing;
}

TEST_F(Peaks, PeaksReadBackWithTheModel) {
  usefixture("p21c", "maptype 4 calc 0 peaks 1 positive 2 negative 0\n");
  units.ErrFlag = 0;
  iom40(0, 0);
  ASSERT_EQ(units.ErrFlag, 0);
  // The model is copied before fourier() runs, since the second iom40() reads into the same
  // blocks.
  const int natoms = cm4.NAtInd;
  std::vector<std::string> names;
  std::vector<float> xs;
  for (int i = 1; i <= natoms; ++i) {
    names.emplace_back(usedpart(cm4.Atom(i)));
    for (int k = 1; k <= 3; ++k) xs.push_back(cm4.AtX(k, i));
  }
  const int n[3] = {20, 24, 28};
  const double cell[3] = {5.3, 6.1, 7.2};
  writemap(gaussmap({{{0.1234, 0.2711, 0.0833}, 10.0}, {{0.3617, 0.1188, 0.2941}, 6.0}}, n, cell), n);
  control.FourierFromRefine = 1;
  fourier();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  const std::vector<Found> found = peaksofm40();
  ASSERT_EQ(found.size(), 2u);
  unitcloseall();
  units.ErrFlag = 0;
  iom40(0, 0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // The records behind the separator must not be counted as atoms of the model.
  ASSERT_EQ(cm4.NAtInd, natoms);
  for (int i = 1; i <= natoms; ++i) {
    EXPECT_EQ(usedpart(cm4.Atom(i)), names[static_cast<std::size_t>(i - 1)]);
    // Compared exactly: adding the peaks section must leave the model's numbers as they were. The
    // copy is flat, three values per atom, so y of atom 2 is at 3 * 1 + 2 - 1 = 4.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(cm4.AtX(k, i), xs[static_cast<std::size_t>(3 * (i - 1) + k - 1)]);
  }
  // The distance component takes the maxima in as atoms.
  distint(KeyInclude) = 1;
  inclat();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  ASSERT_EQ(cm4.NAtAll, natoms + 2);
  for (int p = 0; p < 2; ++p) {
    // The two maxima follow the model atoms, in the order in which .m40 lists them.
    const int i = natoms + 1 + p;
    EXPECT_EQ(usedpart(cm4.Atom(i)), found[static_cast<std::size_t>(p)].name);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(cm4.AtX(k, i), found[static_cast<std::size_t>(p)].x[k - 1], 1e-6);
  }
}
