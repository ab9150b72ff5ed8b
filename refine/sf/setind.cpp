// Index tables of one reflection: per operator and composite part the transformed indices,
// the translation and commensurate phases and the ADP and anharmonic products; the unit
// vectors of the anisotropic extinction.
#include <cmath>

#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "files/commands/keywordtables.h"
#include "platform/blocks/konst.h"
#include "platform/maths/anhk.h"
#include "platform/maths/indexpack.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/maths/products.h"
#include "crystal/model/symm.h"
#include "refine/commands/nactirefine.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

void Ind::size(int ns, int nc) {
  if (ns == nsymm && nc == ncomp) return;
  nsymm = ns;
  ncomp = nc;
  const size_t n = static_cast<size_t>(ns) * nc;
  for (int k = 0; k < 3; ++k) {
    hr[k].assign(n, 0.f);
    hi[k].assign(n, 0.f);
    msat[k].assign(n, 0);
  }
  tphase.assign(ns, 0.f);
  cphase.assign(n, 0.f);
  coef.assign(n * MaxAnhCoef, 0.f);
}

namespace {

// Products of rank n = 3..order of H (2 pi h_r) with the component multiplicities, divided
// by n! 10^n: the tensors are stored in units of 10^-n.
void anharmonicproducts(const float* H, float* c, int order) {
  static const float divisor[4] = {6000.f, 240000.f, 1.2e7f, 7.2e8f};
  int place = 11;
  for (int n = 3; n <= order; ++n) {
    const int ncomp = anhk.RankComp(n + 1);
    for (int k = 1; k <= ncomp; ++k) {
      int idx[6];
      indexc(k, n, idx);
      float p = static_cast<float>(anhk.CombCount(anhk.CompOffset(n - 2) + k));
      for (int m = 0; m < n; ++m) p *= H[idx[m] - 1];
      c[place++] = p / divisor[n - 3];
    }
  }
}

// From the two direction-cosine vectors of the reflection (cosines of the beams with the
// reciprocal axes) the normal N of the beam plane and the vector P in that plane perpendicular
// to the first beam, both unit vectors along the direct axes. Returns 1 when cosines are
// missing, 2 when a beam is not of unit length.
int extinctionvectors(const float* dircos, Extin& ext) {
  const int kp = metrics.KPhase;
  float beam[2][3];
  for (int v = 0; v < 2; ++v) {
    const float* u = dircos + 3 * v;
    if (std::fabs(u[0]) + std::fabs(u[1]) + std::fabs(u[2]) < 0.001f) return 1;
    for (int n = 0; n < 3; ++n) beam[v][n] = u[n] * metrics.CellRec(n + 1, 1, kp);
  }
  const float* g = &metrics.MetricDir(1, 1, 1, kp);
  const float* gs = &metrics.MetricRec(1, 1, 1, kp);
  for (auto& b : beam) {
    float gb[3];
    multm(g, b, gb, 3, 3, 1);
    if (std::fabs(std::sqrt(scalmul(b, gb)) - 1.f) > 0.1f) return 2;
  }
  // The cross product of contravariant components is covariant; G* brings it back.
  float ng[3], n[3], pg[3], p[3];
  vecmul(beam[0], beam[1], ng);
  multm(gs, ng, n, 3, 3, 1);
  vecnor(n, ng);
  vecmul(beam[0], n, pg);
  multm(gs, pg, p, 3, 3, 1);
  vecnor(p, pg);
  for (int k = 1; k <= 3; ++k) {
    ext.VecN(k) = n[k - 1];
    ext.VecP(k) = p[k - 1];
  }
  return 0;
}

}  // namespace

void setind(const Arr2<int, 6, MaxComp>& ihpart) {
  SfWork w = serialwork();
  setind(w, ihpart);
}

void setind(SfWork& w, const Arr2<int, 6, MaxComp>& ihpart) {
  Ind& ind = *w.ind;
  if (cmdref.IntValue(RefIExt) == 2) {
    const int err = extinctionvectors(w.refl->dircos.data(), *w.extin);
    if (err != 0) {
      *w.errflag = err;
      return;
    }
  }
  const int kp = metrics.KPhase;
  const int ndim = modul.NDim;
  const int ncomp = comp.NComp > 0 ? comp.NComp : 1;
  ind.size(symm.NSymm, ncomp);
  const int order = cm4.MaxAdpOrder;
  for (int isw = 1; isw <= ncomp; ++isw) {
    const int* ih = &ihpart(1, isw);
    for (int j = 1; j <= symm.NSymm; ++j) {
      const int s = ind.slot(j, isw);
      int hp[6];
      indtr(ih, &symm.SymmRot(1, j, isw, kp), hp, ndim);
      float hr[3];
      for (int n = 0; n < 3; ++n) {
        float v = static_cast<float>(hp[n]);
        for (int i = 4; i <= ndim; ++i) v += modul.QVec(n + 1, i - 3, isw, kp) * hp[i - 1];
        hr[n] = v;
        ind.hi[n][s] = kTwoPiF * hp[n];
        ind.hr[n][s] = kTwoPiF * v;
        ind.msat[n][s] = n + 4 <= ndim ? hp[n + 3] : 0;
      }
      if (commen.ICommen > 0) {
        float p = 0.f;
        for (int i = 4; i <= ndim; ++i) p += hp[i - 1] * commen.TZero(i - 3, isw, kp);
        ind.cphase[s] = kTwoPiF * p;
      }
      if (isw == 1) {
        float p = 0.f;
        for (int n = 1; n <= ndim; ++n) p += ihpart(n, 1) * symm.SymmTrans(n, j, 1, kp);
        ind.tphase[j - 1] = kTwoPiF * p;
      }
      float* c = ind.coefat(j, isw);
      c[5] = hr[0] * hr[0];
      c[6] = hr[1] * hr[1];
      c[7] = hr[2] * hr[2];
      c[8] = 2.f * hr[0] * hr[1];
      c[9] = 2.f * hr[0] * hr[2];
      c[10] = 2.f * hr[1] * hr[2];
      if (order > 2) {
        const float H[3] = {ind.hr[0][s], ind.hr[1][s], ind.hr[2][s]};
        anharmonicproducts(H, c, order);
      }
    }
  }
}

}  // namespace vorn
