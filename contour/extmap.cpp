// Interpolation in the displayed section and in the held block of the stored map.
#include "contour/extmap.h"

#include <algorithm>
#include <cmath>

#include "contour/contour.h"
#include "platform/comparisons.h"
#include "platform/metrics.h"
#include "platform/modul.h"
#include "platform/symm.h"

namespace vorn {

float extmap(float x, float y, const float* s) {
  const int nx = mapy.Nx(1), ny = mapy.Nx(2);
  // Grid positions count from 1, and the fraction becomes the weight of the next point: fx = 2.25
  // takes 0.75 of column 2 and 0.25 of column 3.
  const float fx = (x - mapy.XMin(1)) / mapy.Dx(1) + 1.f;
  const float fy = (y - mapy.XMin(2)) / mapy.Dx(2) + 1.f;
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float u = fx - ix, v = fy - iy;
  // Outside the section the nearest edge point holds.
  if (ix < 1) ix = 1, u = 0.f;
  if (iy < 1) iy = 1, v = 0.f;
  if (ix >= nx) ix = nx, u = 0.f;
  if (iy >= ny) iy = ny, v = 0.f;
  // At the last column or row the neighbour falls back on the point itself, which keeps the index
  // inside the section; its weight is zero there.
  const int ix1 = std::min(ix + 1, nx), iy1 = std::min(iy + 1, ny);
  auto at = [&](int i, int j) { return s[i + nx * (j - 1) - 1]; };
  return (1.f - u) * (1.f - v) * at(ix, iy) + u * (1.f - v) * at(ix1, iy) +
         (1.f - u) * v * at(ix, iy1) + u * v * at(ix1, iy1);
}

namespace {

// Trilinear interpolation at map coordinates m in the held block; false when the point
// lies in sections not held.
bool heldvalue(const float* m, float& value) {
  const int nps = mapy.NPointsSection;
  float f[3];
  int g[3];
  for (int i = 0; i < 3; ++i) {
    f[i] = (m[i] - mapy.XMin(i + 1)) / mapy.Dx(i + 1) + 1.f;
    // Limiting g to the last grid point lets a point in the gap behind it keep its fraction, to be
    // interpolated towards the first point of the next period.
    g[i] = std::min(static_cast<int>(f[i]), mapy.Nx(i + 1));
    f[i] -= g[i];
  }
  const Mape& h = mape;
  int upper;
  if (h.NSecHeld != mapy.NSecBuffered) {
    // The section above is needed too, so a point in the last held section is refused here and has
    // to be served by a block that begins with it.
    if (g[2] < h.FirstSecHeld || g[2] >= h.LastSecHeld) return false;
    upper = g[2] + 1;
  } else {
    // The whole period is held: past the last section comes the first.
    upper = g[2] >= mapy.Nx(3) ? h.FirstSecHeld : g[2] + 1;
  }
  if (g[2] < h.FirstSecHeld || g[2] - h.FirstSecHeld >= h.NSecHeld) return false;
  const long long lower = static_cast<long long>(g[2] - h.FirstSecHeld) * nps;
  const long long up = static_cast<long long>(upper - h.FirstSecHeld) * nps;
  long long k = g[0] + static_cast<long long>(mapy.Nx(1)) * (g[1] - 1);
  long long k1 = k + 1, k2 = k + mapy.Nx(1), k3 = k2 + 1;
  // Past the last column the neighbour is the first column of the same row, and past the last row
  // the first row. With 10 columns, g[0] = 10 makes k1 point to column 1.
  if (g[0] == mapy.Nx(1)) k1 -= mapy.Nx(1), k3 -= mapy.Nx(1);
  if (g[1] == mapy.Nx(2)) k2 -= nps, k3 -= nps;
  const float* b = conwork.Held.data() - 1;
  if (static_cast<long long>(conwork.Held.size()) < std::max(lower, up) + nps) return false;
  auto layer = [&](long long base) {
    const float a = b[base + k] + f[0] * (b[base + k1] - b[base + k]);
    const float c = b[base + k2] + f[0] * (b[base + k3] - b[base + k2]);
    return a + f[1] * (c - a);
  };
  const float e = layer(lower), e1 = layer(up);
  value = e + f[2] * (e1 - e);
  return true;
}

}  // namespace

void exmap(const float* p, int index, int& found, const float* t) {
  const int nd = modul.NDim;
  // Number of coordinates tested against the block; those after the third are tested only for n =
  // nd.
  const int n = (modul.NoModWaves != 0 || zaklc.MapModulated == 0) ? 3 : nd;
  const int sub = std::max(1, mapy.MapSubsystem), phase = metrics.KPhase;
  const int nsign = obrez.NSign == 2 ? 1 : 2;
  float y[6], v[6], w[6], m[6];
  for (int s = 1; s <= symm.NSymm; ++s) {
    const float* r = &symm.SymmRot(1, s, sub, phase);
    for (int i = 0; i < nd; ++i) {
      y[i] = 0.f;
      for (int j = 0; j < nd; ++j) y[i] += r[j * nd + i] * p[j];
    }
    for (int sign = 0; sign < nsign; ++sign) {
      const float sigma = sign == 0 ? 1.f : -1.f;
      // The sign turns only the rotated part; the translation is added unchanged.
      for (int i = 0; i < nd; ++i) v[i] = sigma * y[i] + symm.SymmTrans(i + 1, s, sub, phase);
      for (int c = 1; c <= symm.NLattVec; ++c) {
        for (int i = 0; i < nd; ++i) w[i] = v[i] + symm.CentrVec(i + 1, c, sub, phase);
        for (int i = 1; i <= nd; ++i) {
          float a = 0.f;
          for (int j = 1; j <= nd; ++j) a += obrez.TrPor(i, j) * w[j - 1];
          m[i - 1] = a;
        }
        bool accepted = true;
        for (int i = 1; i <= n && accepted; ++i) {
          float& x = m[i - 1];
          // Whole cells bring the point towards the block; far values are not walked.
          if (std::abs(x) > 1e6f) {
            accepted = false;
            break;
          }
          if (x < mapy.XMin(i)) x += std::ceil(mapy.XMin(i) - x);
          // The accepted range reaches one PeriodStep past the last point. With XMin 0, XMax 0.75
          // and a step of 0.25, top is 1: x = 2.3 loses 2 and becomes 0.3, and -0.4 becomes 0.6.
          // The loops after it correct what rounding leaves.
          const float top = mapy.XMax(i) + mapy.PeriodStep(i);
          if (x >= top) x -= std::floor(x - top) + 1.f;
          while (x < mapy.XMin(i)) x += 1.f;
          while (x >= top && x - 1.f >= mapy.XMin(i)) x -= 1.f;
          if (i <= 3)
            accepted = x >= mapy.XMin(i) && x < top;
          else
            accepted = eqmod1(x, t[i - 4], 0.001f);
        }
        if (!accepted) continue;
        float value = 0.f;
        // The first accepted image decides: if its sections are not held, the search ends with
        // found untouched and no further operator is tried.
        if (index < 1 || index > static_cast<int>(conwork.Section.size()) || !heldvalue(m, value)) return;
        conwork.Section[index - 1] = value;
        found = 1;
        return;
      }
    }
  }
}

}  // namespace vorn
