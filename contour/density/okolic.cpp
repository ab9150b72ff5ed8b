/*
 * Collects atom images of the current phase, or of phase number 0, that lie within a radius of a
 * point, and writes them into the shared pdf list. Each accepted atom runs through the symmetry
 * operators, the second inversion pass if there is one, the lattice centrings and 27 neighbouring
 * cells. An image that passes the distance and box tests takes the next slot; once the list is
 * full it overwrites the farthest image and the radius shrinks. Distances and the final sorted
 * order are written after the search.
 */
#include "contour/density/okolic.h"

#include <cmath>
#include <string>

#include "contour/sections/trpor.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/koinc.h"
#include "crystal/atoms/scode.h"
#include "crystal/atoms/symms.h"
#include "platform/maths/heapsort.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

std::string lastnonblank(const std::string& s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

}  // namespace

void okolic(const float* x, float rmax, int mode, int selonly) {
  Pdf& list = pdf;
  const int kp = metrics.KPhase;
  int part = mapy.MapSubsystem;
  if (part < 1) part = 1;
  const float* g = &metrics.MetricDir(1, 1, part, kp);
  // Margins of the box: in A for section coordinates, in fractions of each axis otherwise.
  float margin[3] = {list.AtomCutoff, list.AtomCutoff, list.AtomCutoff};
  int axis[3] = {1, 2, 3};
  if (mode == 1) {
    float gi[9], det = 0.f;
    matinv(g, gi, det, 3);
    for (int j = 1; j <= 3; ++j) {
      const int a = mapy.AxisOrder(j);
      if (a >= 1 && a <= 3) axis[j - 1] = a;
    }
    for (int j = 0; j < 3; ++j) {
      const int a = axis[j] - 1;
      // A sphere of radius r reaches r times the reciprocal axis length along a fractional axis,
      // and gi[a * 4] is the square of that length. For an orthogonal 10 A axis and a cutoff of 2
      // A the margin is 2 * sqrt(0.01) = 0.2. A zero determinant gives margin 0.
      margin[j] = det != 0.f ? list.AtomCutoff * std::sqrt(std::max(gi[a * 4], 0.f)) : 0.f;
    }
  }
  setscode();
  float xcell[3] = {x[0], x[1], x[2]}, tdummy[3];
  bunka(xcell, tdummy, 0);
  int idist[ConMaxPdfItems];
  list.NItems = 0;
  float rs = rmax;
  const int npass = 3 - symm.ICentro;
  for (int a = 1; a <= cm4.NAtAll; ++a) {
    if (cm4.AtPhase(a) != 0 && cm4.AtPhase(a) != kp) continue;
    if (selonly == 1) {
      const bool sel = a <= static_cast<int>(list.AtomSelected.size()) && list.AtomSelected[a - 1] == 1;
      if (!sel) continue;
    }
    float v[3] = {cm4.AtX(1, a), cm4.AtX(2, a), cm4.AtX(3, a)};
    int m = 0;
    for (int k = 1; k <= symm.NSymm; ++k) {
      float y0[3];
      for (int i = 1; i <= 3; ++i) {
        float s = symm.SymmTrans(i, k, part, kp);
        for (int j = 1; j <= 3; ++j) s += symm.SymmRot3(i, j, k, part, kp) * v[j - 1];
        y0[i - 1] = s;
      }
      for (int p = 1; p <= npass; ++p) {
        // m is raised before the test that skips, so it stays (k - 1) * npass + p, the index
        // SiteOpList is read with; npass 2, k 3 and p 1 give 5.
        ++m;
        if (m > MaxSymmVariant || symms.SiteOpList(m, a) <= 0) continue;
        float y[3];
        // y0 is Rv + t, so 2t - y0 is -Rv + t: the inversion turns only the rotated part. With t
        // 0.5 and y0 0.7 the result is 0.3.
        for (int i = 0; i < 3; ++i)
          y[i] = p == 2 ? 2.f * symm.SymmTrans(i + 1, k, part, kp) - y0[i] : y0[i];
        for (int c = 1; c <= symm.NLattVec; ++c) {
          float z[3], shift[3];
          for (int i = 0; i < 3; ++i) z[i] = y[i] + symm.CentrVec(i + 1, c, part, kp);
          bunka(z, shift, 1);
          const float e[3] = {z[0] - x[0], z[1] - x[1], z[2] - x[2]};
          for (int l1 = -1; l1 <= 1; ++l1)
            for (int l2 = -1; l2 <= 1; ++l2)
              for (int l3 = -1; l3 <= 1; ++l3) {
                const float w[3] = {e[0] + l1, e[1] + l2, e[2] + l3};
                float q = 0.f;
                for (int r = 0; r < 3; ++r)
                  for (int s = 0; s < 3; ++s) q += w[r] * g[s * 3 + r] * w[s];
                const float dist = std::sqrt(std::max(q, 0.f));
                if (!(dist < rs)) continue;
                const float img[3] = {x[0] + w[0], x[1] + w[1], x[2] + w[2]};
                if (mode == 1 || mode == 2) {
                  float b[3];
                  const float* lo;
                  const float* hi;
                  if (mode == 2) {
                    prevod(0, img, b);
                    lo = mapy.SecBoxMin.data();
                    hi = mapy.SecBoxMax.data();
                  } else {
                    for (int j = 0; j < 3; ++j) b[j] = img[axis[j] - 1];
                    lo = mapy.XMin.data();
                    hi = mapy.XMax.data();
                  }
                  bool inside = true;
                  for (int j = 0; j < 3; ++j)
                    if (b[j] < lo[j] - margin[j] || b[j] > hi[j] + margin[j]) inside = false;
                  if (!inside) continue;
                }
                // A full list was sorted when its last slot was written, so the last entry of
                // ItemOrder is the slot of the farthest image, which this nearer one replaces.
                const int slot = list.NItems < ConMaxPdfItems ? ++list.NItems
                                                              : list.ItemOrder(ConMaxPdfItems);
                // Distances are cut to thousandths of an A for the integer sort: 3.2578 is kept as
                // 3257 and ends up in ItemDist as 3.257.
                idist[slot - 1] = static_cast<int>(std::floor(1000.f * dist));
                for (int i = 0; i < 3; ++i) list.ItemX(i + 1, slot) = img[i];
                list.ItemAtom(slot) = a;
                list.ItemSymm(slot) = p == 1 ? k : -k;
                // the image is (+-R) v + t: its translation and its whole-cell part
                float t[3];
                int lat[3];
                const int ls[3] = {l1, l2, l3};
                for (int i = 0; i < 3; ++i) {
                  const float rv = y0[i] - symm.SymmTrans(i + 1, k, part, kp);
                  t[i] = img[i] - (p == 2 ? -rv : rv);
                  lat[i] = static_cast<int>(std::lround(shift[i])) + ls[i];
                }
                std::string code, shortcode;
                scode(k, p, c, t, lat, 1, code, shortcode);
                std::string text = lastnonblank(code);
                const std::string second = lastnonblank(shortcode);
                if (!second.empty()) text += "#" + second;
                text.resize(80, ' ');
                list.ItemLabel(slot) = text;
                // Sorting again after each replacement keeps the farthest slot and the radius
                // right for the next candidate; otherwise a later image could overwrite a near
                // one.
                if (list.NItems == ConMaxPdfItems) {
                  indexx(ConMaxPdfItems, idist, list.ItemOrder.data());
                  rs = static_cast<float>(idist[list.ItemOrder(ConMaxPdfItems) - 1]) / 1000.f;
                }
              }
        }
      }
    }
  }
  for (int i = 1; i <= list.NItems; ++i) list.ItemDist(i) = static_cast<float>(idist[i - 1]) / 1000.f;
  indexx(list.NItems, idist, list.ItemOrder.data());
}

}  // namespace vorn
