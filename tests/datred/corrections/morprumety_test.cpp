// The picture of the crystal: the view matrix and its turns, hidden edges and how they are
// drawn, the fit into the drawing area, and the face under the pointer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "datred/corrections/morf.h"
#include "datred/corrections/morfillarray.h"
#include "datred/corrections/morprumety.h"
#include "files/reflfiles/plochy.h"
#include "datred/import_scratch.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/widgets_scratch.h"

using namespace vorn;

namespace {

const char* const CubicM50 =
    "title cubic\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 10 10 10 90 90 90\n"
    "spgroup P1 1 1\nlattice P\nsymmetry x y z\nend\n";

class Picture : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    resetmorf();
    usem50(CubicM50);
    const float f[6][4] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    plochy.NFaces = 6;
    for (int i = 1; i <= 6; i++)
      for (int c = 1; c <= 4; c++) plochy.FaceRec(c, i) = f[i - 1][c - 1];
    morfillplanes();
    int ich = 0, iesc = 0;
    morfillarray(ich, iesc);
    ASSERT_EQ(ich, 0);
    femakegrwin(60.f, 60.f, 40.f, 20.f);
    femakeacwin(0.f, 0.f, 0.f, 0.f);
  }
  void TearDown() override {
    resetmorf();
    ImportTest::TearDown();
  }
};

void expectorthonormal() {
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      float s = 0.f;
      for (int k = 1; k <= 3; k++) s += morf.ViewMatrix(i, k) * morf.ViewMatrix(j, k);
      EXPECT_NEAR(s, i == j ? 1.f : 0.f, 1e-5f) << i << j;
    }
}

TEST_F(Picture, LookingAlongAndTurning) {
  const std::vector<std::array<float, 3>> dirs = {{0, 0, 1}, {1, 2, 3}, {-0.3f, 0.f, 5.f}, {0.05f, 1.f, 0.02f},
                                                   {0, -1, 0}, {1, 0, 0}, {-2, 1, -1}};
  for (const auto& v : dirs) {
    SCOPED_TRACE(std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]));
    mornatochkl(v.data());
    expectorthonormal();
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 1; i <= 3; i++) {
      float s = 0.f;
      for (int k = 1; k <= 3; k++) s += morf.ViewMatrix(i, k) * v[k - 1] / len;
      EXPECT_NEAR(s, i == 3 ? 1.f : 0.f, 1e-5f);
    }
    // Right-handed: the determinant is +1.
    const auto& m = morf.ViewMatrix;
    const float det = m(1, 1) * (m(2, 2) * m(3, 3) - m(2, 3) * m(3, 2)) - m(1, 2) * (m(2, 1) * m(3, 3) - m(2, 3) * m(3, 1)) +
                      m(1, 3) * (m(2, 1) * m(3, 2) - m(2, 2) * m(3, 1));
    EXPECT_NEAR(det, 1.f, 1e-5f);
    // Straight along y the horizontal axis is x itself.
    if (v[0] == 0.f && v[2] == 0.f) {
      EXPECT_NEAR(m(1, 1), 1.f, 1e-6f);
      EXPECT_NEAR(m(1, 2), 0.f, 1e-6f);
    }
  }
  // Along c*: the unit matrix.
  const float z[3] = {0, 0, 1};
  mornatochkl(z);
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) EXPECT_EQ(morf.ViewMatrix(i, j), i == j ? 1.f : 0.f);
  // +1 then -1 degree about any axis restores the matrix; +90 about z takes x to y.
  const float v[3] = {1, 2, 3};
  mornatochkl(v);
  const auto before = morf.ViewMatrix;
  const float axes[3][3] = {{0, 0, 1}, {0.6f, 0.8f, 0}, {0.48f, 0.6f, 0.64f}};
  for (const auto& a : axes) {
    mordelejrotmat(1.f, a);
    mordelejrotmat(-1.f, a);
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) EXPECT_NEAR(morf.ViewMatrix(i, j), before(i, j), 2e-6f);
  }
  mornatochkl(z);
  mordelejrotmat(90.f, z);
  const float x[3] = {1, 0, 0};
  float y[3];
  for (int i = 1; i <= 3; i++) y[i - 1] = morf.ViewMatrix(i, 1) * x[0];
  EXPECT_NEAR(y[0], 0.f, 1e-6f);
  EXPECT_NEAR(y[1], 1.f, 1e-6f);
}

int state(int i, int j) { return i < j ? morf.EdgeState(i, j) : morf.EdgeState(j, i); }

// The vertex at the corner with these signs.
int corner(float sx, float sy, float sz) {
  for (int v = 1; v <= morf.NVertex; v++)
    if (morf.VertexXyz(1, v) * sx > 0 && morf.VertexXyz(2, v) * sy > 0 && morf.VertexXyz(3, v) * sz > 0) return v;
  return 0;
}

