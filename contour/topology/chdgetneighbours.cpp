#include "contour/topology/chdgetneighbours.h"

#include <algorithm>
#include <cmath>

#include "contour/topology/topolc.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/symms.h"
#include "platform/maths/heapsort.h"
#include "crystal/model/metrics.h"

namespace vorn {

namespace {

// nearbyint in the default rounding mode without the library call: below 2^23 adding and
// taking off 2^23 rounds to the nearest integer, ties to even; larger values are integers.
float nearestint(float d) {
  if (!(std::fabs(d) < 8388608.f)) return d;
  const float big = std::copysign(8388608.f, d);
  return (d + big) - big;
}

}  // namespace

void chdgetneighbours(const float* x, float rmax, Pdf& list) {
  int part = mapy.MapSubsystem;
  if (part < 1) part = 1;
  const float* g = &metrics.MetricDir(1, 1, part, metrics.KPhase);
  int idist[ConMaxPdfItems];
  list.NItems = 0;
  float rs = rmax;
  // Above this square no distance can pass the test below; it spares the root of most
  // candidates and leaves the decisions as they were.
  auto bound = [](float r) { return r * r * 1.0001f; };
  float rs2 = bound(rs);
  // Spacings of the lattice planes, slightly shortened: an image whose fractional offset
  // along axis k is w lies at least |w| spacing(k) away. 0 (no pruning) for a singular metric.
  float spacing[3] = {};
  {
    const double g00 = g[0], g11 = g[4], g22 = g[8], g01 = g[3], g02 = g[6], g12 = g[7];
    const double c0 = g11 * g22 - g12 * g12, c1 = g00 * g22 - g02 * g02,
                 c2 = g00 * g11 - g01 * g01;
    const double det = g00 * c0 - g01 * (g01 * g22 - g12 * g02) + g02 * (g01 * g12 - g11 * g02);
    const double cof[3] = {c0, c1, c2};
    if (det > 0.0 && std::isfinite(det))
      for (int k = 0; k < 3; ++k)
        if (cof[k] > 0.0) spacing[k] = static_cast<float>(0.999 * std::sqrt(det / cof[k]));
  }
  // Enters the image at offset v of atom i at distance dist; a full list drops its farthest.
  auto take = [&](int i, const float* v, float dist) {
    int slot;
    if (list.NItems < ConMaxPdfItems) {
      slot = ++list.NItems;
    } else {
      slot = list.ItemOrder(ConMaxPdfItems);
    }
    idist[slot - 1] = static_cast<int>(std::floor(1000.f * dist));
    const int a = atchd.IAtChd(i);
    float* xs = &list.ItemX(1, slot);
    for (int k = 0; k < 3; ++k) xs[k] = x[k] + v[k];
    list.ItemAtom(slot) = a;
    list.ItemSymm(slot) = atchd.ISymChd(i);
    list.ItemWeight(slot) = symms.SiteMult(a) * cm4.Ai(a);
    const int lm = cm4.MultOrder(a);
    const int npop = lm > 1 ? (lm - 1) * (lm - 1) : 0;
    const float* from = &atchd.PopChd(1, i);
    float* to = &list.PopNeigh(1, slot);
    for (int k = 0; k < npop; ++k) to[k] = from[k];
    if (list.NItems == ConMaxPdfItems) {
      indexx(ConMaxPdfItems, idist, list.ItemOrder.data());
      rs = static_cast<float>(idist[list.ItemOrder(ConMaxPdfItems) - 1]) / 1000.f;
      rs2 = bound(rs);
    }
  };
  const int na = atchd.NAtChd;
  for (int i = 1; i <= na; ++i) {
    // Into [0, 1) without snapping near the cell edges: a snapped difference would move the
    // image by up to 1e-4 of a cell and make the density jump between neighbouring points.
    float e[3];
    const float* xi = &atchd.XChd(1, i);
    for (int k = 0; k < 3; ++k) {
      float d = xi[k] - x[k];
      d -= nearestint(d);
      e[k] = d - std::floor(d);
      if (e[k] >= 1.f) e[k] = 0.f;
    }
    // The cells within reach along each axis: the image e + n lies at least |e_k + n_k|
    // spacing(k) away. Without a spacing (singular metric) the eight cells around the point.
    int lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      if (spacing[k] > 0.f) {
        const float reach = std::min(rs / spacing[k], 1000.f);
        lo[k] = static_cast<int>(std::ceil(-e[k] - reach));
        hi[k] = static_cast<int>(std::floor(-e[k] + reach));
      } else {
        lo[k] = -1;
        hi[k] = 0;
      }
    }
    // The last index fastest.
    for (int n0 = lo[0]; n0 <= hi[0]; ++n0)
      for (int n1 = lo[1]; n1 <= hi[1]; ++n1)
        for (int n2 = lo[2]; n2 <= hi[2]; ++n2) {
          const float v[3] = {e[0] + static_cast<float>(n0), e[1] + static_cast<float>(n1),
                              e[2] + static_cast<float>(n2)};
          const float q = g[0] * v[0] * v[0] + g[4] * v[1] * v[1] + g[8] * v[2] * v[2] +
                          2.f * (g[3] * v[0] * v[1] + g[6] * v[0] * v[2] + g[7] * v[1] * v[2]);
          if (q > rs2) continue;
          const float dist = std::sqrt(std::max(q, 0.f));
          if (dist < rs) take(i, v, dist);
        }
  }
  for (int i = 1; i <= list.NItems; ++i)
    list.ItemDist(i) = static_cast<float>(idist[i - 1]) / 1000.f;
  indexx(list.NItems, idist, list.ItemOrder.data());
}

}  // namespace vorn
