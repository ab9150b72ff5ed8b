// Values of the modulation graphs against t: the wave kinds against tools/ref/rivavo_waves.py,
// the curve listing, the grid index map, the titles and the per-kind tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dist/inm40.h"
#include "rivavo_scratch.h"

using namespace rivavotest;

namespace {

// Checks the numbers behind the graphs against t, partly through the written listing and partly by
// direct calls to the helper functions. The listing tests load riv31, run curves() and compare
// with wavereference(), whose rows carry t in column 0 and the occupancy in column 1. Rows are
// 0.01 apart in t, so row 100 * t belongs to a listed point. Settings live in the global blocks
// grtcommon and modul: they are set before the call they affect, and the tests that fill modul by
// hand reset it at their end.
class Values : public RivavoTest {};

// Kind 10 x k + component against the reference column.
struct WaveCase {
  const char* ref;
  int type;
  // For kinds 2 to 4 the column is 3 * (kind - 2) + 1 + component: type 23 gives 0 + 1 + 3 = 4,
  // and type 44 gives 6 + 1 + 4 = 11. Type 10 uses column 1.
  int column;
};

TEST_F(Values, WaveKindsInTheListingEqualTheReference) {
  structure("rivavo/riv31", "riv31");
  const WaveCase cases[] = {{"Fe1", 10, 1},     {"Fe1", 21, 2},     {"Fe1", 23, 4},     {"Fe1", 31, 5},
                            {"Fe1", 32, 6},     {"Fe1", 41, 8},     {"Fe1", 43, 10},    {"Fe1", 44, 11},
                            {"Fe1#s2", 10, 1},  {"Fe1#s2", 21, 2},  {"Fe1#s2", 33, 7},  {"Fe1#s2", 41, 8},
                            {"Fe1#s2", 44, 11}, {"O1", 10, 1}};
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(std::string(c.ref) + " " + std::to_string(c.type));
    EXPECT_EQ(curves({{c.type, c.ref}}, -5.f, 5.f), 1);
    const std::vector<ListedCurve> l = listedcurves(listing());
    ASSERT_EQ(l.size(), 1u);
    const std::vector<std::vector<double>> ref = wavereference(c.ref);
    // The counts are asserted before the loop because it indexes the points and the reference rows
    // side by side.
    ASSERT_EQ(ref.size(), 101u);
    // Occupancy curves are drawn whole; every other curve of these atoms is occupied.
    ASSERT_EQ(l[0].pieces.size(), 1u);
    ASSERT_EQ(l[0].pieces[0].size(), 101u);
    for (int k = 0; k < 101; ++k) {
      EXPECT_NEAR(l[0].pieces[0][k].first, ref[k][0], 1e-6);
      EXPECT_NEAR(l[0].pieces[0][k].second, ref[k][c.column], 1e-5) << "t " << ref[k][0];
    }
  }
}

TEST_F(Values, CrenelPositionHasOneSkipPerOccupiedStretch) {
  structure("rivavo/riv31", "riv31");
  vorn::grtcommon.OccLimit = 0.f;
  EXPECT_EQ(curves({{21, "O1"}}, -1.f, 1.f), 1);
  const std::vector<std::vector<double>> ref = wavereference("O1");
  // Stretches of occupied points followed by an empty one, and the pieces as the reference.
  int stretches = 0, pieces = 0;
  // A piece starts at an occupied point that is first or follows an empty one; a stretch is
  // counted only if an empty point comes after it. Occupancies 1 1 0 0 1 give two pieces but one
  // stretch, since the last run reaches the end without a skip.
  for (std::size_t k = 0; k < ref.size(); ++k) {
    if (ref[k][1] > 0.5 && (k == 0 || ref[k - 1][1] < 0.5)) ++pieces;
    if (ref[k][1] > 0.5 && k + 1 < ref.size() && ref[k + 1][1] < 0.5) ++stretches;
  }
  // Without a gap in the reference the skip count would prove nothing.
  ASSERT_GT(stretches, 0);
  const std::vector<ListedCurve> l = listedcurves(listing());
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].skips, stretches);
  ASSERT_EQ(static_cast<int>(l[0].pieces.size()), pieces);
  for (const auto& p : l[0].pieces)
    for (const auto& [t, v] : p) {
      // Rounded, not truncated: 0.29 * 100 comes out just under 29 in double arithmetic.
      const int k = static_cast<int>(std::lround(t * 100.));
      EXPECT_GT(ref[k][1], 0.5) << t;
      EXPECT_NEAR(v, ref[k][2], 1e-5);
    }
}

