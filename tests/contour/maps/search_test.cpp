// Extrema of the drawn section inside rectangles: against the numpy neighbour rule and
// parabola of tools/ref/contour_mapops_numpy.py, edges, ties, the corner clicks and the boxes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/drawing/kreslimapu.h"
#include "contour/maps/search.h"
#include "contour/maps/settr.h"
#include "contour/sections/trpor.h"
#include "fourier/m81file.h"
#include "contour/mapops_scratch.h"
#include "platform/dll/dllmessages.h"
#include "platform/blocks/file.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/commhc.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/draw/graphwindow.h"
#include "scratchdir.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

// kind is 1 for a maximum and 2 for a minimum, x and y are fractional coordinates and h is the
// height.
struct Peak {
  int kind;
  double x, y, h;
};

// The order of the data lines is kept because the tests compare by index: two maxima first, then
// the minimum. Blank lines and lines starting with # are skipped.
std::vector<Peak> readpeaks() {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/peaks3_ref.txt");
  std::vector<Peak> out;
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] == '#') continue;
    Peak p;
    std::istringstream(l) >> p.kind >> p.x >> p.y >> p.h;
    out.push_back(p);
  }
  return out;
}

// The boxes shown: title and lines.
std::vector<std::pair<std::string, std::vector<std::string>>> boxes;
// Stands in for the information box. The lines are copied out of infow at the moment of the call,
// so that the maxima are still at hand after the box of the minima has been filled.
void capture(float, float, std::string_view header) {
  std::vector<std::string> l;
  for (int i = 1; i <= infow.NInfo; ++i) l.push_back(std::string(usedpart(infow.TextInfo(i))));
  boxes.emplace_back(std::string(header), l);
}

class Search : public scratchtest::ScratchDir<dialogtest::DialogTest> {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    // The base SetUp has to run first, because dir_ is used here.
    worksp.TmpDir = tofield(dir_.string() + "/", 256);
    resetcontour();
    resetmetrics();
    resetmodul();
    resetsymm();
    resetcommhc();
    // Entries 1 to 3 are the cell edges and 4 to 6 the angles, giving an orthogonal cell with
    // equal edges of 10.
    for (int i = 1; i <= 3; ++i) {
      metrics.CellDir(i, 1, 1) = 10.f;
      metrics.CellDir(i + 3, 1, 1) = 90.f;
    }
    femakegrwin(10.f, 10.f, 10.f, 10.f);
    femakeacwin(15.f, 15.f, 15.f, 15.f);
    boxes.clear();
    messagehooks.infobox = capture;
  }
  void TearDown() override {
    resetmessagehooks();
    ScratchDir::TearDown();
  }
  // The fixture section drawn as the viewer draws it.
  void drawfixture() {
    // The ASSERT_ macros need a function returning void, and a failure leaves only this helper,
    // not the test that called it.
    fs::copy_file(fs::path(VORN_TEST_DATA) / "contour" / "peaks3.m81", dir_ / "pm1.m81");
    M81Header h;
    ASSERT_TRUE(m81open(81, "pm1.m81", h));
    contourtest::headertomapy(h);
    mapy.AxisLabel(1) = "x ";
    mapy.AxisLabel(2) = "y ";
    mapy.AxisLabel(3) = "z ";
    // The extremes come from the file. They serve both as the map limits and as the contour
    // cutoffs below, so the levels span the whole range of the section.
    float g = 0.f, l = 0.f;
    ASSERT_TRUE(m81readextremes(81, 1, g, l));
    mapy.MapMax = g;
    mapy.MapMin = l;
    // Both calls come after the mapy fields are filled and before the drawing. The same order is
    // used in NeighbourRuleAndTies, which sets its grid by hand.
    trpor();
    settr();
    conpar.StepPos = conpar.StepNeg = 1.f;
    conpar.CutPos = g;
    conpar.CutNeg = l;
    mapy.SignMode = 0;
    kreslimapu(0);
    ASSERT_EQ(units.ErrFlag, 0);
  }
  // Canvas position of grid point (i, j), 0-based, possibly fractional.
  void canvas(double i, double j, float& x, float& y) {
    const float xf[3] = {float(mapy.XMin(1) + i * mapy.Dx(1)), float(mapy.XMin(2) + j * mapy.Dx(2)), 0.f};
    float p[3];
    fexf2x(xf, p);
    x = p[0];
    y = p[1];
  }
  // The canvas rectangle around the index box i1..i2 x j1..j2.
  SearchRect rect(int i1, int i2, int j1, int j2) {
    // The margin of 0.4 of a step puts the border between grid points: rect(5, 20, 5, 25) runs
    // from 4.6 to 20.4 and from 4.6 to 25.4, so columns 5 and 20 are inside while 4 and 21 are
    // outside, with room for rounding.
    SearchRect r;
    canvas(i1 - 0.4, j1 - 0.4, r.X1, r.Y1);
    canvas(i2 + 0.4, j2 + 0.4, r.X2, r.Y2);
    return r;
  }
};

