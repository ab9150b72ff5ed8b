/*
 * Tests whether points or atoms coincide under the symmetry of the current phase, by comparing one
 * with each image of the other after reduction to the nearest lattice translate. koinc and
 * koincm40 stop at the first hit and return its number, and pointalreadypresent answers yes or no.
 * identicalatoms also compares the modulation through wavesagree once the positions match.
 * identicalimages and identicalreach form a coarser test for many pairs, with the images of one
 * atom computed once. Only identicalatoms sets the phase itself; the others rely on the caller for
 * that.
 */
#include "crystal/atoms/koinc.h"

#include <algorithm>
#include <cmath>

#include "crystal/atoms.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/symmetry/setsymmwaves.h"
#include "crystal/atoms/symms.h"
#include "crystal/symmetry/variants.h"
#include "platform/blocks/konst.h"
#include "platform/maths/comparisons.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// Written by bunka in mode 0 and read in its other modes, so a mode 0 call comes first and later
// calls share the cell recorded last.
int refcell[3] = {0, 0, 0};

// The largest integer not above v, except that a value a hair below an integer takes it.
int cellof(float v) {
  // The cast cuts towards zero: -0.3 gives 0 and is lowered to -1. For -2.0 the lowering gives -3,
  // a full 1.0 away, so it is raised back to -2.
  int n = static_cast<int>(v);
  if (v < 0.f) {
    --n;
    if (std::fabs(v - static_cast<float>(n)) > 0.999999f) ++n;
  }
  return n;
}

// Distance of x from the nearest lattice translate of the image of p under operator i
// (3 x 3 rotation SymmRot3), sign sigma, centring l.
float imagedistance3(const float* x, const float* p, int i, int sigma, int l, int isw) {
  const int kp = metrics.KPhase;
  float d[3];
  for (int r = 1; r <= 3; ++r) {
    float y = 0.f;
    for (int c = 1; c <= 3; ++c) y += symm.SymmRot3(r, c, i, isw, kp) * p[c - 1];
    // sigma turns the rotated point only, not the operator's translation.
    const float z = symm.SymmTrans(r, i, isw, kp) + static_cast<float>(sigma) * y;
    d[r - 1] = x[r - 1] - (z + symm.CentrVec(r, l, isw, kp));
  }
  // A difference of 0.98 along an axis counts as -0.02, so points at opposite faces of a cell are
  // found close.
  reducetonearest(d, 3);
  return fractlength(d, isw);
}


// Absolute limit for wave coefficients and, modulo 1, for the centres of special functions; it
// does not depend on dmax.
constexpr float wavetol = 0.0001f;

bool near(float a, float b) { return std::fabs(a - b) <= wavetol; }

// Sines and cosines of multiples of pi/2 exactly.
float snapped(double v) {
  // The cosine of pi/2 comes out near 6e-17 and becomes 0 here, so quarter-period shifts bring no
  // rounding into the coefficients.
  const double a = std::fabs(v);
  if (a < 0.001) return 0.f;
  if (std::fabs(a - 1.0) <= 0.001) return v < 0 ? -1.f : 1.f;
  return static_cast<float>(v);
}

