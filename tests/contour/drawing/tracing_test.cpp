// Contour tracing against contourpy's serial generator and hand-traced cases; the level
// choice and the default levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "contour/contour.h"
#include "contour/drawing/vrstvy.h"

using namespace vorn;

namespace {

// Checks contour tracing, the numbering of levels, the default level step and the cutting of long
// lines into pieces. For the reference comparison the field is rebuilt from the parameters read
// with the expected points, traced level by level, and reduced to sorted distinct points, so that
// neither the order nor the direction of lines matters. The other tracing tests use small fields
// whose contours are known beforehand. Line l of a trace owns the points first[l] to first[l + 1]
// - 1, and one marks buffer with an entry per grid point serves level after level.
struct Reference {
  int nx = 0, ny = 0;
  double slope = 0;
  std::vector<std::vector<double>> bumps;
  struct Level {
    float c;
    int npoints;
    double length;
    std::vector<std::pair<double, double>> points;
  };
  std::vector<Level> levels;
};

// Reads the file line by line, choosing by the first word. A file that cannot be opened leaves the
// levels empty, which the count of 7 in the test catches.
Reference readreference() {
  Reference r;
  std::ifstream f(std::string(VORN_TEST_DATA) + "/contour/trace_contourpy.txt");
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream s(line);
    std::string word;
    s >> word;
    if (word == "#") continue;
    if (word == "grid") {
      s >> r.nx >> r.ny >> r.slope;
    } else if (word == "bump") {
      std::vector<double> b(4);
      for (double& v : b) s >> v;
      r.bumps.push_back(b);
    } else if (word == "level") {
      Reference::Level l;
      double c;
      int nlines;
      s >> c >> nlines >> l.npoints >> l.length;
      // The tracer takes the level in single precision, so the level is rounded here in the same
      // way as the field values.
      l.c = static_cast<float>(c);
      r.levels.push_back(l);
    } else {
      // A line without a keyword is a point of the latest level, so it must follow a level line:
      // back() needs a non-empty list.
      double x = std::stod(word), y;
      s >> y;
      r.levels.back().points.emplace_back(x, y);
    }
  }
  return r;
}

// The reference field: the same operations in double, rounded to single precision.
std::vector<float> field(const Reference& r) {
  std::vector<float> v(static_cast<std::size_t>(r.nx) * r.ny);
  for (int j = 1; j <= r.ny; ++j)
    for (int i = 1; i <= r.nx; ++i) {
      double s = r.slope * i;
      for (const auto& b : r.bumps) {
        const double d = ((i - b[0]) * (i - b[0]) + (j - b[1]) * (j - b[1])) / (b[2] * b[2]);
        s = s + b[3] / (1.0 + d);
      }
      // The first index runs fastest and both indices start at 1, so (1, 1) is element 0 and (1,
      // 2) is element nx. Rounding happens once, after the whole sum.
      v[i - 1 + r.nx * (j - 1)] = static_cast<float>(s);
    }
  return v;
}

// Distinct points of all lines, sorted; the length of all lines.
std::vector<std::pair<double, double>> distinct(const TracedLines& t, double& length) {
  std::vector<std::pair<double, double>> p;
  length = 0;
  for (int l = 0; l < t.lines(); ++l)
    for (int k = t.first[l]; k < t.first[l + 1]; ++k) {
      p.emplace_back(t.x[k], t.y[k]);
      // The length is summed before the points are sorted, while neighbours are still neighbours
      // on the line. The condition keeps the first point of a line from being joined to the last
      // point of the line before.
      if (k > t.first[l]) length += std::hypot(t.x[k] - t.x[k - 1], t.y[k] - t.y[k - 1]);
    }
  // Sorting brings repeated points together, such as the start of a closed line or a start shared
  // by two pieces, so comparing with the last kept point is enough to drop them.
  std::sort(p.begin(), p.end());
  std::vector<std::pair<double, double>> u;
  for (const auto& q : p)
    if (u.empty() || std::abs(q.first - u.back().first) > 1e-9 || std::abs(q.second - u.back().second) > 1e-9)
      u.push_back(q);
  return u;
}

bool onborder(double x, double y, int nx, int ny) {
  // The comparison is exact: a line end that misses the border by a rounding error does not count.
  return x == 1.0 || y == 1.0 || x == nx || y == ny;
}

}  // namespace

