/*
 * Evaluates the probability density of one atom image in two stages that share the file-level
 * record prep. Mode 0 takes the atom's tensors at t, turns them by the image's operator, inverts
 * the covariance and moves the higher ranks into its principal frame. Mode 1 then only projects a
 * point on the principal axes, forms the Gaussian and adds the Hermite sums, which read their
 * arguments from the shared vyrazy. One item is held at a time, so mode 0 must succeed for an item
 * before its points are asked for.
 */
#include "contour/density/pdfat.h"

#include <algorithm>
#include <cmath>

#include "contour/contour.h"
#include "contour/density/gramcharlier.h"
#include "crystal/model/cm4.h"
#include "crystal/modulation/makebetamod.h"
#include "crystal/modulation/makeoccmod.h"
#include "crystal/maths/ql.h"
#include "crystal/metrics/tensors.h"
#include "platform/maths/anhk.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

namespace vorn {

Pdfanh pdfanh;

void resetpdfanh() {
  for (int i = 1; i <= 74; ++i) pdfanh.CombFactor(i) = static_cast<float>(anhk.CombCount(i));
}

namespace {

constexpr int NComp[7] = {1, 3, 6, 10, 15, 21, 28};

// The item prepared last.
struct Prepared {
  float x[3] = {};
  float v[9] = {};       // rows: the principal axes (V by rows, v[3 (a - 1) + j - 1])
  float lambda[3] = {};  // eigenvalues of the inverse covariance
  double norm = 0.;
  float coef[4][28] = {};  // ranks 3..6 in the principal frame, with their factors
  int order = 2;           // highest rank
  bool rank[4] = {};       // rank 3..6 enters
  float harmonic = 1.f;
  float ortho[9] = {};     // Cartesian = ortho x fractional (by columns)
  float cutoff = 0.f;
  bool ready = false;
};
Prepared prep;

// The check for unset factors runs only on the first call, so a first factor scaled to zero after
// that is kept and not refilled.
bool factorsset() {
  static bool set = false;
  if (!set) {
    if (pdfanh.CombFactor(1) == 0.f) resetpdfanh();
    set = true;
  }
  return set;
}

// The atom's tensor of rank k (2..6) at the internal coordinates x40 + t (modulated), into b.
void tensorat(int a, int k, const float* x40, const float* t0, const float* g, float* b) {
  const int n = NComp[k];
  const float* base = k == 2 ? &cm4.Beta(1, a)
                    : k == 3 ? &cm4.C3(1, a)
                    : k == 4 ? &cm4.D4(1, a)
                    : k == 5 ? &cm4.E5(1, a)
                             : &cm4.F6(1, a);
  for (int i = 0; i < n; ++i) b[i] = base[i];
  if (modul.NDimI <= 0) return;
  const int kind = k + 1;  // 3 ADP, 4..7 ranks 3..6
  const int kmod = cm4.NWave(a, kind);
  if (kmod <= 0) return;
  const int nt[3] = {1, 1, 1};
  const float dt[3] = {0.f, 0.f, 0.f};
  float m[28] = {};
  if (k == 2)
    makebetamod(m, x40, t0, nt, dt, &cm4.AdpSin(1, 1, a), &cm4.AdpCos(1, 1, a), kmod,
                cm4.ModFun(a, kind), g);
  else
    makeanhmod(m, n, x40, t0, nt, dt, cm4.WaveSin(kind, 1, a), cm4.WaveCos(kind, 1, a), kmod,
               cm4.ModFun(a, kind), g);
  for (int i = 0; i < n; ++i) b[i] += m[i];
}

}  // namespace

float pdfat(const float* x, float t, int item, int mode, int& ierr) {
  ierr = 0;
  factorsset();
  if (mode != 0) {
    if (!prep.ready) return 0.f;
    float u[3], c[3];
    for (int i = 0; i < 3; ++i) u[i] = x[i] - prep.x[i];
    for (int i = 0; i < 3; ++i)
      c[i] = prep.ortho[i] * u[0] + prep.ortho[i + 3] * u[1] + prep.ortho[i + 6] * u[2];
    if (std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) > prep.cutoff) return 0.f;
    double q = 0.;
    for (int a = 0; a < 3; ++a) {
      const float y = prep.v[3 * a] * u[0] + prep.v[3 * a + 1] * u[1] + prep.v[3 * a + 2] * u[2];
      const float w = prep.lambda[a] * y;
      vyrazy.HermArg(a + 1) = w;
      vyrazy.HermVar(a + 1) = prep.lambda[a];
      // The sum builds the exponent as eigenvalue times squared projection. With variance 0.01
      // along an axis lambda is 100; a projection of 0.1 gives w = 10 and adds 1 to q, so the
      // Gaussian falls to exp(-0.5), about 0.607.
      q += double(w) * y;
    }
    const float p0 = static_cast<float>(prep.norm * std::exp(-0.5 * q));
    // Starting from 0 instead of 1 leaves the Gaussian term out, so the result shows the
    // anharmonic contributions alone.
    float s = prep.harmonic;
    if (prep.order >= 3) {
      // This must come after HermArg and HermVar are set and before the rank sums, which read the
      // polynomials it fills.
      priprav(prep.order);
      if (prep.rank[0]) s += rank3(prep.coef[0]);
      if (prep.order >= 4 && prep.rank[1]) s += rank4(prep.coef[1]);
      if (prep.order >= 5 && prep.rank[2]) s += rank5(prep.coef[2]);
      if (prep.order >= 6 && prep.rank[3]) s += rank6(prep.coef[3]);
    }
    return p0 * s;
  }

