#include <algorithm>

#include "crystal/model/cm4.h"
#include "crystal/model/ortho.h"
#include "crystal/atoms/shiftkiat.h"
#include "platform/maths/anhk.h"
#include "crystal/model/metrics.h"
#include "refine/constraints/dsetall.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

namespace {

constexpr int MaxFunctions = 2 * MaxWave + 1;
constexpr int MaxComponents = 28;

// Local place (1-based in the atom's record) of function r, component i (0-based) of a kind:
// function 1 is the non-modulated value in the basic group, 2w the sine and 2w + 1 the
// cosine part of wave w in the kind's wave block, which begins after place blockend.
int place(int kind, int blockend, int r, int i) {
  const int nc = anhk.RankComp(kind);
  if (r == 1) return anhk.RankCumul(kind - 1) + 1 + i;
  const int w = r / 2;
  return blockend + (w - 1) * 2 * nc + (r % 2 == 0 ? 0 : nc) + i + 1;
}

struct Saved {
  float h[MaxFunctions + 1][MaxComponents];  // harmonic function m = 1..mm
  float special[2][MaxComponents];           // sine and cosine part of the special wave
};

}  // namespace

void dsetor() {
  // The derivatives come in the harmonic layout only while the model is in that form.
  if (ortho.NOrtho <= 0 || ortho.OrthoSwitch != 1) return;
  float* der = derivs.DA.data();
  static Saved saved[MaxModKind + 1];
  for (int ia = 1; ia <= cm4.NAtAll; ++ia) {
    const int io = cm4.OrthoSel(ia);
    if (io <= 0 || io > MaxOrtho || cm4.AtPhase(ia) != metrics.KPhase) continue;
    const int lastkind = std::min(cm4.AdpType(ia) + 1, MaxModKind);
    const int n = ortho.OrthoN(io);
    const float* a = &ortho.OrthoMat(1, 1, io);
    const int* use = &ortho.OrthoUse(1, io);
    int nwh[MaxModKind], nwo[MaxModKind];
    for (int k = 1; k <= MaxModKind; ++k) {
      nwh[k - 1] = cm4.NWave(ia, k);
      nwo[k - 1] = k >= 2 && k <= lastkind ? cm4.NWaveOrtho(ia, k) : cm4.NWave(ia, k);
    }
    int endh[10], endo[10];
    atomkeygroups(cm4.AdpType(ia), cm4.AdpExtra(ia), cm4.MultOrder(ia), nwh, endh);
    atomkeygroups(cm4.AdpType(ia), cm4.AdpExtra(ia), cm4.MultOrder(ia), nwo, endo);
    float* d = der + cm4.AtParFirst(ia) - 1;  // d[local place]

    // The phason follows the wave blocks in both layouts.
    const bool phason = endh[9] > endh[8];
    float phasonder = 0.f;
    if (phason) {
      phasonder = d[endh[9]];
      d[endh[9]] = 0.f;
    }
    int mm[MaxModKind + 1] = {};
    for (int kind = 2; kind <= lastkind; ++kind) {
      const int nc = anhk.RankComp(kind);
      const int kf = cm4.ModFun(ia, kind);
      const int no = nwo[kind - 1], nh = nwh[kind - 1];
      if (no <= 0 && nh <= 0) continue;
      const int mo = kf == 0 ? 2 * no + 1 : 2 * no - 1;
      mm[kind] = std::min({mo, n, MaxFunctions});
      Saved& s = saved[kind];
      const int lastharmonic = kf != 0 ? 2 * nh - 1 : 2 * nh + 1;
      int j = 1;
      for (int r = 1; r <= mm[kind]; ++r) {
        if (r > 1)
          for (++j; j <= MaxFunctions && use[j - 1] == 0; ++j) {
          }
        for (int i = 0; i < nc; ++i)
          s.h[r][i] = j <= lastharmonic ? d[place(kind, endh[kind], j, i)] : 0.f;
      }
      for (int i = 0; i < nc; ++i) {
        s.special[0][i] = kf != 0 && nh >= 1 ? d[place(kind, endh[kind], 2 * nh, i)] : 0.f;
        s.special[1][i] = kf != 0 && nh >= 1 ? d[place(kind, endh[kind], 2 * nh + 1, i)] : 0.f;
      }
      // Every harmonic place of the kind is cleared: an unused function is no parameter of
      // the orthogonalised model.
      for (int r = 1; r <= 2 * nh + 1; ++r)
        for (int i = 0; i < nc; ++i) d[place(kind, endh[kind], r, i)] = 0.f;
    }
    for (int kind = 2; kind <= lastkind; ++kind) {
      const int nc = anhk.RankComp(kind);
      const int kf = cm4.ModFun(ia, kind);
      const int no = nwo[kind - 1];
      if (mm[kind] <= 0) continue;
      const Saved& s = saved[kind];
      const int mo = kf == 0 ? 2 * no + 1 : 2 * no - 1;
      for (int f = 1; f <= std::min(mo, MaxFunctions); ++f)
        for (int i = 0; i < nc; ++i) {
          float o = 0.f;
          if (f <= mm[kind])
            for (int m = 1; m <= f; ++m) o += s.h[m][i] * a[(m - 1) * n + f - 1];
          d[place(kind, endo[kind], f, i)] = o;
        }
      if (kf != 0 && no >= 1)
        for (int i = 0; i < nc; ++i) {
          d[place(kind, endo[kind], 2 * no, i)] = s.special[0][i];
          d[place(kind, endo[kind], 2 * no + 1, i)] = s.special[1][i];
        }
    }
    if (phason) d[endo[9]] = phasonder;
  }
}

}  // namespace vorn
