/*
 * Turns the three points, step, scope and shift held in conplane into an orthonormal frame in
 * obrez and a computed grid in mapy. conmakegensection wraps build in the trortho switch for
 * modulated structures and reports a failure. build orthogonalises the two in-plane directions
 * with the cell metric, takes the third from their cross product and then lays out the grid.
 * congensectionstep stands apart and proposes a step before the plane is built.
 */
#include "contour/sections/conmakegensection.h"

#include <algorithm>
#include <cmath>

#include "contour/contour.h"
#include "contour/sections/trpor.h"
#include "crystal/modulation/trortho.h"
#include "platform/maths/matinv.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"

namespace vorn {

namespace {

using M3 = Arr4<float, 3, 3, MaxComp, MaxPhase>;

// Scalar product in the oblique crystal axes; the plain sum of products would hold only for an
// orthonormal cell.
double dotg(const M3& g, int sub, const double* a, const double* b) {
  double s = 0.;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += a[i] * g(i + 1, j + 1, sub, metrics.KPhase) * b[j];
  return s;
}

double abssum(const double* a) { return std::fabs(a[0]) + std::fabs(a[1]) + std::fabs(a[2]); }

bool build() {
  trpor();
  const int sub = std::clamp(mapy.MapSubsystem, 1, MaxComp);
  const M3& g = metrics.MetricDir;
  const M3& gs = metrics.MetricRec;
  double p[3][3];
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) p[k][i] = conplane.PlanePoint(i + 1, k + 1);
  // a point never given is not a plane
  for (int k = 0; k < 3; ++k)
    if (p[k][0] < -1000. || p[k][1] < -1000. || p[k][2] < -1000.) return false;
  double e1[3], e2[3], e3[3], n[3];
  for (int i = 0; i < 3; ++i) e1[i] = p[1][i] - p[0][i];
  if (abssum(e1) < 0.0001) return false;
  const double l1 = std::sqrt(dotg(g, sub, e1, e1));
  for (double& x : e1) x /= l1;
  for (int i = 0; i < 3; ++i) e2[i] = p[2][i] - p[0][i];
  if (abssum(e2) < 0.0001) return false;
  // Takes away the part of e2 along e1, so the first axis keeps its direction exactly and the
  // third point only fixes the plane.
  const double c = dotg(g, sub, e1, e2) / dotg(g, sub, e1, e1);
  for (int i = 0; i < 3; ++i) e2[i] -= c * e1[i];
  // Collinear points leave only rounding noise of e2.
  if (abssum(e2) < 0.0001) return false;
  const double l2 = dotg(g, sub, e2, e2);
  for (double& x : e2) x /= std::sqrt(l2);
  // The cross product of direct components has reciprocal components. The reciprocal metric turns
  // it into a direct vector, and its length is therefore also measured with gs.
  n[0] = e1[1] * e2[2] - e1[2] * e2[1];
  n[1] = e1[2] * e2[0] - e1[0] * e2[2];
  n[2] = e1[0] * e2[1] - e1[1] * e2[0];
  if (abssum(n) < 0.0001) return false;
  for (int i = 0; i < 3; ++i) {
    e3[i] = 0.;
    for (int j = 0; j < 3; ++j) e3[i] += gs(i + 1, j + 1, sub, metrics.KPhase) * n[j];
  }
  const double l3 = std::sqrt(dotg(gs, sub, n, n));
  for (double& x : e3) x /= l3;

  Obrez& o = obrez;
  const double* e[3] = {e1, e2, e3};
  float m[9], mi[9], det = 0.f;
  // Each axis fills one column of m, so m takes section coordinates in Angstroms to crystal
  // coordinates.
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) m[k * 3 + i] = static_cast<float>(e[k][i]);
  matinv(m, mi, det, 3);
  for (int k = 1; k <= 3; ++k)
    for (int i = 1; i <= 3; ++i) {
      o.SecToCryst(i, k) = m[(k - 1) * 3 + i - 1];
      o.SecToCrystInv(i, k) = mi[(k - 1) * 3 + i - 1];
    }
  const float h = conplane.PlaneStep;
  for (int i = 1; i <= 3; ++i) {
    double s = 0.;
    // Steps back from point 1 by the shift: with (1, 1, 0) the grid starts 1 A before it along
    // both in-plane axes.
    for (int k = 0; k < 3; ++k) s -= conplane.PlaneShift(k + 1) * e[k][i - 1];
    o.SecShiftVec(i) = static_cast<float>(s);
    o.SecOrigin(i) = conplane.PlanePoint(i, 1) + o.SecShiftVec(i);
    for (int k = 1; k <= 3; ++k) o.SecAxis(i, k) = static_cast<float>(e[k - 1][i - 1] * h);
  }
  for (int k = 1; k <= 3; ++k) {
    // A scope of 2 with step 0.05 gives 41 points, from -1 to 1 for a shift of 1; a scope of 0
    // gives a single layer. A step that is not positive gives 0 points, which the return below
    // rejects.
    const int nk = h > 0.f ? static_cast<int>(std::lround(conplane.PlaneScope(k) / h)) + 1 : 0;
    mapy.NxCalc(k) = nk;
    mapy.XMinCalc(k) = -conplane.PlaneShift(k);
    mapy.XMaxCalc(k) = mapy.XMinCalc(k) + h * static_cast<float>(nk - 1);
    mapy.DxCalc(k) = h;
  }
  return mapy.NxCalc(1) > 1 && mapy.NxCalc(2) > 1;
}

}  // namespace

bool conmakegensection() {
  const bool modulated = modul.NDim > 3;
  if (modulated) trortho(1);
  const bool ok = build();
  if (modulated) trortho(0);
  if (!ok) fechybne(-1.f, -1.f, "the plane isn't properly defined", " ", 0, 2);
  return ok;
}

float congensectionstep(bool modelmap) {
  if (modelmap) return 0.05f;
  const int sub = std::clamp(mapy.MapSubsystem, 1, MaxComp);
  float h = 1.f;
  for (int k = 1; k <= 3; ++k) {
    const int axis = mapy.AxisOrder(k);
    if (axis < 1 || axis > 3) continue;
    h = std::min(h, metrics.CellDir(axis, sub, metrics.KPhase) * std::fabs(mapy.Dx(k)));
  }
  // Also keeps zero away from the logarithm.
  if (!(h > 0.f)) return 0.01f;
  // p is the power of ten of the leading digit: 0.0264 gives p = 0.01, 2.64 rounds to 3 and the
  // step becomes 0.03.
  const float p = std::pow(10.f, std::floor(std::log10(h)));
  h = std::round(h / p) * p;
  return std::max(h, 0.01f);
}

}  // namespace vorn