  // Cleared first and set again only at the end, so after an early return with ierr 1 or 2 mode 1
  // gives 0 instead of the previous item's density.
  prep.ready = false;
  const int a = pdf.ItemAtom(item);
  const int kp = metrics.KPhase;
  const int part = std::clamp(cm4.AtPart(a), 1, MaxComp);
  const int mapsub = std::clamp(mapy.MapSubsystem, 1, MaxComp);
  for (int i = 0; i < 3; ++i) prep.x[i] = pdf.ItemX(i + 1, item);
  for (int i = 0; i < 9; ++i) prep.ortho[i] = (&metrics.OrthoMat(1, 1, mapsub, kp))[i];
  prep.cutoff = pdf.AtomCutoff;

  // Internal coordinates of the atom at t: x4 = t + q.x, the grid matrix the unit matrix.
  const int ni = modul.NDimI;
  float x40[3] = {}, t0[3] = {}, g[9] = {};
  for (int i = 0; i < ni; ++i) {
    g[i * ni + i] = 1.f;
    for (int j = 1; j <= 3; ++j) x40[i] += modul.QVec(j, i + 1, part, kp) * cm4.AtX(j, a);
  }
  if (ni > 0) t0[0] = t;
  if (ni > 0) {
    const int nt[3] = {1, 1, 1};
    const float dt[3] = {0.f, 0.f, 0.f};
    float occ = 1.f;
    makeoccmod(&occ, x40, t0, nt, dt, cm4.A0(a), &cm4.OccSin(1, a), &cm4.OccCos(1, a),
               cm4.NWave(a, 1), cm4.ModFun(a, 1), g);
    if (occ <= 0.001f) {
      ierr = 2;
      return 0.f;
    }
  }

  // Tensors of ranks 2..K, an isotropic atom through its equivalent tensor.
  const int order = std::clamp(cm4.AdpType(a), 1, 6);
  float b[7][28] = {};
  if (order == 1) {
    const float* f = &metrics.SinThLCoef(1, part, kp);
    // An isotropic atom has its single parameter spread over the six components; the off-diagonal
    // coefficients are halved. Filling rank 2 here is why kmax is at least 2 although order is 1.
    for (int i = 0; i < 6; ++i) b[2][i] = cm4.Beta(1, a) * (i < 3 ? f[i] : f[i] * 0.5f);
  } else {
    for (int k = 2; k <= order; ++k) tensorat(a, k, x40, t0, g, b[k]);
  }
  const int kmax = std::max(order, 2);

