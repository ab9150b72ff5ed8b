/*
 * Turns the layer divisors and the level into a drawn lattice net. The in-plane vectors and their
 * angle come first, then the origin node and the steps in canvas units, then the lines, and the
 * legend last because it uses the steps. VecA runs horizontally on the screen and VecB lies at the
 * grid angle to it. The results stay in preces, where the spot drawing and the index read-out pick
 * them up. A change of level or scale needs only drawlattice, while new divisors need the vectors
 * derived again.
 */
#include "diffractometer/latticeviewgrid.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datred/reflfile/preces.h"
#include "diffractometer/veclen.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/blocks/worksp.h"

namespace vorn {

namespace {

constexpr int GridColour = 240;
// Angles that are equal up to rounding (radians).
constexpr float SameAngle = 1e-4f;

void reverse(Arr1<float, 3>& v) {
  for (int i = 1; i <= 3; ++i) v(i) = -v(i);
}

// Divided by its common factors; components stay integral within 1e-4.
void primitive(Arr1<float, 3>& v) {
  // Starting from the sum, m ends as the smallest nonzero magnitude, which no common factor can
  // exceed. A zero vector gives m = 0 and skips the loop.
  float m = 0.f;
  for (int i = 1; i <= 3; ++i) m += std::fabs(v(i));
  for (int i = 1; i <= 3; ++i)
    if (std::fabs(v(i)) > 0.f) m = std::min(m, std::fabs(v(i)));
  // d moves on only after a failure, so repeated factors are all taken out. (6,-4,0) has m = 4,
  // becomes (3,-2,0) at d = 2, and then 2, 3 and 4 fail.
  for (int d = 2; d <= static_cast<int>(m + 0.5f);) {
    bool all = true;
    for (int i = 1; i <= 3; ++i) {
      const float t = v(i) / d;
      if (std::fabs(t - std::round(t)) > 1e-4f) all = false;
    }
    if (all) {
      for (int i = 1; i <= 3; ++i) v(i) = std::round(v(i) / d);
    } else {
      ++d;
    }
  }
}

// A first component of 1000 marks an absent VecC; layervectors sets it when a divisor is zero.
bool present(const Arr1<float, 3>& v) { return v(1) != 1000.f; }

// The segment through (x0, y0) along (dx, dy) inside the area; false when it misses it.
bool clip(float x0, float y0, float dx, float dy, float& x1, float& y1, float& x2, float& y2) {
  const Preces& p = preces;
  double t0 = -1e30, t1 = 1e30;
  auto slab = [&](double o, double d, double lo, double hi) {
    // A line parallel to this pair of edges has no crossing with them: it either lies between them
    // or misses the area. Otherwise the two crossings narrow the common range of t. From (5,5)
    // along (1,0) in an area of 0 to 10, t runs from -5 to 5.
    if (std::fabs(d) < 1e-12) return o >= lo && o <= hi;
    double a = (lo - o) / d, b = (hi - o) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return true;
  };
  if (!slab(x0, dx, p.AreaXMin, p.AreaXMax) || !slab(y0, dy, p.AreaYMin, p.AreaYMax) || t0 >= t1) return false;
  x1 = static_cast<float>(x0 + t0 * dx);
  y1 = static_cast<float>(y0 + t0 * dy);
  x2 = static_cast<float>(x0 + t1 * dx);
  y2 = static_cast<float>(y0 + t1 * dy);
  return true;
}

// The family of lines along the screen direction (dx, dy) through the nodes of the row of the
// origin.
void family(float dx, float dy) {
  const Preces& p = preces;
  if (std::fabs(dy) < 1e-6f || p.StepA <= 0.f) return;
  const float cot = dx / dy;
  // d1 and d2 are the sideways shifts of a line between the origin's row and the lower and upper
  // edges. For an area of 0 to 100 both ways, origin (50,50), StepA 20 and cot 0.5 they are -25
  // and 25, so m runs from -4 to 4; clip drops the lines that miss.
  const float d1 = (p.AreaYMin - p.OriginY) * cot, d2 = (p.AreaYMax - p.OriginY) * cot;
  const int mmin = static_cast<int>(std::floor((p.AreaXMin - p.OriginX - std::max(d1, d2)) / p.StepA));
  const int mmax = static_cast<int>(std::ceil((p.AreaXMax - p.OriginX - std::min(d1, d2)) / p.StepA));
  for (int m = mmin; m <= mmax; ++m) {
    float x[2], y[2];
    if (clip(p.OriginX + m * p.StepA, p.OriginY, dx, dy, x[0], y[0], x[1], y[1])) fepolyline(2, x, y, GridColour);
  }
}

// The screen direction of an in-plane vector w = u VecA + v VecB.
void screendirection(const Arr1<float, 3>& w, float& dx, float& dy) {
  const Preces& p = preces;
  float u = 0.f, v = 0.f;
  layercoordinates(w.data(), u, v);
  const float g = p.GridAngle(1);
  dx = p.StepA * u + p.StepB * v * std::cos(g);
  dy = p.StepB * v * std::sin(g);
}

void legend() {
  const Preces& p = preces;
  const Worksp& w = worksp;
  const float x0 = w.XMaxGrWin, x1 = w.XMaxBasWin, y0 = w.YMinGrWin;
  fefillrectangle(x0 + 1.f, x1, y0, y0 + LegendHeight, 1, 0, 0, colors.ColorLightGray);
  const float g = p.GridAngle(1), sb = std::fabs(p.StepB);
  // With an obtuse angle VecB leans left of the foot and adds to the width. Steps of 10 and 120
  // degrees give width 15, so f is 22/15 and the foot lies 3.67 left of xc, which centres the
  // figure.
  const float width = p.StepA - std::min(sb * std::cos(g), 0.f), height = sb * std::sin(g);
  const float f = std::max(width, height) > 0.f ? 22.f / std::max(width, height) : 0.f;
  const float xc = 0.5f * (x0 + x1), ybase = y0 + 30.f;
  const float footx = xc - 0.5f * f * width - f * std::min(sb * std::cos(g), 0.f);
  const float footy = ybase;
  float lx[2] = {footx, footx + f * p.StepA}, ly[2] = {footy, footy};
  fepolyline(2, lx, ly, colors.ColorBlack);
  lx[1] = footx + f * sb * std::cos(g);
  ly[1] = footy + f * sb * std::sin(g);
  fepolyline(2, lx, ly, colors.ColorBlack);
  for (int k = 0; k < 2; ++k) {
    const Arr1<float, 3>& v = k == 0 ? p.VecA : p.VecB;
    std::string s;
    for (int i = 1; i <= 3; ++i) s += (i > 1 ? " " : "") + std::to_string(static_cast<int>(std::lround(v(i))));
    feoutst(0, xc, y0 + 20.f - 10.f * k, s, "C", colors.ColorBlack);
  }
}

}  // namespace

void layervectors() {
  Preces& p = preces;
  const Arr1<int, 3>& v = p.LayerDivisors;
  auto e = [](int i) {
    Arr1<float, 3> u;
    u(i) = 1.f;
    return u;
  };
  // A vector in the plane has components that, divided by their divisors, add up to zero. Here
  // v(i)/v(i) - v(c)/v(c) does so, for any two nonzero divisors.
  auto comb = [&](int i, int c) {
    Arr1<float, 3> u;
    u(i) = static_cast<float>(v(i));
    u(c) -= static_cast<float>(v(c));
    return u;
  };
  p.NZeroDiv = 0;
  for (int i = 1; i <= 3; ++i) p.NZeroDiv += v(i) == 0;
  p.VecC.fill(0.f);
  if (p.NZeroDiv == 0) {
    p.VecA = comb(2, 1);
    p.VecB = comb(3, 1);
    p.VecC = comb(3, 2);
  } else {
    // A zero divisor leaves its index free, so that axis itself lies in the plane. Divisors 1 1 0
    // give VecA = (-1,1,0) and VecB = (0,0,1). Three zeros would find three axes, of which two are
    // kept.
    std::vector<Arr1<float, 3>> found;
    for (int i = 1; i <= 3; ++i) {
      if (v(i) == 0) {
        found.push_back(e(i));
        continue;
      }
      if (p.NZeroDiv == 1)
        for (int c = 1; c < i; ++c)
          if (v(c) != 0) found.push_back(comb(i, c));
    }
    found.resize(2);
    p.VecA = found[0];
    p.VecB = found[1];
    p.VecC(1) = 1000.f;
  }
  primitive(p.VecA);
  primitive(p.VecB);
  if (present(p.VecC)) primitive(p.VecC);
  if (p.VecB(3) < 0.f) reverse(p.VecB);
  int i0 = 1;
  while (i0 < 3 && v(i0) == 0) ++i0;
  const int j1 = i0 % 3 + 1, j2 = j1 % 3 + 1;
  int product = 1;
  for (int i = 1; i <= 3; ++i)
    if (v(i) != 0) product *= v(i);
  if (v(i0) != 0) product /= v(i0);
  // The determinant is the component of VecA x VecB along the first axis with a nonzero divisor,
  // and its sign fixes the handedness of the pair. Divisors 0 1 0 give the axes 1 and 3 with -1
  // against a product of 1, so VecA becomes (-1,0,0).
  if (static_cast<int>(p.VecA(j1) * p.VecB(j2) - p.VecB(j1) * p.VecA(j2)) == -product) reverse(p.VecA);
  // The angles come after the reversals, since turning one vector round changes its angle to the
  // other to the supplement.
  p.GridAngle(1) = std::acos(cosangle(p.VecA.data(), p.VecB.data(), 1));
  p.GridAngle(2) = present(p.VecC) ? std::acos(cosangle(p.VecA.data(), p.VecC.data(), 1)) : 0.f;
}

void latticeviewgrid() {
  layervectors();
  drawlattice();
  legend();
}

void layerarea() {
  Preces& p = preces;
  const Worksp& w = worksp;
  p.AreaXMin = w.XMinGrWin;
  p.AreaXMax = w.XMaxGrWin;
  p.AreaXCen = w.XCenGrWin;
  p.AreaYMin = w.YMinGrWin;
  p.AreaYMax = w.YMaxGrWin;
  p.AreaYCen = w.YCenGrWin;
}

void layercoordinates(const float* d, float& u, float& v) {
  const float* a = preces.VecA.data();
  const float* b = preces.VecB.data();
  static const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  u = v = 0.f;
  // Cramer's rule on two of the three components. For a = (1,0,0), b = (0,0,1), d = (2,0,3) the
  // first pair has determinant 0 and the second gives u = 2, v = 3. Parallel vectors leave both at
  // 0.
  for (const auto& ij : pairs) {
    const int i = ij[0], j = ij[1];
    const float det = a[i] * b[j] - a[j] * b[i];
    if (det == 0.f) continue;
    u = (d[i] * b[j] - d[j] * b[i]) / det;
    v = (a[i] * d[j] - a[j] * d[i]) / det;
    return;
  }
}

void drawlattice() {
  Preces& p = preces;
  layerarea();
  const Arr1<int, 3>& v = p.LayerDivisors;
  int j = 1;
  while (j < 3 && v(j) == 0) ++j;
  // One node of the layer, on the first axis with a nonzero divisor: divisors 1 1 1 at level 2
  // give (2,0,0).
  p.LayerPoint.fill(0);
  p.LayerPoint(j) = v(j) * p.Level;
  // s is the in-plane offset of LayerPoint from the point shown at the centre of the area.
  // Divisors 1 1 0 at level 2 give (2,0,0) - (1,1,0) = (1,-1,0). With two zero divisors it stays
  // zero and the node is central.
  float s[3] = {0.f, 0.f, 0.f};
  if (p.Level != 0 && p.NZeroDiv == 0) {
    for (int i = 1; i <= 3; ++i) s[i - 1] = -p.Level * (2.f * p.VecA(i) + p.VecC(i)) / 3.f;
  } else if (p.Level != 0 && p.NZeroDiv == 1) {
    for (int i = 1; i <= 3; ++i) s[i - 1] = p.LayerPoint(i) - 0.5f * v(i) * p.Level;
  }
  p.OriginX = p.AreaXCen;
  p.OriginY = p.AreaYCen;
  const float slen = veclen(s, 1);
  if (slen > 0.f) {
    // acos loses the sign, so both angles are needed. For a right-angled net and s against VecB
    // they are 90 and 180 degrees; neither 180 nor -180 for beta fits, so alpha becomes -90 and
    // the origin moves down.
    float alpha = std::acos(cosangle(p.VecA.data(), s, 1));
    float beta = std::acos(cosangle(p.VecB.data(), s, 1));
    const float g = p.GridAngle(1);
    // The angle of s from VecA, counted towards VecB: the sign that fits both angles.
    if (std::fabs(alpha - (beta + g)) > SameAngle) beta = -beta;
    if (std::fabs(alpha - (beta + g)) > SameAngle) alpha = -alpha;
    p.OriginX = p.AreaXCen + p.Scale * slen * std::cos(alpha);
    p.OriginY = p.AreaYCen + p.Scale * slen * std::sin(alpha);
  }
  p.StepA = p.Scale * veclen(p.VecA.data(), 1);
  p.StepB = p.Scale * veclen(p.VecB.data(), 1);
  fefillrectangle(p.AreaXMin, p.AreaXMax, p.AreaYMin, p.AreaYMax, 1, 0, 0, colors.ColorBlack);
  const float g = p.GridAngle(1);
  const float dy = p.StepB * std::sin(g);
  if (dy > 0.f) {
    // Rounding can overshoot the edge, hence the test in the loop: origin 50, lower edge 0 and dy
    // 30 start at k = -2, where y is -10.
    const int kmin = -static_cast<int>(std::lround((p.OriginY - p.AreaYMin) / dy));
    const int kmax = static_cast<int>(std::lround((p.AreaYMax - p.OriginY) / dy));
    for (int k = kmin; k <= kmax; ++k) {
      const float y = p.OriginY + k * dy;
      if (y < p.AreaYMin || y > p.AreaYMax) continue;
      const float xs[2] = {p.AreaXMin, p.AreaXMax}, ys[2] = {y, y};
      fepolyline(2, xs, ys, GridColour);
    }
  }
  // Vertical within the rounding of a right angle.
  auto along = [&](float phi, float& dx, float& dyy) {
    if (phi >= 1.5707f && phi <= 1.5708f) {
      dx = 0.f;
      dyy = 1.f;
    }
  };
  float dx = std::cos(g), dyy = std::sin(g);
  along(g, dx, dyy);
  family(dx, dyy);
  if (present(p.VecC)) {
    screendirection(p.VecC, dx, dyy);
    if (std::fabs(dx) < 1e-4f * std::max(std::fabs(dyy), 1e-6f)) dx = 0.f;
    family(dx, dyy);
  }
}

}  // namespace vorn
