// Interpolation in the displayed section and in the held block of the stored map.
#include "contour/sections/extmap.h"

#include <algorithm>
#include <cmath>

#include "contour/contour.h"
#include "platform/maths/comparisons.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

namespace vorn {

float extmap(float x, float y, const float* s) {
  const int nx = mapy.Nx(1), ny = mapy.Nx(2);
  // Grid positions count from 1. With XMin 0, Dx 0.1 and x = 0.25, fx is 3.5, so ix = 3 and u =
  // 0.5 give the mean of columns 3 and 4.
  const float fx = (x - mapy.XMin(1)) / mapy.Dx(1) + 1.f;
  const float fy = (y - mapy.XMin(2)) / mapy.Dx(2) + 1.f;
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float u = fx - ix, v = fy - iy;
  // Outside the section the nearest edge point holds.
  if (ix < 1) ix = 1, u = 0.f;
  if (iy < 1) iy = 1, v = 0.f;
  // At the last column the weight is set to zero and ix1 is held at nx, so the sum neither
  // extrapolates nor reads into the next row.
  if (ix >= nx) ix = nx, u = 0.f;
  if (iy >= ny) iy = ny, v = 0.f;
  const int ix1 = std::min(ix + 1, nx), iy1 = std::min(iy + 1, ny);
  auto at = [&](int i, int j) { return s[i + nx * (j - 1) - 1]; };
  return (1.f - u) * (1.f - v) * at(ix, iy) + u * (1.f - v) * at(ix1, iy) +
         (1.f - u) * v * at(ix, iy1) + u * v * at(ix1, iy1);
}

void exmapframe(ExmapFrame& f) {
  f.nd = modul.NDim;
  // n is the number of map coordinates tested for each equivalent; those beyond the third are
  // compared with the internal coordinates instead of being interpolated.
  f.n = (modul.NoModWaves != 0 || zaklc.MapModulated == 0) ? 3 : f.nd;
  const int sub = std::max(1, mapy.MapSubsystem), phase = metrics.KPhase;
  // NSign 2 gives one pass over the signs, any other value two, the second with the rotated point
  // negated. trpor sets NSign, so it has to run first.
  f.nsign = obrez.NSign == 2 ? 1 : 2;
  f.nsymm = symm.NSymm;
  f.nlatt = symm.NLattVec;
  const int nd = f.nd;
  f.rot.resize(static_cast<size_t>(std::max(f.nsymm, 0)) * nd * nd);
  f.trans.resize(static_cast<size_t>(std::max(f.nsymm, 0)) * nd);
  f.centr.resize(static_cast<size_t>(std::max(f.nlatt, 0)) * nd);
  for (int s = 1; s <= f.nsymm; ++s) {
    const float* r = &symm.SymmRot(1, s, sub, phase);
    for (int k = 0; k < nd * nd; ++k) f.rot[(s - 1) * nd * nd + k] = r[k];
    for (int i = 0; i < nd; ++i) f.trans[(s - 1) * nd + i] = symm.SymmTrans(i + 1, s, sub, phase);
  }
  for (int c = 1; c <= f.nlatt; ++c)
    for (int i = 0; i < nd; ++i) f.centr[(c - 1) * nd + i] = symm.CentrVec(i + 1, c, sub, phase);
  for (int j = 1; j <= nd; ++j)
    for (int i = 1; i <= nd; ++i) f.trpor[(j - 1) * nd + i - 1] = obrez.TrPor(i, j);
  for (int i = 1; i <= f.n; ++i) {
    f.lo[i - 1] = mapy.XMin(i);
    // The upper limit is exclusive and lies PeriodStep beyond XMax, which admits points between
    // the last grid point and the repeat of the first.
    f.top[i - 1] = mapy.XMax(i) + mapy.PeriodStep(i);
  }
  for (int i = 0; i < 3; ++i) {
    f.nx[i] = mapy.Nx(i + 1);
    f.xmin[i] = mapy.XMin(i + 1);
    f.dx[i] = mapy.Dx(i + 1);
  }
  f.nps = mapy.NPointsSection;
  f.first = mape.FirstSecHeld;
  f.last = mape.LastSecHeld;
  f.nheld = mape.NSecHeld;
  f.whole = mape.NSecHeld == mapy.NSecBuffered;
  // Shifted back by one so that heldvalue can use grid numbers from 1 directly. The frame keeps
  // bare pointers to Held and Section, so resizing either one makes it stale.
  f.held = conwork.Held.data() - 1;
  f.heldsize = static_cast<long long>(conwork.Held.size());
  f.section = conwork.Section.data();
  f.sectionsize = static_cast<int>(conwork.Section.size());
}

namespace {

// Trilinear interpolation at map coordinates m in the held block; false when the point
// lies in sections not held.
[[gnu::always_inline]] inline bool heldvalue(const ExmapFrame& fr, const float* m, float& value) {
  const int nps = fr.nps;
  float f[3];
  int g[3];
  for (int i = 0; i < 3; ++i) {
    f[i] = (m[i] - fr.xmin[i]) / fr.dx[i] + 1.f;
    // Capping at the last grid point leaves the fraction of the gap beyond it. With 10 points from
    // 0 in steps of 0.1, m = 0.95 gives f = 10.5, g = 10 and a fraction of 0.5 towards point 1.
    g[i] = std::min(static_cast<int>(f[i]), fr.nx[i]);
    f[i] -= g[i];
  }
  int upper;
  if (!fr.whole) {
    // Both the section below and the one above the point must be held. With sections 3 to 6 held,
    // g[2] may be 3, 4 or 5, since 6 has no upper neighbour here.
    if (g[2] < fr.first || g[2] >= fr.last) return false;
    upper = g[2] + 1;
  } else {
    // The whole period is held: past the last section comes the first.
    upper = g[2] >= fr.nx[2] ? fr.first : g[2] + 1;
  }
  if (g[2] < fr.first || g[2] - fr.first >= fr.nheld) return false;
  const long long lower = static_cast<long long>(g[2] - fr.first) * nps;
  const long long up = static_cast<long long>(upper - fr.first) * nps;
  long long k = g[0] + static_cast<long long>(fr.nx[0]) * (g[1] - 1);
  long long k1 = k + 1, k2 = k + fr.nx[0], k3 = k2 + 1;
  // Past the last column the neighbour is the first one of the same row: with nx = 10, k = 10
  // gives k1 = 11, brought back to 1. The next line does the same for the last row by going back a
  // whole section.
  if (g[0] == fr.nx[0]) k1 -= fr.nx[0], k3 -= fr.nx[0];
  if (g[1] == fr.nx[1]) k2 -= nps, k3 -= nps;
  const float* b = fr.held;
  // Guards the reads below: the farther of the two layers has to end inside the held block.
  if (fr.heldsize < std::max(lower, up) + nps) return false;
  auto layer = [&](long long base) {
    const float a = b[base + k] + f[0] * (b[base + k1] - b[base + k]);
    const float c = b[base + k2] + f[0] * (b[base + k3] - b[base + k2]);
    return a + f[1] * (c - a);
  };
  const float e = layer(lower), e1 = layer(up);
  value = e + f[2] * (e1 - e);
  return true;
}

// One coordinate brought by whole cells into [lo, top); false when it stays outside (or,
// for the internal ones, off the section's t).
inline bool intocell(float& x, float lo, float top) {
  // Whole cells bring the point towards the block; far values are not walked.
  if (std::abs(x) > 1e6f) return false;
  // With lo = 0 and x = -2.3 the ceiling is 3 and x becomes 0.7. From above, with top = 1, x = 2.3
  // loses 2 and becomes 0.3. The loops then repair rounding and ranges shorter than a cell.
  if (x < lo) x += std::ceil(lo - x);
  if (x >= top) x -= std::floor(x - top) + 1.f;
  while (x < lo) x += 1.f;
  while (x >= top && x - 1.f >= lo) x -= 1.f;
  // Returning true does not prove that x is inside. With the range 0 to 0.5, x = 0.7 has no
  // whole-cell shift into it and comes back as 0.7, so callers test the limits again.
  return true;
}

}  // namespace

namespace {

// exmap for nd dimensions; inlined with nd = 3 the loops unroll.
[[gnu::always_inline]] inline void equivalents(const ExmapFrame& f, const int nd, const float* p, int index,
                                               int& found, const float* t) {
  const int n = f.n;
  float y[6], v[6], w[6], m[6];
  for (int s = 0; s < f.nsymm; ++s) {
    const float* r = &f.rot[static_cast<size_t>(s) * nd * nd];
    const float* tr = &f.trans[static_cast<size_t>(s) * nd];
    for (int i = 0; i < nd; ++i) {
      y[i] = 0.f;
      for (int j = 0; j < nd; ++j) y[i] += r[j * nd + i] * p[j];
    }
    for (int sign = 0; sign < f.nsign; ++sign) {
      const float sigma = sign == 0 ? 1.f : -1.f;
      // The sign acts on the rotated point alone; the translation is added unchanged, giving t -
      // Rx in the second pass.
      for (int i = 0; i < nd; ++i) v[i] = sigma * y[i] + tr[i];
      for (int c = 0; c < f.nlatt; ++c) {
        const float* cv = &f.centr[static_cast<size_t>(c) * nd];
        for (int i = 0; i < nd; ++i) w[i] = v[i] + cv[i];
        for (int i = 0; i < nd; ++i) {
          float a = 0.f;
          for (int j = 0; j < nd; ++j) a += f.trpor[j * nd + i] * w[j];
          m[i] = a;
        }
        bool accepted = true;
        for (int i = 0; i < n && accepted; ++i) {
          float& x = m[i];
          if (!intocell(x, f.lo[i], f.top[i])) {
            accepted = false;
            break;
          }
          // The first three coordinates must lie in the block, while the internal ones only have
          // to agree with t up to whole periods, within 0.001.
          if (i < 3)
            accepted = x >= f.lo[i] && x < f.top[i];
          else
            accepted = eqmod1(x, t[i - 3], 0.001f);
        }
        if (!accepted) continue;
        float value = 0.f;
        // The first equivalent inside the map limits decides. If its sections are not held, the
        // search ends with found and the section element untouched, and no further equivalent is
        // tried.
        if (index < 1 || index > f.sectionsize || !heldvalue(f, m, value)) return;
        f.section[index - 1] = value;
        found = 1;
        return;
      }
    }
  }
}

}  // namespace

void exmap(const ExmapFrame& f, const float* p, int index, int& found, const float* t) {
  if (f.nd != 3 || f.n != 3) {
    equivalents(f, f.nd, p, index, found, t);
    return;
  }
  // Three dimensions written out, the sums in the same order as above.
  const float* q = f.trpor;
  for (int s = 0; s < f.nsymm; ++s) {
    const float* r = &f.rot[static_cast<size_t>(s) * 9];
    const float* tr = &f.trans[static_cast<size_t>(s) * 3];
    const float y0 = ((0.f + r[0] * p[0]) + r[3] * p[1]) + r[6] * p[2];
    const float y1 = ((0.f + r[1] * p[0]) + r[4] * p[1]) + r[7] * p[2];
    const float y2 = ((0.f + r[2] * p[0]) + r[5] * p[1]) + r[8] * p[2];
    for (int sign = 0; sign < f.nsign; ++sign) {
      const float sigma = sign == 0 ? 1.f : -1.f;
      const float v0 = sigma * y0 + tr[0], v1 = sigma * y1 + tr[1], v2 = sigma * y2 + tr[2];
      for (int c = 0; c < f.nlatt; ++c) {
        const float* cv = &f.centr[static_cast<size_t>(c) * 3];
        const float w0 = v0 + cv[0], w1 = v1 + cv[1], w2 = v2 + cv[2];
        float m[3] = {((0.f + q[0] * w0) + q[3] * w1) + q[6] * w2,
                      ((0.f + q[1] * w0) + q[4] * w1) + q[7] * w2,
                      ((0.f + q[2] * w0) + q[5] * w1) + q[8] * w2};
        bool accepted = true;
        for (int i = 0; i < 3; ++i) {
          float& x = m[i];
          // Most of the work of intocell is spared for a coordinate already in range; the test
          // after intocell rejects those that no whole-cell shift brings in.
          if (x >= f.lo[i] && x < f.top[i] && std::abs(x) <= 1e6f) continue;  // nothing to move
          if (!intocell(x, f.lo[i], f.top[i]) || !(x >= f.lo[i] && x < f.top[i])) {
            accepted = false;
            break;
          }
        }
        if (!accepted) continue;
        float value = 0.f;
        if (index < 1 || index > f.sectionsize || !heldvalue(f, m, value)) return;
        f.section[index - 1] = value;
        found = 1;
        return;
      }
    }
  }
}

// Builds a new frame, copying all operators, on every call; loops over many points should take the
// frame once and use the other overload.
void exmap(const float* p, int index, int& found, const float* t) {
  ExmapFrame f;
  exmapframe(f);
  exmap(f, p, index, found, t);
}

}  // namespace vorn