TEST_F(Values, TwoCurveListingEqualsTheExpectedFile) {
  structure("rivavo/riv31", "riv31");
  // A step of 0.25 gives five points, which are reference rows 0, 25, 50, 75 and 100. The colours
  // 2 and 5 passed here appear as 0 and 31 in the expected headers.
  EXPECT_EQ(curves({{22, "Fe1"}, {22, "O1"}}, 0.f, 0.5f, 0.f, 1.f, 0.25f, {2, 5}), 1);
  const std::vector<std::vector<double>> fe = wavereference("Fe1"), o = wavereference("O1");
  std::vector<std::string> expected = {"# y-t plot for Fe1", "# Color :     0    1"};
  // Two fields of 15 characters, hence the line length of 30 checked at the end.
  auto row = [](double t, double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%15.6f%15.6f", t, v);
    return std::string(b);
  };
  for (int k = 0; k <= 4; ++k) expected.push_back(row(0.25 * k, fe[25 * k][3]));
  expected.push_back("# end of curve");
  expected.push_back("# y-t plot for O1");
  expected.push_back("# Color :    31    1");
  // True while a piece has points and is not yet closed. It allows one skip per gap and none
  // before the first point: occupancies 0 1 0 0 1 give a row, a skip and a row.
  bool open = false;
  for (int k = 0; k <= 4; ++k) {
    if (o[25 * k][1] > 0.5) {
      expected.push_back(row(0.25 * k, o[25 * k][3]));
      open = true;
    } else if (open) {
      expected.push_back("# skip");
      open = false;
    }
  }
  expected.push_back("# end of curve");
  expected.push_back("# end of file");
  const std::vector<std::string> got = lines(listing());
  ASSERT_EQ(got.size(), expected.size()) << listing();
  for (std::size_t i = 0; i < got.size(); ++i) {
    // Header lines must agree exactly. Number lines are compared by value, because rounding to six
    // decimals can differ by one in the last place; 1.1e-6 allows just that.
    if (expected[i][0] == '#') {
      EXPECT_EQ(got[i], expected[i]);
      continue;
    }
    // Numbers to the last written digit.
    std::istringstream a(got[i]), b(expected[i]);
    double x1, y1, x2, y2;
    a >> x1 >> y1;
    b >> x2 >> y2;
    EXPECT_NEAR(x1, x2, 1.1e-6);
    EXPECT_NEAR(y1, y2, 1.1e-6);
    EXPECT_EQ(got[i].size(), 30u);
  }
}

TEST_F(Values, NoPointsAboveTheLimitGivesTheWarningAndNothingListed) {
  structure("rivavo/riv31", "riv31");
  // The limit lies above full occupancy, so no point of Fe1 qualifies. curves() is still expected
  // to return 1: an empty picture is a warning, not a failure.
  vorn::grtcommon.OccLimit = 1.5f;
  EXPECT_EQ(curves({{21, "Fe1"}}, -1.f, 1.f), 1);
  EXPECT_NE(console().find("no points to draw"), std::string::npos);
  EXPECT_TRUE(listedcurves(listing()).empty());
}

TEST_F(Values, AWrongReferenceSkipsItsItem) {
  structure("rivavo/riv31", "riv31");
  // The unknown atom comes first, to show that the item after it is still drawn and that the call
  // as a whole succeeds.
  EXPECT_EQ(curves({{21, "Xx9"}, {21, "Fe1"}}, -1.f, 1.f), 1);
  const std::vector<ListedCurve> l = listedcurves(listing());
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].headers[0], "# x-t plot for Fe1");
}