TEST_F(Picture, HiddenEdgesAndHowTheyAreDrawn) {
  // Seen face-on the side faces lie edge-on, so every edge stays visible.
  const float z[3] = {0, 0, 1};
  mornatochkl(z);
  morprumety();
  int hidden = 0;
  for (int i = 1; i <= 8; i++)
    for (int j = i + 1; j <= 8; j++) hidden += morf.EdgeState(i, j) == 3;
  EXPECT_EQ(hidden, 0);
  // Seen from the (+ + +) side: the three edges at the (- - -) corner are hidden.
  const float v[3] = {0.3f, 0.4f, 1.f};
  mornatochkl(v);
  morprumety();
  const int back = corner(-1, -1, -1);
  ASSERT_GT(back, 0);
  std::vector<std::pair<int, int>> hiddenedges, visible;
  for (int i = 1; i <= 8; i++)
    for (int j = i + 1; j <= 8; j++) {
      if (morf.EdgeState(i, j) == 3) hiddenedges.push_back({i, j});
      if (morf.EdgeState(i, j) == 1) visible.push_back({i, j});
    }
  ASSERT_EQ(hiddenedges.size(), 3u);
  EXPECT_EQ(visible.size(), 9u);
  for (auto [i, j] : hiddenedges) EXPECT_TRUE(i == back || j == back);
  // On the canvas: hidden edges dashed LightGray, visible ones solid White.
  const widgettest::Canvas c = widgettest::snap();
  auto along = [&](int i, int j, std::uint32_t rgb, int& hits, int& misses) {
    hits = misses = 0;
    for (int k = 20; k <= 80; k++) {
      const float t = k / 100.f;
      const float x = morf.VertexScreenX(i) + t * (morf.VertexScreenX(j) - morf.VertexScreenX(i));
      const float y = morf.VertexScreenY(i) + t * (morf.VertexScreenY(j) - morf.VertexScreenY(i));
      (c.count(x - 0.15f, x + 0.15f, y - 0.15f, y + 0.15f, rgb) > 0 ? hits : misses)++;
    }
  };
  const std::uint32_t lightgray = toolkittest::rgb(colors.ColorLightGray), white = toolkittest::rgb(colors.ColorWhite);
  for (auto [i, j] : hiddenedges) {
    int hits = 0, misses = 0;
    along(i, j, lightgray, hits, misses);
    EXPECT_GT(hits, 10);
    EXPECT_GT(misses, 5);  // the gaps of the dashes
  }
  for (auto [i, j] : visible) {
    int hits = 0, misses = 0;
    along(i, j, white, hits, misses);
    EXPECT_EQ(misses, 0);
  }
  // A highlighted face: its visible edges state 2, its hidden one state 4.
  const int f = 6;  // (0 0 -1): two of its edges are hidden
  for (int k = 1; morf.FaceEdgeFrom(f, k) > 0; k++) morf.EdgeState(morf.FaceEdgeFrom(f, k), morf.FaceEdgeTo(f, k)) = 2;
  morprumety();
  int two = 0, four = 0;
  for (int k = 1; morf.FaceEdgeFrom(f, k) > 0; k++) {
    const int s = state(morf.FaceEdgeFrom(f, k), morf.FaceEdgeTo(f, k));
    two += s == 2;
    four += s == 4;
  }
  EXPECT_EQ(two, 2);
  EXPECT_EQ(four, 2);
}

TEST_F(Picture, FitAndScale) {
  const float v[3] = {1, 2, 3};
  mornatochkl(v);
  const Worksp& w = worksp;
  const float half = 0.5f * w.XLenAcWin;
  auto widest = [&] {
    float r = 0.f;
    for (int k = 1; k <= morf.NVertex; k++)
      r = std::max(r, std::hypot(morf.VertexScreenX(k) - w.XCenAcWin, morf.VertexScreenY(k) - w.YCenAcWin));
    return r;
  };
  morf.ViewScale = 1.f;
  morprumety();
  // At scale 1 the farthest vertex (sqrt 3 from the centre) lies 10 units inside.
  EXPECT_NEAR(widest(), half - 10.f, 1e-3f);
  EXPECT_EQ(morf.ViewScale, 1.f);
  // Pressing "+" again and again never draws past the half-width.
  for (int k = 0; k < 200; k++) {
    morf.ViewScale += 0.01f;
    morprumety();
    EXPECT_LE(widest(), half + 1e-3f);
  }
  EXPECT_LT(morf.ViewScale, half / (half - 10.f) + 0.006f);
}

TEST_F(Picture, FaceUnderThePointer) {
  const float z[3] = {0, 0, 1};
  mornatochkl(z);
  morprumety();
  const Worksp& w = worksp;
  const float k = (0.5f * w.XLenAcWin - 10.f) / std::sqrt(3.f);  // screen units per mm
  // Inside the front square (0 0 1): face 5; outside it nothing; the edge-on side faces
  // never, even right on their edges.
  EXPECT_EQ(morfaceat(w.XCenAcWin + 0.3f * k, w.YCenAcWin - 0.6f * k), 5);
  EXPECT_EQ(morfaceat(w.XCenAcWin + 1.2f * k, w.YCenAcWin), 0);
  for (int i = -10; i <= 10; i++) {
    const int f = morfaceat(w.XCenAcWin + k, w.YCenAcWin + 0.09f * static_cast<float>(i) * k);
    EXPECT_TRUE(f == 0 || f == 5) << f;
  }
  // Turned a little about y: the (1 0 0) face comes to the front and can be picked.
  const float y[3] = {0, 1, 0};
  mordelejrotmat(-20.f, y);
  morrotujkrystal();
  morprumety();
  EXPECT_EQ(morfaceat(w.XCenAcWin + 0.97f * k, w.YCenAcWin), 1);
  EXPECT_EQ(morfaceat(w.XCenAcWin, w.YCenAcWin), 5);
}

}  // namespace