// Whether the waves of atom j, carried by operator io with sign sigma and image translation w
// (wc from the centre of atom i's special function), are those of atom i. The image of a wave
// under a superspace operator: International Tables Vol. C, ch. 9.8.
bool wavesagree(int i, int j, int io, int sigma, int isw, const float* w, const float* wc) {
  const Cm4& c = cm4;
  const int kp = metrics.KPhase;
  const int ndimi = modul.NDimI;
  // Coefficients are compared wave by wave below, which has a meaning only for equal counts and
  // equal kinds of function.
  if (c.NWave(i, 1) != c.NWave(j, 1) || c.ModFun(i, 1) != c.ModFun(j, 1) ||
      c.NWave(i, 2) != c.NWave(j, 2) || c.ModFun(i, 2) != c.ModFun(j, 2))
    return false;
  const int nmax = std::max(c.NWave(i, 1), c.NWave(i, 2));
  float sn[MaxWave + 1] = {}, cn[MaxWave + 1] = {}, g[MaxWave + 1] = {};
  for (int n = 1; n <= nmax && n <= MaxWave; ++n) {
    const int kappa = waves.KWaveSymm(n, io, isw, kp);
    // ErrFlag lets the caller tell this false from an ordinary mismatch.
    if (kappa == 0) {
      fechybne(-1.f, -1.f, "the set of modulation waves isn't closed", "Select another set and try again", 0, 2);
      units.ErrFlag = 1;
      return false;
    }
    // g is the direction of the wave after the operation: sigma = -1 with kappa = 2 gives -1,
    // which reverses the sine terms, while the size of kappa picks the wave vector. An internal
    // shift of 0.25 along a wave vector of 1 gives phi = -pi/2, hence sn = -1 and cn = 0.
    g[n] = static_cast<float>(sigma * (kappa > 0 ? 1 : -1));
    double phi = 0.0;
    for (int k = 1; k <= ndimi; ++k)
      phi += -kTwoPi * w[2 + k] * waves.KWave(k, std::abs(kappa), kp);
    sn[n] = snapped(std::sin(phi));
    cn[n] = snapped(std::cos(phi));
  }
  const int nocc = std::min(c.NWave(i, 1), MaxWave);
  if (nocc > 0) {
    if (ndimi == 1 && std::fabs(c.A0(i) - c.A0(j)) > wavetol) return false;
    int nharm = nocc;
    // The last ndimi waves hold the special function and are not harmonics. With 4 waves and ndimi
    // 1, wave 4 is compared by its centre modulo 1 and waves 1 to 3 go through the harmonic test
    // below.
    if (c.ModFun(i, 1) == 1) {
      for (int r = 1; r <= ndimi; ++r) {
        const int p = nocc - ndimi + r;
        if (p < 1) continue;
        if (ndimi > 1 && std::fabs(c.OccCos(p, i) - c.OccCos(p, j)) > wavetol) return false;
        if (!eqmod1(c.OccSin(p, i), wc[2 + r], wavetol)) return false;
      }
      nharm = std::max(nocc - ndimi, 0);
    }
    for (int n = 1; n <= nharm; ++n) {
      // The addition theorem for a wave shifted by phi: with phi = 0 and g = -1 the sine term
      // changes sign and the cosine term stays.
      const float s = sn[n] * c.OccCos(n, j) + c.OccSin(n, j) * cn[n] * g[n];
      const float co = cn[n] * c.OccCos(n, j) - c.OccSin(n, j) * sn[n] * g[n];
      if (!near(s, c.OccSin(n, i)) || !near(co, c.OccCos(n, i))) return false;
    }
  }
  const int npos = std::min(c.NWave(i, 2), MaxWave);
  if (npos > 0) {
    // The sawtooth sits in the last position wave; its width must agree directly, its centre
    // modulo 1.
    if (c.ModFun(i, 2) == 1) {
      if (std::fabs(c.PosCos(2, npos, i) - c.PosCos(2, npos, j)) > wavetol) return false;
      if (!eqmod1(c.PosCos(1, npos, i), wc[3], wavetol)) return false;
    } else {
      for (int n = 1; n <= npos; ++n) {
        for (int r = 1; r <= 3; ++r) {
          float u = 0.f, v = 0.f;
          for (int col = 1; col <= 3; ++col) {
            // Displacements are vectors, so they are rotated and given the sign of the operator
            // before the phase shift; occupancies need only the shift.
            u += symmrotelem(io, isw, r, col) * c.PosSin(col, n, j);
            v += symmrotelem(io, isw, r, col) * c.PosCos(col, n, j);
          }
          u *= static_cast<float>(sigma);
          v *= static_cast<float>(sigma);
          const float s = sn[n] * v + u * cn[n] * g[n];
          const float co = cn[n] * v - u * sn[n] * g[n];
          if (!near(s, c.PosSin(r, n, i)) || !near(co, c.PosCos(r, n, i))) return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

void bunka(float* x, float* t, int mode) {
  for (int k = 0; k < 3; ++k) {
    const int n = cellof(x[k]);
    if (mode == 0) {
      refcell[k] = n;
      t[k] = x[k];
    } else {
      // With recorded cell 0 and x = 1.25 the shift is -1, giving x = 0.25 and t = -1.
      const float shift = static_cast<float>(refcell[k] - n);
      x[k] += shift;
      t[k] = shift;
    }
  }
}

int koinc(const float* x, const float* xs, int i1, int i2, float dmax, float& d, int isw) {
  for (int k = i1; k <= i2; ++k) {
    const float* p = xs + 3 * (k - 1);
    for (int m = 1; m <= variantcount(); ++m) {
      for (int l = 1; l <= symm.NLattVec; ++l) {
        const float dist = imagedistance3(x, p, variantoperator(m), variantsign(m), l, isw);
        // The first image within reach ends the search, so d need not be the smallest distance.
        if (dist <= dmax) {
          d = dist;
          return k;
        }
      }
    }
  }
  d = -1.f;
  return 0;
}

int koincm40(const float* x, float dmax, float& d, int isw) {
  for (int a = 1; a <= cm4.NAtAll; ++a) {
    if (cm4.AtPhase(a) != metrics.KPhase) continue;
    // The atom is passed as a list of one point, which relies on its three coordinates lying next
    // to each other in AtX.
    if (koinc(x, &cm4.AtX(1, a), 1, 1, dmax, d, isw) == 1) return a;
  }
  d = -1.f;
  return 0;
}

bool pointalreadypresent(const float* x, const float* xs, int n, float dmax, int isw) {
  const int kp = metrics.KPhase;
  for (int k = 1; k <= n; ++k) {
    const float p[6] = {xs[3 * (k - 1)], xs[3 * (k - 1) + 1], xs[3 * (k - 1) + 2], 0.f, 0.f, 0.f};
    for (int m = 1; m <= variantcount(); ++m) {
      float w[3];
      imagepoint(variantoperator(m), variantsign(m), isw, p, w, 3);
      for (int l = 1; l <= symm.NLattVec; ++l) {
        float d[3];
        for (int r = 0; r < 3; ++r) d[r] = w[r] + symm.CentrVec(r + 1, l, isw, kp) - x[r];
        reducetonearest(d, 3);
        if (fractlength(d, isw) <= dmax) return true;
      }
    }
  }
  return false;
}

namespace {

// A point within dmax of atom i lies within a*_k dmax of the planes through i along every
// axis; d = w - x(i) as far as tested.
bool inatombox(const float* w, int i, int isw, float dmax, float* d) {
  const int kp = metrics.KPhase;
  for (int k = 0; k < 3; ++k) {
    d[k] = w[k] - cm4.AtX(k + 1, i);
    // Adding a signed half and cutting rounds to the nearest integer: 0.98 leaves f = -0.02.
    const float f = d[k] - static_cast<float>(static_cast<int>(d[k] + (d[k] >= 0.f ? 0.5f : -0.5f)));
    // The small margin keeps rounding from rejecting a point right at the limit.
    if (std::fabs(f) > metrics.CellRec(k + 1, isw, kp) * dmax + 1e-5f) return false;
  }
  return true;
}

}  // namespace

void identicalimages(int j, float* y) {
  const float p[6] = {cm4.AtX(1, j), cm4.AtX(2, j), cm4.AtX(3, j), 0.f, 0.f, 0.f};
  for (int m = 1; m <= variantcount(); ++m) {
    // y needs IdenticalImageWords * variantcount() floats; variants that are not site operators
    // keep their group, so the index stays m.
    float* ym = y + IdenticalImageWords * (m - 1);
    ym[0] = ym[1] = ym[2] = 0.f;
    ym[3] = symms.SiteOpList(m, j) > 0 ? 1.f : 0.f;
    if (ym[3] != 0.f) imagepoint(variantoperator(m), variantsign(m), cm4.AtPart(j), p, ym, 3);
  }
}

bool identicalreach(int i, int j, const float* y, float dmax) {
  const int isw = cm4.AtPart(j), kp = metrics.KPhase;
  for (int m = 1; m <= variantcount(); ++m) {
    const float* ym = y + IdenticalImageWords * (m - 1);
    if (ym[3] == 0.f) continue;
    for (int l = 1; l <= symm.NLattVec; ++l) {
      float w[3], d[3];
      for (int k = 1; k <= 3; ++k) w[k - 1] = ym[k - 1] + symm.CentrVec(k, l, isw, kp);
      // No distance is measured here, so true only means that identicalatoms has to decide.
      if (inatombox(w, i, isw, dmax, d)) return true;
    }
  }
  return false;
}

bool identicalatoms(int i, int j, float dmax) {
  const Cm4& c = cm4;
  const int isw = c.AtPart(j);
  if (c.AtPhase(i) != c.AtPhase(j) || c.AtPart(i) != isw || c.AtType(i) != c.AtType(j)) return false;
  // The operators, centrings and metric below belong to the current phase, so the switch comes
  // first, then the wave table that wavesagree reads. The phase stays switched after the return.
  restorephase(c.AtPhase(i));
  if (modul.NDim > 3) setsymmwaves();
  const int kp = metrics.KPhase;
  const int ndimi = modul.NDimI;
  float p[6] = {c.AtX(1, j), c.AtX(2, j), c.AtX(3, j), 0.f, 0.f, 0.f};
  // p has zero internal coordinates, so its image carries only the internal translation; pc starts
  // from the centre of atom i's special function, so its image shows where the operator takes that
  // centre.
  float pc[6] = {p[0], p[1], p[2], 0.f, 0.f, 0.f};
  if (ndimi > 0 && c.ModFun(i, 1) != 0) {
    // With 4 occupancy waves and ndimi 1, first is 3 and the centre is read from wave 4.
    const int first = c.NWave(i, 1) - ndimi;
    for (int k = 1; k <= ndimi; ++k) pc[2 + k] = first + k >= 1 ? c.OccSin(first + k, i) : 0.f;
  } else if (ndimi > 0 && c.ModFun(i, 2) != 0 && c.NWave(i, 2) >= 1) {
    pc[3] = c.PosCos(1, c.NWave(i, 2), i);
  }
  for (int m = 1; m <= variantcount(); ++m) {
    if (symms.SiteOpList(m, j) <= 0) continue;
    const int io = variantoperator(m);
    const int sigma = variantsign(m);
    float y[6], yc[6];
    const bool waves = modul.NDim > 3;
    imagepoint(io, sigma, isw, p, y, modul.NDim);
    if (waves) imagepoint(io, sigma, isw, pc, yc, modul.NDim);
    for (int l = 1; l <= symm.NLattVec; ++l) {
      float w[6], wc[6], d[3];
      for (int k = 1; k <= modul.NDim; ++k) {
        w[k - 1] = y[k - 1] + symm.CentrVec(k, l, isw, kp);
        if (waves) wc[k - 1] = yc[k - 1] + symm.CentrVec(k, l, isw, kp);
      }
      if (!inatombox(w, i, isw, dmax, d)) continue;
      reducetonearest(d, 3);
      if (fractlength(d, isw) > dmax) continue;
      // The first image within reach decides.
      if (!waves) return true;
      return wavesagree(i, j, io, sigma, isw, w, wc);
    }
  }
  return false;
}

}  // namespace vorn