TEST(RecModToRecMap, Table) {
  struct Case {
    int k;
    std::vector<int> nt, order;
    int expected;
  };
  // k counts points from 1 with the first axis fastest; the result counts them with axis order[0]
  // fastest. For k = 2, nt = {3, 2}, order = {2, 1} the point is (2, 1), and with axis 2 fastest
  // its number is 1 + 2 * (2 - 1) = 3. For k = 2, nt = {2, 3, 4}, order = {3, 1, 2} the four
  // points of axis 3 come first, which gives 5.
  const Case cases[] = {{2, {3, 2}, {2, 1}, 3},       {1, {3, 2}, {2, 1}, 1},       {4, {3, 2}, {2, 1}, 2},
                        {6, {3, 2}, {2, 1}, 6},       {5, {3, 2}, {1, 2}, 5},       {7, {2, 3, 4}, {1, 2, 3}, 7},
                        {2, {2, 3, 4}, {3, 1, 2}, 5}, {3, {2, 3, 4}, {2, 3, 1}, 2}, {24, {2, 3, 4}, {3, 2, 1}, 24}};
  for (const Case& c : cases)
    EXPECT_EQ(vorn::recmodtorecmap(c.k, c.nt.data(), c.order.data(), static_cast<int>(c.nt.size())), c.expected)
        << c.k;
  // Every order is a permutation of the points.
  const int nt[3] = {2, 3, 4}, order[3] = {3, 1, 2};
  // Slot 0 stays unused because point numbers start at 1. A number returned twice would leave
  // another slot at 0.
  std::vector<int> seen(25, 0);
  for (int k = 1; k <= 24; ++k) ++seen[vorn::recmodtorecmap(k, nt, order, 3)];
  for (int k = 1; k <= 24; ++k) EXPECT_EQ(seen[k], 1);
}

TEST_F(Values, TitlesOfTheFixedAxes) {
  vorn::modul.NDim = 6;
  vorn::modul.NDimI = 3;
  vorn::Grtcommon& g = vorn::grtcommon;
  for (int j = 1; j <= 3; ++j) {
    g.TLimits(1, j) = 0.f;
    g.TLimits(2, j) = 1.f;
    g.TLimits(3, j) = 0.25f;
  }
  // Five sections per fixed axis, in keeping with the limits 0 to 1 by 0.25 set above.
  g.NSection(1) = g.NSection(2) = 5;
  struct Case {
    int plotted, igraph;
    const char* title;
    float t[3];
  };
  // The graph number starts at 1 and the first fixed axis runs fastest. Graph 12 with one plotted
  // axis is offset 11 = 1 + 5 * 2, so u = 1 * 0.25 and v = 2 * 0.25. With two plotted axes only v
  // is fixed, and graph 3 gives 2 * 0.25 = 0.5.
  const Case cases[] = {{1, 1, "u=0.000,v=0.000", {0.f, 0.f, 0.f}},
                        {1, 7, "u=0.250,v=0.250", {0.f, .25f, .25f}},
                        {1, 12, "u=0.250,v=0.500", {0.f, .25f, .5f}},
                        {2, 3, "v=0.500", {0.f, 0.f, .5f}},
                        {3, 1, "", {0.f, 0.f, 0.f}}};
  for (const Case& c : cases) {
    g.NPlotAxes = c.plotted;
    // Left unset on purpose of the check below: grtmakelabel has to fill all three values, with
    // plotted axes at their lower limit.
    float t[3];
    vorn::grtmakelabel(c.igraph, t);
    EXPECT_EQ(vorn::usedpart(g.RivavOitle), c.title) << c.igraph;
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(t[j], c.t[j]);
  }
  // The dimensions set by hand must not carry over into later tests.
  vorn::resetmodul();
}

TEST(GrtTables, LimitsPerKindAndKeptForTheSameKind) {
  vorn::resetgrtcommon();
  // Entry 0 is padding, so that the kinds 1 to 8 index the tables directly.
  const float lower[9] = {0, -0.1f, -0.5f, -0.5f, 0.f, -180.f, 2.f, 1.f, 90.f};
  const float upper[9] = {0, 1.1f, 0.5f, 0.5f, 0.1f, 180.f, 4.f, 3.f, 180.f};
  for (int k = 1; k <= 8; ++k) {
    vorn::grtsetparlimits(0, k);
    EXPECT_FLOAT_EQ(vorn::grtcommon.ParMin, lower[k]);
    EXPECT_FLOAT_EQ(vorn::grtcommon.ParMax, upper[k]);
  }
  // 7 differs from the table's 90 for kind 8, so the check fails if a repeated call for the same
  // kind loads the limits again.
  vorn::grtcommon.ParMin = 7.f;
  vorn::grtsetparlimits(0, 8);
  EXPECT_FLOAT_EQ(vorn::grtcommon.ParMin, 7.f);
  // The initial values of the block.
  vorn::resetgrtcommon();
  const vorn::Grtcommon& g = vorn::grtcommon;
  for (int j = 1; j <= 3; ++j) {
    EXPECT_FLOAT_EQ(g.TLimits(1, j), 0.f);
    EXPECT_FLOAT_EQ(g.TLimits(2, j), 1.f);
    EXPECT_FLOAT_EQ(g.TLimits(3, j), 0.01f);
    EXPECT_EQ(g.TAxisOrder(j), j);
  }
  EXPECT_FLOAT_EQ(g.DMaxBV, 3.f);
  EXPECT_FLOAT_EQ(g.ParMin, 0.1f);
  // The leading blank is part of the label.
  EXPECT_EQ(g.AdpLabel(1), " U11");
  EXPECT_EQ(g.AdpLabel(4), " Ueq");
}

