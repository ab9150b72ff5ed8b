/*
 * Converts between cell parameters, the reciprocal cell and the metric tensor by closed formulas.
 * recip works on cosines while cpnamt and mtnacp use degrees, so a cell can't pass from one to the
 * other without converting its angles.
 */
#include "crystal/metrics/recip.h"

#include <cmath>

#include "platform/blocks/konst.h"

namespace vorn {

// Reciprocal cell: Giacovazzo, Fundamentals of Crystallography, 2nd ed., p. 66.
void recip(const float* cell, float* rcell, float& vol) {
  // Copied before any output is written, because rcell may be the same array.
  const float a = cell[0], b = cell[1], c = cell[2];
  const float ca = cell[3], cb = cell[4], cg = cell[5];
  // Squared volume for unit axes: 1 with right angles, 0 for three angles of 120 degrees (1 - 0.75
  // - 0.25), a flat cell.
  const float d = 1.f - ca * ca - cb * cb - cg * cg + 2.f * ca * cb * cg;
  if (d <= 0.f) {
    vol = d;
    return;
  }
  const float v = a * b * c * std::sqrt(d);
  const float sa = std::sqrt(1.f - ca * ca), sb = std::sqrt(1.f - cb * cb),
              sg = std::sqrt(1.f - cg * cg);
  vol = v;
  rcell[0] = b * c * sa / v;
  rcell[1] = a * c * sb / v;
  rcell[2] = a * b * sg / v;
  rcell[3] = (cb * cg - ca) / (sb * sg);
  rcell[4] = (ca * cg - cb) / (sa * sg);
  rcell[5] = (ca * cb - cg) / (sa * sb);
}

void cpnamt(const float* cell, float* g) {
  const float ca = std::cos(cell[3] * konst.ToRad), cb = std::cos(cell[4] * konst.ToRad),
              cg = std::cos(cell[5] * konst.ToRad);
  g[0] = cell[0] * cell[0];
  g[4] = cell[1] * cell[1];
  g[8] = cell[2] * cell[2];
  g[1] = g[3] = cell[0] * cell[1] * cg;
  g[2] = g[6] = cell[0] * cell[2] * cb;
  g[5] = g[7] = cell[1] * cell[2] * ca;
}

void mtnacp(const float* g, float* cell) {
  const float a = std::sqrt(g[0]), b = std::sqrt(g[4]), c = std::sqrt(g[8]);
  cell[0] = a;
  cell[1] = b;
  cell[2] = c;
  // Reads one triangle of g, which must therefore be symmetric.
  cell[3] = std::acos(g[7] / (b * c)) / konst.ToRad;
  cell[4] = std::acos(g[6] / (a * c)) / konst.ToRad;
  cell[5] = std::acos(g[3] / (a * b)) / konst.ToRad;
}

}  // namespace vorn
