// The picture transformation: oblique axes, with the superspace metric when a shown axis is
// internal.
#include "contour/maps/settr.h"

#include <cmath>
#include <algorithm>
#include <string>

#include "contour/maps/conprelim.h"
#include "contour/contour.h"
#include "fourier/m81file.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

namespace {

// Right angles give exact zeros, so rectangular pictures stay rectangular.
double cosd(double angle) { return angle == 90.0 ? 0.0 : std::cos(angle * kToRad); }
double sind(double angle) { return angle == 90.0 ? 1.0 : std::sin(angle * kToRad); }

// Lengths and angle of the two shown axes of a regular map.
void regularaxes(double& a, double& b, double& gamma) {
  const int i = mapy.AxisOrder(1), j = mapy.AxisOrder(2);
  const int sub = std::max(1, mapy.MapSubsystem), phase = metrics.KPhase;
  const int nq = modul.NDim - 3;
  auto q = [&](int k, int axis) { return double(modul.QVec(axis, k, sub, phase)); };
  auto length = [&](int k) { return double(mapy.AxisLength(k)); };
  if (modul.NDim == 3) {
    a = metrics.CellDir(i, sub, phase);
    b = metrics.CellDir(j, sub, phase);
    gamma = metrics.CellDir(9 - i - j, sub, phase);
    return;
  }
  if (i > 3 && j > 3) {
    a = b = 1.0;
    gamma = 90.0;
    return;
  }
  // Length of a superspace basis vector: real axes gain the q components drawn at the
  // lengths of the internal axes.
  auto axislength = [&](int axis) {
    if (axis > 3) return length(axis - 3);
    double s = std::pow(double(metrics.CellDir(axis, sub, phase)), 2);
    for (int k = 1; k <= nq; ++k) s += std::pow(length(k) * q(k, axis), 2);
    return std::sqrt(s);
  };
  a = axislength(i);
  b = axislength(j);
  double g;
  if (i <= 3 && j <= 3) {
    g = double(metrics.CellDir(i, sub, phase)) * metrics.CellDir(j, sub, phase) *
        cosd(metrics.CellDir(9 - i - j, sub, phase));
    for (int k = 1; k <= nq; ++k) g += length(k) * length(k) * q(k, i) * q(k, j);
  } else if (i <= 3) {
    g = -q(j - 3, i) * length(j - 3) * length(j - 3);
  } else {
    g = -q(i - 3, j) * length(i - 3) * length(i - 3);
  }
  const double c = std::clamp(g / (a * b), -1.0, 1.0);
  gamma = c == 0.0 ? 90.0 : std::acos(c) / kToRad;
}

// The header of the work map on MapUnit, read again for a general section (not checked).
void rereadheader() {
  M81Header h;
  unsigned char bytes[M81HeaderWords * 4];
  if (unitreaddirect(mapy.MapUnit, 1, bytes, sizeof bytes) != UnitOk) return;
  if (!m81headerfromwords(bytes, h)) return;
  conheadertomapy(h);
}

}  // namespace

void settr() {
  double a = 1.0, b = 1.0, gamma = 90.0;
  const double c = 1.0, alpha = 90.0, beta = 90.0;
  if (zaklc.GenSect == 0) {
    regularaxes(a, b, gamma);
  } else {
    for (int i = 1; i <= 3; ++i) mapy.AxisLabel(i) = "e" + std::to_string(i);
    static const char* const internal[3] = {"x4", "x5", "x6"};
    static const char* const tmap[3] = {"t ", "u ", "v "};
    for (int i = 4; i <= 6; ++i) mapy.AxisLabel(i) = mapy.TMapOn ? tmap[i - 4] : internal[i - 4];
    rereadheader();
  }
  const double ca = cosd(alpha), cb = cosd(beta), cg = cosd(gamma), sg = sind(gamma);
  const double v = std::sqrt(std::max(0.0, 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg));
  Arr2<float, 3, 3>& m = worksp.PlotMatrix;
  if (mapy.Axes12Real == 1) {
    m(1, 1) = float(a);
    m(2, 1) = 0.f;
    m(1, 2) = float(b * cg);
    m(2, 2) = float(b * sg);
  } else {
    // The second axis stands vertical and the first leans by gamma from it.
    const double flip = mapy.FlipVertical == 1 ? -1.0 : 1.0;
    m(1, 1) = float(a * sg);
    m(2, 1) = float(flip * a * cg);
    m(1, 2) = 0.f;
    m(2, 2) = float(flip * b);
  }
  m(3, 1) = m(3, 2) = 0.f;
  m(1, 3) = float(c * cb);
  m(2, 3) = float(c * (ca - cb * cg) / sg);
  m(3, 3) = float(c * v / sg);
  float det = 0.f;
  matinv(m.data(), obrez.PlotMatrixInv.data(), det, 3);
  fesettransxo2x(mapy.XMin(1), mapy.XMax(1), mapy.XMin(2), mapy.XMax(2), 1);
}

}  // namespace vorn
