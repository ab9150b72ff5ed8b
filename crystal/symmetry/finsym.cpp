/*
 * Derives the symmetry data of the further composite parts from part 1 of the current phase.
 * Within a part the operators are carried over through its W matrix, then the centring vectors,
 * and last the 3 x 3 rotation blocks are copied out. Part 1 must be complete before the call, and
 * WMatInv must already be the inverse of WMat, because it is only read here.
 */
#include "crystal/symmetry/finsym.h"

#include <cmath>
#include <string>

#include "crystal/model/comp.h"
#include "crystal/symmetry/normcentr.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// c = a b for NDim x NDim matrices by columns.
void product(const float* a, const float* b, float* c, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double sum = 0.;
      for (int k = 0; k < n; ++k) sum += static_cast<double>(a[k * n + i]) * b[j * n + k];
      c[j * n + i] = static_cast<float>(sum);
    }
}

// SymmRot packs its elements by columns with stride n, not 3: for n = 4, element (2, 3) is entry 2
// * 4 + 2 = 10.
void refresh3(int i, int part, int kphase, int n) {
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b)
      symm.SymmRot3(a, b, i, part, kphase) = symm.SymmRot((b - 1) * n + a, i, part, kphase);
}

}  // namespace

void finsym(int ToListing) {
  const int kphase = metrics.KPhase;
  const int n = modul.NDim;
  // ICentro 1 counts each operator twice: with 4 centring vectors the factor is (3 - 1) * 4 = 8,
  // with ICentro 2 it is 4.
  symm.SymmMultiplier = static_cast<float>((3 - symm.ICentro) * symm.NLattVec);
  for (int p = 1; p <= comp.NComp; ++p) {
    if (p >= 2) {
      const float* w = &comp.WMat(1, p, kphase);
      const float* winv = &comp.WMatInv(1, p, kphase);
      for (int i = 1; i <= symm.NSymm; ++i) {
        float tmp[36], r[36];
        product(w, &symm.SymmRot(1, i, 1, kphase), tmp, n);
        product(tmp, winv, r, n);
        for (int k = 0; k < n * n; ++k) {
          const float v = std::round(r[k]);
          // Rounding noise passes but a real fraction does not: 0.999995 becomes 1, while 0.5 ends
          // the call.
          if (std::fabs(r[k] - v) > 0.00001f) {
            fechybne(-1.f, -1.f,
                     std::to_string(i) + nty(i) + " symmetry matrix for " + std::to_string(p) +
                         nty(p) + " composite part contains ",
                     "non-integral component", ToListing, 2);
            units.ErrFlag = 1;
            return;
          }
          r[k] = v == 0.f ? 0.f : v;
        }
        // The matrix is stored only after all its elements have passed the test.
        for (int k = 0; k < n * n; ++k) symm.SymmRot(k + 1, i, p, kphase) = r[k];
        float t[6];
        for (int a = 0; a < n; ++a) {
          double sum = 0.;
          for (int b = 0; b < n; ++b) sum += static_cast<double>(w[b * n + a]) * symm.SymmTrans(b + 1, i, 1, kphase);
          t[a] = static_cast<float>(sum);
        }
        od0do1(t, t, n);
        for (int a = 0; a < n; ++a) symm.SymmTrans(a + 1, i, p, kphase) = t[a];
      }
      for (int j = 1; j <= symm.NLattVec; ++j) {
        float c[6];
        for (int a = 0; a < n; ++a) {
          double sum = 0.;
          for (int b = 0; b < n; ++b) sum += static_cast<double>(w[b * n + a]) * symm.CentrVec(b + 1, j, 1, kphase);
          c[a] = static_cast<float>(sum);
        }
        od0do1(c, c, n);
        for (int a = 0; a < n; ++a) symm.CentrVec(a + 1, j, p, kphase) = c[a];
      }
    }
    for (int i = 1; i <= symm.NSymm; ++i) refresh3(i, p, kphase, n);
  }
}

}  // namespace vorn
