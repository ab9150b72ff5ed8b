/*
 * Finds the atom images of the atchd list that lie within rmax of a fractional point x and writes
 * them to a Pdf record for the density sums. Accepted images fill slots in the order found, while
 * ItemOrder ranks those slots by distance, so readers go through ItemOrder to get the nearest
 * first. When all slots are taken, the farthest image gives way to a closer one.
 */
#include "contour/chdgetneighbours.h"

#include <cmath>

#include "contour/topolc.h"
#include "crystal/cm4.h"
#include "crystal/symms.h"
#include "platform/heapsort.h"
#include "platform/metrics.h"

namespace vorn {

void chdgetneighbours(const float* x, float rmax, Pdf& list) {
  int part = mapy.MapSubsystem;
  if (part < 1) part = 1;
  const float* g = &metrics.MetricDir(1, 1, part, metrics.KPhase);
  int idist[ConMaxPdfItems];
  list.NItems = 0;
  float rs = rmax;
  for (int i = 1; i <= atchd.NAtChd; ++i) {
    // Into [0, 1) without snapping near the cell edges: a snapped difference would move the
    // image by up to 1e-4 of a cell and make the density jump between neighbouring points.
    float e[3];
    const float* xi = &atchd.XChd(1, i);
    for (int k = 0; k < 3; ++k) {
      float d = xi[k] - x[k];
      d -= std::nearbyint(d);
      e[k] = d - std::floor(d);
      // A tiny negative d such as -1e-9 gives d + 1, which rounds to exactly 1 in float, so it is
      // put back to 0.
      if (e[k] >= 1.f) e[k] = 0.f;
    }
    for (int t1 = -1; t1 <= 0; ++t1)
      for (int t2 = -1; t2 <= 0; ++t2)
        for (int t3 = -1; t3 <= 0; ++t3) {
          const float v[3] = {e[0] + t1, e[1] + t2, e[2] + t3};
          const float q = g[0] * v[0] * v[0] + g[4] * v[1] * v[1] + g[8] * v[2] * v[2] +
                          2.f * (g[3] * v[0] * v[1] + g[6] * v[0] * v[2] + g[7] * v[1] * v[2]);
          const float dist = std::sqrt(std::max(q, 0.f));
          if (!(dist < rs)) continue;
          int slot;
          if (list.NItems < ConMaxPdfItems) {
            slot = ++list.NItems;
          } else {
            slot = list.ItemOrder(ConMaxPdfItems);
          }
          // Distances are ranked as whole thousandths, so 1.2346 becomes 1234 and is later stored
          // as 1.234.
          idist[slot - 1] = static_cast<int>(std::floor(1000.f * dist));
          const int a = atchd.IAtChd(i);
          for (int k = 0; k < 3; ++k) list.ItemX(k + 1, slot) = x[k] + v[k];
          list.ItemAtom(slot) = a;
          list.ItemSymm(slot) = atchd.ISymChd(i);
          list.ItemWeight(slot) = symms.SiteMult(a) * cm4.Ai(a);
          const int lm = cm4.MultOrder(a);
          const int npop = lm > 1 ? (lm - 1) * (lm - 1) : 0;
          const float* from = &atchd.PopChd(1, i);
          float* to = &list.PopNeigh(1, slot);
          for (int k = 0; k < npop; ++k) to[k] = from[k];
          // ItemOrder must be current before the next replacement, since its last entry names the
          // slot to overwrite; rs shrinks to that slot's distance, so only closer images get in.
          if (list.NItems == ConMaxPdfItems) {
            indexx(ConMaxPdfItems, idist, list.ItemOrder.data());
            rs = static_cast<float>(idist[list.ItemOrder(ConMaxPdfItems) - 1]) / 1000.f;
          }
        }
  }
  for (int i = 1; i <= list.NItems; ++i)
    list.ItemDist(i) = static_cast<float>(idist[i - 1]) / 1000.f;
  indexx(list.NItems, idist, list.ItemOrder.data());
}

}  // namespace vorn