TEST(Tracing, CrossingsAndLengthsEqualContourpy) {
  const Reference r = readreference();
  ASSERT_EQ(r.levels.size(), 7u);
  const std::vector<float> v = field(r);
  std::vector<int> marks(v.size());
  TracedLines t;
  for (const auto& level : r.levels) {
    SCOPED_TRACE(level.c);
    ASSERT_TRUE(tracelevel(v.data(), r.nx, r.ny, level.c, marks.data(), t));
    double length;
    const auto p = distinct(t, length);
    // This has to stop the test on a mismatch, because the loop below indexes the reference points
    // by the number of traced ones. Those points must be listed by x, then y, to match the sorted
    // order.
    ASSERT_EQ(static_cast<int>(p.size()), level.npoints);
    for (std::size_t k = 0; k < p.size(); ++k) {
      EXPECT_NEAR(p[k].first, level.points[k].first, 1e-6);
      EXPECT_NEAR(p[k].second, level.points[k].second, 1e-6);
    }
    EXPECT_NEAR(length, level.length, 1e-3);
    // Every mark is used up.
    EXPECT_TRUE(std::all_of(marks.begin(), marks.end(), [](int m) { return m == 0; }));
  }
}

TEST(Tracing, MaximumGivesOneClosedLinePerLevel) {
  const int nx = 21, ny = 17;
  std::vector<float> v(nx * ny);
  // The peak is 100 at (11, 8). Even the lowest level, 35.75, reaches only about 8.0 columns and
  // 5.7 rows from it, so each contour stays inside the grid and has to close.
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) v[i - 1 + nx * (j - 1)] = 100.f - (i - 11) * (i - 11) - 2 * (j - 8) * (j - 8);
  std::vector<int> marks(v.size());
  TracedLines t;
  for (float c : {99.5f, 80.5f, 60.25f, 35.75f}) {
    SCOPED_TRACE(c);
    ASSERT_TRUE(tracelevel(v.data(), nx, ny, c, marks.data(), t));
    ASSERT_EQ(t.lines(), 1);
    EXPECT_EQ(t.closed[0], 1);
    const int a = t.first[0], b = t.first[1] - 1;
    // The smallest contour, 99.5, crosses just the four grid edges around the peak. With the start
    // repeated at the end that makes five points, so b - a is 4.
    EXPECT_GT(b - a, 3);
    EXPECT_EQ(t.x[a], t.x[b]);
    EXPECT_EQ(t.y[a], t.y[b]);
  }
}

TEST(Tracing, RampGivesOneOpenLineFromBorderToBorder) {
  // Levels whose start crossing lies inside (traced forward, then backward) and on a border.
  const int nx = 12, ny = 9;
  std::vector<float> v(nx * ny);
  // The field is linear, so interpolation along a grid edge is exact up to rounding. Level 1.6,
  // for example, leaves the grid at (4.4, 1) and (1, 2.7).
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) v[i - 1 + nx * (j - 1)] = 0.5f * j + 0.25f * i;
  std::vector<int> marks(v.size());
  TracedLines t;
  for (float c : {1.6f, 3.3f, 4.1f, 5.9f}) {
    SCOPED_TRACE(c);
    ASSERT_TRUE(tracelevel(v.data(), nx, ny, c, marks.data(), t));
    ASSERT_GE(t.lines(), 1);
    ASSERT_LE(t.lines(), 2);
    for (int l = 0; l < t.lines(); ++l) EXPECT_EQ(t.closed[l], 0);
    // Two pieces share their start; the joined line ends on the border at both ends.
    double xa = t.x[t.first[0]], ya = t.y[t.first[0]];
    double xb = t.x[t.first[1] - 1], yb = t.y[t.first[1] - 1];
    // With one line, a and b are its two ends. With two, the first point is the shared inner
    // start, so the end of the second piece takes its place as a.
    if (t.lines() == 2) {
      EXPECT_EQ(t.x[t.first[1]], xa);
      EXPECT_EQ(t.y[t.first[1]], ya);
      xa = t.x[t.first[2] - 1];
      ya = t.y[t.first[2] - 1];
    }
    EXPECT_TRUE(onborder(xa, ya, nx, ny));
    EXPECT_TRUE(onborder(xb, yb, nx, ny));
    // Every crossing lies on the level: 0.5 y + 0.25 x = c.
    for (std::size_t k = 0; k < t.x.size(); ++k) EXPECT_NEAR(0.5 * t.y[k] + 0.25 * t.x[k], c, 1e-5);
  }
}

TEST(Tracing, SaddleTurnsToTheFirstCandidate) {
  // High corners (1,1) and (2,2); traced by hand: scan 1 starts at the left crossing of (2,2)
  // on the top row (backward only) and meets the upper crossing of (1,1); scan 2 then takes
  // the right crossing of (1,1) to the lower crossing of (2,2).
  const float v[4] = {1.f, 0.f, 0.f, 1.f};
  int marks[4];
  TracedLines t;
  ASSERT_TRUE(tracelevel(v, 2, 2, 0.5f, marks, t));
  ASSERT_EQ(t.lines(), 2);
  // Each crossing lies halfway along its edge, since 0.5 is midway between 0 and 1. The four could
  // be paired in two ways; this pairing cuts off the low corners (1,2) and (2,1). The exact
  // comparison also fixes the order and direction of tracing.
  const std::vector<double> x = {1.5, 1.0, 1.5, 2.0}, y = {2.0, 1.5, 1.0, 1.5};
  EXPECT_EQ(t.x, x);
  EXPECT_EQ(t.y, y);
  EXPECT_EQ(t.first, (std::vector<int>{0, 2, 4}));
}

