/*
 * Folds the derivatives of atoms generated for a commensurate structure back onto the atoms they
 * came from, in place in derivs.DA. For each parent of the current phase, dsetgc finds its copy
 * under each generator, and gathercopy multiplies the copy's derivatives by the generator's
 * matrices and adds them to the parent's record. Modulation waves also pass through a wave map and
 * a phase rotation read from commen. The copies' derivatives must be complete beforehand; their
 * records are only read.
 */
#include <algorithm>
#include <cstdlib>

#include "crystal/model/cm4.h"
#include "crystal/modulation/comexp.h"
#include "crystal/model/commen.h"
#include "crystal/atoms/shiftkiat.h"
#include "platform/maths/anhk.h"
#include "crystal/model/metrics.h"
#include "platform/maths/products.h"
#include "refine/constraints/dsetall.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

namespace {

// out = row vector v times matrix m (nc x nc); the identity for occupation.
void rowtimes(const float* v, const float* m, float* out, int nc) {
  if (m == nullptr) {
    out[0] = v[0];
    return;
  }
  // cultm adds to its output, so out is cleared first; gathercopy uses the same adding to sum over
  // the generators.
  std::fill(out, out + nc, 0.f);
  cultm(v, m, out, 1, nc, nc);
}

// A copy's derivatives of atom ia (record dc) onto the parent's record dp, for generator j.
void gathercopy(int ia, int j, int isw, int p, const float* dc, float* dp) {
  dp[1] += dc[1];
  cultm(dc + 2, commenkindmatrix(2, j, isw, p), dp + 2, 1, 3, 3);
  const int order = cm4.AdpType(ia);
  if (order < 2) {
    dp[5] += dc[5];
  } else {
    for (int kind = 3; kind <= std::min(order + 1, MaxModKind); ++kind) {
      const int nc = anhk.RankComp(kind);
      const int at = anhk.RankCumul(kind - 1) + 1;
      cultm(dc + at, commenkindmatrix(kind, j, isw, p), dp + at, 1, nc, nc);
    }
  }

  int nw[MaxModKind];
  for (int k = 1; k <= MaxModKind; ++k) nw[k - 1] = cm4.NWave(ia, k);
  int ends[10];
  atomkeygroups(cm4.AdpType(ia), cm4.AdpExtra(ia), cm4.MultOrder(ia), nw, ends);
  // The copy carries the parent's phason.
  if (ends[9] > ends[8]) dp[ends[9]] += dc[ends[9]];
  const std::size_t need = static_cast<std::size_t>(MaxAtAll) * MaxCommenGenExp * MaxWave;
  // Without full-size phase tables, or with ia or j beyond their bounds, the phase index below
  // would run past the end. The waves are then left out, while the basic part and the phason have
  // already been added.
  if (commen.CommenSinPhi.size() < need || commen.CommenCosPhi.size() < need ||
      j > MaxCommenGenExp || ia > MaxAtAll)
    return;
  const int* map = &commen.CommenWaveMap(1, j, isw, p);
  const std::size_t phases = (static_cast<std::size_t>(ia - 1) * MaxCommenGenExp + j - 1) * MaxWave;
  const int kinds = std::min(MaxModKind, cm4.AdpType(ia) + 1);
  for (int kind = 1; kind <= kinds; ++kind) {
    const int n = nw[kind - 1];
    if (n <= 0) continue;
    const int nc = anhk.RankComp(kind);
    const float* T = commenkindmatrix(kind, j, isw, p);
    // Place after which wave 1 begins: occupation keeps its mean term "o" first.
    int start = ends[kind];
    if (kind == 1) {
      dp[start + 1] += dc[start + 1];
      start += 1;
    }
    const int kf = cm4.ModFun(ia, kind);
    for (int k = 1; k <= n; ++k) {
      // Entry k names the copy's wave that feeds the parent's wave k, and its sign a reversal.
      // With map[0] = -2, parent wave 1 gathers from copy wave 2 with eps = -1, which flips the
      // sine sum but not the cosine sum.
      const int eps = map[k - 1] < 0 ? -1 : 1;
      const int l = std::abs(map[k - 1]);
      // A wave holds nc sine places, then nc cosine places: for nc = 3 and k = 2, ps is at start +
      // 7 and pc at start + 10.
      float* ps = dp + start + (k - 1) * 2 * nc + 1;
      float* pc = ps + nc;
      if (kf == 1 && k == n && kind <= 3) {
        // The special wave keeps its place; its centre follows the internal operator's sign.
        const float* cs = dc + start + (k - 1) * 2 * nc + 1;
        const float* cc = cs + nc;
        if (kind == 1) {
          ps[0] += static_cast<float>(eps) * cs[0];
          pc[0] += cc[0];
        } else {
          float a[28];
          rowtimes(cs, T, a, nc);
          for (int i = 0; i < nc; ++i) {
            ps[i] += static_cast<float>(eps) * a[i];
            pc[i] += i == 0 ? static_cast<float>(eps) * cc[i] : cc[i];
          }
        }
        continue;
      }
      if (l < 1 || l > n) continue;
      const float* cs = dc + start + (l - 1) * 2 * nc + 1;
      const float* cc = cs + nc;
      float a[28], b[28];
      rowtimes(cs, T, a, nc);
      // The cosine part of another special wave is not rotated by the generation.
      if (kf != 0 && k == n && (kind == 2 || kind == 3))
        std::copy(cc, cc + nc, b);
      else
        rowtimes(cc, T, b, nc);
      const float s = commen.CommenSinPhi[phases + k - 1], c = commen.CommenCosPhi[phases + k - 1];
      const float e = static_cast<float>(eps);
      for (int i = 0; i < nc; ++i) {
        ps[i] += e * (s * b[i] + c * a[i]);
        pc[i] += c * b[i] - s * a[i];
      }
    }
  }
}

}  // namespace

void dsetgc() {
  const int p = metrics.KPhase;
  const int ngen = commen.NCommenGen;
  const int nat = commen.CommenAtFirst[0];
  if (ngen <= 0 || nat <= 0 || p < 1 || p > 5) return;
  float* der = derivs.DA.data();
  int rank = 0;
  for (int ia = 1; ia <= nat; ++ia) {
    if (cm4.AtPhase(ia) != p) continue;
    ++rank;
    const int isw = std::max(1, cm4.AtPart(ia));
    float* dp = der + cm4.AtParFirst(ia) - 1;
    for (int j = 1; j <= ngen; ++j) {
      // Copies lie in one block per generator, in the parents' order: with an offset of 10, 4
      // atoms per block, j = 2 and rank 2, the copy is atom 16. So rank has to advance even for a
      // parent whose copy is skipped.
      const int n = commen.CommenAtFirst[p] + (j - 1) * commen.CommenAtCount(p) + rank;
      if (n < 1 || n > cm4.NAtAll || cm4.Ai(n) <= 0.000001f) continue;
      gathercopy(ia, j, isw, p, der + cm4.AtParFirst(n) - 1, dp);
    }
  }
}

}  // namespace vorn