  // The image's rotation, negated for an operator with the inversion.
  int isym = pdf.ItemSymm(item);
  if (isym == 0) isym = 1;
  float r[9];
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i)
      r[(j - 1) * 3 + i - 1] = symm.SymmRot3(i, j, std::abs(isym), part, kp);
  // The sign matters for the odd ranks: the components of ranks 3 and 5 change sign under
  // inversion, while those of ranks 2, 4 and 6 stay the same.
  if (isym < 0)
    for (float& e : r) e = -e;
  float rt[28 * 28];
  float br[28];
  srotb(r, r, rt);
  for (int i = 0; i < 6; ++i) {
    float s = 0.f;
    for (int j = 0; j < 6; ++j) s += rt[j * 6 + i] * b[2][j];
    br[i] = s;
  }
  // the unit operator leaves the tensors as they are
  bool unit = true;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) unit = unit && r[j * 3 + i] == (i == j ? 1.f : 0.f);
  for (int k = 3; k <= kmax && !unit; ++k) {
    const int n = NComp[k];
    float out[28];
    srotc(r, k, rt);
    for (int i = 0; i < n; ++i) {
      float s = 0.f;
      for (int j = 0; j < n; ++j) s += rt[j * n + i] * b[k][j];
      out[i] = s;
    }
    // The turned components go through out because every sum needs the unturned values of b[k];
    // writing in place would mix the two.
    for (int i = 0; i < n; ++i) b[k][i] = out[i];
  }

  // Covariance of the fractional displacements, its inverse and the principal frame.
  float cov[9], inv[9], det = 0.f;
  constexpr float TwoPiSq = 19.73921f;
  const int ij[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
  // The tensor is 2 pi^2 times the covariance, stored as 11, 22, 33, 12, 13, 23, and ij finds the
  // component for each matrix element. A value of 0.0098696 becomes a variance of 0.0005.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) cov[j * 3 + i] = br[ij[i][j]] / TwoPiSq;
  const double d = double(cov[0]) * (double(cov[4]) * cov[8] - double(cov[7]) * cov[5]) -
                   double(cov[3]) * (double(cov[1]) * cov[8] - double(cov[7]) * cov[2]) +
                   double(cov[6]) * (double(cov[1]) * cov[5] - double(cov[4]) * cov[2]);
  // Written as a negated test so that a NaN determinant is refused together with zero and negative
  // ones, before the inverse and the square root in the norm use it.
  if (!(d > 0.)) {
    ierr = 1;
    return 0.f;
  }
  matinv(cov, inv, det, 3);
  float packed[6] = {inv[0], inv[1], inv[4], inv[2], inv[5], inv[8]};
  float z[9], ev[3];
  ql(packed, z, ev, 3);
  for (int a2 = 0; a2 < 3; ++a2) {
    prep.lambda[a2] = ev[a2];
    for (int j = 0; j < 3; ++j) prep.v[3 * a2 + j] = z[a2 * 3 + j];
  }
  float vt[9];  // V as a matrix by columns
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) vt[j * 3 + i] = prep.v[3 * i + j];
  // In the principal frame the Gaussian separates by axis, so each component multiplies a plain
  // product of one-dimensional polynomials, as the rank functions expect. The component factors
  // are put in here once, so a later change of CombFactor acts only after the item is prepared
  // again.
  for (int k = 3; k <= kmax; ++k) {
    const int n = NComp[k];
    srotc(vt, k, rt);
    for (int i = 0; i < n; ++i) {
      float s = 0.f;
      for (int j = 0; j < n; ++j) s += rt[j * n + i] * b[k][j];
      prep.coef[k - 3][i] = s * pdfanh.CombFactor(anhk.CompOffset(k - 2) + i + 1);
    }
  }
  prep.order = kmax;
  prep.harmonic = pdf.ItemTerms(1, item) != 0 ? 1.f : 0.f;
  for (int k = 3; k <= 6; ++k) prep.rank[k - 3] = pdf.ItemTerms(k - 1, item) != 0;
  prep.norm = 1. / std::sqrt(d * 248.05021344239853);  // (2 pi)^3
  // The norm so far is per unit fractional volume; dividing by the cell volume makes it per cubic
  // A.
  if (pdf.OldNormalisation == 0) prep.norm /= metrics.CellVolume(part, kp);
  prep.ready = true;
  return 0.f;
}

}  // namespace vorn