TEST(Tracing, ConstantSectionAtTheLevelHasNoLines) {
  std::vector<float> v(30, 2.f);
  std::vector<int> marks(30);
  TracedLines t;
  // The values equal the level everywhere, so no edge has ends on different sides of it; equality
  // alone must not start a line.
  ASSERT_TRUE(tracelevel(v.data(), 6, 5, 2.f, marks.data(), t));
  EXPECT_EQ(t.lines(), 0);
}

TEST(Tracing, SectionOfOneRowOrColumnHasNoLines) {
  const float v[4] = {0.f, 1.f, 2.f, 3.f};
  int marks[4];
  TracedLines t;
  for (auto [nx, ny] : {std::pair{4, 1}, std::pair{1, 4}}) {
    // The level does lie between the second and third value, but one row or column has no grid
    // cell for a line to run through. The call still has to succeed.
    EXPECT_TRUE(tracelevel(v, nx, ny, 1.5f, marks, t));
    EXPECT_EQ(t.lines(), 0);
  }
}

TEST(Tracing, LevelNumbersOfUniformLevels) {
  struct Case {
    std::vector<float> v;
    float s;
    int which, first, last;
  };
  // A which of 0 asks for both signs, 1 for positive and -1 for negative level numbers. Positive
  // ends are cut down, 0.7 / 0.25 = 2.8 giving 2, and an empty range is told by first being
  // greater than last.
  const std::vector<Case> cases = {
      {{-2.5f, 0.4f, 3.2f}, 1.f, 0, -3, 3},
      {{-2.5f, 0.4f, 3.2f}, 1.f, 1, 1, 3},
      {{-2.5f, 0.4f, 3.2f}, 1.f, -1, -3, 0},
      {{-2.f, 1.f}, 1.f, -1, -3, 0},  // exactly -2 s lies in level number -3
      {{0.5f, 0.7f}, 0.25f, 0, 0, 2},
      {{-0.1f, -0.3f}, 0.25f, 1, 1, 0},  // nothing positive to draw
  };
  for (const Case& c : cases) {
    int first, last;
    levelrange(c.v.data(), static_cast<int>(c.v.size()), c.s, c.which, first, last);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

TEST(Tracing, DefaultLevelsRoundTheStep) {
  struct Case {
    float min, max, step;
  };
  // The expected steps are 1, 2 or 5 times a power of ten. The maxima 0.0031 and 0.0036 lie on
  // either side of a change from 2 to 5, and a map of zeros still gets a step of 1.
  for (const Case& c : std::vector<Case>{{-0.3f, 2.4f, 0.2f}, {0.f, 0.f, 1.f}, {-60.f, 13.f, 5.f},
                                          {-1.f, 8.f, 1.f}, {0.f, 0.0031f, 0.0002f}, {0.f, 0.0036f, 0.0005f}, {-0.f, 95.f, 10.f}}) {
    resetcontour();
    mapy.MapMin = c.min;
    mapy.MapMax = c.max;
    // Set beforehand to show that setcontours(1) keeps explicit levels switched on, while
    // setcontours(0) below switches them off.
    conpar.ExplicitLevels = 1;
    setcontours(1);
    EXPECT_NEAR(conpar.StepPos, c.step, 1e-6f * std::max(1.f, c.step));
    EXPECT_EQ(conpar.StepNeg, conpar.StepPos);
    EXPECT_EQ(conpar.CutPos, c.max);
    EXPECT_EQ(conpar.CutNeg, c.min);
    EXPECT_EQ(conpar.ExplicitLevels, 1);
    setcontours(0);
    EXPECT_EQ(conpar.ExplicitLevels, 0);
  }
}

TEST(Tracing, LongLinesComeInPiecesSharingTheirEnds) {
  for (int n : {0, 1, 2, 600, 601, 1199, 1500}) {
    const auto p = linepieces(n);
    // Neighbouring pieces share a point, so the count starts at 1 and each piece adds its size
    // less one. 1199 points fill two pieces of 600 exactly, as 1 + 599 + 599 = 1199; 1500 need a
    // third. Fewer than two points give no piece.
    int covered = n >= 2 ? 1 : 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
      EXPECT_LE(p[k].second, 600);
      EXPECT_GE(p[k].second, 2);
      if (k > 0) {
        EXPECT_EQ(p[k].first, p[k - 1].first + p[k - 1].second - 1);
      }
      covered += p[k].second - 1;
    }
    EXPECT_EQ(covered, n >= 2 ? n : 0);
    EXPECT_EQ(p.empty() ? -1 : p.back().first + p.back().second, p.empty() ? -1 : n);
  }
}