TEST_F(Search, ExtremaOfThreeGaussiansAgreeWithNumpy) {
  drawfixture();
  const std::vector<Peak> ref = readpeaks();
  ASSERT_EQ(ref.size(), 3u);
  ExtremumList maxima, minima;
  // The two rectangles overlap in columns 18 to 20 and rows 5 to 25. The counts below are for both
  // together.
  searchsection(conwork.Section.data(), {rect(5, 20, 5, 25), rect(18, 40, 2, 30)}, 0.25f, maxima, minima);
  ASSERT_EQ(maxima.N, 2);
  ASSERT_EQ(minima.N, 1);
  std::vector<Peak> got;
  for (const ExtremumList* l : {&maxima, &minima})
    for (int i = 0; i < l->N; ++i) {
      // Order holds 1-based numbers into Pos and Height, hence the -1. Going through Order gives
      // the listed sequence, which is the one the reference file has.
      const int k = l->Order[i] - 1;
      got.push_back({l == &maxima ? 1 : 2, l->Pos[k][0], l->Pos[k][1], l->Height[k]});
      EXPECT_FLOAT_EQ(l->Pos[k][2], 0.25f);
    }
  for (std::size_t i = 0; i < ref.size(); ++i) {
    EXPECT_EQ(got[i].kind, ref[i].kind);
    EXPECT_NEAR(got[i].x, ref[i].x, 1e-5);
    EXPECT_NEAR(got[i].y, ref[i].y, 1e-5);
    EXPECT_NEAR(got[i].h, ref[i].h, 1e-4);
  }
  // The maximum at the edge column (the Gaussian beyond it) is never listed, and a box
  // that leaves out the minimum finds none.
  searchsection(conwork.Section.data(), {rect(30, 40, 0, 30)}, 0.25f, maxima, minima);
  EXPECT_EQ(maxima.N, 0);
  EXPECT_EQ(minima.N, 0);
}

TEST_F(Search, NeighbourRuleAndTies) {
  mapy.Nx(1) = 24;
  mapy.Nx(2) = 5;
  mapy.XMin(1) = mapy.XMin(2) = 0.f;
  mapy.XMax(1) = mapy.XMax(2) = 1.f;
  // 24 points span 0 to 1 in 23 steps and 5 points in 4 steps, so the last point falls on XMax in
  // both directions.
  mapy.Dx(1) = 1.f / 23;
  mapy.Dx(2) = 0.25f;
  trpor();
  settr();
  // Stored row by row with the first axis fastest: point (i, j), counted from 0, is v[i + 24 * j].
  std::vector<float> v(24 * 5, 0.f);
  // Eleven spikes of heights agreeing to the tenth along row 3: the first ten stay.
  for (int k = 0; k < 11; ++k) v[1 + 2 * k + 2 * 24] = 5.f + 0.001f * k;
  ExtremumList maxima, minima;
  // Far larger than the drawn section, so the rectangle excludes no grid point and only the
  // neighbour rule decides.
  const SearchRect all{-1e6f, -1e6f, 1e6f, 1e6f};
  searchsection(v.data(), {all}, 0.f, maxima, minima);
  ASSERT_EQ(maxima.N, 10);
  // The spikes stand at columns 1, 3, ... 21. The tenth, at 19/23 = 0.826, is below the bound
  // 20.5/23 = 0.891 and the eleventh, at 21/23 = 0.913, is above it. So the dropped one is the
  // last met, although at 5.010 it is the highest.
  for (int i = 0; i < 10; ++i) EXPECT_LT(maxima.Pos[i][0], (1 + 2 * 10 - 0.5) / 23.0);
  // Equal to an earlier neighbour still a maximum; equal to a later one not (the later one
  // is then the maximum).
  struct Case {
    float left, right;
    int listed;
  } cases[] = {{3.f, 2.f, 1}, {2.f, 3.f, 0}, {2.f, 2.f, 1}};
  for (const Case& c : cases) {
    // Clears the spikes of the part above and of the previous case, which would otherwise add
    // maxima of their own.
    std::fill(v.begin(), v.end(), 0.f);
    v[10 + 2 * 24] = 3.f;
    v[9 + 2 * 24] = c.left;
    v[11 + 2 * 24] = c.right;
    searchsection(v.data(), {all}, 0.f, maxima, minima);
    // There is one maximum in each case. With a tie of 3 and 3 the later column takes it: column
    // 10 for a left tie, column 11 for a right one.
    ASSERT_EQ(maxima.N, 1);
    EXPECT_EQ(std::abs(maxima.Pos[0][0] - 10.f / 23) < 0.5f / 23, c.listed == 1) << c.left << " " << c.right;
  }
}

