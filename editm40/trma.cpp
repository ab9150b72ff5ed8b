/*
 * Holds the shared work area of operations and completes it from the matrices of composite part 1.
 * Operations are entered first, by em40settrop or directly; em40settr then derives the other parts
 * and the tensor matrices, and must run again after any change.
 */
#include "editm40/trma.h"

#include "crystal/model/comp.h"
#include "crystal/metrics/tensors.h"
#include "platform/maths/anhk.h"
#include "platform/maths/arrays.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"

namespace vorn {

Trma trma;

void resettrma() { trma = Trma(); }

void em40settrop(int k, const float* rot, const float* shift) {
  const int n = modul.NDim;
  for (int i = 1; i <= n * n; ++i) trma.TrMat(i, k, 1) = rot[i - 1];
  for (int i = 1; i <= n; ++i) trma.TrShift(i, k, 1) = shift[i - 1];
  // The count becomes k, so operations are to be entered in rising order; a smaller k later would
  // cut off those above it.
  trma.NTrMat = k;
}

void em40settr(int mode) {
  const int n = modul.NDim;
  const int kph = metrics.KPhase;
  for (int k = 1; k <= trma.NTrMat; ++k) {
    for (int p = 2; p <= comp.NComp; ++p) {
      if (mode == 0) {
        for (int i = 1; i <= n * n; ++i) trma.TrMat(i, k, p) = trma.TrMat(i, k, 1);
        for (int i = 1; i <= n; ++i) trma.TrShift(i, k, p) = trma.TrShift(i, k, 1);
      } else {
        float wt[36];
        // The operation is carried into the part's own axes as W M W⁻¹, its shift as W s.
        multm(&comp.WMat(1, p, kph), &trma.TrMat(1, k, 1), wt, n, n, n);
        multm(wt, &comp.WMatInv(1, p, kph), &trma.TrMat(1, k, p), n, n, n);
        multm(&comp.WMat(1, p, kph), &trma.TrShift(1, k, 1), &trma.TrShift(1, k, p), n, n, 1);
      }
    }
    for (int p = 1; p <= comp.NComp; ++p) {
      float* r = &trma.TrRot(1, k, p);
      matblock3(&trma.TrMat(1, k, p), r, n);
      if (p == 1) {
        const float det = r[0] * (r[4] * r[8] - r[7] * r[5]) - r[3] * (r[1] * r[8] - r[7] * r[2]) +
                          r[6] * (r[1] * r[5] - r[4] * r[2]);
        // Taken from part 1 only and used for all parts; a determinant of 0 counts as positive.
        trma.TrDetSign(k) = det >= 0.f ? 1.f : -1.f;
      }
      srotb(r, r, &trma.TrAdp(1, k, p));
      srotss(r, r, &trma.TrTlsS(1, k, p));
      srotc(r, 3, &trma.TrAnh3(1, k, p));
      srotc(r, 4, &trma.TrAnh4(1, k, p));
      srotc(r, 5, &trma.TrAnh5(1, k, p));
      srotc(r, 6, &trma.TrAnh6(1, k, p));
    }
  }
}

}  // namespace vorn
