/*
 * Carries positions and displacements of a neighbour from its own composite part into the real
 * space of the central atom's part. distcompprepare fills distcomprelation and notes the pair in
 * disuhl.CompPairKey; the two transforming functions read both, so a successful preparation for
 * the same pair must come first.
 */
#include "dist/distcomposite.h"

#include <cmath>

#include "crystal/model/comp.h"
#include "crystal/metrics/qbyx.h"
#include "dist/dist.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "platform/blocks/units.h"

namespace vorn {

DistCompRelation distcomprelation;

namespace {

// The key 10 p + q keeps q in its last digit: 21 stands for central part 2 and neighbour part 1.
int neighbourpart() { return disuhl.CompPairKey % 10; }

// y = M (x, x4) spatial part.
void spatial(const float* M, const float* x, const float* x4, float* y) {
  const int nd = modul.NDim;
  for (int r = 0; r < 3; ++r) {
    float s = 0.f;
    for (int c = 0; c < 3; ++c) s += M[c * nd + r] * x[c];
    for (int c = 0; c < modul.NDimI; ++c) s += M[(3 + c) * nd + r] * x4[c];
    y[r] = s;
  }
}

}  // namespace

bool distcompprepare(int p, int q) {
  DistCompRelation& r = distcomprelation;
  const int key = 10 * p + q;
  if (disuhl.CompPairKey == key) return true;
  const int kp = metrics.KPhase;
  const int nd = modul.NDim;
  multm(&comp.WMat(1, p, kp), &comp.WMatInv(1, q, kp), r.M, nd, nd, nd);
  multm(&comp.WMat(1, q, kp), &comp.WMatInv(1, p, kp), r.MInv, nd, nd, nd);
  // Counts single entries above 1e-5 in the spatial rows of the internal columns; exactly one must
  // be there, and its column becomes C.
  int found = 0;
  for (int c = 1; c <= modul.NDimI; ++c)
    for (int row = 0; row < 3; ++row)
      if (std::fabs(r.M[(2 + c) * nd + row]) > 1e-5f) {
        ++found;
        r.C = c;
      }
  if (found != 1) {
    fechybne(-1.f, -1.f, "distance calculation for such a structure not yet implemented", "Please contact the authors",
             0, 2);
    units.ErrFlag = 1;
    disuhl.CompPairKey = 0;
    return false;
  }
  const int c = r.C;
  int zeros = 0, zero = 0, nonzero = 0;
  for (int k = 0; k < 3; ++k) {
    r.V[k] = r.M[(2 + c) * nd + k];
    r.L[k] = static_cast<int>(std::lround(r.MInv[(2 + c) * nd + k]));
    if (r.L[k] == 0) ++zeros, zero = k + 1;
    else nonzero = k + 1;
  }
  // F1 and F2 must be independent of L: L = (0, 0, 1) gives axes 1 and 2, L = (1, 0, 1) gives axes
  // 2 and 3.
  int a1 = 1, a2 = 2;
  if (zeros == 1) a1 = zero, a2 = zero % 3 + 1;
  else if (zeros == 2) a1 = nonzero % 3 + 1, a2 = (nonzero + 1) % 3 + 1;
  for (int k = 0; k < 3; ++k) {
    r.F1[k] = k + 1 == a1;
    r.F2[k] = k + 1 == a2;
  }
  float qv = 0.f;
  for (int k = 1; k <= 3; ++k) qv += modul.QVec(k, c, p, kp) * r.V[k - 1];
  // A is the change of the central part's t per unit step of x4, hence the t / A in
  // distcompposition.
  r.A = r.M[(2 + c) * nd + (2 + c)] - qv;
  r.TFirst = kliced.TGridFirst(c);
  r.TLast = kliced.TGridFirst(c) + static_cast<float>(kliced.TGridN(c) - 1) * kliced.TGridStep(c);
  disuhl.CompPairKey = key;
  return true;
}

void distcompposition(const float* x, float t, float* X) {
  const DistCompRelation& r = distcomprelation;
  float x4[3] = {0.f, 0.f, 0.f};
  qbyx(x, x4, neighbourpart());
  x4[r.C - 1] += t / r.A;
  spatial(r.M, x, x4, X);
}

void distcompdisplacement(const float* u, float* U) {
  const DistCompRelation& r = distcomprelation;
  // A displacement is the difference of two positions at the same t, so no t / A term enters.
  float u4[3] = {0.f, 0.f, 0.f};
  qbyx(u, u4, neighbourpart());
  spatial(r.M, u, u4, U);
}

}  // namespace vorn