TEST_F(Search, RectanglesByClicksAndTheBoxes) {
  drawfixture();
  float x[4], y[4];
  // These corners are those of rect(5, 20, 5, 25) and rect(18, 40, 2, 30), so the boxes must show
  // the same extrema as the direct call in the first test.
  canvas(4.6, 4.6, x[0], y[0]);
  canvas(20.4, 25.4, x[1], y[1]);
  canvas(40.4, 30.4, x[2], y[2]);  // the second rectangle drawn from its other corner
  canvas(17.6, 1.6, x[3], y[3]);
  // The whole pointer script is queued before search() runs and reads it. Before each second
  // corner the pointer also moves to the middle of the rectangle.
  for (int i = 0; i < 4; ++i) {
    if (i % 2 == 1) dllscriptpointer((x[i - 1] + x[i]) / 2, (y[i - 1] + y[i]) / 2);
    dllscriptpress(x[i], y[i]);
    dllscriptrelease(x[i], y[i]);
  }
  // The corners are pressed without a third argument; the 3 here marks the press that ends the
  // picking.
  dllscriptpress(x[0], y[0], 3);
  search();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].first, "Maxima");
  EXPECT_EQ(boxes[1].first, "Minima");
  const std::string header = "          Local                  Fractional            Rho";
  const std::vector<Peak> ref = readpeaks();
  ASSERT_EQ(boxes[0].second.size(), 3u);
  ASSERT_EQ(boxes[1].second.size(), 2u);
  EXPECT_EQ(boxes[0].second[0], header);
  EXPECT_EQ(boxes[1].second[0], header);
  const std::string* lines[3] = {&boxes[0].second[1], &boxes[0].second[2], &boxes[1].second[1]};
  for (int i = 0; i < 3; ++i) {
    char want[80];
    // The map axes are x, y, z in this order, so the local and the fractional columns repeat the
    // same numbers, differing only in decimals.
    std::snprintf(want, sizeof want, "%8.3f%8.3f%8.3f  %8.4f%8.4f%8.4f%10.2f", ref[i].x, ref[i].y, 0.25, ref[i].x,
                  ref[i].y, 0.25, ref[i].h);
    EXPECT_EQ(*lines[i], want);
  }
  EXPECT_FALSE(event.EventLive);
}

TEST_F(Search, OneCornerListsNothingAndTheTenthCornerEnds) {
  drawfixture();
  float x, y;
  canvas(10, 10, x, y);
  dllscriptpress(x, y);
  // The script ends after a single corner, which makes no rectangle, so not even the "No maxima"
  // box may appear.
  dllscriptpress(x + 1, y + 1, 3);
  search();
  EXPECT_TRUE(boxes.empty());
  // Ten corners: the message, then the search with five rectangles.
  for (int i = 0; i < 10; ++i) dllscriptpress(x + (i % 2) * 0.5f, y + (i % 2) * 0.5f);
  console();
  search();
  EXPECT_NE(console().find("the maximum of 5 rectangules reached"), std::string::npos);
  // boxes was still empty after the first search, so both entries belong to the second one. An
  // empty list gives a single line without the column header.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].second, std::vector<std::string>{"No maxima found in the region"});
  EXPECT_EQ(boxes[1].second, std::vector<std::string>{"No minima found in the region"});
}

}  // namespace
