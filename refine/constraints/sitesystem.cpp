/*
 * Feeds site-symmetry relations into a reduction system and derives those relations from one
 * symmetry operator. SiteSystem passes its vectors and row count to the reduction routines, and
 * equations() turns the remaining rows into induced equations. SiteOperator applies its sign and
 * centring vector to coordinates and modulation waves of the current phase.
 */
#include "refine/constraints/sitesystem.h"

#include <cmath>
#include <cstdlib>

#include "crystal/basic.h"
#include "platform/blocks/konst.h"
#include "platform/messages/messages.h"
#include "refine/constraints/atspec.h"

namespace vorn {

namespace {

float snap(float v) {
  if (std::fabs(v) < 0.001f) return 0.f;
  if (std::fabs(v - 1.f) < 0.001f) return 1.f;
  if (std::fabs(v + 1.f) < 0.001f) return -1.f;
  return v;
}

}  // namespace

void SiteSystem::append(const float* t, int sort, const float* rhs) {
  // The right side is stored backwards, since the columns also run from the last parameter to the
  // first: with n = 3 and r = 0, rhs[0] goes to b[2]. It is placed behind the r rows in use, so r
  // may not exceed n on entry.
  for (int i = 1; i <= n; ++i) b[r + n - i] = rhs != nullptr ? rhs[i - 1] : 0.f;
  avespec(a.data(), b.data(), r, sort, t, n);
}

void SiteSystem::appendwave(int ne, int w, const float* t, int kw, int k, float sinphi,
                            float cosphi, int eps, int sort) {
  modspec(a.data(), b.data(), r, ne, w, t, kw, k, sinphi, cosphi, eps, sort);
}

void SiteSystem::equations(int k0) {
  if (r > 0) speceq(a.data(), b.data(), r, n, k0);
}

float SiteOperator::rot(int r, int c) const {
  // Matrices are stored by columns: with NDim = 4, row 2 of column 3 is element 10.
  return eps * symm.SymmRot((c - 1) * modul.NDim + r, j, isw, metrics.KPhase);
}

void SiteOperator::rotation3(float* r3) const {
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 3; ++r) r3[(c - 1) * 3 + r - 1] = rot(r, c);
}

float SiteOperator::shift(int r) const {
  return symm.SymmTrans(r, j, isw, metrics.KPhase) + symm.CentrVec(r, l, isw, metrics.KPhase);
}

bool SiteOperator::fixes(const float* x, int ncompare, float tol, float* n) const {
  bool site = true;
  for (int r = 1; r <= modul.NDim; ++r) {
    float v = shift(r);
    for (int c = 1; c <= modul.NDim; ++c) v += rot(r, c) * x[c - 1];
    // A difference of a whole lattice step still counts as fixed: x = 0.5 with image -0.5 gives d
    // = 1 and n = 1.
    const float d = x[r - 1] - v;
    n[r - 1] = std::round(d);
    if (r <= ncompare && std::fabs(d - n[r - 1]) > tol) site = false;
  }
  return site;
}

void SiteOperator::internalshift(const float* x, float* delta) const {
  for (int q = 1; q <= modul.NDimI; ++q) {
    float v = shift(3 + q);
    for (int c = 1; c <= 3; ++c) v += rot(3 + q, c) * x[c - 1];
    delta[q - 1] = -v;
  }
}

bool SiteOperator::wave(int k, int nw, const float* delta, int& kw, int& epsk, float& sn, float& cs) const {
  const int kp = metrics.KPhase;
  const int image = waves.KWaveSymm(k, j, isw, kp);
  kw = std::abs(image);
  // With one modulation vector every wave of a system is its own image.
  if (image == 0 || kw > nw || (modul.NDim == 4 && kw != k)) {
    fechybne(-1.f, -1.f, "the set of modulation waves isn't closed", "Select another set and try again", 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  // A negative image index names the same wave reversed, so image -2 with eps 1 gives kw = 2 and
  // epsk = -1.
  epsk = eps * (image > 0 ? 1 : -1);
  float phi = 0.f;
  for (int q = 1; q <= modul.NDimI; ++q) phi += waves.KWave(q, kw, kp) * delta[q - 1];
  phi *= konst.TwoPi;
  sn = snap(std::sin(phi));
  cs = snap(std::cos(phi));
  return true;
}

}  // namespace vorn
