// Twin-related reflections: for the measured indices, the reflection of every twin domain
// that falls on the same spot, by index closeness or by diffraction angles.
#include <cmath>

#include "crystal/model/atomy.h"
#include "crystal/model/comp.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/konst.h"
#include "platform/maths/indexpack.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/pass/refloop.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

namespace {

constexpr float Sin10 = 0.173648178f;

float passlambda() {
  // The wavelength of the reflection's data block is used when the block number is in range and
  // its value positive; otherwise the average stands in.
  const int b = refl.kdatb;
  if (b >= 1 && b <= atomy.NRad && atomy.Lambda(b) > 0.f) return atomy.Lambda(b);
  return atomy.LamAve;
}

// Row vector times a 3 x 3 matrix stored by columns.
void rowtimes(const float* h, const float* m, float* out) {
  for (int j = 0; j < 3; ++j) out[j] = h[0] * m[3 * j] + h[1] * m[3 * j + 1] + h[2] * m[3 * j + 2];
}

// theta and phi are in degrees, omega stays in radians; settw converts its omega difference
// itself.
struct Angles {
  float theta, phi, omega;
};

// Rotates the first three indices of domain k by its matrix. The vector's length gives theta by
// Bragg's law, phi is its elevation above the xy plane and omega its azimuth from the y axis. The
// sine is clipped at 1 to keep asin defined.
Angles angles(int k, const int* col) {
  float v[3] = {0.f, 0.f, 0.f};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) v[i] += twinc.RanMat(i + 1, j + 1, k) * static_cast<float>(col[j]);
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  float st = 0.5f * passlambda() * len;
  st = st > 1.f ? 1.f : st;
  return {std::asin(st) * kToDegF, std::atan2(v[2], std::sqrt(v[0] * v[0] + v[1] * v[1])) * kToDegF,
          std::atan2(-v[0], v[1])};
}

}  // namespace

void settw(const int* ih, int* ihtw, int itw, int& overlap) {
  overlap = 0;
  const int k0 = itw < 0 ? -itw : itw;
  float h0[3];
  indrealfromind(ih, h0, 1);
  // The measured indices are first brought to domain 1, since each RTw below leads from there to
  // its own domain.
  if (k0 != 1) {
    float t[3];
    rowtimes(h0, &twin.RTwInv(1, 1, k0), t);
    for (int i = 0; i < 3; ++i) h0[i] = t[i];
  }
  const float lambda = passlambda();
  const int maxsat = cmdref.IntValue(RefMMaxTw);
  for (int k = 1; k <= twin.NTwin; ++k) {
    restorephase(twin.KPhaseTwin(k) > 0 ? twin.KPhaseTwin(k) : 1);
    // Read after restorephase, because dimensions and phase may differ between domains. Nothing
    // here switches back to the phase of the caller.
    const int ph = metrics.KPhase, nd = modul.NDim, d = modul.NDimI;
    int* col = ihtw + 6 * (k - 1);
    float hk[3];
    rowtimes(h0, &twin.RTw(1, 1, k), hk);
    const int ncomp = comp.NComp > 0 ? comp.NComp : 1;
    for (int isw = 1; isw <= ncomp; ++isw) {
      float hw[3] = {hk[0], hk[1], hk[2]};
      if (isw > 1) {
        // The spot in the reciprocal basis of part isw, then its real indices there.
        const float* wi = &comp.WMatInv(1, isw, ph);
        float x[6] = {};
        for (int j = 1; j <= nd; ++j)
          for (int i = 1; i <= 3; ++i) x[j - 1] += hk[i - 1] * wi[(j - 1) * nd + i - 1];
        for (int i = 1; i <= 3; ++i) {
          float s = x[i - 1];
          // Adding each satellite index times its modulation vector folds the higher components
          // into three real indices, the form chngind takes.
          for (int j = 1; j <= d; ++j) s += x[2 + j] * modul.QVec(i, j, isw, ph);
          hw[i - 1] = s;
        }
      }
      int ik[6] = {0, 0, 0, 0, 0, 0};
      float dev[3];
      chngind(hw, ik, isw, dev, maxsat, 1, false);
      if (twinc.CheckRan <= 0) {
        float s = 0.f, sq = 0.f;
        fromindsinthl(ik, dev, s, sq, isw, 1);
        float st = lambda * s;
        st = st > 1.f ? 1.f : st;
        const float thd = std::asin(st) * kToDegF;
        // The index deviation is judged as an angle: s = 0.001 at wavelength 0.71 gives about 0.04
        // degrees, compared with the limit. A negative itw leaves only the measured domain.
        if (thd > cmdref.RealValue(RefTwDiff) || (k != k0 && itw < 0)) ik[0] = 999;
      }
      // A marker for no match is copied unchanged, since the part matrix would turn it into
      // ordinary-looking indices.
      if (ik[0] > 899) {
        for (int i = 0; i < 6; ++i) col[i] = ik[i];
      } else if (isw == 1) {
        for (int i = 0; i < 6; ++i) col[i] = i < nd ? ik[i] : 0;
      } else {
        int back[6] = {0, 0, 0, 0, 0, 0};
        // Indices found in another part are returned in the basis of part 1, so callers need not
        // know which part matched.
        indtr(ik, &comp.WMat(1, isw, ph), back, nd);
        for (int i = 0; i < 6; ++i) col[i] = back[i];
      }
    }
  }
  if (twinc.CheckRan <= 0) return;
  const int* c0 = ihtw + 6 * (k0 - 1);
  if (c0[0] > 900) return;
  const Angles a0 = angles(k0, c0);
  // Scales the vertical difference with sin(theta): the factor is 1 at 10 degrees and about 2.88
  // at 30.
  const float w = std::sin(a0.theta / kToDegF) / Sin10;
  for (int k = 1; k <= twin.NTwin; ++k) {
    int* col = ihtw + 6 * (k - 1);
    if (k == k0 || col[0] > 900) continue;
    const Angles ak = angles(k, col);
    // For phi = 0 this is the omega difference itself, 0.01 radians giving 0.57 degrees; at phi =
    // 60 it shrinks to half.
    const float horiz = std::fabs(std::asin(-std::sin(a0.omega - ak.omega) * std::cos(ak.phi / kToDegF))) * kToDegF;
    const float dth = std::fabs(a0.theta - ak.theta), dvert = w * std::fabs(a0.phi - ak.phi);
    // Exceeding any one of the first limits drops the domain. The dropped reflection counts as a
    // partial overlap only if all three differences stay below the second limits.
    if (horiz > twinc.OmDif(1) || dth > twinc.ThDif(1) || dvert > twinc.ChiDif(1)) {
      col[0] = 999;
      overlap = dvert < twinc.ChiDif(2) && dth < twinc.ThDif(2) && horiz < twinc.OmDif(2) ? 1 : 0;
    }
  }
}

}  // namespace vorn