TEST_F(Values, ReferenceLevelsPerKind) {
  structure("rivavo/riv31", "riv31");
  // The model as the viewer reads it at its start.
  int flag = 0;
  vorn::inm40(flag);
  const std::vector<std::vector<double>> ref = wavereference("Fe1");
  // The basic U11 and Ueq are those of the mean of the wave: the average over a period.
  double u11 = 0., ueq = 0.;
  // Rows 0 to 99 cover exactly one period. Row 100 is t = 1, the same phase as t = 0, and
  // including it would count that point twice.
  for (int k = 0; k < 100; ++k) {
    u11 += ref[k][8] / 100.;
    ueq += ref[k][11] / 100.;
  }
  EXPECT_NEAR(vorn::grtsetreflevel(1, 1, 4, 1), u11, 1e-5);
  EXPECT_NEAR(vorn::grtsetreflevel(1, 1, 4, 4), ueq, 1e-5);
  for (int kind : {1, 2, 3, 5, 6, 8}) EXPECT_FLOAT_EQ(vorn::grtsetreflevel(1, 1, kind, 1), 0.f);
  // Kind 7 is the one whose level depends on the mode: 0 for curves, 2 for maps.
  vorn::grtcommon.MapMode = 0;
  EXPECT_FLOAT_EQ(vorn::grtsetreflevel(1, 1, 7, 1), 0.f);
  vorn::grtcommon.MapMode = 1;
  EXPECT_FLOAT_EQ(vorn::grtsetreflevel(1, 1, 7, 1), 2.f);
}

TEST_F(Values, SaveAndRestoreOfTheItemList) {
  vorn::modul.NDimI = 2;
  vorn::Grtcommon& g = vorn::grtcommon;
  g.NItem = 2;
  g.ItemAtom(1, 1) = vorn::tofield("Fe1", 80);
  // Atom 4 of item 2 is used as well as atom 1 of item 1, so a copy that covers only the first
  // atom or the first item is noticed.
  g.ItemAtom(4, 2) = vorn::tofield("O1#s2", 80);
  g.ItemType(1) = 21;
  g.ItemType(2) = 52;
  g.ItemColor(2) = 5;
  g.TAxisOrder(1) = 2;
  g.TAxisOrder(2) = 1;
  vorn::grtsavedrawatom();
  // Everything checked after the restore is first overwritten with a different value, so none of
  // the checks can pass on leftovers.
  g.NItem = 7;
  g.ItemAtom(1, 1) = vorn::tofield("X", 80);
  g.ItemAtom(4, 2) = vorn::tofield("Y", 80);
  g.ItemType(2) = 11;
  g.ItemColor(2) = 1;
  g.TAxisOrder(1) = 1;
  g.TAxisOrder(2) = 2;
  vorn::grtrestoredrawatom();
  EXPECT_EQ(g.NItem, 2);
  EXPECT_EQ(vorn::usedpart(g.ItemAtom(1, 1)), "Fe1");
  EXPECT_EQ(vorn::usedpart(g.ItemAtom(4, 2)), "O1#s2");
  EXPECT_EQ(g.ItemType(2), 52);
  EXPECT_EQ(g.ItemColor(2), 5);
  EXPECT_EQ(g.TAxisOrder(1), 2);
  EXPECT_EQ(g.TAxisOrder(2), 1);
  vorn::resetmodul();
}

}  // namespace
