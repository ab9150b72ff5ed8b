#include <algorithm>
#include <cmath>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/molec.h"
#include "crystal/atoms/shiftkiat.h"
#include "platform/maths/anhk.h"
#include "platform/blocks/konst.h"
#include "refine/commands/refinelists.h"
#include "refine/constraints/restricmember.h"
#include "refine/constraints/setres.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

namespace {

// The places that setres copies from the reference onto member c, as ranges of offsets from
// the record's first place (the same in both records).
struct Range {
  int from, count;
};

int identityranges(int c, int mode, Range* out) {
  int n = 0;
  if (c > 0) {
    const int order = cm4.AdpType(c);
    if (mode == 1) out[n++] = {1, 3};
    out[n++] = {4, order < 2 ? 1 : anhk.RankCumul(std::min(order, 6) + 1) - 4};
    if (mode <= 2 && modul.NDim > 3) {
      int nw[7];
      for (int k = 1; k <= 7; ++k) nw[k - 1] = cm4.NWave(c, k);
      int ends[10];
      atomkeygroups(cm4.AdpType(c), cm4.AdpExtra(c), cm4.MultOrder(c), nw, ends);
      out[n++] = {ends[2], cm4.AtParCount(c) - ends[2]};
    }
  } else {
    const int j = -c;
    const int mol = (j - 1) / 20 + 1;
    const bool tls = molecp.MolTls(mol) > 0;
    if (mode == 1) out[n++] = {1, 6};
    if (tls) out[n++] = {7, 21};
    if (mode <= 2 && modul.NDim > 3) {
      const int nocc = molecp.PosNOcc(j);
      const int from = (tls ? 28 : 7) + (nocc > 0 ? 2 * nocc + 1 : 0);
      out[n++] = {from, 12 * molecp.PosNPos(j) + 42 * molecp.PosNTls(j)};
    }
  }
  return n;
}

void occupancies(int r, float* der) {
  const Vazby& v = vazby;
  const int t = v.RestricType(r);
  const int n = v.RestricNAtom(r);
  const RestricMember ref(v.RestricMembers(t <= -10 ? 1 : n, r));
  const float aref = ref.ai();
  const int nw = ref.nocc();
  const bool modulated = t <= 0 && nw > 0;
  const bool identical = t <= -10;
  // Complementary: the reference's terms go as 1 / ai_R, so that ai_R cancels in its
  // occupation function.
  if (modulated && !identical && aref != 0.f) {
    float d = der[ref.oplace()] * ref.o();
    for (int j = 1; j <= nw; ++j) d += der[ref.aplace(j)] * ref.a(j) + der[ref.bplace(j)] * ref.b(j);
    der[ref.first()] -= d / aref;
  }
  for (int k = 1; k <= n; ++k) {
    const RestricMember m(v.RestricMembers(k, r));
    if (m.code == ref.code) continue;
    const float f = aref != 0.f ? m.ai() / aref : 1.f;
    if (!modulated) {
      der[m.first()] -= der[ref.first()];
      continue;
    }
    if (identical) der[ref.oplace()] += der[m.oplace()];
    else der[m.oplace()] -= f * der[ref.oplace()];
    // Complementary: the reference's terms hold f = ai_M / ai_R, so ai_M takes their share.
    float dai = 0.f;
    if (!identical && aref != 0.f) dai = der[ref.oplace()] * m.o();
    // The exact chain rule of the rephased waves: with phi = 2 pi q . (x_M - x_R) the
    // derivative with respect to phi goes to the coordinates of both.
    float dphi = 0.f;
    float xm[3], xr[3];
    m.x(xm);
    ref.x(xr);
    float phi = 0.f;
    if (modul.NDim == 4)
      for (int i = 1; i <= 3; ++i) phi += modul.QVec(i, 1, ref.part(), metrics.KPhase) * (xm[i - 1] - xr[i - 1]);
    phi *= konst.TwoPi;
    for (int j = 1; j <= std::min(nw, m.nocc()); ++j) {
      const float c = std::cos(j * phi), s = std::sin(j * phi);
      float& dam = der[m.aplace(j)];
      float& dbm = der[m.bplace(j)];
      float& dar = der[ref.aplace(j)];
      float& dbr = der[ref.bplace(j)];
      if (identical) {
        // A_M = c A_R + s B_R, B_M = c B_R - s A_R.
        dar += c * dam - s * dbm;
        dbr += s * dam + c * dbm;
        dphi += j * (dam * m.b(j) - dbm * m.a(j));
      } else {
        // A_R -= f (c A_M - s B_M), B_R -= f (s A_M + c B_M).
        const float da = dar, db = dbr;
        dam -= f * (c * da + s * db);
        dbm -= f * (c * db - s * da);
        dai += da * (c * m.a(j) - s * m.b(j)) + db * (s * m.a(j) + c * m.b(j));
        dphi += f * j * (da * (s * m.a(j) + c * m.b(j)) - db * (c * m.a(j) - s * m.b(j)));
      }
    }
    if (aref != 0.f && dai != 0.f) der[m.first()] -= dai / aref;
    if (modul.NDim == 4 && dphi != 0.f)
      for (int i = 1; i <= 3; ++i) {
        const float g = konst.TwoPi * dphi * modul.QVec(i, 1, ref.part(), metrics.KPhase);
        der[m.xplace() + i - 1] += g;
        der[ref.xplace() + i - 1] -= g;
      }
  }
}

}  // namespace

void dsetres() {
  float* der = derivs.DA.data();
  const Vazby& v = vazby;
  for (int r = v.NRestric; r >= 1; --r) {
    const int n = v.RestricNAtom(r);
    if (n < 2) continue;
    const int t = v.RestricType(r);
    if (t <= 10) occupancies(r, der);
    const int mode = std::abs(t) % 10;
    if (mode < 1 || mode > 3) continue;
    const int first = v.RestricMembers(1, r);
    const int pr = RestricMember(first).first();
    for (int k = 2; k <= n; ++k) {
      const int c = v.RestricMembers(k, r);
      if ((c > 0) != (first > 0)) continue;
      const int pm = RestricMember(c).first();
      Range ranges[4];
      const int nr = identityranges(c, mode, ranges);
      for (int g = 0; g < nr; ++g)
        for (int l = ranges[g].from; l < ranges[g].from + ranges[g].count; ++l) {
          der[pr + l] += der[pm + l];
          der[pm + l] = 0.f;
        }
    }
  }
}

}  // namespace vorn
